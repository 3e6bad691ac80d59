// localdb against plain SQLite on the same work and the same data: a bulk insert of bound rows in
// one transaction, primary-key look-ups with a bound key, a three-table join with GROUP BY, and
// SUM and AVG over a NUMBER(12,2) money column (SQLite summing the same amounts as integer cents).
// localdb runs through its OCI functions (Oracle SQL, translated); SQLite runs the equivalent
// SQLite SQL through its own API with the same journal settings. Each figure is the ratio
// localdb time / SQLite time, in processor time. The last figures compare the SQLite built into
// localdb with Debian's shared library on the plain side's work.
#include <dlfcn.h>
#include <sqlite3.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <type_traits>
#include <string>
#include <unistd.h>

#include "ociapi/OciApi.h"
#include "localdb/oci/EngineConfig.h"
#include "localdb/storage/Catalog.h"

namespace {

// Rows of the large table; a smaller count may be given as the first argument (for profiling).
constexpr int kDefaultRows = 100000;
// Category c belongs to region c % 20, so each region has 25 categories, and item i belongs to
// category i % 500.
constexpr int kCategories = 500;
constexpr int kRegions = 20;
constexpr int kJoinRuns = 5;
constexpr int kMoneyRows = 1000000;
constexpr int kSumRuns = 3;

// Processor time of the process (the machine runs other work, whose share of the processor would
// otherwise count against whichever side it happened to interrupt).
double ProcessorSeconds() {
  // Adds up the time of all threads of the process. Time spent waiting, for instance for the disk
  // during a commit, is not counted.
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double Seconds(const std::function<void()>& work) {
  const double start = ProcessorSeconds();
  work();
  return ProcessorSeconds() - start;
}

// Ends the process at once with status 1. As it never returns, code after a failed test can rely
// on the condition having held.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

// Writes row i's name into the client's buffer, the same way on both sides; its length.
int ItemName(int i, char (&name)[40]) { return std::snprintf(name, sizeof name, "item %d", i); }
// Amounts are multiples of a quarter from 0 to 249.75, which a double holds exactly. That is why
// the look-ups may compare them with != : row 1003 gives 3 * 0.25 = 0.75 on both sides.
double ItemAmount(int i) { return (i % 1000) * 0.25; }

// One OCI connection with just what the benchmark needs.
class OciClient {
public:
  // Builds the handles, attaches the server and logs on as SYSTEM; the database must exist by
  // then. A refused logon ends the process through Check, so a constructed object has an open
  // session.
  OciClient(const std::string& service, const std::string& password) {
    env_ = localdb::oci::CreateEnvironment(localdb::oci::DefaultEngineConfig());
    OCIHandleAlloc(env_, reinterpret_cast<void**>(&err_), OCI_HTYPE_ERROR, 0, nullptr);
    OCIHandleAlloc(env_, reinterpret_cast<void**>(&server_), OCI_HTYPE_SERVER, 0, nullptr);
    OCIHandleAlloc(env_, reinterpret_cast<void**>(&svc_), OCI_HTYPE_SVCCTX, 0, nullptr);
    OCIHandleAlloc(env_, reinterpret_cast<void**>(&user_), OCI_HTYPE_SESSION, 0, nullptr);
    OCIServerAttach(server_, err_, reinterpret_cast<const OraText*>(service.data()), static_cast<sb4>(service.size()),
                    OCI_DEFAULT);
    OCIAttrSet(svc_, OCI_HTYPE_SVCCTX, server_, 0, OCI_ATTR_SERVER, err_);
    OCIAttrSet(user_, OCI_HTYPE_SESSION, const_cast<char*>("SYSTEM"), 6, OCI_ATTR_USERNAME, err_);
    OCIAttrSet(user_, OCI_HTYPE_SESSION, const_cast<char*>(password.data()), static_cast<ub4>(password.size()),
               OCI_ATTR_PASSWORD, err_);
    OCIAttrSet(svc_, OCI_HTYPE_SVCCTX, user_, 0, OCI_ATTR_SESSION, err_);
    Check(OCISessionBegin(svc_, err_, user_, OCI_CRED_RDBMS, OCI_DEFAULT), "logon");
  }
  // Undoes the constructor in reverse: the session ends before its server is detached, and the
  // environment is freed last because the other handles came from it.
  ~OciClient() {
    OCISessionEnd(svc_, err_, user_, OCI_DEFAULT);
    OCIServerDetach(server_, err_, OCI_DEFAULT);
    for (auto [handle, type] : {std::pair<void*, ub4>{user_, OCI_HTYPE_SESSION},
                                {svc_, OCI_HTYPE_SVCCTX},
                                {server_, OCI_HTYPE_SERVER},
                                {err_, OCI_HTYPE_ERROR},
                                {env_, OCI_HTYPE_ENV}})
      OCIHandleFree(handle, type);
  }
  // The object owns its handles, and a copy would free them a second time.
  OciClient(const OciClient&) = delete;
  OciClient& operator=(const OciClient&) = delete;

  // Lets OCI_NO_DATA pass, since an execute that also fetches may report it without having failed.
  // Any other status than success, OCI_SUCCESS_WITH_INFO included, ends the process with the first
  // error record's message.
  void Check(sword status, const char* what) const {
    if (status == OCI_SUCCESS || status == OCI_NO_DATA) return;
    sb4 code = 0;
    char text[512] = {};
    OCIErrorGet(err_, 1, nullptr, &code, reinterpret_cast<OraText*>(text), sizeof text, OCI_HTYPE_ERROR);
    Fail(std::string(what) + ": " + text);
  }
  // The caller gives the statement back with Release.
  OCIStmt* Prepare(const std::string& text) {
    OCIStmt* stmt = nullptr;
    Check(OCIStmtPrepare2(svc_, &stmt, err_, reinterpret_cast<const OraText*>(text.data()),
                          static_cast<ub4>(text.size()), nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT),
          "prepare");
    return stmt;
  }
  void Release(OCIStmt* stmt) { OCIStmtRelease(stmt, err_, nullptr, 0, OCI_DEFAULT); }
  // Binds the address, not the present value: the variable is read at each execute, so it must
  // outlive the last one. The length -1 says that the name ends with a null character.
  void Bind(OCIStmt* stmt, const char* name, void* value, sb4 size, ub2 type) {
    OCIBind* bind = nullptr;
    Check(OCIBindByName(stmt, &bind, err_, reinterpret_cast<const OraText*>(name), -1, value, size, type, nullptr,
                        nullptr, nullptr, 0, nullptr, OCI_DEFAULT),
          "bind");
  }
  // Registers the place a column is written to on each fetch; it must stay valid as long as rows
  // are fetched. No indicator is passed, which suits the columns read here, as the benchmark fills
  // them all.
  void Define(OCIStmt* stmt, ub4 position, void* value, sb4 size, ub2 type) {
    OCIDefine* define = nullptr;
    Check(OCIDefineByPos(stmt, &define, err_, position, value, size, type, nullptr, nullptr, nullptr, OCI_DEFAULT),
          "define");
  }
  // For a query, iters is the number of rows fetched along with the execute: 1 suits a single-row
  // result, 0 leaves all rows to Fetch. For an INSERT it is the number of times the statement
  // runs. The status goes back unchecked, for the caller to judge.
  sword Execute(OCIStmt* stmt, ub4 iters) {
    return OCIStmtExecute(svc_, stmt, err_, iters, 0, nullptr, nullptr, OCI_DEFAULT);
  }
  sword Fetch(OCIStmt* stmt) { return OCIStmtFetch2(stmt, err_, 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT); }
  // For statements without binds or defines. The text itself becomes the prefix of an error
  // message. Nothing is committed here.
  void Run(const std::string& text) {
    OCIStmt* stmt = Prepare(text);
    Check(Execute(stmt, 1), text.c_str());
    Release(stmt);
  }
  void Commit() { Check(OCITransCommit(svc_, err_, OCI_DEFAULT), "commit"); }

private:
  OCIEnv* env_ = nullptr;
  OCIError* err_ = nullptr;
  OCIServer* server_ = nullptr;
  OCISvcCtx* svc_ = nullptr;
  OCISession* user_ = nullptr;
};

// Processor seconds of one side, each for a whole step with all its repetitions, so two sides
// compare only when run with the same row count.
struct Timings {
  double insert = 0;
  double lookup = 0;
  double join = 0;
  double sum = 0;
  std::string total;  // the money column's SUM, as text
};

// Row i's amount in cents, the same on both sides.
const char* const kMoneyCents = "MOD(LEVEL * 7919, 1000000)";

// Both sides run this very text. The filter drops the items with i % 1000 up to 40 (40 * 0.25 =
// 10), yet categories 0 to 40 keep items such as 500 to 540. So all 20 regions appear in the
// result, and the runs check for that number.
const char* const kJoin =
    "SELECT r.name, COUNT(*), SUM(i.amount) FROM items i JOIN categories c ON c.id = i.category_id "
    "JOIN regions r ON r.id = c.region_id WHERE i.amount > 10 GROUP BY r.name ORDER BY r.name";

// Runs before any timing starts. The commit keeps these rows out of the transaction that the
// insert step measures.
void CreateLocalDbSchema(OciClient& db) {
  db.Run("CREATE TABLE regions (id NUMBER PRIMARY KEY, name VARCHAR2(30) NOT NULL)");
  db.Run("CREATE TABLE categories (id NUMBER PRIMARY KEY, name VARCHAR2(30) NOT NULL, region_id NUMBER)");
  db.Run("CREATE TABLE items (id NUMBER PRIMARY KEY, name VARCHAR2(40) NOT NULL, category_id NUMBER, amount NUMBER)");
  for (int r = 0; r < kRegions; ++r)
    db.Run("INSERT INTO regions VALUES (" + std::to_string(r) + ", 'region " + std::to_string(r) + "')");
  for (int c = 0; c < kCategories; ++c)
    db.Run("INSERT INTO categories VALUES (" + std::to_string(c) + ", 'category " + std::to_string(c) + "', " +
           std::to_string(c % kRegions) + ")");
  db.Commit();
}

// The steps build on each other: the look-ups and the join read the items that the insert step has
// committed. The session closes when the function returns.
Timings RunLocalDb(const std::string& service, const std::string& password, int rows) {
  OciClient db(service, password);
  CreateLocalDbSchema(db);
  Timings t;
  t.insert = Seconds([&] {
    OCIStmt* stmt =
        db.Prepare("INSERT INTO items (id, name, category_id, amount) VALUES (:id, :name, :category, :amount)");
    // These variables are bound once by address; the loop only changes their contents before each
    // execute.
    int id = 0, category = 0;
    char name[40];
    double amount = 0;
    db.Bind(stmt, ":id", &id, sizeof id, SQLT_INT);
    db.Bind(stmt, ":name", name, sizeof name, SQLT_STR);
    db.Bind(stmt, ":category", &category, sizeof category, SQLT_INT);
    db.Bind(stmt, ":amount", &amount, sizeof amount, SQLT_FLT);
    for (int i = 0; i < rows; ++i) {
      id = i;
      ItemName(i, name);
      category = i % kCategories;
      amount = ItemAmount(i);
      // One execute per row, to match the one step per row on the SQLite side; rows are not sent
      // as an array.
      db.Check(db.Execute(stmt, 1), "insert");
    }
    // The commit belongs to the measured work, as COMMIT does on the SQLite side.
    db.Commit();
    db.Release(stmt);
  });
  t.lookup = Seconds([&] {
    OCIStmt* stmt = db.Prepare("SELECT name, amount FROM items WHERE id = :id");
    int key = 0;
    char name[40];
    double amount = 0;
    db.Bind(stmt, ":id", &key, sizeof key, SQLT_INT);
    db.Define(stmt, 1, name, sizeof name, SQLT_STR);
    db.Define(stmt, 2, &amount, sizeof amount, SQLT_FLT);
    for (int i = 0; i < rows; ++i) {
      // Jumps through the table instead of walking it in order: with 100,000 rows the keys run 0,
      // 7919, 15838 and so on, and i = 13 wraps round to 2947. As 7919 is prime and does not
      // divide 100,000, each key comes up once. The largest product there, 791,892,081, fits an
      // int.
      key = (i * 7919) % rows;
      db.Check(db.Execute(stmt, 1), "look-up");
      // Check accepts OCI_NO_DATA, so a look-up is judged by the amount that arrived and not by
      // its status alone.
      if (amount != ItemAmount(key)) Fail("look-up returned a wrong row");
    }
    db.Release(stmt);
  });
  t.join = Seconds([&] {
    OCIStmt* stmt = db.Prepare(kJoin);
    char region[40];
    int count = 0;
    double sum = 0;
    db.Define(stmt, 1, region, sizeof region, SQLT_STR);
    db.Define(stmt, 2, &count, sizeof count, SQLT_INT);
    db.Define(stmt, 3, &sum, sizeof sum, SQLT_FLT);
    for (int run = 0; run < kJoinRuns; ++run) {
      // Executes without fetching, so that the loop below sees every group, the first included.
      db.Check(db.Execute(stmt, 0), "join");
      int groups = 0;
      while (db.Fetch(stmt) == OCI_SUCCESS) ++groups;
      // The loop stops at any status but success, so a fetch that fails early also shows up here,
      // as too few groups.
      if (groups != kRegions) Fail("join returned " + std::to_string(groups) + " groups");
    }
    db.Release(stmt);
  });
  db.Run("CREATE TABLE money (id NUMBER PRIMARY KEY, amount NUMBER(12,2))");
  // Level 1 gives 7919 cents, stored as 79.19; level 127 gives 1,005,713, which wraps to 5713
  // cents, or 57.13. Filling the table is not timed.
  db.Run(std::string("INSERT INTO money SELECT LEVEL, ") + kMoneyCents +
         " / 100 FROM dual CONNECT BY LEVEL <= " + std::to_string(kMoneyRows));
  db.Commit();
  t.sum = Seconds([&] {
    OCIStmt* stmt = db.Prepare("SELECT SUM(amount), AVG(amount) FROM money");
    // The results are fetched as text, so the total keeps its exact decimal digits for the
    // comparison in main.
    char total[64] = {}, average[64] = {};
    db.Define(stmt, 1, total, sizeof total, SQLT_STR);
    db.Define(stmt, 2, average, sizeof average, SQLT_STR);
    // An aggregate without GROUP BY yields exactly one row, so the execute with one iteration
    // fetches the whole result.
    for (int run = 0; run < kSumRuns; ++run) db.Check(db.Execute(stmt, 1), "sum");
    t.total = total;
    db.Release(stmt);
  });
  return t;
}

// The SQLite functions the plain side calls: those of the engine linked in (the one localdb
// runs on), or those of another build of it loaded at run time.
struct SqliteApi {
  // The types are taken from the header's declarations, so calls through the table are checked
  // like direct ones. The members' order matters, because kLinked fills them by position.
  decltype(&sqlite3_open) open;
  decltype(&sqlite3_close_v2) close_v2;
  decltype(&sqlite3_exec) exec;
  decltype(&sqlite3_errmsg) errmsg;
  decltype(&sqlite3_prepare_v2) prepare_v2;
  decltype(&sqlite3_bind_int) bind_int;
  decltype(&sqlite3_bind_text) bind_text;
  decltype(&sqlite3_bind_double) bind_double;
  decltype(&sqlite3_step) step;
  decltype(&sqlite3_reset) reset;
  decltype(&sqlite3_finalize) finalize;
  decltype(&sqlite3_column_text) column_text;
  decltype(&sqlite3_column_double) column_double;
  decltype(&sqlite3_column_int64) column_int64;
};

// Must follow the order of the members. The compiler does not catch every mix-up: step, reset and
// finalize have the same type, so swapping them would still build.
const SqliteApi kLinked = {sqlite3_open,          sqlite3_close_v2,    sqlite3_exec,      sqlite3_errmsg,
                           sqlite3_prepare_v2,    sqlite3_bind_int,    sqlite3_bind_text, sqlite3_bind_double,
                           sqlite3_step,          sqlite3_reset,       sqlite3_finalize,  sqlite3_column_text,
                           sqlite3_column_double, sqlite3_column_int64};

// Debian's shared SQLite library (the system's, with the parser's stack of fixed depth), loaded
// beside the engine linked in; none when the system has none.
std::optional<SqliteApi> DebianSqlite() {
  // RTLD_LOCAL keeps the library's symbols from resolving references elsewhere in the process,
  // where the linked engine has functions of the same names. They are reached only through this
  // handle.
  void* library = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!library) return std::nullopt;
  SqliteApi api{};
  bool found = true;
  // Each member's own pointer type is deduced from the argument and used for the cast. One missing
  // name makes found false, and it stays false.
  auto load = [&](auto& function, const char* name) {
    function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(library, name));
    found = found && function != nullptr;
  };
  load(api.open, "sqlite3_open");
  load(api.close_v2, "sqlite3_close_v2");
  load(api.exec, "sqlite3_exec");
  load(api.errmsg, "sqlite3_errmsg");
  load(api.prepare_v2, "sqlite3_prepare_v2");
  load(api.bind_int, "sqlite3_bind_int");
  load(api.bind_text, "sqlite3_bind_text");
  load(api.bind_double, "sqlite3_bind_double");
  load(api.step, "sqlite3_step");
  load(api.reset, "sqlite3_reset");
  load(api.finalize, "sqlite3_finalize");
  load(api.column_text, "sqlite3_column_text");
  load(api.column_double, "sqlite3_column_double");
  load(api.column_int64, "sqlite3_column_int64");
  // A table with a gap is not handed out, as its null pointer would be called in the middle of a
  // run.
  if (!found) return std::nullopt;
  // The library stays loaded, because the returned pointers lead into its code.
  return api;
}

// Plain SQLite through its API.
class SqliteDb {
public:
  // Keeps a reference to the function table, which must outlive the object. The connection belongs
  // to the library that opened it, so its statements too must go through this same table.
  SqliteDb(const SqliteApi& api, const std::string& path) : api(api) {
    if (api.open(path.c_str(), &db_) != SQLITE_OK) Fail("cannot open " + path);
    Exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
  }
  ~SqliteDb() { api.close_v2(db_); }
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;
  // Takes several statements separated by semicolons, as the table creation does; any result rows
  // are dropped.
  void Exec(const std::string& sql) {
    if (api.exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) Fail(api.errmsg(db_));
  }
  // Compiles only the first statement of the text, read up to its null character. The caller
  // finalizes it.
  sqlite3_stmt* Prepare(const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    if (api.prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) Fail(api.errmsg(db_));
    return stmt;
  }

private:
  sqlite3* db_ = nullptr;

public:
  const SqliteApi& api;
};

// The path must name a fresh file, since CREATE TABLE fails on tables that already exist; main
// gives each run its own. The steps and checks mirror those of RunLocalDb.
Timings RunSqlite(const SqliteApi& api, const std::string& path, int rows) {
  SqliteDb db(api, path);
  // In SQLite only INTEGER PRIMARY KEY makes the key the rowid. With NUMBER the key gets an index
  // of its own, so a look-up searches the index first and then the table.
  db.Exec(
      "CREATE TABLE regions (id NUMBER PRIMARY KEY, name TEXT NOT NULL);"
      "CREATE TABLE categories (id NUMBER PRIMARY KEY, name TEXT NOT NULL, region_id NUMBER);"
      "CREATE TABLE items (id NUMBER PRIMARY KEY, name TEXT NOT NULL, category_id NUMBER, amount NUMBER);");
  // Without this each small INSERT would be a transaction, and a synced commit, of its own.
  db.Exec("BEGIN");
  for (int r = 0; r < kRegions; ++r)
    db.Exec("INSERT INTO regions VALUES (" + std::to_string(r) + ", 'region " + std::to_string(r) + "')");
  for (int c = 0; c < kCategories; ++c)
    db.Exec("INSERT INTO categories VALUES (" + std::to_string(c) + ", 'category " + std::to_string(c) + "', " +
            std::to_string(c % kRegions) + ")");
  db.Exec("COMMIT");
  Timings t;
  t.insert = Seconds([&] {
    sqlite3_stmt* stmt = db.Prepare("INSERT INTO items (id, name, category_id, amount) VALUES (?1, ?2, ?3, ?4)");
    db.Exec("BEGIN");
    char name[40];
    for (int i = 0; i < rows; ++i) {
      const int length = ItemName(i, name);
      api.bind_int(stmt, 1, i);
      // SQLITE_TRANSIENT makes SQLite take its own copy of the name, as the buffer is overwritten
      // for the next row. The length excludes the null character.
      api.bind_text(stmt, 2, name, length, SQLITE_TRANSIENT);
      api.bind_int(stmt, 3, i % kCategories);
      api.bind_double(stmt, 4, ItemAmount(i));
      if (api.step(stmt) != SQLITE_DONE) Fail("insert failed");
      // A statement must be reset before it can be bound again; its old bindings stay until they
      // are replaced.
      api.reset(stmt);
    }
    db.Exec("COMMIT");
    api.finalize(stmt);
  });
  t.lookup = Seconds([&] {
    sqlite3_stmt* stmt = db.Prepare("SELECT name, amount FROM items WHERE id = ?1");
    char name[40];
    for (int i = 0; i < rows; ++i) {
      // The same order of keys as on the localdb side, so both meet the same pattern of access.
      const int key = (i * 7919) % rows;
      api.bind_int(stmt, 1, key);
      if (api.step(stmt) != SQLITE_ROW) Fail("look-up found nothing");
      // Copies the text into a client buffer, as the OCI define does on the other side. SQLite's
      // pointer is valid only until the statement is stepped or reset.
      std::snprintf(name, sizeof name, "%s", reinterpret_cast<const char*>(api.column_text(stmt, 0)));
      if (api.column_double(stmt, 1) != ItemAmount(key)) Fail("look-up returned a wrong row");
      api.reset(stmt);
    }
    api.finalize(stmt);
  });
  t.join = Seconds([&] {
    sqlite3_stmt* stmt = db.Prepare(kJoin);
    char region[40];
    for (int run = 0; run < kJoinRuns; ++run) {
      int groups = 0;
      while (api.step(stmt) == SQLITE_ROW) {
        std::snprintf(region, sizeof region, "%s", reinterpret_cast<const char*>(api.column_text(stmt, 0)));
        ++groups;
      }
      if (groups != kRegions) Fail("join returned " + std::to_string(groups) + " groups");
      // Rewinds the query, so that the next run executes it from the start.
      api.reset(stmt);
    }
    api.finalize(stmt);
  });
  // Here the key is the rowid itself, and the amounts are whole cents, so SUM is exact integer
  // arithmetic.
  db.Exec("CREATE TABLE money (id INTEGER PRIMARY KEY, cents INTEGER)");
  // The same formula as kMoneyCents over the same levels from 1, so the two totals must agree to
  // the cent.
  db.Exec("WITH RECURSIVE n(level) AS (SELECT 1 UNION ALL SELECT level + 1 FROM n WHERE level < " +
          std::to_string(kMoneyRows) + ") INSERT INTO money SELECT level, (level * 7919) % 1000000 FROM n");
  t.sum = Seconds([&] {
    sqlite3_stmt* stmt = db.Prepare("SELECT SUM(cents), AVG(cents) FROM money");
    for (int run = 0; run < kSumRuns; ++run) {
      if (api.step(stmt) != SQLITE_ROW) Fail("sum returned nothing");
      const sqlite3_int64 cents = api.column_int64(stmt, 0);
      char total[64];
      // Pads the cents to two digits: 7919005 becomes 79190.05, where a plain number would print
      // 79190.5. The amounts are never negative, so the remainder needs no sign handling.
      std::snprintf(total, sizeof total, "%lld.%02lld", cents / 100, cents % 100);
      t.total = total;
      api.reset(stmt);
    }
    api.finalize(stmt);
  });
  return t;
}

// The exact text of a sum in cents as the server shows it ("12.5", "7").
std::string WithoutTrailingZeros(std::string text) {
  // Text without a point is returned untouched, because its zeros count: 100 must not become 1.
  // With a point, the loop below cannot run past it, so 12.50 becomes 12.5.
  if (text.find('.') == std::string::npos) return text;
  while (text.back() == '0') text.pop_back();
  // When all decimals were zeros the point is left at the end: 7.00 has become "7." and now
  // becomes 7.
  if (text.back() == '.') text.pop_back();
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is not a number reads as 0 and is raised to 1000. That minimum still gives each of
  // the 500 categories two items.
  const int rows = argc > 1 ? std::max(1000, std::atoi(argv[1])) : kDefaultRows;
  char folderTemplate[] = "/tmp/localdb-vs-sqlite-XXXXXX";
  const std::filesystem::path folder = mkdtemp(folderTemplate);
  // Set before the first OCI connection, which passes only a service name and no path.
  setenv("LOCALDB_HOME", folder.c_str(), 1);
  const std::string password = "Bench-" + std::to_string(getpid());
  localdb::CreateDatabase(folder / "VSBENCH.ldb", "VSBENCH", password, password);
  const Timings local = RunLocalDb("VSBENCH", password, rows);
  const Timings plain = RunSqlite(kLinked, (folder / "plain.sqlite").string(), rows);
  // Below 1 means that localdb took less processor time than SQLite.
  std::printf("localdb_insert_vs_sqlite: %.2f x\n", local.insert / plain.insert);
  std::printf("localdb_pk_lookup_vs_sqlite: %.2f x\n", local.lookup / plain.lookup);
  std::printf("localdb_join_group_vs_sqlite: %.2f x\n", local.join / plain.join);
  // The time ratio is printed only if both sides reached the same exact total. SQLite's text
  // always has two decimals, so its trailing zeros go first.
  if (local.total != WithoutTrailingZeros(plain.total))
    Fail("decimal sum differs: localdb " + local.total + ", SQLite " + plain.total);
  std::printf("localdb_decimal_sum_vs_sqlite: %.2f x\n", local.sum / plain.sum);
  // The engine built in (its parser's stack grows with a statement's nesting) against Debian's
  // library on the same work: what that build costs.
  // Each side runs three times, in turn, and counts its fastest run: the figures compare the
  // engines, not the moments the machine was busy.
  if (const std::optional<SqliteApi> debian = DebianSqlite()) {
    // The linked engine's run from above serves as the first of its three, while system has no run
    // yet and holds zeros.
    Timings built = plain, system;
    // Takes the minimum of each step on its own, so the three figures may come from different
    // runs. The flag makes the first run replace the initial zeros, which would otherwise win
    // every comparison.
    auto fastest = [](Timings& best, const Timings& run, bool first) {
      best.insert = first ? run.insert : std::min(best.insert, run.insert);
      best.lookup = first ? run.lookup : std::min(best.lookup, run.lookup);
      best.join = first ? run.join : std::min(best.join, run.join);
    };
    for (int run = 0; run < 3; ++run) {
      const std::string suffix = std::to_string(run) + ".sqlite";
      fastest(system, RunSqlite(*debian, (folder / ("debian-" + suffix)).string(), rows), run == 0);
      // Run 0 is skipped here because plain already stands for it; the two sides then have three
      // runs each.
      if (run > 0) fastest(built, RunSqlite(kLinked, (folder / ("built-" + suffix)).string(), rows), false);
    }
    std::printf("sqlite_built_vs_debian_insert: %.2f x\n", built.insert / system.insert);
    std::printf("sqlite_built_vs_debian_pk_lookup: %.2f x\n", built.lookup / system.lookup);
    std::printf("sqlite_built_vs_debian_join_group: %.2f x\n", built.join / system.join);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
