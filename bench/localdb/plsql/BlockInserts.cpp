#include "BlockInserts.h"

#include <chrono>
#include <cstdio>

#include "localdb/session/Logon.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Catalog.h"
#include "localdb/compiler/OracleCompiler.h"

using namespace localdb;
using Clock = std::chrono::steady_clock;

namespace {

std::string InsertBlock(int rows) {
  std::string text = "BEGIN\n";
  for (int i = 1; i <= rows; ++i)
    text += "  INSERT INTO bench_rows (id, name, made) VALUES (" + std::to_string(i) + ", 'row number " +
            std::to_string(i) + "', DATE '2024-01-01');\n";
  return text + "END;";
}

// Seconds from the block's text to its last row; -1 when the table does not hold the rows after.
double TimeBlock(Session& session, int rows) {
  session.Execute("TRUNCATE TABLE bench_rows");
  const std::string text = InsertBlock(rows);
  const auto start = Clock::now();
  {
    Session::Call call(session);
    std::unique_ptr<PreparedStatement> block = session.Prepare(text);
    session.Run(*block, {});
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  session.Commit();
  std::vector<Value> row;
  auto counted = session.Execute("SELECT COUNT(*), SUM(id) FROM bench_rows");
  if (!counted.cursor || !counted.cursor->Next(row)) return -1;
  const long long expected = static_cast<long long>(rows) * (rows + 1) / 2;
  if (!row[0].IsInteger() || row[0].AsInteger() != rows || !row[1].IsNumber() || row[1].AsDouble() != expected)
    return -1;
  return seconds;
}

}  // namespace

bool RunBlockInsertsBench(const std::filesystem::path& folder, const std::string& password) {
  const ConnectTarget target{"PLSQLBENCH", folder / "PLSQLBENCH.ldb"};
  SessionOptions options;
  options.makeCompiler = [] { return compiler::MakeDefaultCompiler(); };
  auto session = Logon(target, "SYSTEM", password, ConnectMode::Normal, options);
  session->Execute("CREATE TABLE bench_rows (id NUMBER PRIMARY KEY, name VARCHAR2(40), made DATE)");
  const double small = TimeBlock(*session, 8000);
  const double large = TimeBlock(*session, 16000);
  session->Execute("DROP TABLE bench_rows PURGE");
  if (small < 0 || large < 0) {
    std::fprintf(stderr, "plsql_block_8k_inserts_s: the block's rows did not all arrive\n");
    return false;
  }
  std::printf("plsql_block_8k_inserts_s: %.3f s\n", small);
  std::fprintf(stderr, "  (16,000 INSERTs: %.3f s, %.2f times the 8,000)\n", large, large / small);
  return true;
}
