// The statement core against the built-in server: binds of every scalar kind, row counts,
// describe, array fetch, LONG pieces, LOB reads and temporary-LOB writes.
#include "dataaccess/Errors.h"
#include "dataaccess/SqlCommand.h"
#include "dataaccess/SqlStatement.h"
#include "tests/dataaccess/LocaldbServer.h"

#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

// Rows are written through SqlStatement and read back through selectAll, which drives an
// SqlCommand step by step with a chosen number of rows per fetch. Every test gets a new session
// and a new st_items table with one column for each kind of storage. Scalar and LONG values arrive
// in the row itself, while CLOB and BLOB cells hold a LobRef whose content is read with a further
// call.
class StatementTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { datest::useLocaldbLibrary(); }
  static void TearDownTestSuite() { datest::releaseLibrary(); }
  void SetUp() override {
    session = datest::connectApp();
    datest::dropTable(*session, QStringLiteral("st_items"));
    datest::exec(*session,
                 QStringLiteral("CREATE TABLE st_items (id NUMBER(9), amount NUMBER(10,2), name VARCHAR2(40), "
                                "born DATE, raw_bytes RAW(16), notes CLOB, picture BLOB, memo LONG)"));
  }

  // The order matters: the command is prepared and executed, its columns are described, and the
  // definitions made from them set up the fetch. One SessionCall covers all steps and ends on
  // return, so a caller that reads LOBs needs its own.
  std::vector<Row> selectAll(const QString& sql, int rowsPerFetch, std::vector<FieldDef>* defsOut = nullptr) {
    SessionCall call(*session);
    SqlCommand command;
    command.setText(sql);
    command.prepare(call, sql);
    command.execute(call, false);
    std::vector<FieldDef> defs;
    // Column positions count from 1: defs is still empty for the first column, so it gets position
    // 1.
    for (const ColumnDescription& column : command.statement().describe(call))
      defs.push_back(FieldDefFor(column, int(defs.size()) + 1, false));
    command.statement().define(call, defs, rowsPerFetch);
    std::vector<Row> rows;
    // fetch appends to rows and tells whether to go on, so the loop needs no body.
    while (command.statement().fetch(call, rows)) {
    }
    if (defsOut) *defsOut = defs;
    return rows;
  }

  std::unique_ptr<Session> session;
};

TEST_F(StatementTest, BindsEveryScalarKindAndReadsThemBack) {
  SqlStatement insert(session.get());
  insert.setText(
      QStringLiteral("INSERT INTO st_items (id, amount, name, born, raw_bytes, notes, picture) "
                     "VALUES (:id, :amount, :name, :born, :raw, :notes, :pic)"));
  // Both are declared as LOBs before their values are set, so the setString and setBytes calls
  // below fill LOB parameters.
  insert.declareParam(QStringLiteral("NOTES"), ParamType::Clob);
  insert.declareParam(QStringLiteral("PIC"), ParamType::Blob);
  // The closing ü is one character but two bytes in UTF-8. The text has 100001 characters and
  // 100002 bytes, so a length counted in bytes would be noticed.
  const QString longText = QString(100000, QLatin1Char('x')) + QStringLiteral("ü");
  insert.paramByName(QStringLiteral("id")).setInt(7);
  insert.paramByName(QStringLiteral("amount")).setBcd(QStringLiteral("12345.67"));
  insert.paramByName(QStringLiteral("name")).setString(QStringLiteral("Zoë"));
  insert.paramByName(QStringLiteral("born")).setDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
  // The length is given because the data contains a zero byte, at which a plain C string would
  // stop.
  insert.paramByName(QStringLiteral("raw")).setBytes(QByteArray("\x01\x00\xff", 3));
  insert.paramByName(QStringLiteral("notes")).setString(longText);
  insert.paramByName(QStringLiteral("pic")).setBytes(QByteArray(70000, '\x7f'));
  insert.execute();
  EXPECT_EQ(insert.rowsProcessed(), 1);
  EXPECT_EQ(insert.statementType(), StatementType::Insert);

  std::vector<FieldDef> defs;
  const std::vector<Row> rows =
      selectAll(QStringLiteral("SELECT id, amount, name, born, raw_bytes, notes, picture FROM st_items"), 10, &defs);
  ASSERT_EQ(rows.size(), 1u);
  const Row& row = rows[0];
  EXPECT_EQ(row[0].toLongLong(), 7);
  EXPECT_DOUBLE_EQ(row[1].toDouble(), 12345.67);
  EXPECT_EQ(row[2].toString(), QStringLiteral("Zoë"));
  EXPECT_EQ(row[3].toDateTime(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58)));
  EXPECT_EQ(row[4].toByteArray(), QByteArray("\x01\x00\xff", 3));
  ASSERT_TRUE(row[5].canConvert<LobRef>());
  SessionCall call(*session);
  const LobRef notes = row[5].value<LobRef>();
  EXPECT_EQ(notes->length(call), longText.size());
  EXPECT_EQ(QString::fromUtf8(notes->read(call)), longText);
  // The offset counts characters from zero, so 99999 is the last x. Five characters are asked for,
  // but only two remain, and the read returns just those.
  EXPECT_EQ(QString::fromUtf8(notes->read(call, 99999, 5)), QStringLiteral("xü"));
  EXPECT_EQ(row[6].value<LobRef>()->read(call), QByteArray(70000, '\x7f'));
}

TEST_F(StatementTest, NullsUnassignedParametersAndEmptyText) {
  SqlStatement insert(session.get());
  insert.setText(QStringLiteral("INSERT INTO st_items (id, name) VALUES (:id, :name)"));
  insert.paramByName(QStringLiteral("id")).setInt(1);
  insert.paramByName(QStringLiteral("name")).setString(QString());  // '' is NULL
  insert.execute();
  const std::vector<Row> rows = selectAll(QStringLiteral("SELECT id, name FROM st_items"), 5);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0][1].isNull());
  // A changed text clears every value, so the stale id is not bound again.
  insert.setText(QStringLiteral("INSERT INTO st_items (id) VALUES (:id)"));
  // The new text still has an id parameter, found here in another case, but without its value.
  // NAME no longer occurs in the text, so asking for it throws.
  EXPECT_FALSE(insert.paramByName(QStringLiteral("ID")).isAssigned());
  EXPECT_THROW(insert.paramByName(QStringLiteral("NAME")), DataAccessError);
}

TEST_F(StatementTest, ArrayFetchInStepsKeepsEveryRowInOrder) {
  SqlStatement insert(session.get());
  insert.setText(QStringLiteral("INSERT INTO st_items (id, name) VALUES (:1, :2)"));
  for (int i = 1; i <= 25; ++i) {
    insert.paramByName(QStringLiteral("1")).setInt(i);
    insert.paramByName(QStringLiteral("2")).setString(QStringLiteral("row %1").arg(i));
    insert.execute();
  }
  // The steps cover one row at a time, a size that leaves a partial last batch (7 + 7 + 7 + 4), an
  // exact fit and a batch larger than the result.
  for (int step : {1, 7, 25, 100}) {
    const std::vector<Row> rows = selectAll(QStringLiteral("SELECT id, name FROM st_items ORDER BY id"), step);
    ASSERT_EQ(rows.size(), 25u) << step;
    EXPECT_EQ(rows[24][1].toString(), QStringLiteral("row 25"));
    EXPECT_EQ(rows[7][0].toLongLong(), 8);
  }
  SqlStatement update(session.get());
  update.setText(QStringLiteral("UPDATE st_items SET name = 'x' WHERE id > 20"));
  update.execute();
  // The ids run from 1 to 25, so id > 20 matches 21 to 25.
  EXPECT_EQ(update.rowsProcessed(), 5);
}

TEST_F(StatementTest, LongValuesArriveWholeInPieces) {
  // The ending differs from the filler, so a lost or misplaced last piece shows up in the
  // comparison.
  const QString big = QString(200000, QLatin1Char('L')) + QStringLiteral("end");
  SqlStatement insert(session.get());
  insert.setText(QStringLiteral("INSERT INTO st_items (id, memo) VALUES (:id, :memo)"));
  insert.paramByName(QStringLiteral("id")).setInt(1);
  insert.paramByName(QStringLiteral("memo")).setString(big);
  insert.declareParam(QStringLiteral("memo"), ParamType::Clob);
  // The value is set again after the type was declared, so the insert does not depend on what
  // declareParam does with an earlier value.
  insert.paramByName(QStringLiteral("memo")).setString(big);
  insert.execute();
  insert.paramByName(QStringLiteral("id")).setInt(2);
  // The second row reuses the statement with the memo cleared, so a null LONG is fetched right
  // after a very long one and must not pick up its text.
  insert.paramByName(QStringLiteral("memo")).clear();
  insert.execute();
  std::vector<FieldDef> defs;
  const std::vector<Row> rows = selectAll(QStringLiteral("SELECT id, memo FROM st_items ORDER BY id"), 50, &defs);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(defs[1].kind, FieldKind::Memo);
  // Unlike a CLOB, the LONG value is in the cell as text, and no LobRef has to be read.
  EXPECT_EQ(rows[0][1].toString(), big);
  EXPECT_TRUE(rows[1][1].isNull());
}

}  // namespace
