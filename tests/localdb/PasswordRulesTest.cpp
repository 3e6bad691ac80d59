// The profile's rules for new passwords: the reuse limits over the account's password history and
// the verify function, on every path that sets a password (CREATE USER, ALTER USER, OCIPasswordChange
// on a session and after ORA-28001), with the clock moved by the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localdb/engine/Sqlite.h"
#include "localdb/storage/Catalog.h"
#include "tests/localdb/AccountFixture.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

constexpr const char* kFailed = "ORA-28003: password verification for the specified password failed";

// Refuses passwords shorter than 8 (FALSE), raises for one holding the user name, and for one that
// starts like the old password when the change names it.
constexpr const char* kVerifyFunction = R"(CREATE OR REPLACE FUNCTION sys.pw_rules(
  username VARCHAR2, password VARCHAR2, old_password VARCHAR2) RETURN BOOLEAN IS
BEGIN
  IF length(password) < 8 THEN
    RETURN FALSE;
  END IF;
  IF instr(upper(password), username) > 0 THEN
    raise_application_error(-20001, 'Password contains the user name');
  END IF;
  IF substr(password, 1, 4) = substr(old_password, 1, 4) THEN
    raise_application_error(-20002, 'Password too close to the old one');
  END IF;
  RETURN TRUE;
END;)";

class PasswordRulesTest : public AccountFixture {
protected:
  // The code of SYSTEM setting user's password (0 on success).
  sb4 SetPassword(const std::string& user, const std::string& password) {
    return SystemError("ALTER USER " + user + " IDENTIFIED BY \"" + password + "\"");
  }
  bool LogsOn(const std::string& user, const std::string& password) {
    return Connect(user, password)->status() == OCI_SUCCESS;
  }
};

// PASSWORD_REUSE_TIME and PASSWORD_REUSE_MAX together: a password returns once both are met;
// one of them alone keeps it out for good; neither restricts anything.
TEST_F(PasswordRulesTest, ReuseNeedsBothTheTimeAndTheChanges) {
  struct Step {
    int day;
    const char* password;
    sb4 code;
  };
  struct Case {
    const char* limits;
    std::vector<Step> steps;  // the account starts with A0 on day 0
  };
  const Case cases[] = {
      {"PASSWORD_REUSE_TIME 10 PASSWORD_REUSE_MAX 2",
       {{0, "A0", 28007},  // the password in use
        {0, "A1", 0},
        {0, "A0", 28007},  // one change, no time
        {0, "A2", 0},
        {9, "A0", 28007},   // two changes, 9 of 10 days
        {10, "A1", 28007},  // 10 days, one change since
        {10, "A0", 0},
        {10, "A1", 0}}},  // two changes since it now
      {"PASSWORD_REUSE_TIME 1 PASSWORD_REUSE_MAX UNLIMITED",
       {{0, "A1", 0}, {0, "A2", 0}, {0, "A3", 0}, {400, "A0", 28007}, {400, "A1", 28007}, {400, "A4", 0}}},
      // Its password lives on past DEFAULT's 180 days, so the account still logs on at day 400.
      {"PASSWORD_REUSE_MAX 1 PASSWORD_LIFE_TIME UNLIMITED",
       {{0, "A1", 0}, {50, "A2", 0}, {400, "A0", 28007}, {400, "A1", 28007}}},
      {"PASSWORD_REUSE_TIME UNLIMITED PASSWORD_REUSE_MAX UNLIMITED", {{0, "A0", 0}, {0, "A1", 0}, {0, "A0", 0}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string user = "reuser" + std::to_string(++n), profile = "reuse" + std::to_string(n);
    *now_ = Day(0);
    System("CREATE PROFILE " + profile + " LIMIT " + c.limits);
    System("CREATE USER " + user + " IDENTIFIED BY A0 PROFILE " + profile);
    System("GRANT CONNECT TO " + user);
    std::string current = "A0";
    for (const Step& step : c.steps) {
      *now_ = Day(step.day);
      const sb4 code = SetPassword(user, step.password);
      EXPECT_EQ(code, step.code) << c.limits << ", day " << step.day << ": " << step.password;
      if (code == 0) current = step.password;
    }
    // A refused password left the one before in force.
    EXPECT_TRUE(LogsOn(user, current)) << c.limits;
  }
}

// The history keeps hashes only, and goes when the account's row does (as DROP USER removes it).
TEST_F(PasswordRulesTest, HistoryHoldsHashesAndGoesWithTheAccount) {
  System("CREATE USER historian IDENTIFIED BY \"First-secret\"");
  System("ALTER USER historian IDENTIFIED BY \"Second-secret\"");
  System("ALTER USER historian IDENTIFIED BY \"Third-secret\"");
  std::unique_ptr<SqliteConnection> db = OpenDatabase(EnsureDatabase("ACCOUNTS").file, 5000);
  auto count = [&](const std::string& sql) {
    SqliteStmt query(db->Handle(), sql);
    return query.Step() ? query.Integer(0) : -1;
  };
  const std::string id = std::to_string(count("SELECT user_id FROM ldb_users WHERE username = 'HISTORIAN'"));
  const std::string history = "SELECT count(*) FROM ldb_password_history WHERE user_id = " + id;
  EXPECT_EQ(count(history), 2);
  EXPECT_EQ(count(history + " AND password_hash LIKE 'pbkdf2-sha256$%' AND password_hash NOT LIKE '%secret%'"), 2);
  db->Exec("DELETE FROM ldb_users WHERE username = 'HISTORIAN'");
  EXPECT_EQ(count(history), 0);
}

// A database of format 3 gets the history table when it is opened.
TEST(PasswordHistoryUpgrade, OpeningAFormat3DatabaseAddsTheHistory) {
  const ConnectTarget target = EnsureDatabase("PWFORMAT3");
  OpenDatabase(target.file, 5000)
      ->Exec(
          "DROP TRIGGER ldb_users_forget_passwords; DROP TABLE ldb_password_history; "
          "UPDATE ldb_database SET value = '3' WHERE name = 'FORMAT'");
  std::unique_ptr<SqliteConnection> db = OpenDatabase(target.file, 5000);
  SqliteStmt format(db->Handle(), "SELECT value FROM ldb_database WHERE name = 'FORMAT'");
  ASSERT_TRUE(format.Step());
  EXPECT_EQ(format.Text(0), "8");
  SqliteStmt objects(db->Handle(),
                     "SELECT count(*) FROM sqlite_master WHERE name IN ('ldb_password_history', "
                     "'ldb_users_forget_passwords')");
  ASSERT_TRUE(objects.Step());
  EXPECT_EQ(objects.Integer(0), 2);
}

// The verify function for CREATE USER and ALTER USER: FALSE and a raised error refuse (the raised
// one shown beneath ORA-28003); the old password reaches it only when the change names it.
TEST_F(PasswordRulesTest, VerifyFunctionJudgesCreateAndAlter) {
  AsSys(kVerifyFunction);
  System("CREATE PROFILE checked LIMIT PASSWORD_VERIFY_FUNCTION pw_rules");
  EXPECT_EQ(system_->Scalar("SELECT LIMIT FROM DBA_PROFILES WHERE PROFILE = 'CHECKED' AND RESOURCE_NAME = "
                            "'PASSWORD_VERIFY_FUNCTION'"),
            "PW_RULES");
  struct Case {
    const char* statement;
    const char* password;  // must not appear in the error
    std::string error;     // empty: succeeds
  };
  const Case cases[] = {
      {"CREATE USER judged IDENTIFIED BY \"Short-1\" PROFILE checked", "Short-1", kFailed},
      {"CREATE USER judged IDENTIFIED BY \"Judged-pass-1\" PROFILE checked", "Judged-pass-1",
       std::string(kFailed) + "\nORA-20001: Password contains the user name"},
      {"CREATE USER judged IDENTIFIED BY \"Long-enough-1\" PROFILE checked", "", ""},
      {"ALTER USER judged IDENTIFIED BY tiny", "tiny", kFailed},
      {"ALTER USER judged IDENTIFIED BY \"Long-enough-2\" REPLACE \"Long-enough-1\"", "Long-enough",
       std::string(kFailed) + "\nORA-20002: Password too close to the old one"},
      {"ALTER USER judged IDENTIFIED BY \"Long-enough-2\"", "", ""},
      {"ALTER USER judged IDENTIFIED BY \"Other-pass-3\" REPLACE \"Long-enough-2\"", "", ""},
  };
  for (const Case& c : cases) {
    const bool ok = system_->Exec(c.statement) == OCI_SUCCESS;
    const std::string text = ok ? "" : system_->failure().text;
    EXPECT_EQ(text, c.error) << c.statement;
    if (*c.password) {
      EXPECT_EQ(text.find(c.password), std::string::npos) << c.statement;
    }
  }
  System("GRANT CONNECT TO judged");
  {
    // The account's own change runs the function in its own session.
    auto judged = Connect("judged", "Other-pass-3");
    EXPECT_EQ(judged->Exec("ALTER USER judged IDENTIFIED BY \"Other-pass-4\" REPLACE \"Other-pass-3\""), OCI_ERROR);
    EXPECT_EQ(judged->failure().code, 28003);
    EXPECT_EQ(judged->Exec("ALTER USER judged IDENTIFIED BY \"Fifth-pass-5\" REPLACE \"Other-pass-3\""), OCI_SUCCESS)
        << judged->failure().text;
  }
  EXPECT_TRUE(LogsOn("judged", "Fifth-pass-5"));

  // The function must be one of SYS; once gone, every change is refused.
  EXPECT_EQ(SystemError("ALTER PROFILE checked LIMIT PASSWORD_VERIFY_FUNCTION no_such_rules"), 7443);
  AsSys("DROP FUNCTION sys.pw_rules");
  EXPECT_EQ(system_->Exec("ALTER USER judged IDENTIFIED BY \"Fourth-pass-4\""), OCI_ERROR);
  EXPECT_EQ(system_->failure().text, std::string(kFailed) + "\nORA-07443: function PW_RULES not found");
  EXPECT_TRUE(LogsOn("judged", "Fifth-pass-5"));
  System("ALTER PROFILE checked LIMIT PASSWORD_VERIFY_FUNCTION NULL");
  EXPECT_EQ(SetPassword("judged", "Fourth-pass-4"), 0);
}

// OCIPasswordChange, after ORA-28001 (OCI_AUTH) and on a session, answers the profile's rules and
// leaves the old password in force when it refuses.
TEST_F(PasswordRulesTest, OciPasswordChangeFollowsTheRules) {
  AsSys(kVerifyFunction);
  System(
      "CREATE PROFILE guarded LIMIT PASSWORD_LIFE_TIME 1 PASSWORD_GRACE_TIME 0 PASSWORD_REUSE_TIME 30 "
      "PASSWORD_REUSE_MAX 3 PASSWORD_VERIFY_FUNCTION pw_rules");
  System("CREATE USER guarded IDENTIFIED BY \"First-pass-0\" PROFILE guarded");
  System("GRANT CONNECT TO guarded");
  *now_ = Day(1, 13);
  auto refused = Connect("guarded", "First-pass-0");
  ASSERT_EQ(refused->failure().code, 28001);
  struct Case {
    const char* oldPassword;
    const char* newPassword;
    sb4 code;
  };
  const Case afterExpiry[] = {
      {"First-pass-0", "First-pass-0", 28007},
      {"First-pass-0", "Short-1", 28003},
      {"First-pass-0", "Guarded-pass-1", 28003},
      {"Wrong-pass-0", "Second-pass-1", 1017},
  };
  for (const Case& c : afterExpiry) {
    EXPECT_EQ(ChangePassword(*refused, "guarded", c.oldPassword, c.newPassword, OCI_AUTH), OCI_ERROR);
    EXPECT_EQ(refused->failure().code, c.code) << c.newPassword;
    EXPECT_EQ(Connect("guarded", "First-pass-0")->failure().code, 28001) << c.newPassword;
  }
  ASSERT_EQ(ChangePassword(*refused, "guarded", "First-pass-0", "Second-pass-1", OCI_AUTH), OCI_SUCCESS)
      << refused->failure().text;
  EXPECT_EQ(refused->Scalar("SELECT USER FROM DUAL"), "GUARDED");

  const Case onSession[] = {
      {"Second-pass-1", "First-pass-0", 28007}, {"Second-pass-1", "Second-pass-1", 28007},
      {"Second-pass-1", "Short-2", 28003},      {"Second-pass-1", "Seconds-later-2", 28003},  // starts like the old one
      {"Wrong-pass-1", "Third-pass-2", 28008},
  };
  for (const Case& c : onSession) {
    EXPECT_EQ(ChangePassword(*refused, "guarded", c.oldPassword, c.newPassword, OCI_DEFAULT), OCI_ERROR);
    EXPECT_EQ(refused->failure().code, c.code) << c.newPassword;
    EXPECT_TRUE(LogsOn("guarded", "Second-pass-1")) << c.newPassword;
  }
  EXPECT_EQ(ChangePassword(*refused, "guarded", "Second-pass-1", "Third-pass-2", OCI_DEFAULT), OCI_SUCCESS)
      << refused->failure().text;
  EXPECT_TRUE(LogsOn("guarded", "Third-pass-2"));
  AsSys("DROP FUNCTION sys.pw_rules");
}

}  // namespace
