// Object privileges on names of other schemas, through sessions: APP and LIB own objects, CLERK
// and AUDITOR use them. Each test is a script of steps run in order, so a GRANT or REVOKE shows in
// the steps after it.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "localdb/engine/DbError.h"
#include "localdb/storage/Accounts.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

struct Step {
  const char* user;
  std::string text;
  // The rows ("a,b;c"), "ok" for a statement without rows, or the error as "ORA-nnnnn", followed
  // by "@offset" when the error has one and " PLS-nnnnn" when it carries a PL/SQL error.
  std::string outcome;
};

class ObjectPrivilegesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    target_ = EnsureDatabase("OBJPRIVS");
    auto system = Logon(target_, "SYSTEM", kSystemPassword, ConnectMode::Normal, CompilerOptions());
    Session::Call call(*system);
    for (const char* user : {"app", "lib", "clerk", "auditor"}) {
      system->Execute(std::string("CREATE USER ") + user + " IDENTIFIED BY Pw_test_1");
      system->Execute(std::string("GRANT CONNECT, RESOURCE TO ") + user);
    }
    system->Execute("GRANT CREATE VIEW TO app");
    // CLERK holds CLERK_OUTER, which holds CLERK_INNER; APP holds APP_ROLE.
    for (const char* role : {"CLERK_INNER", "CLERK_OUTER", "APP_ROLE"}) CreateRole(system->Connection(), role);
    for (const char* grant : {"GRANT clerk_inner TO clerk_outer", "GRANT clerk_outer TO clerk", "GRANT app_role TO app",
                              "GRANT SELECT ANY TABLE TO auditor", "CREATE PUBLIC SYNONYM app_items FOR app.items"})
      system->Execute(grant);
    system->End();
    Script({
        {"lib", "CREATE TABLE codes (code VARCHAR2(5))", "ok"},
        {"lib", "BEGIN INSERT INTO codes VALUES ('X1'); COMMIT; END;", "ok"},
        {"lib", "CREATE TABLE secrets (s VARCHAR2(5))", "ok"},
        {"lib", "GRANT SELECT ON codes TO app", "ok"},
        {"lib", "GRANT SELECT ON secrets TO app_role", "ok"},
        {"app", "CREATE TABLE items (id NUMBER, name VARCHAR2(20))", "ok"},
        {"app", "BEGIN INSERT INTO items VALUES (1, 'one'); COMMIT; END;", "ok"},
        {"app", "CREATE SEQUENCE item_seq START WITH 10", "ok"},
        {"app", "CREATE VIEW code_view AS SELECT code FROM lib.codes", "ok"},
        // Unqualified names: they resolve in APP's schema whoever calls.
        {"app",
         "CREATE PROCEDURE add_item(p_name VARCHAR2) IS BEGIN "
         "INSERT INTO items VALUES (item_seq.NEXTVAL, p_name); END;",
         "ok"},
        {"app",
         "CREATE FUNCTION code_count RETURN NUMBER IS n NUMBER; BEGIN "
         "SELECT count(*) INTO n FROM lib.codes; RETURN n; END;",
         "ok"},
        {"app",
         "CREATE FUNCTION secret_count RETURN NUMBER IS n NUMBER; BEGIN "
         "SELECT count(*) INTO n FROM lib.secrets; RETURN n; END;",
         "ok"},
    });
  }

  static void TearDownTestSuite() { sessions_.clear(); }

  static Session& As(const std::string& user) {
    auto found = sessions_.find(user);
    if (found == sessions_.end())
      found = sessions_.emplace(user, Logon(target_, user, "Pw_test_1", ConnectMode::Normal, CompilerOptions())).first;
    return *found->second;
  }

  static void Script(const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i)
      EXPECT_EQ(Outcome(As(steps[i].user), steps[i].text), steps[i].outcome)
          << "step " << i + 1 << ", " << steps[i].user << ": " << steps[i].text;
  }

  static ConnectTarget target_;
  static std::map<std::string, std::unique_ptr<Session>> sessions_;
};

ConnectTarget ObjectPrivilegesTest::target_;
std::map<std::string, std::unique_ptr<Session>> ObjectPrivilegesTest::sessions_;

TEST_F(ObjectPrivilegesTest, TablesAndSequencesNeedTheMatchingPrivilege) {
  Script({
      // Without any privilege the table does not exist, directly or through a public synonym.
      {"clerk", "SELECT name FROM app.items", "ORA-00942@17"},
      {"clerk", "SELECT name FROM app.nosuch", "ORA-00942@17"},
      {"clerk", "SELECT name FROM app_items", "ORA-00942@17"},
      {"clerk", "SELECT 1 FROM dual WHERE EXISTS (SELECT 1 FROM app.items)", "ORA-00942@47"},
      {"clerk", "DELETE FROM app.items", "ORA-00942@12"},
      {"app", "GRANT SELECT ON items TO clerk", "ok"},
      {"clerk", "SELECT name FROM app.items", "one"},
      {"clerk", "SELECT name FROM app_items", "one"},
      {"clerk", "SELECT 1 FROM dual WHERE EXISTS (SELECT 1 FROM app.items)", "1"},
      // Some privilege, not the one needed.
      {"clerk", "INSERT INTO app.items VALUES (2, 'two')", "ORA-01031"},
      {"clerk", "UPDATE app.items SET name = 'x'", "ORA-01031"},
      {"clerk", "MERGE INTO app.items t USING dual ON (t.id = 1) WHEN MATCHED THEN UPDATE SET name = 'x'", "ORA-01031"},
      {"app", "GRANT INSERT, UPDATE ON items TO clerk", "ok"},
      {"clerk", "INSERT INTO app.items VALUES (2, 'two')", "ok"},
      {"clerk", "UPDATE app.items SET name = 'x'", "ok"},
      {"clerk", "DELETE FROM app.items", "ORA-01031"},
      {"app", "REVOKE SELECT, INSERT, UPDATE ON items FROM clerk", "ok"},
      {"clerk", "SELECT name FROM app.items", "ORA-00942@17"},
      {"app", "REVOKE SELECT ON items FROM clerk", "ORA-01927"},
      // A sequence: SELECT for NEXTVAL.
      {"clerk", "SELECT app.item_seq.NEXTVAL FROM dual", "ORA-02289@7"},
      {"app", "GRANT SELECT ON item_seq TO clerk", "ok"},
      {"clerk", "SELECT app.item_seq.NEXTVAL FROM dual", "10"},
      // Others' objects stay the owner's to grant.
      {"clerk", "GRANT SELECT ON app.item_seq TO auditor", "ORA-01031"},
  });
}

TEST_F(ObjectPrivilegesTest, RolesPublicAndAnyPrivilegesGrantAccess) {
  Script({
      {"clerk", "SELECT code FROM lib.codes", "ORA-00942@17"},
      // Through a role the user's role holds.
      {"lib", "GRANT SELECT ON codes TO clerk_inner", "ok"},
      {"clerk", "SELECT code FROM lib.codes", "X1"},
      {"lib", "REVOKE SELECT ON codes FROM clerk_inner", "ok"},
      {"clerk", "SELECT code FROM lib.codes", "ORA-00942@17"},
      {"lib", "GRANT SELECT ON codes TO PUBLIC", "ok"},
      {"clerk", "SELECT code FROM lib.codes", "X1"},
      {"lib", "REVOKE SELECT ON codes FROM PUBLIC", "ok"},
      {"clerk", "SELECT code FROM lib.codes", "ORA-00942@17"},
      // REFERENCES goes to users only; the statement naming a role for it grants nothing.
      {"lib", "GRANT REFERENCES ON codes TO clerk_inner", "ORA-01931"},
      {"lib", "GRANT SELECT, REFERENCES ON codes TO clerk, clerk_inner", "ORA-01931"},
      {"clerk", "SELECT code FROM lib.codes", "ORA-00942@17"},
      // SELECT ANY TABLE reads every schema's tables, and changes none.
      {"auditor", "SELECT code FROM lib.codes", "X1"},
      {"auditor", "SELECT name FROM app.items WHERE id = 1", "one"},
      {"auditor", "DELETE FROM lib.codes", "ORA-01031"},
      {"auditor", "SELECT app.item_seq.NEXTVAL FROM dual", "ORA-02289@7"},
  });
}

TEST_F(ObjectPrivilegesTest, StoredUnitsAndViewsRunWithTheirOwnersRights) {
  Script({
      {"clerk", "BEGIN app.add_item('three'); END;", "ORA-06550 PLS-00201"},
      {"clerk", "SELECT app.code_count() FROM dual", "ORA-00904@7"},
      {"app", "GRANT EXECUTE ON add_item TO clerk", "ok"},
      {"app", "GRANT EXECUTE ON code_count TO clerk", "ok"},
      // CLERK holds nothing on APP.ITEMS, APP.ITEM_SEQ or LIB.CODES: the units use APP's grants.
      {"clerk", "BEGIN app.add_item('three'); END;", "ok"},
      {"clerk", "SELECT app.code_count() FROM dual", "1"},
      {"clerk", "SELECT code FROM app.code_view", "ORA-00942@17"},
      {"app", "GRANT SELECT ON code_view TO clerk", "ok"},
      {"clerk", "SELECT code FROM app.code_view", "X1"},
      // APP reads LIB.SECRETS through APP_ROLE; its unit does not, roles being off in stored code.
      {"app", "SELECT count(*) FROM lib.secrets", "0"},
      {"app", "SELECT secret_count() FROM dual", "ORA-00942"},
      {"lib", "GRANT SELECT ON secrets TO app", "ok"},
      {"app", "SELECT secret_count() FROM dual", "0"},
  });
}

}  // namespace
