#include "CursorUpdate.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <ctime>

#include "localdb/session/Logon.h"
#include "localdb/session/Session.h"
#include "localdb/storage/Catalog.h"
#include "localdb/compiler/OracleCompiler.h"

using namespace localdb;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kRows = 100000;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Processor time of the process since start (std::clock's), for figures on a busy machine.
double ProcessorSeconds(std::clock_t start) { return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC; }

// The C++ version: one transaction, a query over the rows and a prepared UPDATE per row.
double PlainSqlite(const std::filesystem::path& file, long long& total, double& processor) {
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE t (id INTEGER PRIMARY KEY, n INTEGER)", nullptr, nullptr, nullptr);
  sqlite3_exec(db,
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 100000) "
               "INSERT INTO t SELECT i, i FROM s",
               nullptr, nullptr, nullptr);
  const auto start = Clock::now();
  const std::clock_t processorStart = std::clock();
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* query = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_prepare_v2(db, "SELECT id, n FROM t", -1, &query, nullptr);
  sqlite3_prepare_v2(db, "UPDATE t SET n = ?1 WHERE id = ?2", -1, &update, nullptr);
  while (sqlite3_step(query) == SQLITE_ROW) {
    sqlite3_bind_int64(update, 1, sqlite3_column_int64(query, 1) + 1);
    sqlite3_bind_int64(update, 2, sqlite3_column_int64(query, 0));
    sqlite3_step(update);
    sqlite3_reset(update);
  }
  sqlite3_finalize(query);
  sqlite3_finalize(update);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  const double seconds = Seconds(start);
  processor = ProcessorSeconds(processorStart);
  sqlite3_stmt* sum = nullptr;
  sqlite3_prepare_v2(db, "SELECT SUM(n) FROM t", -1, &sum, nullptr);
  sqlite3_step(sum);
  total = sqlite3_column_int64(sum, 0);
  sqlite3_finalize(sum);
  sqlite3_close(db);
  return seconds;
}

}  // namespace

bool RunCursorUpdateBench(const std::filesystem::path& folder, const std::string& password) {
  long long expected = 0;
  double cppProcessor = 0;
  const double cpp = PlainSqlite(folder / "plain.sqlite", expected, cppProcessor);
  const ConnectTarget target{"CURSORBENCH", folder / "CURSORBENCH.ldb"};
  CreateDatabase(target.file, target.service, password, password);
  SessionOptions options;
  options.makeCompiler = [] { return compiler::MakeDefaultCompiler(); };
  auto session = Logon(target, "SYSTEM", password, ConnectMode::Normal, options);
  Session::Call call(*session);
  session->Execute("CREATE TABLE t (id NUMBER PRIMARY KEY, n NUMBER)");
  session->Execute("BEGIN FOR i IN 1.." + std::to_string(kRows) + " LOOP INSERT INTO t VALUES (i, i); END LOOP; END;");
  session->Commit();
  const auto start = Clock::now();
  const std::clock_t processorStart = std::clock();
  session->Execute(
      "BEGIN\n  FOR r IN (SELECT id, n FROM t) LOOP\n    UPDATE t SET n = r.n + 1 WHERE id = r.id;\n"
      "  END LOOP;\nEND;");
  session->Commit();
  const double plsql = Seconds(start);
  const double plsqlProcessor = ProcessorSeconds(processorStart);
  ExecuteResult sum = session->Execute("SELECT SUM(n) FROM t");
  std::vector<Value> row;
  if (!sum.cursor || !sum.cursor->Next(row) || !row[0].IsInteger() || row[0].AsInteger() != expected) {
    std::fprintf(stderr, "plsql_cursor_update_vs_cpp: wrong sum %s (C++ %lld)\n",
                 row.empty()          ? "none"
                 : row[0].IsReal()    ? std::to_string(row[0].AsReal()).c_str()
                 : row[0].IsInteger() ? std::to_string(row[0].AsInteger()).c_str()
                                      : "text",
                 expected);
    return false;
  }
  std::printf("plsql_cursor_update_vs_cpp: %.2f x\n", plsql / cpp);
  std::fprintf(stderr, "  (PL/SQL %.3f s, C++ %.3f s; processor time PL/SQL %.3f s, C++ %.3f s: %.2f x)\n", plsql, cpp,
               plsqlProcessor, cppProcessor, plsqlProcessor / cppProcessor);
  return true;
}
