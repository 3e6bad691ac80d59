// The dictionary statements of Relmap's schema scan and of Scrivo's completion, exactly as the
// programs send them, through the server's own compiler on a schema of 500 tables (each with a
// primary key, a foreign key to the one before, a unique key, a check and comments). Each is
// prepared, executed and fetched to its end; each line splits its average into compile (translation
// and the engine's prepare) and run (execution and fetch); the figure is the slowest statement's average.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "localdb/session/Logon.h"
#include "localdb/storage/Catalog.h"
#include "localdb/compiler/OracleCompiler.h"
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

struct Timing {
  double compileMs = 0;  // translation and the engine's prepare
  double runMs = 0;      // execution and fetch to the end
  double Total() const { return compileMs + runMs; }
};

Timing RunMillis(Session& session, const char* text, const BindValues& binds) {
  Clock::duration compile{}, run{};
  for (int i = 0; i < kRuns; ++i) {
    const auto start = Clock::now();
    std::unique_ptr<PreparedStatement> statement = session.Prepare(text);
    const auto compiled = Clock::now();
    ExecuteResult result = session.Run(*statement, binds);
    std::vector<Value> row;
    while (result.cursor && result.cursor->Next(row)) {
    }
    compile += compiled - start;
    run += Clock::now() - compiled;
  }
  auto perRun = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count() / kRuns; };
  return {perRun(compile), perRun(run)};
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
  options.makeCompiler = [] { return compiler::MakeDefaultCompiler(); };
  {
    auto system = Logon(target, "SYSTEM", systemPassword, ConnectMode::Normal, options);
    Session::Call call(*system);
    system->Execute("CREATE USER bench IDENTIFIED BY \"Bench-user-1\"");
    system->Execute("GRANT CONNECT, RESOURCE, CREATE SYNONYM TO bench");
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
    const Timing timing = RunMillis(*session, text, binds);
    const std::string_view whole(text);
    const std::string first(whole.substr(0, whole.find('\n')));
    std::printf("  %7.3f ms (compile %6.3f, run %6.3f)  %.60s\n", timing.Total(), timing.compileMs, timing.runMs,
                first.c_str());
    slowest = std::max(slowest, timing.Total());
  }
  std::printf("localdb_dictionary_query: %.3f ms\n", slowest);
  session->End();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return 0;
}
