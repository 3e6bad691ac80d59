// DDL decided by privileges: each case runs one statement as a fresh user holding only CREATE
// SESSION (and what the case gives it), once without and once with the privilege that allows it.
// DDL_LIB owns the objects the statements name; SYS's objects are open only as far as granted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/storage/Accounts.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

constexpr const char* kPassword = "Pw_ddl_1";

// Replaces every {A} by the acting user and {N} by the case's number.
std::string Expand(std::string text, const std::string& actor, const std::string& number) {
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"{A}", actor}, {"{N}", number}})
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
      text.replace(at, key.size(), value);
  return text;
}

// The statements of a "|"-separated list.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  size_t begin = 0;
  while (begin < list.size()) {
    const size_t end = std::min(list.find('|', begin), list.size());
    parts.push_back(list.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

struct DdlCase {
  const char* setup;      // run by DDL_LIB first ("|"-separated); its table T{N} always exists
  const char* given;      // run by SYSTEM before both runs: what the user holds anyway
  const char* statement;  // run by the user
  const char* without;    // the outcome before the grant
  const char* privilege;  // granted by SYSTEM between the runs
  const char* with;       // the outcome after it
};

class DdlPrivilegesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    target_ = EnsureDatabase("DDLPRIVS");
    system_ = Logon(target_, "SYSTEM", kSystemPassword, ConnectMode::Normal, CompilerOptions());
    System("CREATE USER ddl_lib IDENTIFIED BY " + std::string(kPassword));
    System("GRANT CONNECT, RESOURCE, CREATE VIEW, CREATE SYNONYM TO ddl_lib");
    lib_ = Logon(target_, "DDL_LIB", kPassword, ConnectMode::Normal, CompilerOptions());
    CreateRole(system_->Connection(), "DDL_READER");
  }
  static void TearDownTestSuite() {
    lib_.reset();
    system_.reset();
  }

  static void System(const std::string& text) {
    Session::Call call(*system_);
    system_->Execute(text);
  }
  // A new user with CREATE SESSION only.
  static std::unique_ptr<Session> NewUser(const std::string& name) {
    System("CREATE USER " + name + " IDENTIFIED BY " + kPassword);
    System("GRANT CREATE SESSION TO " + name);
    return Logon(target_, name, kPassword, ConnectMode::Normal, CompilerOptions());
  }

  static void Run(const std::vector<DdlCase>& cases, int first) {
    for (size_t i = 0; i < cases.size(); ++i) {
      const DdlCase& c = cases[i];
      const std::string number = std::to_string(first + static_cast<int>(i));
      const std::string actor = "DDL_U" + number;
      std::unique_ptr<Session> user = NewUser(actor);
      for (const std::string& text :
           Split(Expand(std::string("CREATE TABLE t{N} (id NUMBER PRIMARY KEY, x NUMBER)|") + c.setup, actor, number)))
        EXPECT_EQ(Outcome(*lib_, text), "ok") << "set-up of case " << number << ": " << text;
      for (const std::string& text : Split(Expand(c.given, actor, number))) System(text);
      const std::string statement = Expand(c.statement, actor, number);
      EXPECT_EQ(Outcome(*user, statement), c.without)
          << "case " << number << " without " << c.privilege << ": " << statement;
      System(Expand(std::string("GRANT ") + c.privilege + " TO {A}", actor, number));
      EXPECT_EQ(Outcome(*user, statement), c.with) << "case " << number << " with " << c.privilege << ": " << statement;
    }
  }

  static ConnectTarget target_;
  static std::unique_ptr<Session> system_;
  static std::unique_ptr<Session> lib_;
};

ConnectTarget DdlPrivilegesTest::target_;
std::unique_ptr<Session> DdlPrivilegesTest::system_;
std::unique_ptr<Session> DdlPrivilegesTest::lib_;

// Creating objects: in one's own schema the CREATE privilege of the kind, in another the ANY form.
TEST_F(DdlPrivilegesTest, CreateNeedsTheSystemPrivilegeOfItsKind) {
  Run(
      {
          {"", "", "CREATE TABLE mine (a NUMBER)", "ORA-01031", "CREATE TABLE", "ok"},
          {"", "", "CREATE TABLE ddl_lib.made{N} (a NUMBER)", "ORA-01031", "CREATE ANY TABLE", "ok"},
          {"", "GRANT CREATE TABLE TO {A}", "CREATE TABLE ddl_lib.made{N} (a NUMBER)", "ORA-01031", "CREATE ANY TABLE",
           "ok"},
          {"", "", "CREATE VIEW mine AS SELECT dummy FROM dual", "ORA-01031", "CREATE VIEW", "ok"},
          {"", "", "CREATE VIEW ddl_lib.v{N} AS SELECT dummy FROM dual", "ORA-01031", "CREATE ANY VIEW", "ok"},
          {"", "", "CREATE SEQUENCE mine", "ORA-01031", "CREATE SEQUENCE", "ok"},
          {"", "", "CREATE SEQUENCE ddl_lib.s{N}", "ORA-01031", "CREATE ANY SEQUENCE", "ok"},
          {"", "", "CREATE SYNONYM mine FOR ddl_lib.t{N}", "ORA-01031", "CREATE SYNONYM", "ok"},
          {"", "", "CREATE SYNONYM ddl_lib.syn{N} FOR ddl_lib.t{N}", "ORA-01031", "CREATE ANY SYNONYM", "ok"},
          {"", "", "CREATE PUBLIC SYNONYM pub{N} FOR ddl_lib.t{N}", "ORA-01031", "CREATE PUBLIC SYNONYM", "ok"},
          {"", "", "CREATE PROCEDURE mine AS BEGIN NULL; END;", "ORA-01031", "CREATE PROCEDURE", "ok"},
          {"", "", "CREATE PROCEDURE ddl_lib.p{N} AS BEGIN NULL; END;", "ORA-01031", "CREATE ANY PROCEDURE", "ok"},
          {"", "", "CREATE PACKAGE mine AS x NUMBER; END;", "ORA-01031", "CREATE PROCEDURE", "ok"},
      },
      100);
}

// Statements on another schema's objects: the ANY privilege or the object privilege that allows
// them; ORA-00942 (or the kind's "does not exist") while the user holds nothing on the object,
// ORA-01031 once it holds something else.
TEST_F(DdlPrivilegesTest, OtherSchemasObjectsNeedAnyOrObjectPrivileges) {
  Run(
      {
          {"", "", "DROP TABLE ddl_lib.t{N}", "ORA-00942@11", "DROP ANY TABLE", "ok"},
          {"", "GRANT SELECT ON ddl_lib.t{N} TO {A}", "DROP TABLE ddl_lib.t{N}", "ORA-01031", "DROP ANY TABLE", "ok"},
          {"", "", "TRUNCATE TABLE ddl_lib.t{N}", "ORA-00942@15", "DROP ANY TABLE", "ok"},
          {"", "", "ALTER TABLE ddl_lib.t{N} ADD (y NUMBER)", "ORA-00942@12", "ALTER ON ddl_lib.t{N}", "ok"},
          {"", "GRANT SELECT ON ddl_lib.t{N} TO {A}", "ALTER TABLE ddl_lib.t{N} ADD (y NUMBER)", "ORA-01031",
           "ALTER ANY TABLE", "ok"},
          {"", "GRANT SELECT ON ddl_lib.t{N} TO {A}", "ALTER TABLE ddl_lib.t{N} RENAME TO gone{N}", "ORA-01031",
           "ALTER ANY TABLE", "ok"},
          {"", "GRANT CREATE TABLE TO {A}", "CREATE INDEX mine ON ddl_lib.t{N} (x)", "ORA-00942@21",
           "INDEX ON ddl_lib.t{N}", "ok"},
          {"", "GRANT SELECT ON ddl_lib.t{N} TO {A}", "CREATE INDEX mine ON ddl_lib.t{N} (x)", "ORA-01031",
           "CREATE ANY INDEX", "ok"},
          {"", "GRANT SELECT ON ddl_lib.t{N} TO {A}", "CREATE INDEX ddl_lib.i{N} ON ddl_lib.t{N} (x)", "ORA-01031",
           "CREATE ANY INDEX", "ok"},
          {"CREATE INDEX ix{N} ON t{N} (x)", "GRANT SELECT ON ddl_lib.t{N} TO {A}", "DROP INDEX ddl_lib.ix{N}",
           "ORA-01031", "DROP ANY INDEX", "ok"},
          {"", "GRANT CREATE TABLE TO {A}|GRANT SELECT ON ddl_lib.t{N} TO {A}",
           "CREATE TABLE child (id NUMBER REFERENCES ddl_lib.t{N} (id))", "ORA-01031", "REFERENCES ON ddl_lib.t{N}",
           "ok"},
          {"", "GRANT CREATE TABLE TO {A}", "CREATE TABLE child (id NUMBER REFERENCES ddl_lib.t{N} (id))",
           "ORA-00942@41", "REFERENCES ON ddl_lib.t{N}", "ok"},
          {"", "GRANT CREATE TRIGGER TO {A}|GRANT SELECT ON ddl_lib.t{N} TO {A}",
           "CREATE TRIGGER copier BEFORE INSERT ON ddl_lib.t{N} FOR EACH ROW BEGIN NULL; END;", "ORA-01031",
           "CREATE ANY TRIGGER", "ok"},
          {"CREATE TRIGGER trg{N} BEFORE INSERT ON t{N} FOR EACH ROW BEGIN NULL; END;", "",
           "ALTER TRIGGER ddl_lib.trg{N} DISABLE", "ORA-04043@14", "ALTER ANY TRIGGER", "ok"},
          {"CREATE TRIGGER trg{N} BEFORE INSERT ON t{N} FOR EACH ROW BEGIN NULL; END;", "",
           "DROP TRIGGER ddl_lib.trg{N}", "ORA-04043@13", "DROP ANY TRIGGER", "ok"},
          {"CREATE PROCEDURE p{N} AS BEGIN NULL; END;", "", "DROP PROCEDURE ddl_lib.p{N}", "ORA-04043@15",
           "DROP ANY PROCEDURE", "ok"},
          {"CREATE PROCEDURE p{N} AS BEGIN NULL; END;", "GRANT EXECUTE ON ddl_lib.p{N} TO {A}",
           "DROP PROCEDURE ddl_lib.p{N}", "ORA-01031", "DROP ANY PROCEDURE", "ok"},
          {"CREATE PROCEDURE p{N} AS BEGIN NULL; END;", "", "ALTER PROCEDURE ddl_lib.p{N} COMPILE", "ORA-04043@16",
           "ALTER ANY PROCEDURE", "ok"},
          {"CREATE VIEW v{N} AS SELECT id FROM t{N}", "", "DROP VIEW ddl_lib.v{N}", "ORA-00942@10", "DROP ANY VIEW",
           "ok"},
          {"CREATE SEQUENCE s{N}", "", "DROP SEQUENCE ddl_lib.s{N}", "ORA-02289@14", "DROP ANY SEQUENCE", "ok"},
          {"CREATE SEQUENCE s{N}", "GRANT SELECT ON ddl_lib.s{N} TO {A}", "DROP SEQUENCE ddl_lib.s{N}", "ORA-01031",
           "DROP ANY SEQUENCE", "ok"},
          {"CREATE SYNONYM syn{N} FOR t{N}", "", "DROP SYNONYM ddl_lib.syn{N}", "ORA-01434@13", "DROP ANY SYNONYM",
           "ok"},
          {"", "CREATE PUBLIC SYNONYM pubdrop{N} FOR ddl_lib.t{N}", "DROP PUBLIC SYNONYM pubdrop{N}", "ORA-01031",
           "DROP PUBLIC SYNONYM", "ok"},
          {"", "GRANT SELECT ON ddl_lib.t{N} TO {A}", "COMMENT ON TABLE ddl_lib.t{N} IS 'mine'", "ORA-01031",
           "COMMENT ANY TABLE", "ok"},
      },
      200);
}

// A view reads with its owner's rights: what the owner reads only through a role does not count.
TEST_F(DdlPrivilegesTest, AViewsOwnerMustHoldWhatItReadsItself) {
  Run(
      {
          {"", "GRANT CREATE VIEW TO {A}|GRANT SELECT ANY TABLE TO ddl_reader|GRANT ddl_reader TO {A}",
           "CREATE VIEW mine AS SELECT id FROM ddl_lib.t{N}", "ORA-01031", "SELECT ON ddl_lib.t{N}", "ok"},
      },
      300);
}

// A foreign key needs REFERENCES granted to the child table's owner itself: ALL granted to a role
// the owner holds does not give it.
TEST_F(DdlPrivilegesTest, AForeignKeyNeedsReferencesGrantedDirectly) {
  Run(
      {
          {"", "GRANT CREATE TABLE TO {A}|GRANT ALL ON ddl_lib.t{N} TO ddl_reader|GRANT ddl_reader TO {A}",
           "CREATE TABLE child (id NUMBER REFERENCES ddl_lib.t{N} (id))", "ORA-00942@41", "REFERENCES ON ddl_lib.t{N}",
           "ok"},
      },
      310);
}

// REFERENCES held by a role, as a database written before such grants were refused may hold it,
// does not give the role's members a foreign key either.
TEST_F(DdlPrivilegesTest, AReferencesGrantARoleHoldsDoesNotCount) {
  std::unique_ptr<Session> user = NewUser("DDL_U320");
  EXPECT_EQ(Outcome(*lib_, "CREATE TABLE t320 (id NUMBER PRIMARY KEY)"), "ok");
  System("GRANT CREATE TABLE, DDL_READER TO ddl_u320");
  SqliteStmt(system_->Connection(),
             "INSERT INTO ldb_tab_privs(grantee, object_id, privilege, grantor, grantable) "
             "SELECT 'DDL_READER', object_id, 'REFERENCES', 'DDL_LIB', 'NO' FROM ldb_objects "
             "WHERE owner = 'DDL_LIB' AND object_name = 'T320'")
      .Run();
  const std::string statement = "CREATE TABLE child (id NUMBER REFERENCES ddl_lib.t320 (id))";
  EXPECT_EQ(Outcome(*user, statement), "ORA-00942@41");
  System("GRANT REFERENCES ON ddl_lib.t320 TO ddl_u320");
  EXPECT_EQ(Outcome(*user, statement), "ok");
}

// SYS's objects are open only as far as they are granted: DUAL to read, the dictionary views and
// the packages granted to PUBLIC; the ANY privileges do not reach SYS's schema.
TEST_F(DdlPrivilegesTest, SysObjectsAreOpenOnlyAsGranted) {
  {
    auto sys = Logon(target_, "SYS", kSysPassword, ConnectMode::SysDba, CompilerOptions());
    for (const char* text : {"CREATE TABLE sys.hidden_rows (secret VARCHAR2(10))",
                             "BEGIN INSERT INTO sys.hidden_rows VALUES ('s3cret'); COMMIT; END;"})
      EXPECT_EQ(Outcome(*sys, text), "ok") << text;
  }
  auto plain = NewUser("DDL_PLAIN");
  System(
      "GRANT CREATE TABLE, CREATE PROCEDURE, CREATE ANY PROCEDURE, CREATE ANY TABLE, INSERT ANY TABLE, "
      "SELECT ANY TABLE, DROP ANY TABLE TO ddl_plain");
  const std::pair<const char*, const char*> steps[] = {
      {"SELECT dummy FROM sys.dual", "X"},
      {"SELECT count(*) FROM dual", "1"},
      {"INSERT INTO sys.dual VALUES ('Y')", "ORA-01031"},
      {"DELETE FROM dual", "ORA-01031"},
      {"UPDATE sys.dual SET dummy = 'Z'", "ORA-01031"},
      {"SELECT secret FROM sys.hidden_rows", "ORA-00942@19"},
      {"INSERT INTO sys.hidden_rows VALUES ('x')", "ORA-00942@12"},
      {"DROP TABLE sys.hidden_rows", "ORA-00942@11"},
      {"CREATE PROCEDURE sys.peek AS BEGIN NULL; END;", "ORA-01031"},
      {"CREATE TABLE sys.planted (a NUMBER)", "ORA-01031"},
      {"DROP PUBLIC SYNONYM dual", "ORA-01031"},
      {"ALTER TABLE sys.dual ADD (extra NUMBER)", "ORA-01031"},
      {"SELECT count(*) FROM dba_users", "ORA-00942@21"},
      {"SELECT count(*) FROM all_users WHERE username = 'SYS'", "1"},
      {"BEGIN dbms_output.put_line('still callable'); END;", "ok"},
  };
  for (const auto& [text, outcome] : steps) EXPECT_EQ(Outcome(*plain, text), outcome) << text;
  // A grant opens a SYS object as far as it goes; SYSTEM reads it by SELECT ANY DICTIONARY.
  {
    auto sys = Logon(target_, "SYS", kSysPassword, ConnectMode::SysDba, CompilerOptions());
    EXPECT_EQ(Outcome(*sys, "GRANT SELECT ON hidden_rows TO ddl_plain"), "ok");
  }
  EXPECT_EQ(Outcome(*plain, "SELECT secret FROM sys.hidden_rows"), "s3cret");
  EXPECT_EQ(Outcome(*plain, "DELETE FROM sys.hidden_rows"), "ORA-01031");
  EXPECT_EQ(Outcome(*system_, "SELECT secret FROM sys.hidden_rows"), "s3cret");
  EXPECT_EQ(Outcome(*system_, "INSERT INTO sys.hidden_rows VALUES ('x')"), "ORA-01031");
  EXPECT_EQ(Outcome(*plain, "SELECT dummy FROM dual"), "X");
}

}  // namespace
