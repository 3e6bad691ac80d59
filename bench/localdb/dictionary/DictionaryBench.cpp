// Data dictionary figures: building the dictionary of a new database, and the look-ups the
// programs run most (a table's columns, an object by name, a schema's foreign keys) on a schema of
// 300 tables with 12 columns, a primary key and a foreign key each.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sqlite3.h>
#include <unistd.h>

#include "localdb/dictionary/Dictionary.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/session/Logon.h"
#include "localdb/storage/Accounts.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Clock.h"

using namespace localdb;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kTables = 300;
constexpr int kColumns = 12;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

template <typename F>
double AverageMillis(int runs, F&& body) {
  const auto start = Clock::now();
  for (int i = 0; i < runs; ++i) body();
  return Millis(Clock::now() - start) / runs;
}

void FillSchema(sqlite3* db) {
  SqliteStmt object(
      db,
      "INSERT INTO ldb_objects(owner, object_name, object_type, namespace, storage_name, created, "
      "last_ddl_time) VALUES ('BENCH', ?1, 'TABLE', 1, ?2, '2026-01-01 00:00:00', '2026-01-01 00:00:00')");
  SqliteStmt column(db,
                    "INSERT INTO ldb_columns(object_id, column_id, column_name, data_type, data_length) "
                    "VALUES (?1, ?2, ?3, 'NUMBER', 22)");
  SqliteStmt constraint(db,
                        "INSERT INTO ldb_constraints(owner, constraint_name, constraint_type, table_object_id, "
                        "r_owner, r_constraint_name, last_change) VALUES ('BENCH', ?1, ?2, ?3, ?4, ?5, "
                        "'2026-01-01 00:00:00')");
  SqliteStmt consColumn(db,
                        "INSERT INTO ldb_cons_columns(owner, constraint_name, column_name, position) "
                        "VALUES ('BENCH', ?1, ?2, 1)");
  for (int t = 0; t < kTables; ++t) {
    const std::string name = "T" + std::to_string(t);
    object.Bind(1, name).Bind(2, "BENCH." + name).Run();
    object.Reset();
    const int64_t id = sqlite3_last_insert_rowid(db);
    for (int c = 1; c <= kColumns; ++c) {
      column.Bind(1, id).Bind(2, int64_t{c}).Bind(3, "C" + std::to_string(c)).Run();
      column.Reset();
    }
    constraint.Bind(1, name + "_PK").Bind(2, "P").Bind(3, id).Bind(4, "").Bind(5, "").Run();
    constraint.Reset();
    consColumn.Bind(1, name + "_PK").Bind(2, "C1").Run();
    consColumn.Reset();
    if (t == 0) continue;
    constraint.Bind(1, name + "_FK")
        .Bind(2, "R")
        .Bind(3, id)
        .Bind(4, "BENCH")
        .Bind(5, "T" + std::to_string(t - 1) + "_PK")
        .Run();
    constraint.Reset();
    consColumn.Bind(1, name + "_FK").Bind(2, "C2").Run();
    consColumn.Reset();
  }
}

int64_t CountRows(sqlite3* db, const std::string& query) {
  SqliteStmt statement(db, query);
  int64_t rows = 0;
  while (statement.Step()) ++rows;
  return rows;
}

}  // namespace

int main() {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("bm_dictionary_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string sysPassword = "Bench-sys-" + std::to_string(getpid());
  const std::string systemPassword = "Bench-system-" + std::to_string(getpid());

  const auto createStart = Clock::now();
  CreateDatabase(folder / "BENCH.ldb", "BENCH", sysPassword, systemPassword);
  std::printf("create database: %.1f ms\n", Millis(Clock::now() - createStart));
  {
    std::unique_ptr<SqliteConnection> db = OpenDatabase(folder / "BENCH.ldb", 5000);
    std::printf("dictionary refresh: %.1f ms\n", AverageMillis(3, [&] {
                  db->Exec("BEGIN IMMEDIATE");
                  InstallDictionary(db->Handle());
                  db->Exec("COMMIT");
                }));
    db->Exec("BEGIN IMMEDIATE");
    CreateUser(db->Handle(), "BENCH", "Bench-user-1", LocalTime({}));
    GrantRole(db->Handle(), "BENCH", "CONNECT", false);
    FillSchema(db->Handle());
    db->Exec("COMMIT");
  }
  SessionOptions options;
  std::unique_ptr<Session> session =
      Logon({"BENCH", folder / "BENCH.ldb"}, "BENCH", "Bench-user-1", ConnectMode::Normal, options);
  sqlite3* db = session->Connection();
  const std::pair<const char*, std::string> queries[] = {
      {"table columns",
       "SELECT COLUMN_NAME, DATA_TYPE, NULLABLE, COLUMN_ID FROM \"SYS.ALL_TAB_COLUMNS\" "
       "WHERE OWNER = 'BENCH' AND TABLE_NAME = 'T150' ORDER BY COLUMN_ID"},
      {"object by name",
       "SELECT OBJECT_TYPE FROM \"SYS.ALL_OBJECTS\" WHERE OWNER = 'BENCH' AND OBJECT_NAME = "
       "'T150'"},
      {"schema foreign keys",
       "SELECT FK.CONSTRAINT_NAME, PK.TABLE_NAME, CC.COLUMN_NAME FROM \"SYS.ALL_CONSTRAINTS\" FK, "
       "\"SYS.ALL_CONSTRAINTS\" PK, \"SYS.ALL_CONS_COLUMNS\" CC WHERE FK.OWNER = 'BENCH' AND FK.CONSTRAINT_TYPE = "
       "'R' AND PK.OWNER = FK.R_OWNER AND PK.CONSTRAINT_NAME = FK.R_CONSTRAINT_NAME AND CC.OWNER = FK.OWNER AND "
       "CC.CONSTRAINT_NAME = FK.CONSTRAINT_NAME AND CC.POSITION = 1"},
      {"schema tables", "SELECT OWNER, TABLE_NAME FROM \"SYS.ALL_TABLES\" WHERE OWNER = 'BENCH'"},
  };
  for (const auto& [name, query] : queries) {
    int64_t rows = 0;
    const double ms = AverageMillis(5, [&] { rows = CountRows(db, query); });
    std::printf("%s: %.2f ms (%lld rows)\n", name, ms, static_cast<long long>(rows));
  }
  session.reset();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
  return 0;
}
