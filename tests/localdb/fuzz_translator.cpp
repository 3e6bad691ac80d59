// libFuzzer target: any text must compile through a session's statement compiler (parse, name
// resolution, translation to SQLite SQL, DDL planning) to a prepared statement or an ORA error,
// never crash, hang or throw anything else. The session works on a temporary database with a small
// schema: two related tables, a view, a sequence and a synonym.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "localdb/session/Logon.h"
#include "localdb/storage/Catalog.h"
#include "localdb/compiler/OracleCompiler.h"
#include "localdb/values/ServerError.h"

namespace {

// The database and the session every input is compiled in; the folder goes when the process ends.
class Fixture {
public:
  Fixture() {
    char folderTemplate[] = "/tmp/localdb-fuzz-XXXXXX";
    if (!mkdtemp(folderTemplate)) std::abort();
    folder_ = folderTemplate;
    setenv("LOCALDB_HOME", folder_.c_str(), 1);
    const std::string password = "Fuzz-" + std::to_string(getpid());
    const localdb::ConnectTarget target{"FUZZ", folder_ / "FUZZ.ldb"};
    localdb::CreateDatabase(target.file, target.service, password, password);
    localdb::SessionOptions options;
    options.makeCompiler = [] { return localdb::compiler::MakeDefaultCompiler(); };
    session_ = localdb::Logon(target, "SYSTEM", password, localdb::ConnectMode::Normal, options);
    localdb::Session::Call call(*session_);
    for (const char* statement :
         {"CREATE TABLE dept (deptno NUMBER(2) PRIMARY KEY, dname VARCHAR2(14) NOT NULL, loc CHAR(13))",
          "CREATE TABLE emp (empno NUMBER(4) PRIMARY KEY, ename VARCHAR2(10), hiredate DATE, sal NUMBER(7,2), "
          "mgr NUMBER(4) REFERENCES emp, deptno NUMBER(2) REFERENCES dept, CONSTRAINT emp_sal_ck CHECK (sal > 0))",
          "CREATE INDEX emp_dept_ix ON emp (deptno, UPPER(ename))",
          "CREATE VIEW emp_dept AS SELECT e.empno, e.ename, d.dname FROM emp e JOIN dept d ON d.deptno = e.deptno",
          "CREATE SEQUENCE emp_seq START WITH 100", "CREATE SYNONYM staff FOR emp",
          "INSERT INTO dept VALUES (10, 'ACCOUNTING', 'NEW YORK')",
          "INSERT INTO emp VALUES (7839, 'KING', DATE '1981-11-17', 5000, NULL, 10)"})
      session_->Execute(statement);
    session_->Commit();
  }
  ~Fixture() {
    session_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

  localdb::Session& session() { return *session_; }

private:
  std::filesystem::path folder_;
  std::unique_ptr<localdb::Session> session_;
};

Fixture& TheFixture() {
  static Fixture fixture;
  return fixture;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  TheFixture();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  localdb::Session& session = TheFixture().session();
  localdb::Session::Call call(session);
  try {
    const std::unique_ptr<localdb::PreparedStatement> statement = session.Prepare(text);
    // A query's select list is described at compile time, each item named.
    for (const localdb::ColumnDescription& column : statement->Columns())
      if (column.name.empty()) __builtin_trap();
  } catch (const localdb::ServerError&) {
  }
  return 0;
}
