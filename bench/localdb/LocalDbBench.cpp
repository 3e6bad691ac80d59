// localdb figures: logon (password hash and open), a committed single-row insert (durable
// commit), and rows fetched per second through the OCI functions.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "ociapi/OciApi.h"
#include "localdb/engine/SqliteStatement.h"
#include "localdb/oci/EngineConfig.h"
#include "localdb/session/Logon.h"
#include "localdb/storage/Catalog.h"

using namespace localdb;
using Clock = std::chrono::steady_clock;

namespace {

// Runs statements already written in SQLite's dialect; the benchmark measures the engine around
// them, not a translation.
class SqliteDialectCompiler : public StatementCompiler {
public:
  // Maps the statement's kind to its transaction role: Select gets None, Create gets Ddl and any
  // other kind counts as Dml. So in this benchmark CREATE TABLE runs as Ddl, both INSERTs as Dml
  // and the fetch query as None.
  std::unique_ptr<PreparedStatement> Compile(Session& session, std::string_view text) override {
    const StatementKind kind = StatementKindOf(text);
    const TransactionRole role = kind == StatementKind::Select   ? TransactionRole::None
                                 : kind == StatementKind::Create ? TransactionRole::Ddl
                                                                 : TransactionRole::Dml;
    return std::make_unique<SqliteStatement>(session.Database(), std::string(text), std::vector<std::string>{}, kind,
                                             role);
  }
};

// Converts to a floating-point count, so fractions survive: 1,500,000 ns gives 1.5, where an
// integer count of milliseconds would give 1.
double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Used both for the direct logon in main and for the OCI environment, so the two paths compile the
// same SQLite dialect.
SessionOptions Options() {
  SessionOptions options;
  options.makeCompiler = [] { return std::make_unique<SqliteDialectCompiler>(); };
  return options;
}

// Opens a session of its own through the OCI calls, so rows_table must already be filled and
// committed by main, and the password must be the one the database was created with.
void FetchThroughOci(const std::string& password) {
  oci::EngineConfig config;
  config.sessionOptions = Options();
  OCIEnv* env = oci::CreateEnvironment(config);
  OCIError* err = nullptr;
  OCIServer* server = nullptr;
  OCISvcCtx* svc = nullptr;
  OCISession* user = nullptr;
  OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
  OCIHandleAlloc(env, reinterpret_cast<void**>(&server), OCI_HTYPE_SERVER, 0, nullptr);
  OCIHandleAlloc(env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
  OCIHandleAlloc(env, reinterpret_cast<void**>(&user), OCI_HTYPE_SESSION, 0, nullptr);
  OCIServerAttach(server, err, reinterpret_cast<const OraText*>("BENCH"), 5, OCI_DEFAULT);
  // The service context ties the attached server and the user session together; the execute call
  // below gets only this context and the statement.
  OCIAttrSet(svc, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, err);
  OCIAttrSet(user, OCI_HTYPE_SESSION, const_cast<char*>("SYSTEM"), 6, OCI_ATTR_USERNAME, err);
  OCIAttrSet(user, OCI_HTYPE_SESSION, const_cast<char*>(password.data()), static_cast<ub4>(password.size()),
             OCI_ATTR_PASSWORD, err);
  OCIAttrSet(svc, OCI_HTYPE_SVCCTX, user, 0, OCI_ATTR_SESSION, err);
  if (OCISessionBegin(svc, err, user, OCI_CRED_RDBMS, OCI_DEFAULT) != OCI_SUCCESS) {
    std::fprintf(stderr, "logon failed\n");
    std::exit(1);
  }
  const std::string text = "SELECT id, name, amount FROM rows_table";
  OCIStmt* stmt = nullptr;
  OCIStmtPrepare2(svc, &stmt, err, reinterpret_cast<const OraText*>(text.data()), static_cast<ub4>(text.size()),
                  nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT);
  // Rows per fetch call. The table holds 50 + 200,000 rows, so 200 full batches are followed by
  // one of 50.
  constexpr ub4 kArray = 1000;
  // The arrays are static to keep them off the stack, and they stay at the same addresses for all
  // fetches, which write into them through the defines.
  static int32_t ids[kArray];
  static char names[kArray][32];
  static unsigned char amounts[kArray][22];
  static sb2 ind[3][kArray];
  OCIDefine* define = nullptr;
  // The size given is that of one element, which is also the step from one row's value to the next
  // in the array.
  OCIDefineByPos(stmt, &define, err, 1, ids, sizeof ids[0], SQLT_INT, ind[0], nullptr, nullptr, OCI_DEFAULT);
  OCIDefineByPos(stmt, &define, err, 2, names, sizeof names[0], SQLT_STR, ind[1], nullptr, nullptr, OCI_DEFAULT);
  OCIDefineByPos(stmt, &define, err, 3, amounts, sizeof amounts[0], SQLT_VNU, ind[2], nullptr, nullptr, OCI_DEFAULT);
  const auto start = Clock::now();
  // Zero iterations run the query without fetching, so every row arrives through the counted loop
  // below.
  OCIStmtExecute(svc, stmt, err, 0, 0, nullptr, nullptr, OCI_DEFAULT);
  ub4 total = 0;
  sword status = OCI_SUCCESS;
  while (status == OCI_SUCCESS) {
    status = OCIStmtFetch2(stmt, err, kArray, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
    // The attribute holds the rows of the latest fetch alone, so it is added up. The last, short
    // batch comes with OCI_NO_DATA and is still counted, because the status is tested only after
    // the addition.
    ub4 fetched = 0;
    OCIAttrGet(stmt, OCI_HTYPE_STMT, &fetched, nullptr, OCI_ATTR_ROWS_FETCHED, err);
    total += fetched;
  }
  const double seconds = Millis(Clock::now() - start) / 1000;
  std::printf("localdb_oci_fetch: %.0f rows/s\n", total / seconds);
  OCIStmtRelease(stmt, err, nullptr, 0, OCI_DEFAULT);
  OCISessionEnd(svc, err, user, OCI_DEFAULT);
  // The environment goes last because the other handles were allocated from it. The first pair
  // spells out its type so that the type of the whole list can be deduced.
  for (auto [handle, type] : {std::pair<void*, ub4>{user, OCI_HTYPE_SESSION},
                              {svc, OCI_HTYPE_SVCCTX},
                              {server, OCI_HTYPE_SERVER},
                              {err, OCI_HTYPE_ERROR},
                              {env, OCI_HTYPE_ENV}})
    OCIHandleFree(handle, type);
}

}  // namespace

int main() {
  // A writable array, because mkdtemp replaces the X characters in place.
  char folderTemplate[] = "/tmp/localdb-bench-XXXXXX";
  const std::filesystem::path folder = mkdtemp(folderTemplate);
  setenv("LOCALDB_HOME", folder.c_str(), 1);
  const std::string password = "Bench-" + std::to_string(getpid());
  const ConnectTarget target{"BENCH", folder / "BENCH.ldb"};
  CreateDatabase(target.file, target.service, password, password);

  const auto logonStart = Clock::now();
  auto session = Logon(target, "SYSTEM", password, ConnectMode::Normal, Options());
  std::printf("localdb_logon: %.1f ms\n", Millis(Clock::now() - logonStart));
  {
    // The call object is built on the session, so this block ends, and destroys it, before the
    // session is reset.
    Session::Call call(*session);
    session->Execute("CREATE TABLE rows_table(id INTEGER, name VARCHAR2(30), amount NUMBER)");
    constexpr int kCommits = 50;
    const auto commitStart = Clock::now();
    // One commit per row, so the printed figure is the mean cost of an insert together with its
    // commit.
    for (int i = 0; i < kCommits; ++i) {
      session->Execute("INSERT INTO rows_table VALUES (" + std::to_string(i) + ", 'committed', 1.5)");
      session->Commit();
    }
    std::printf("localdb_insert_commit: %.2f ms\n", Millis(Clock::now() - commitStart) / kCommits);
    // Adds ids 1 to 200,000 outside any timing. Ids 1 to 49 are then in the table twice, which it
    // accepts because it has no primary key.
    session->Execute(
        "INSERT INTO rows_table WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
        "SELECT i, 'name ' || i, i * 0.25 FROM n");
    session->Commit();
  }
  session.reset();
  FetchThroughOci(password);
  std::filesystem::remove_all(folder);
  return 0;
}
