// Prepared statements kept by their text for reuse: a kept statement must behave exactly as a
// newly prepared one, also after a schema change, and never serve two users at once.
#include <gtest/gtest.h>

#include "localdb/engine/Sqlite.h"
#include "localdb/engine/SqliteStatement.h"
#include "localdb/engine/StatementPool.h"
#include "localdb/storage/Paths.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

std::vector<ColumnDescription> OneNumberColumn() {
  ColumnDescription column;
  column.name = "N";
  column.type.type = OraType::Number;
  return {column};
}

std::vector<int64_t> Fetch(RowCursor& cursor, int rows) {
  std::vector<int64_t> values;
  std::vector<Value> row;
  for (int i = 0; i < rows && cursor.Next(row); ++i) values.push_back(row.at(0).AsInteger());
  return values;
}

TEST(StatementPoolTest, KeptStatementServesOneCursorAtATimeWithItsOwnBinds) {
  const ConnectTarget target = EnsureDatabase("POOLED");
  auto session = LogonSystem(target);
  Session::Call call(*session);
  const std::string sql =
      "WITH RECURSIVE n(v) AS (SELECT ?1 UNION ALL SELECT v + 1 FROM n WHERE v < ?1 + 3) SELECT v FROM n";
  auto run = [&](SqliteStatement& statement, int64_t from) {
    return statement.Execute(*session, {{"FROM", Value::Integer(from)}});
  };
  const auto makeStatement = [&] {
    return std::make_unique<SqliteStatement>(session->Database(), sql, std::vector<std::string>{"FROM"},
                                             StatementKind::Select, TransactionRole::None, OneNumberColumn());
  };
  StatementPool& pool = *session->Database().Pool();
  const size_t kept = pool.Size();
  ExecuteResult open;
  {
    auto first = makeStatement();
    open = run(*first, 1);
  }
  EXPECT_EQ(pool.Size(), kept) << "a statement whose cursor is still open is not kept";
  EXPECT_EQ(Fetch(*open.cursor, 9), (std::vector<int64_t>{1, 2, 3, 4}));

  { auto idle = makeStatement(); }
  ASSERT_EQ(pool.Size(), kept + 1);

  // Two statements of the same text at once: the kept one goes to the first only.
  auto a = makeStatement();
  auto b = makeStatement();
  ExecuteResult ra = run(*a, 10);
  ExecuteResult rb = run(*b, 20);
  EXPECT_EQ(Fetch(*ra.cursor, 2), (std::vector<int64_t>{10, 11}));
  EXPECT_EQ(Fetch(*rb.cursor, 2), (std::vector<int64_t>{20, 21}));
  EXPECT_EQ(Fetch(*ra.cursor, 9), (std::vector<int64_t>{12, 13}));
  EXPECT_EQ(Fetch(*rb.cursor, 9), (std::vector<int64_t>{22, 23}));
}

TEST(StatementPoolTest, KeptStatementFollowsASchemaChangeOfAnotherConnection) {
  const ConnectTarget target = EnsureDatabase("POOLED");
  SqliteConnection mine(target.file.string(), false, 5000);
  SqliteConnection other(target.file.string(), false, 5000);
  other.Exec("CREATE TABLE pool_probe(a INTEGER)");
  StatementPool pool(mine.Handle(), 4);
  const std::string sql = "SELECT * FROM pool_probe";
  other.Exec("INSERT INTO pool_probe VALUES (1)");
  pool.Give(sql, pool.Take(sql));
  ASSERT_EQ(pool.Size(), 1u);

  other.Exec("ALTER TABLE pool_probe ADD COLUMN b INTEGER DEFAULT 7");
  std::unique_ptr<SqliteStmt> again = pool.Take(sql);
  ASSERT_TRUE(again->Step());
  ASSERT_EQ(again->ColumnCount(), 2);
  EXPECT_EQ(again->Integer(1), 7);
}

TEST(StatementPoolTest, KeepsAtMostItsCapacityDroppingTheLeastRecent) {
  const ConnectTarget target = EnsureDatabase("POOLED");
  SqliteConnection db(target.file.string(), false, 5000);
  StatementPool pool(db.Handle(), 2);
  const std::string texts[] = {"SELECT 1", "SELECT 2", "SELECT 3"};
  for (const std::string& text : texts) pool.Give(text, pool.Take(text));
  EXPECT_EQ(pool.Size(), 2u);
  std::unique_ptr<SqliteStmt> newest = pool.Take(texts[2]);
  EXPECT_EQ(pool.Size(), 1u) << "the newest text was kept";
  std::unique_ptr<SqliteStmt> oldest = pool.Take(texts[0]);
  EXPECT_EQ(pool.Size(), 1u) << "the oldest text was dropped, so taking it prepares anew";
  ASSERT_TRUE(oldest->Step());
  EXPECT_EQ(oldest->Integer(0), 1);
}

}  // namespace
