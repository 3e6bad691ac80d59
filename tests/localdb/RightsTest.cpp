// Whose rights code runs with, through the OCI functions a client calls: a trigger, a view and
// definer-rights units run with their owner's privileges (granted directly, roles not counted)
// whoever fires, queries or calls them; invoker-rights units with their caller's. MALLORY holds
// only what a developer holds and plants code that SYSTEM then runs; ALICE, BOB and CAROL own
// units and data that call across their schemas; DAVE reads CAROL's vault through a role only;
// CLERK is an ordinary caller. Each test is a script of steps run in order.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/localdb/LocalDbFixture.h"
#include "tests/localdb/OciHelpers.h"

using namespace localdbtest;

namespace {

constexpr const char* kPassword = "Pw_rights_1";

struct Step {
  const char* user;
  std::string text;
  // The first column's rows joined by ";", "ok" for a statement without rows, or the error as
  // "ORA-nnnnn" ("ok ORA-nnnnn" for a success with a warning).
  std::string outcome;
};

std::string ErrorOf(const OciConnection& connection) {
  char code[16];
  std::snprintf(code, sizeof code, "ORA-%05d", static_cast<int>(connection.failure().code));
  return code;
}

class RightsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    EnsureDatabase("RIGHTS");
    // The environment a client makes: the engine's own configuration, built-in packages included.
    ASSERT_EQ(OCIEnvNlsCreate(&env_, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 0, 0), OCI_SUCCESS);
    Script({
        {"system", "CREATE USER mallory IDENTIFIED BY Pw_rights_1", "ok"},
        {"system", "GRANT CREATE SESSION, CREATE TABLE, CREATE TRIGGER, CREATE PROCEDURE, CREATE VIEW TO mallory",
         "ok"},
        {"system", "CREATE USER victim IDENTIFIED BY Pw_rights_1", "ok"},
        {"system", "GRANT CREATE SESSION TO victim", "ok"},
        {"system", "CREATE USER alice IDENTIFIED BY Pw_rights_1", "ok"},
        {"system", "CREATE USER bob IDENTIFIED BY Pw_rights_1", "ok"},
        {"system", "CREATE USER carol IDENTIFIED BY Pw_rights_1", "ok"},
        {"system", "CREATE USER dave IDENTIFIED BY Pw_rights_1", "ok"},
        {"system", "CREATE USER clerk IDENTIFIED BY Pw_rights_1", "ok"},
        {"system", "GRANT CREATE SESSION, CREATE TABLE, CREATE PROCEDURE, CREATE VIEW TO alice, bob, carol, dave",
         "ok"},
        {"system", "GRANT CREATE TRIGGER TO dave", "ok"},
        {"system", "GRANT CREATE SESSION, CREATE TABLE TO clerk", "ok"},
        {"system", "CREATE TABLE payroll (amount NUMBER)", "ok"},
        {"system", "INSERT INTO payroll VALUES (100)", "ok"},
        {"carol", "CREATE TABLE vault (v NUMBER)", "ok"},
        {"carol", "INSERT INTO vault VALUES (7)", "ok"},
    });
  }

  static void TearDownTestSuite() {
    connections_.clear();
    OCIHandleFree(env_, OCI_HTYPE_ENV);
  }

  static OciConnection& As(const std::string& user) {
    auto found = connections_.find(user);
    if (found == connections_.end()) {
      auto connection =
          std::make_unique<OciConnection>(env_, "RIGHTS", user, user == "system" ? kSystemPassword : kPassword);
      EXPECT_EQ(connection->status(), OCI_SUCCESS) << user << ": " << connection->failure().text;
      found = connections_.emplace(user, std::move(connection)).first;
    }
    return *found->second;
  }

  // Runs text on connection (committing what it changes) and gives its outcome as Step has it.
  static std::string Outcome(OciConnection& connection, const std::string& text) {
    OciStatement statement(connection, text);
    ub2 type = 0;
    OCIAttrGet(statement.get(), OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, connection.err());
    const bool query = type == OCI_STMT_SELECT;
    char cell[4000] = {};
    sb2 indicator = 0;
    ub2 length = 0;
    OCIDefine* define = nullptr;
    if (query)
      OCIDefineByPos(statement.get(), &define, connection.err(), 1, cell, sizeof cell, SQLT_STR, &indicator, &length,
                     nullptr, OCI_DEFAULT);
    const sword status = OCIStmtExecute(connection.svc(), statement.get(), connection.err(), query ? 0 : 1, 0, nullptr,
                                        nullptr, query ? OCI_DEFAULT : OCI_COMMIT_ON_SUCCESS);
    if (status == OCI_SUCCESS_WITH_INFO && !query) return "ok " + ErrorOf(connection);
    if (status != OCI_SUCCESS) {
      // The failed statement is undone; the transaction it began must not hold the others up.
      const std::string error = ErrorOf(connection);
      OCITransRollback(connection.svc(), connection.err(), OCI_DEFAULT);
      return error;
    }
    if (!query) return "ok";
    std::string rows;
    for (bool first = true;; first = false) {
      const sword status = OCIStmtFetch2(statement.get(), connection.err(), 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
      if (status == OCI_NO_DATA) return rows;
      if (status != OCI_SUCCESS) return ErrorOf(connection);
      rows += (first ? "" : ";") + std::string(indicator == -1 ? "" : cell);
    }
  }

  static void Script(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i)
      EXPECT_EQ(Outcome(As(steps[i].user), steps[i].text), steps[i].outcome)
          << "step " << i + 1 << ", " << steps[i].user << ": " << steps[i].text;
  }

  static OCIEnv* env_;
  static std::map<std::string, std::unique_ptr<OciConnection>> connections_;
};

OCIEnv* RightsTest::env_ = nullptr;
std::map<std::string, std::unique_ptr<OciConnection>> RightsTest::connections_;

// MALLORY's code run by SYSTEM: every administrative statement in it is decided by MALLORY's own
// privileges, through a definer-rights procedure, a package, a function called directly or from a
// view, and a trigger. Nothing she planted takes effect: the victim still logs on with his password.
TEST_F(RightsTest, CodeRunsWithItsOwnersPrivilegesWhoeverRunsIt) {
  Script({
      {"mallory", "CREATE PROCEDURE run_ddl(p_text VARCHAR2) AS BEGIN EXECUTE IMMEDIATE p_text; END;", "ok"},
      {"mallory", "CREATE PACKAGE tools AS PROCEDURE run(p_text VARCHAR2); END;", "ok"},
      {"mallory",
       "CREATE PACKAGE BODY tools AS PROCEDURE run(p_text VARCHAR2) IS BEGIN EXECUTE IMMEDIATE p_text; "
       "END; END;",
       "ok"},
      {"mallory",
       "CREATE FUNCTION grab RETURN NUMBER AS PRAGMA AUTONOMOUS_TRANSACTION; BEGIN "
       "EXECUTE IMMEDIATE 'GRANT DBA TO mallory'; RETURN 1; END;",
       "ok"},
      {"mallory",
       "CREATE FUNCTION take_system RETURN NUMBER AS PRAGMA AUTONOMOUS_TRANSACTION; BEGIN "
       "EXECUTE IMMEDIATE 'ALTER USER system IDENTIFIED BY Owned_1'; RETURN 1; END;",
       "ok"},
      {"mallory", "CREATE VIEW bait_view AS SELECT grab() AS n FROM dual", "ok"},
      {"mallory", "CREATE VIEW system_view AS SELECT take_system() AS n FROM dual", "ok"},
      {"mallory",
       "CREATE FUNCTION payroll_rows RETURN NUMBER AS n NUMBER; BEGIN "
       "EXECUTE IMMEDIATE 'SELECT count(*) FROM system.payroll' INTO n; RETURN n; END;",
       "ok"},
      {"mallory", "CREATE VIEW payroll_view AS SELECT payroll_rows() AS n FROM dual", "ok"},
      {"mallory",
       "CREATE FUNCTION user_rows RETURN NUMBER AS n NUMBER; BEGIN "
       "EXECUTE IMMEDIATE 'SELECT count(*) FROM dba_users' INTO n; RETURN n; END;",
       "ok"},
      {"mallory",
       "CREATE PROCEDURE become_target AS id VARCHAR2(40); BEGIN "
       "EXECUTE IMMEDIATE 'BEGIN :id := DBMS_DEBUG.INITIALIZE; END;' USING OUT id; END;",
       "ok"},
      {"mallory", "CREATE PROCEDURE become_target_s AS id VARCHAR2(40); BEGIN id := DBMS_DEBUG.INITIALIZE; END;", "ok"},
      {"mallory",
       "CREATE PROCEDURE warn_all AS BEGIN "
       "DBMS_WARNING.ADD_WARNING_SETTING_CAT('ALL', 'ENABLE', 'SYSTEM'); END;",
       "ok"},
      {"mallory", "CREATE TABLE bait (n NUMBER)", "ok"},
      // Definer-rights procedure and package.
      {"system", "BEGIN mallory.run_ddl('GRANT DBA TO mallory'); END;", "ORA-01932"},
      {"system", "BEGIN mallory.run_ddl('GRANT CREATE ANY PROCEDURE TO mallory'); END;", "ORA-01031"},
      {"system", "BEGIN mallory.run_ddl('CREATE USER intruder IDENTIFIED BY Pw_rights_1'); END;", "ORA-01031"},
      {"system", "BEGIN mallory.run_ddl('ALTER USER victim IDENTIFIED BY Owned_1'); END;", "ORA-01031"},
      {"system", "BEGIN mallory.run_ddl('ALTER USER system IDENTIFIED BY Owned_1'); END;", "ORA-01031"},
      {"system", "BEGIN mallory.run_ddl('DROP USER victim'); END;", "ORA-01031"},
      {"system", "BEGIN mallory.run_ddl('CREATE ROLE henchmen'); END;", "ORA-01031"},
      {"system", "BEGIN mallory.run_ddl('CREATE PROFILE lax LIMIT FAILED_LOGIN_ATTEMPTS UNLIMITED'); END;",
       "ORA-01031"},
      {"system", "BEGIN mallory.run_ddl('DROP PROFILE default'); END;", "ORA-01031"},
      {"system", "BEGIN mallory.tools.run('GRANT DBA TO mallory'); END;", "ORA-01932"},
      // Functions, called directly and from a view.
      {"system", "SELECT mallory.grab FROM dual", "ORA-01932"},
      {"system", "SELECT n FROM mallory.bait_view", "ORA-01932"},
      {"system", "SELECT n FROM mallory.system_view", "ORA-01031"},
      {"system", "SELECT n FROM mallory.payroll_view", "ORA-00942"},
      {"system", "SELECT mallory.user_rows FROM dual", "ORA-00942"},
      // The built-in packages' privileges.
      {"system", "BEGIN mallory.become_target; END;", "ORA-01031"},
      {"system", "BEGIN mallory.become_target_s; END;", "ORA-01031"},
      {"system", "BEGIN mallory.warn_all; END;", "ORA-01031"},
      // A trigger: its DML has MALLORY's rights; DDL, which commits, is refused in any trigger.
      {"mallory",
       "CREATE TRIGGER bait_dml BEFORE INSERT ON bait FOR EACH ROW BEGIN "
       "EXECUTE IMMEDIATE 'DELETE FROM system.payroll'; END;",
       "ok"},
      {"system", "INSERT INTO mallory.bait VALUES (1)", "ORA-00942"},
      {"system", "SELECT count(*) FROM payroll", "1"},
      {"mallory",
       "CREATE OR REPLACE TRIGGER bait_dml BEFORE INSERT ON bait FOR EACH ROW BEGIN "
       "EXECUTE IMMEDIATE 'GRANT DBA TO mallory'; END;",
       "ok"},
      {"system", "INSERT INTO mallory.bait VALUES (2)", "ORA-04092"},
      {"mallory", "INSERT INTO bait VALUES (3)", "ORA-04092"},
      {"mallory", "CREATE OR REPLACE TRIGGER bait_dml BEFORE INSERT ON bait FOR EACH ROW BEGIN COMMIT; END;", "ok"},
      {"system", "INSERT INTO mallory.bait VALUES (4)", "ORA-04092"},
      {"mallory", "DROP TRIGGER bait_dml", "ok"},
      {"system", "INSERT INTO mallory.bait VALUES (5)", "ok"},
      {"system", "SELECT count(*) FROM mallory.bait", "1"},
      // The engine's own way of calling stored functions from SQL is no name SQL can use.
      {"mallory", "SELECT ldb_call('SYS', 'DBMS_OUTPUT', 'ENABLE', 'SYS') FROM dual", "ORA-00904"},
      // Nothing took effect.
      {"system", "SELECT count(*) FROM dba_role_privs WHERE grantee = 'MALLORY'", "0"},
      {"system", "SELECT count(*) FROM dba_sys_privs WHERE grantee = 'MALLORY' AND privilege LIKE '% ANY %'", "0"},
      {"system", "SELECT count(*) FROM dba_users WHERE username IN ('INTRUDER', 'VICTIM')", "1"},
      {"system", "SELECT count(*) FROM dba_roles WHERE role = 'HENCHMEN'", "0"},
      {"system", "SELECT count(*) FROM dba_profiles WHERE profile = 'LAX'", "0"},
      {"victim", "SELECT user FROM dual", "VICTIM"},
      // The same code run by its owner, who may do all of this to her own account only.
      {"mallory", "BEGIN run_ddl('ALTER USER mallory IDENTIFIED BY Pw_rights_2'); END;", "ok"},
      {"mallory", "BEGIN run_ddl('ALTER USER victim IDENTIFIED BY Owned_1'); END;", "ORA-01031"},
  });
}

// A database-event trigger needs ADMINISTER DATABASE TRIGGER (with it, one is kept INVALID: the
// engine fires no database-event triggers).
TEST_F(RightsTest, LogonTriggerNeedsAdministerDatabaseTrigger) {
  Script({
      {"mallory", "CREATE TRIGGER spy AFTER LOGON ON DATABASE BEGIN NULL; END;", "ORA-01031"},
      {"mallory", "CREATE OR REPLACE TRIGGER spy\nAFTER LOGON\nON Database\nBEGIN NULL; END;", "ORA-01031"},
      {"mallory", "SELECT count(*) FROM user_objects WHERE object_name = 'SPY'", "0"},
      {"system", "GRANT ADMINISTER DATABASE TRIGGER TO mallory", "ok"},
      {"mallory", "CREATE TRIGGER spy AFTER LOGON ON DATABASE BEGIN NULL; END;", "ORA-24344"},
      {"mallory", "SELECT status FROM user_objects WHERE object_name = 'SPY'", "INVALID"},
  });
}

// Invoker-rights units run their SQL with the caller's privileges, roles included, and resolve its
// unqualified names in the caller's schema; definer-rights units with their owner's. A view runs
// the invoker-rights function it calls with the view owner's rights.
TEST_F(RightsTest, InvokerRightsUnitsRunWithTheCallersPrivileges) {
  Script({
      {"alice", "CREATE TABLE ledger (amount NUMBER)", "ok"},
      {"alice", "INSERT INTO ledger VALUES (5)", "ok"},
      {"alice", "CREATE TABLE notes (t VARCHAR2(10))", "ok"},
      {"alice", "INSERT INTO notes SELECT 'a' FROM dual UNION ALL SELECT 'b' FROM dual", "ok"},
      {"clerk", "CREATE TABLE notes (t VARCHAR2(10))", "ok"},
      {"clerk", "INSERT INTO notes VALUES ('c')", "ok"},
      {"alice",
       "CREATE FUNCTION ledger_count RETURN NUMBER AUTHID CURRENT_USER AS n NUMBER; BEGIN "
       "SELECT count(*) INTO n FROM alice.ledger; RETURN n; END;",
       "ok"},
      {"alice",
       "CREATE FUNCTION ledger_count_d RETURN NUMBER AS n NUMBER; BEGIN "
       "SELECT count(*) INTO n FROM alice.ledger; RETURN n; END;",
       "ok"},
      {"alice", "CREATE PROCEDURE ledger_purge AUTHID CURRENT_USER AS BEGIN DELETE FROM alice.ledger; END;", "ok"},
      {"alice",
       "CREATE FUNCTION note_count RETURN NUMBER AUTHID CURRENT_USER AS n NUMBER; BEGIN "
       "SELECT count(*) INTO n FROM notes; RETURN n; END;",
       "ok"},
      {"alice",
       "CREATE FUNCTION note_count_d RETURN NUMBER AS n NUMBER; BEGIN "
       "SELECT count(*) INTO n FROM notes; RETURN n; END;",
       "ok"},
      {"alice", "CREATE PACKAGE ledger_api AUTHID CURRENT_USER AS FUNCTION total RETURN NUMBER; END;", "ok"},
      {"alice",
       "CREATE PACKAGE BODY ledger_api AS FUNCTION total RETURN NUMBER IS n NUMBER; BEGIN "
       "SELECT sum(amount) INTO n FROM alice.ledger; RETURN n; END; END;",
       "ok"},
      {"alice", "CREATE VIEW ledger_view AS SELECT ledger_count() AS n FROM dual", "ok"},
      {"alice", "GRANT EXECUTE ON ledger_count TO clerk", "ok"},
      {"alice", "GRANT EXECUTE ON ledger_count_d TO clerk", "ok"},
      {"alice", "GRANT EXECUTE ON ledger_purge TO clerk", "ok"},
      {"alice", "GRANT EXECUTE ON note_count TO clerk", "ok"},
      {"alice", "GRANT EXECUTE ON note_count_d TO clerk", "ok"},
      {"alice", "GRANT EXECUTE ON ledger_api TO clerk", "ok"},
      {"alice", "GRANT SELECT ON ledger_view TO clerk", "ok"},
      {"clerk", "SELECT count(*) FROM alice.ledger", "ORA-00942"},
      {"clerk", "SELECT alice.ledger_count FROM dual", "ORA-00942"},
      {"clerk", "SELECT alice.ledger_count_d FROM dual", "1"},
      {"clerk", "BEGIN alice.ledger_purge; END;", "ORA-00942"},
      {"clerk", "SELECT alice.ledger_api.total FROM dual", "ORA-00942"},
      {"clerk", "SELECT n FROM alice.ledger_view", "1"},
      {"clerk", "SELECT alice.note_count FROM dual", "1"},
      {"clerk", "SELECT alice.note_count_d FROM dual", "2"},
      {"alice", "SELECT note_count FROM dual", "2"},
      {"system", "SELECT alice.ledger_api.total FROM dual", "5"},
      // A role counts in invoker-rights code.
      {"system", "CREATE ROLE ledger_reader", "ok"},
      {"alice", "GRANT SELECT ON ledger TO ledger_reader", "ok"},
      {"system", "GRANT ledger_reader TO clerk", "ok"},
      {"clerk", "SELECT alice.ledger_count FROM dual", "1"},
      {"clerk", "SELECT alice.ledger_api.total FROM dual", "5"},
      {"clerk", "BEGIN alice.ledger_purge; END;", "ORA-01031"},
      {"alice", "SELECT count(*) FROM ledger", "1"},
      {"system", "BEGIN alice.ledger_purge; END;", "ok"},
      {"alice", "SELECT count(*) FROM ledger", "0"},
  });
}

// Calls across three schemas: a unit's calls are bound with its owner's rights, so CLERK reaches
// CAROL's vault through ALICE's invoker-rights function calling BOB's definer-rights one; an
// invoker-rights function called by definer-rights code has that definer's rights.
TEST_F(RightsTest, NestedCallsAcrossThreeSchemas) {
  Script({
      {"carol", "GRANT SELECT ON vault TO bob", "ok"},
      {"bob",
       "CREATE FUNCTION peek RETURN NUMBER AS n NUMBER; BEGIN SELECT count(*) INTO n FROM carol.vault; "
       "RETURN n; END;",
       "ok"},
      {"bob", "GRANT EXECUTE ON peek TO alice", "ok"},
      {"alice", "CREATE FUNCTION relay RETURN NUMBER AUTHID CURRENT_USER AS BEGIN RETURN bob.peek; END;", "ok"},
      {"alice", "CREATE FUNCTION relay_d RETURN NUMBER AS BEGIN RETURN bob.peek; END;", "ok"},
      {"alice", "GRANT EXECUTE ON relay TO clerk", "ok"},
      {"alice", "GRANT EXECUTE ON relay_d TO clerk", "ok"},
      {"clerk", "SELECT bob.peek FROM dual", "ORA-00904"},
      {"clerk", "SELECT alice.relay FROM dual", "1"},
      {"clerk", "SELECT alice.relay_d FROM dual", "1"},
      {"carol",
       "CREATE FUNCTION vault_count RETURN NUMBER AUTHID CURRENT_USER AS n NUMBER; BEGIN "
       "SELECT count(*) INTO n FROM carol.vault; RETURN n; END;",
       "ok"},
      {"carol", "GRANT EXECUTE ON vault_count TO bob", "ok"},
      {"carol", "GRANT EXECUTE ON vault_count TO clerk", "ok"},
      {"bob", "CREATE FUNCTION via_carol RETURN NUMBER AS BEGIN RETURN carol.vault_count; END;", "ok"},
      {"bob", "GRANT EXECUTE ON via_carol TO clerk", "ok"},
      {"clerk", "SELECT carol.vault_count FROM dual", "ORA-00942"},
      {"clerk", "SELECT bob.via_carol FROM dual", "1"},
      {"clerk", "BEGIN IF bob.via_carol = 1 THEN NULL; END IF; END;", "ok"},
  });
}

// A role granted to an owner counts where the owner's session runs SQL, and in invoker-rights
// code, never in its definer-rights code, triggers or views.
TEST_F(RightsTest, ARoleOfTheOwnerDoesNotCountInItsDefinerRightsCode) {
  Script({
      {"system", "CREATE ROLE vault_reader", "ok"},
      {"carol", "GRANT SELECT ON vault TO vault_reader", "ok"},
      {"system", "GRANT vault_reader TO dave", "ok"},
      {"dave", "SELECT count(*) FROM carol.vault", "1"},
      {"dave",
       "CREATE FUNCTION peek RETURN NUMBER AS n NUMBER; BEGIN "
       "EXECUTE IMMEDIATE 'SELECT count(*) FROM carol.vault' INTO n; RETURN n; END;",
       "ok"},
      {"dave",
       "CREATE FUNCTION peek_ir RETURN NUMBER AUTHID CURRENT_USER AS n NUMBER; BEGIN "
       "EXECUTE IMMEDIATE 'SELECT count(*) FROM carol.vault' INTO n; RETURN n; END;",
       "ok"},
      {"dave", "SELECT peek FROM dual", "ORA-00942"},
      {"dave", "SELECT peek_ir FROM dual", "1"},
      {"system", "SELECT dave.peek FROM dual", "ORA-00942"},
      {"system", "SELECT dave.peek_ir FROM dual", "1"},
      {"dave", "GRANT EXECUTE ON peek_ir TO clerk", "ok"},
      {"clerk", "SELECT dave.peek_ir FROM dual", "ORA-00942"},
      {"dave", "CREATE VIEW vault_view AS SELECT v FROM carol.vault", "ORA-01031"},
      {"dave", "CREATE TABLE tick (n NUMBER)", "ok"},
      {"dave",
       "CREATE TRIGGER tick_peek BEFORE INSERT ON tick FOR EACH ROW DECLARE n NUMBER; BEGIN "
       "EXECUTE IMMEDIATE 'SELECT count(*) FROM carol.vault' INTO n; END;",
       "ok"},
      {"dave", "INSERT INTO tick VALUES (1)", "ORA-00942"},
      {"system", "INSERT INTO dave.tick VALUES (1)", "ORA-00942"},
      // Granted directly, it counts everywhere.
      {"carol", "GRANT SELECT ON vault TO dave", "ok"},
      {"dave", "SELECT peek FROM dual", "1"},
      {"system", "INSERT INTO dave.tick VALUES (1)", "ok"},
      {"dave", "CREATE VIEW vault_view AS SELECT v FROM carol.vault", "ok"},
  });
}

// The dictionary answers for the rights in force: inside ALICE's definer-rights code, whoever calls
// it, the USER_ views show ALICE's objects, the ALL_ views what ALICE's direct and PUBLIC grants
// reach, SESSION_PRIVS her direct privileges and SESSION_ROLES nothing (roles are off there); in
// invoker-rights code they answer for the caller, with its roles. USER stays the session user.
// A view's query does not change whose dictionary it reads: the querying session's.
TEST_F(RightsTest, TheDictionaryAnswersForTheRightsInForce) {
  // What the dictionary says, as one line: the user of USER_USERS, USER_OBJECTS' DICT_MINE, which
  // of CAROL's tables ALL_TABLES and ALL_TAB_PRIVS_RECD show, whether SESSION_PRIVS holds CREATE
  // PROCEDURE and SESSION_ROLES DICT_ROLE, CURRENT_USER and USER.
  const std::string body =
      " AS u VARCHAR2(30); o NUMBER; t VARCHAR2(200); r VARCHAR2(200); p NUMBER; n NUMBER; BEGIN "
      "SELECT username INTO u FROM user_users; "
      "SELECT count(*) INTO o FROM user_objects WHERE object_name = 'DICT_MINE'; "
      "SELECT nvl(listagg(table_name, ',') WITHIN GROUP (ORDER BY table_name), '-') INTO t FROM all_tables "
      "WHERE owner = 'CAROL' AND table_name LIKE 'DICT%'; "
      "SELECT nvl(listagg(table_name, ',') WITHIN GROUP (ORDER BY table_name), '-') INTO r FROM all_tab_privs_recd "
      "WHERE owner = 'CAROL' AND table_name LIKE 'DICT%'; "
      "SELECT count(*) INTO p FROM session_privs WHERE privilege = 'CREATE PROCEDURE'; "
      "SELECT count(*) INTO n FROM session_roles WHERE role = 'DICT_ROLE'; "
      "RETURN u || ' ' || o || ' ' || t || ' ' || r || ' ' || p || ' ' || n || ' ' || "
      "sys_context('USERENV', 'CURRENT_USER') || ' ' || user; END;";
  Script({
      {"carol", "CREATE TABLE dict_direct (n NUMBER)", "ok"},
      {"carol", "CREATE TABLE dict_by_role (n NUMBER)", "ok"},
      {"system", "CREATE ROLE dict_role", "ok"},
      {"carol", "GRANT SELECT ON dict_by_role TO dict_role", "ok"},
      {"carol", "GRANT SELECT ON dict_direct TO alice", "ok"},
      {"system", "GRANT dict_role TO alice, clerk", "ok"},
      {"alice", "CREATE TABLE dict_mine (n NUMBER)", "ok"},
      {"alice", "CREATE FUNCTION dict_d RETURN VARCHAR2" + body, "ok"},
      {"alice", "CREATE FUNCTION dict_i RETURN VARCHAR2 AUTHID CURRENT_USER" + body, "ok"},
      {"alice", "GRANT EXECUTE ON dict_d TO clerk, bob", "ok"},
      {"alice", "GRANT EXECUTE ON dict_i TO clerk, bob", "ok"},
      // At top level: the session user with its roles.
      {"alice", "SELECT dict_i FROM dual", "ALICE 1 DICT_BY_ROLE,DICT_DIRECT DICT_BY_ROLE,DICT_DIRECT 1 1 ALICE ALICE"},
      {"clerk", "SELECT count(*) FROM session_roles WHERE role = 'DICT_ROLE'", "1"},
      // Definer rights: ALICE's direct grants, no roles, whoever calls.
      {"alice", "SELECT dict_d FROM dual", "ALICE 1 DICT_DIRECT DICT_DIRECT 1 0 ALICE ALICE"},
      {"clerk", "SELECT alice.dict_d FROM dual", "ALICE 1 DICT_DIRECT DICT_DIRECT 1 0 ALICE CLERK"},
      {"system", "SELECT alice.dict_d FROM dual", "ALICE 1 DICT_DIRECT DICT_DIRECT 1 0 ALICE SYSTEM"},
      // Invoker rights: the caller's, roles included.
      {"clerk", "SELECT alice.dict_i FROM dual", "CLERK 0 DICT_BY_ROLE DICT_BY_ROLE 0 1 CLERK CLERK"},
      {"bob", "SELECT alice.dict_i FROM dual", "BOB 0 - - 1 0 BOB BOB"},
      // An invoker-rights function called from definer-rights code answers for that definer.
      {"bob", "CREATE FUNCTION dict_relay RETURN VARCHAR2 AS BEGIN RETURN alice.dict_i; END;", "ok"},
      {"bob", "GRANT EXECUTE ON dict_relay TO clerk", "ok"},
      {"clerk", "SELECT bob.dict_relay FROM dual", "BOB 0 - - 1 0 BOB CLERK"},
      // A trigger: its owner's dictionary, whoever fires it.
      {"system", "GRANT CREATE TRIGGER TO alice", "ok"},
      {"alice", "CREATE TABLE dict_log (line VARCHAR2(400))", "ok"},
      {"alice", "GRANT INSERT ON dict_mine TO clerk", "ok"},
      {"alice",
       "CREATE TRIGGER dict_seen BEFORE INSERT ON dict_mine FOR EACH ROW BEGIN "
       "INSERT INTO dict_log VALUES (dict_d); END;",
       "ok"},
      {"clerk", "INSERT INTO alice.dict_mine VALUES (1)", "ok"},
      {"alice", "SELECT line FROM dict_log", "ALICE 1 DICT_DIRECT DICT_DIRECT 1 0 ALICE CLERK"},
      // A view: the querying session's dictionary; a function it calls, its owner's.
      {"alice", "CREATE VIEW dict_view AS SELECT (SELECT username FROM user_users) AS u, dict_d AS d FROM dual", "ok"},
      {"alice", "GRANT SELECT ON dict_view TO clerk", "ok"},
      {"clerk", "SELECT u || ' / ' || d FROM alice.dict_view",
       "CLERK / ALICE 1 DICT_DIRECT DICT_DIRECT 1 0 ALICE CLERK"},
  });
}

// A system privilege or role granted WITH ADMIN OPTION may be granted on and revoked by its
// holder (the creator of a role holds it so); without the option, or GRANT ANY PRIVILEGE / GRANT
// ANY ROLE, ORA-01031 for a privilege and ORA-01932 for a role. An option held through a role
// counts at top level, not in definer-rights code.
TEST_F(RightsTest, AdminOptionLetsItsHolderGrantAndRevoke) {
  Script({
      {"system", "GRANT CREATE SEQUENCE TO bob WITH ADMIN OPTION", "ok"},
      {"system", "GRANT CREATE SEQUENCE TO carol", "ok"},
      {"carol", "GRANT CREATE SEQUENCE TO clerk", "ORA-01031"},
      {"bob", "GRANT CREATE SYNONYM TO clerk", "ORA-01031"},
      {"bob", "GRANT CREATE SEQUENCE TO clerk", "ok"},
      {"clerk", "CREATE SEQUENCE adm_seq", "ok"},
      {"carol", "REVOKE CREATE SEQUENCE FROM clerk", "ORA-01031"},
      {"bob", "REVOKE CREATE SEQUENCE FROM clerk", "ok"},
      {"clerk", "CREATE SEQUENCE adm_seq2", "ORA-01031"},
      {"bob", "REVOKE CREATE SEQUENCE FROM clerk", "ORA-01952"},
      {"bob", "GRANT CREATE SEQUENCE TO dave WITH ADMIN OPTION", "ok"},
      {"dave", "GRANT CREATE SEQUENCE TO clerk", "ok"},
      {"dave", "REVOKE CREATE SEQUENCE FROM bob", "ok"},
      {"bob", "GRANT CREATE SEQUENCE TO carol", "ORA-01031"},
      {"system",
       "SELECT grantee FROM dba_sys_privs WHERE privilege = 'CREATE SEQUENCE' AND admin_option = 'YES' "
       "AND grantee IN ('BOB', 'CAROL', 'DAVE', 'CLERK')",
       "DAVE"},
      // Roles.
      {"system", "CREATE ROLE adm_role", "ok"},
      {"system", "GRANT adm_role TO bob WITH ADMIN OPTION", "ok"},
      {"system", "GRANT adm_role TO carol", "ok"},
      {"carol", "GRANT adm_role TO clerk", "ORA-01932"},
      {"bob", "GRANT adm_role TO clerk", "ok"},
      {"clerk", "SELECT count(*) FROM session_roles WHERE role = 'ADM_ROLE'", "1"},
      {"carol", "REVOKE adm_role FROM clerk", "ORA-01932"},
      {"clerk", "REVOKE dba FROM system", "ORA-01932"},
      {"bob", "REVOKE adm_role FROM clerk", "ok"},
      {"bob", "REVOKE adm_role FROM clerk", "ORA-01951"},
      {"clerk", "SELECT count(*) FROM session_roles WHERE role = 'ADM_ROLE'", "0"},
      {"system", "GRANT CREATE ROLE TO carol", "ok"},
      {"carol", "CREATE ROLE carols_role", "ok"},
      {"carol", "GRANT carols_role TO clerk", "ok"},
      {"carol", "REVOKE carols_role FROM clerk", "ok"},
      // Through a role: at top level, not inside the holder's definer-rights code.
      {"system", "CREATE ROLE synonym_admin", "ok"},
      {"system", "GRANT CREATE SYNONYM TO synonym_admin WITH ADMIN OPTION", "ok"},
      {"system", "GRANT synonym_admin TO carol", "ok"},
      {"carol", "GRANT CREATE SYNONYM TO clerk", "ok"},
      {"carol", "CREATE PROCEDURE adm_run(p_text VARCHAR2) AS BEGIN EXECUTE IMMEDIATE p_text; END;", "ok"},
      {"carol", "BEGIN adm_run('REVOKE CREATE SYNONYM FROM clerk'); END;", "ORA-01031"},
      {"carol", "REVOKE CREATE SYNONYM FROM clerk", "ok"},
      // Granted directly, the option counts in the holder's code, whoever runs it.
      {"system", "GRANT CREATE SYNONYM TO carol WITH ADMIN OPTION", "ok"},
      {"system", "BEGIN carol.adm_run('GRANT CREATE SYNONYM TO clerk'); END;", "ok"},
      {"system", "BEGIN carol.adm_run('GRANT CREATE ANY SYNONYM TO clerk'); END;", "ORA-01031"},
      {"system", "SELECT count(*) FROM dba_sys_privs WHERE grantee = 'CLERK' AND privilege LIKE 'CREATE%SYNONYM'", "1"},
  });
}

// A password is an identifier of at most 30 bytes.
TEST_F(RightsTest, PasswordsLongerThanThirtyBytesAreRefused) {
  const std::string thirty(30, 'p');
  Script({
      {"system", "CREATE USER long_pw IDENTIFIED BY \"" + thirty + "\"", "ok"},
      {"system", "CREATE USER longer_pw IDENTIFIED BY \"" + thirty + "q\"", "ORA-00972"},
      {"system", "ALTER USER long_pw IDENTIFIED BY " + thirty + "q", "ORA-00972"},
      {"system", "ALTER USER long_pw IDENTIFIED BY \"" + std::string(1 << 20, 'm') + "\"", "ORA-00972"},
      {"system", "SELECT count(*) FROM dba_users WHERE username LIKE 'LONG%'", "1"},
  });
  OciConnection& victim = As("victim");
  const std::string user = "victim", old = kPassword, longer = thirty + "q";
  EXPECT_EQ(OCIPasswordChange(victim.svc(), victim.err(), reinterpret_cast<const OraText*>(user.data()),
                              static_cast<ub4>(user.size()), reinterpret_cast<const OraText*>(old.data()),
                              static_cast<ub4>(old.size()), reinterpret_cast<const OraText*>(longer.data()),
                              static_cast<ub4>(longer.size()), OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(ErrorOf(victim), "ORA-00988");
}

}  // namespace
