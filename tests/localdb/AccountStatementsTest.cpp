// CREATE/ALTER USER, GRANT, REVOKE and the profile statements as sessions run them: what each
// accepts, the error (and its offset) each refuses with, and who may run them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Runs lists of account statements through engine sessions and compares each result with the
// expected text. Every test starts with a SYSTEM session on one named database, and Script feeds
// it the steps in order, so a step can rely on what earlier ones created or removed. One test
// catches the errors itself to look at their messages, and another repeats account statements as
// an ordinary user to show which are refused.
struct AccountStep {
  std::string text;
  std::string outcome;  // as Outcome gives it: rows, "ok" or "ORA-nnnnn[@offset]"
};

class AccountStatementsTest : public ::testing::Test {
protected:
  // The database name is the same for every test, so each test works with user names of its own,
  // such as acct_a, acct_c and acct_d.
  void SetUp() override {
    target_ = EnsureDatabase("ACCTSTMTS");
    system_ = Logon(target_, "SYSTEM", kSystemPassword, ConnectMode::Normal, CompilerOptions());
  }

  // A wrong outcome is recorded and the remaining steps still run, so one early failure can bring
  // later ones with it. The first one reported is the one to look at.
  void Script(Session& session, const std::vector<AccountStep>& steps) {
    for (const AccountStep& step : steps) EXPECT_EQ(Outcome(session, step.text), step.outcome) << step.text;
  }

  ConnectTarget target_;
  std::unique_ptr<Session> system_;
};

// Offsets count from 0 at the start of the statement. In "CREATE USER acct_b" the text ends at 18,
// where the missing clause was expected; with the semicolon, 42 is the position of the semicolon
// itself. For 1/0 the offset 49 is that of the divisor.
TEST_F(AccountStatementsTest, EachStatementAnswersItsError) {
  // The order shows which check comes first. GRANT FLY on a missing table reports the privilege,
  // and a wrong WITH ADMIN OPTION is reported before the table is looked up. Revoking CONNECT
  // twice gives ok and then 01951, since the first removed it. The lock time of 1/24 day is read
  // back times 24 and rounded, because the fraction has no exact decimal form.
  Script(
      *system_,
      {
          {"CREATE USER acct_a IDENTIFIED BY Pw_acct_1 DEFAULT TABLESPACE users QUOTA 10M ON users", "ok"},
          {"CREATE USER acct_a IDENTIFIED BY Pw_acct_1", "ORA-01920"},
          {"CREATE USER acct_b", "ORA-01938@18"},
          {"CREATE USER acct_b IDENTIFIED BY Pw_acct_1;", "ORA-00911@42"},
          {"CREATE USER acct_b IDENTIFIED BY Pw_acct_1 DEFAULT ROLE ALL", "ORA-00922@51"},
          {"ALTER USER nobody_here ACCOUNT LOCK", "ORA-01918"},
          {"ALTER USER acct_a", "ORA-00922@17"},
          {"ALTER USER acct_a IDENTIFIED BY Pw_acct_2 REPLACE wrong_pw", "ORA-28008"},
          {"ALTER USER acct_a PROFILE nobody", "ORA-02380"},
          {"GRANT CREATE SESSION, CONNECT TO acct_a", "ok"},
          {"GRANT FLY TO acct_a", "ORA-00990"},
          {"GRANT CONNECT TO ghost_user", "ORA-01917"},
          {"GRANT CONNECT TO acct_a WITH GRANT OPTION", "ORA-00922@24"},
          {"GRANT CONNECT TO", "ORA-00987@16"},
          {"GRANT SELECT ON no_such_table TO acct_a", "ORA-00942@16"},
          {"GRANT FLY ON no_such_table TO acct_a", "ORA-00990"},
          {"GRANT UPDATE (a) ON no_such_table TO acct_a", "ORA-00922@14"},
          {"GRANT SELECT ON no_such_table TO acct_a WITH ADMIN OPTION", "ORA-00922@40"},
          {"REVOKE CONNECT FROM acct_a", "ok"},
          {"REVOKE CONNECT FROM acct_a", "ORA-01951"},
          {"REVOKE CREATE TABLE FROM acct_a", "ORA-01952"},
          {"REVOKE FLY FROM acct_a", "ORA-00990"},
          {"REVOKE CONNECT FROM ghost_user", "ORA-01917"},
          {"REVOKE CREATE SESSION FROM acct_a CASCADE CONSTRAINTS", "ORA-00933@34"},
          {"REVOKE SELECT ON no_such_table FROM acct_a CASCADE CONSTRAINTS", "ORA-00933@43"},
          {"REVOKE SELECT ON no_such_table FROM acct_a", "ORA-00942@17"},
          {"CREATE PROFILE acct_p LIMIT SPEED 3", "ORA-02376@28"},
          {"CREATE PROFILE acct_p LIMIT PASSWORD_LOCK_TIME 1/0", "ORA-02377@49"},
          {"CREATE PROFILE acct_p LIMIT", "ORA-00922@27"},
          {"CREATE PROFILE acct_p LIMIT PASSWORD_LOCK_TIME 1/24 PRIVATE_SGA 10K PASSWORD_VERIFY_FUNCTION NULL", "ok"},
          {"SELECT ROUND(TO_NUMBER(limit) * 24) FROM dba_profiles WHERE profile = 'ACCT_P' AND "
           "resource_name = 'PASSWORD_LOCK_TIME'",
           "1"},
          {"SELECT limit FROM dba_profiles WHERE profile = 'ACCT_P' AND resource_name = 'PRIVATE_SGA'", "10K"},
          {"ALTER USER acct_a PROFILE acct_p", "ok"},
          {"DROP PROFILE acct_p", "ORA-02382"},
          {"DROP PROFILE acct_p CASCADE", "ok"},
          {"DROP PROFILE DEFAULT", "ORA-02381"},
      });
}

// A password is never part of an error's message.
TEST_F(AccountStatementsTest, RefusedStatementsDoNotEchoThePassword) {
  // The password stands before the point of failure in each text. The refusals differ in kind: a
  // clause that is not accepted, a missing profile, a missing user, and extra text at the end.
  for (const char* text : {"CREATE USER acct_c IDENTIFIED BY Secret_pw9 DEFAULT ROLE ALL",
                           "CREATE USER acct_c IDENTIFIED BY Secret_pw9 PROFILE no_such_profile",
                           "ALTER USER no_such_user IDENTIFIED BY Secret_pw9",
                           "CREATE USER acct_c IDENTIFIED BY Secret_pw9 PASSWORD EXPIRE nonsense"}) {
    Session::Call call(*system_);
    try {
      system_->Execute(text);
      // An accepted statement has no message to check, so it must count as a failure or the test
      // would pass without testing anything.
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ServerError& e) {
      EXPECT_EQ(e.Message().find("Secret_pw9"), std::string::npos) << e.Message();
    }
  }
}

// Only holders of the system privileges manage accounts; a user may change only its own password.
TEST_F(AccountStatementsTest, AccountsNeedTheirSystemPrivileges) {
  Script(*system_, {{"CREATE USER acct_d IDENTIFIED BY Pw_acct_1", "ok"}, {"GRANT CREATE SESSION TO acct_d", "ok"}});
  // The user was created with an unquoted name, so it is stored and given here as ACCT_D, while
  // the password is passed exactly as written.
  auto user = Logon(target_, "ACCT_D", "Pw_acct_1", ConnectMode::Normal, CompilerOptions());
  // The user holds only CREATE SESSION. Granting a role it cannot administer gives 01932, while
  // granting a system privilege gives 01031. Dropping DEFAULT gives 01031 here but 02381 for
  // SYSTEM, so the privilege is checked before the profile. Changing its own password works only
  // as the sole clause: adding ACCOUNT UNLOCK makes it refused.
  Script(*user, {
                    {"CREATE USER acct_e IDENTIFIED BY Pw_acct_1", "ORA-01031"},
                    {"ALTER USER system ACCOUNT LOCK", "ORA-01031"},
                    {"ALTER USER acct_d IDENTIFIED BY Pw_acct_1 ACCOUNT UNLOCK", "ORA-01031"},
                    {"GRANT DBA TO acct_d", "ORA-01932"},
                    {"GRANT CREATE TABLE TO acct_d", "ORA-01031"},
                    {"REVOKE CREATE SESSION FROM acct_d", "ORA-01031"},
                    {"CREATE PROFILE acct_q LIMIT IDLE_TIME 5", "ORA-01031"},
                    {"ALTER PROFILE DEFAULT LIMIT IDLE_TIME 5", "ORA-01031"},
                    {"DROP PROFILE DEFAULT", "ORA-01031"},
                    {"ALTER USER acct_d IDENTIFIED BY Pw_acct_2", "ok"},
                });
}

}  // namespace
