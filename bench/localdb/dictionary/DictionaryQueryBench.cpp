// The dictionary statements of Relmap's schema scan and of Scrivo's completion, exactly as the
// programs send them, through the server's own compiler on a schema of 500 tables (each with a
// primary key, a foreign key to the one before, a unique key, a check and comments). Each is
// prepared, executed and fetched to its end; the figure is the slowest statement's average.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "localdb/session/Logon.h"
#include "localdb/storage/Catalog.h"
#include "localdb/translate/OracleCompiler.h"
#include "tests/localdb/ProgramQueries.h"

using namespace localdb;
using namespace localdbtest::program_queries;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTables = 500;
constexpr int kRuns = 20;

std::string TableName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "T%03d", n);
  return name;
}

void CreateSchema(Session& session) {
  for (int t = 1; t <= kTables; ++t) {
    const std::string name = TableName(t);
    std::string create = "CREATE TABLE " + name + " (ID NUMBER(10) CONSTRAINT " + name +
                         "_PK PRIMARY KEY, CODE VARCHAR2(20) NOT NULL CONSTRAINT " + name +
                         "_UK UNIQUE, AMOUNT NUMBER(12,2) CHECK (AMOUNT >= 0), CREATED DATE, NOTE VARCHAR2(200)";
    if (t > 1) create += ", PARENT_ID NUMBER(10) CONSTRAINT " + name + "_FK REFERENCES " + TableName(t - 1);
    session.Execute(create + ")");
    session.Execute("COMMENT ON TABLE " + name + " IS 'Table " + name + "'");
  }
  session.Execute("CREATE SYNONYM S_" + TableName(250) + " FOR " + TableName(250));
}

double RunMillis(Session& session, const char* text, const BindValues& binds) {
  const auto start = Clock::now();
  for (int run = 0; run < kRuns; ++run) {
    std::unique_ptr<PreparedStatement> statement = session.Prepare(text);
    ExecuteResult result = session.Run(*statement, binds);
    std::vector<Value> row;
    while (result.cursor && result.cursor->Next(row)) {
    }
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kRuns;
}

}  // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bm_dictionary_query_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string sysPassword = "Bench-sys-" + std::to_string(getpid());
  const std::string systemPassword = "Bench-system-" + std::to_string(getpid());
  const ConnectTarget target{"BENCH", folder / "BENCH.ldb"};
  CreateDatabase(target.file, target.service, sysPassword, systemPassword);
  SessionOptions options;
  options.makeCompiler = [] { return translate::MakeDefaultCompiler(); };
  {
    auto system = Logon(target, "SYSTEM", systemPassword, ConnectMode::Normal, options);
    Session::Call call(*system);
    system->Execute("CREATE USER bench IDENTIFIED BY \"Bench-user-1\"");
    system->Execute("GRANT CONNECT, RESOURCE TO bench");
    system->End();
  }
  auto session = Logon(target, "BENCH", "Bench-user-1", ConnectMode::Normal, options);
  Session::Call call(*session);
  CreateSchema(*session);

  const Value owner = Value::Text("BENCH"), table = Value::Text(TableName(250));
  const std::pair<const char*, BindValues> statements[] = {
      {kScanForeignKeys, {{"OWNER", owner}}},
      {kScanConstraintColumns, {{"OWNER", owner}, {"CONSTRAINT_NAME", Value::Text(TableName(250) + "_FK")}}},
      {kScanTables, {{"OWNER", owner}, {"EXCLUDE", Value::Text("%$_%")}}},
      {kScanColumns, {{"OWNER", owner}, {"TABLE_NAME", table}}},
      {kScanColumn, {{"OWNER", owner}, {"TABLE_NAME", table}, {"COLUMN_NAME", Value::Text("CODE")}}},
      {kScanForeignKeyColumns, {{"OWNER", owner}, {"TABLE_NAME", table}}},
      {kScanKeyColumns, {{"OWNER", owner}, {"TABLE_NAME", table}, {"OWNER1", owner}, {"TABLE_NAME1", table}}},
      {kScanForeignKey, {{"OWNER", owner}, {"CONSTRAINT_NAME", Value::Text(TableName(250) + "_FK")}}},
      {kCompletionDbLinks, {}},
      {kCompletionUserCount, {{"1", owner}}},
      {kCompletionObjectType, {{"1", owner}, {"2", table}}},
      {kCompletionPublicSynonym, {{"1", Value::Text("DUAL")}}},
      {kCompletionStandardFunction, {{"1", Value::Text("UPPER")}}},
      {kCompletionTokenHint, {{"1", owner}, {"2", table}}},
      {kCompletionSynonymTarget, {{"1", owner}, {"2", Value::Text("S_" + TableName(250))}}},
      {kCompletionTableComment, {{"1", owner}, {"2", table}}},
      {kCompletionSourceComment, {{"1", owner}, {"2", table}, {"3", Value::Text("PACKAGE")}}},
  };
  double slowest = 0;
  for (const auto& [text, binds] : statements) {
    const double ms = RunMillis(*session, text, binds);
    std::string first(text, std::string_view(text).find_first_of("\n") == std::string_view::npos
                                ? std::string_view(text).size()
                                : std::string_view(text).find_first_of("\n"));
    std::printf("  %.3f ms  %.60s\n", ms, first.c_str());
    slowest = std::max(slowest, ms);
  }
  std::printf("localdb_dictionary_query: %.3f ms\n", slowest);
  session->End();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return 0;
}
