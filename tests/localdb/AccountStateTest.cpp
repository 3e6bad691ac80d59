// Account states, profiles and the dictionary's privilege rule through the OCI functions, with a
// clock the test moves instead of waiting.
#include <gtest/gtest.h>

#include <string>

#include "tests/localdb/AccountFixture.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// The connect procedure's question after every logon.
constexpr const char* kExpiryQuery =
    "SELECT ROUND(EXPIRY_DATE-SYSDATE) FROM USER_USERS WHERE USERNAME = USER AND ACCOUNT_STATUS LIKE "
    "'EXPIRED%GRACE%'";

// Takes accounts through their states by moving a shared clock and logging on, then reads back
// what the server recorded. Each test has SYSTEM set up a user and often a profile, makes good or
// failed logons, and compares the OCI status and error code with the account status and expiry
// date. Order matters within a test, because some changes happen at a logon: the grace period
// starts at the first one after the life time. The later tests cover who may use profile
// statements, dictionary views and object grants.
class AccountStateTest : public AccountFixture {};

TEST_F(AccountStateTest, LifeTimeGraceAndExpiryFollowTheProfile) {
  System("CREATE PROFILE short_life LIMIT PASSWORD_LIFE_TIME 10 PASSWORD_GRACE_TIME 5");
  CreateUser("graceful", "short_life");
  EXPECT_EQ(Status("GRACEFUL"), "OPEN");
  // The life time counts from the creation of the user: 2030-01-10 12:00 plus 10 days.
  EXPECT_EQ(ExpiryDate("GRACEFUL"), "2030-01-20 12:00");
  {
    auto open = Logon("graceful");
    EXPECT_EQ(open->status(), OCI_SUCCESS) << open->failure().text;
    // The query yields no row while the account is open, since its status does not match
    // EXPIRED%GRACE%. Wrapping it in COUNT(*) turns that into a value to compare.
    EXPECT_EQ(open->Scalar(std::string("SELECT COUNT(*) FROM (") + kExpiryQuery + ")"), "0");
  }

  // The first logon after the life time: in, with the warning, and the grace period starts.
  *now_ = Day(10, 13);
  {
    // Day(10, 13) is 2030-01-20 13:00, one hour past the expiry date. The logon itself succeeds,
    // so queries can run on this connection while the warning is still available through
    // failure().
    auto warned = Logon("graceful");
    ASSERT_EQ(warned->status(), OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(warned->failure().code, 28002);
    EXPECT_EQ(warned->failure().text, "ORA-28002: the password will expire within 5 days");
    EXPECT_EQ(warned->Scalar(kExpiryQuery), "5");
    EXPECT_EQ(warned->Scalar("SELECT ACCOUNT_STATUS FROM USER_USERS"), "EXPIRED(GRACE)");
  }
  EXPECT_EQ(Status("GRACEFUL"), "EXPIRED(GRACE)");
  // The grace period runs from the warned logon and not from the old expiry date: 2030-01-20 13:00
  // plus 5 days. Starting from the old date would give 12:00.
  EXPECT_EQ(ExpiryDate("GRACEFUL"), "2030-01-25 13:00");

  *now_ = Day(12, 13);
  {
    // Two days into the grace period, three of its five days remain. A second logon must not start
    // the period again, or the warning would say 5.
    auto later = Logon("graceful");
    ASSERT_EQ(later->status(), OCI_SUCCESS_WITH_INFO);
    EXPECT_EQ(later->failure().text, "ORA-28002: the password will expire within 3 days");
    EXPECT_EQ(later->Scalar(kExpiryQuery), "3");
  }

  // After the grace period: refused until the password is changed, which opens the account again.
  *now_ = Day(15, 14);
  // Day(15, 14) is 2030-01-25 14:00, an hour after the grace period ended. The connection is kept
  // in a variable because the password change below needs its service context even though the
  // logon was refused.
  auto refused = Logon("graceful");
  ASSERT_EQ(refused->failure().code, 28001);
  EXPECT_EQ(Status("GRACEFUL"), "EXPIRED");
  // With OCI_AUTH the change also completes the logon, so the next query runs on this same
  // connection without another Connect.
  ASSERT_EQ(ChangePassword(*refused, "graceful", "Pw-graceful", "Renewed-1", OCI_AUTH), OCI_SUCCESS)
      << refused->failure().text;
  EXPECT_EQ(refused->Scalar("SELECT USER FROM DUAL"), "GRACEFUL");
  EXPECT_EQ(Status("GRACEFUL"), "OPEN");
  // The new password gets a full life time from the moment of the change: 2030-01-25 14:00 plus 10
  // days.
  EXPECT_EQ(ExpiryDate("GRACEFUL"), "2030-02-04 14:00");
}

TEST_F(AccountStateTest, NoGraceTimeExpiresAtOnce) {
  // With no grace time, the first logon after the one day of life is refused with 28001. The 28002
  // warning and the EXPIRED(GRACE) state are skipped.
  System("CREATE PROFILE no_grace LIMIT PASSWORD_LIFE_TIME 1 PASSWORD_GRACE_TIME 0");
  CreateUser("graceless", "no_grace");
  *now_ = Day(1, 13);
  EXPECT_EQ(Logon("graceless")->failure().code, 28001);
  EXPECT_EQ(Status("GRACELESS"), "EXPIRED");
}

TEST_F(AccountStateTest, FailedLogonsLockForTheLockTime) {
  // PASSWORD_LOCK_TIME is in days, so 1/24 is one hour: an account locked at 12:00 can answer
  // differently at 13:00.
  System("CREATE PROFILE two_tries LIMIT FAILED_LOGIN_ATTEMPTS 2 PASSWORD_LOCK_TIME 1/24");
  CreateUser("fumbler", "two_tries");
  EXPECT_EQ(Connect("fumbler", "wrong")->failure().code, 1017);
  EXPECT_EQ(Status("FUMBLER"), "OPEN");
  // The second failure reaches the limit of 2 and locks the account, yet this attempt still
  // reports the wrong password. Only the next logon gets 28000, even with the right password.
  EXPECT_EQ(Connect("fumbler", "wrong")->failure().code, 1017);
  EXPECT_EQ(Status("FUMBLER"), "LOCKED(TIMED)");
  EXPECT_EQ(Logon("fumbler")->failure().code, 28000);
  // Expiring the password does not replace the lock. The two conditions are held side by side and
  // the status shows both.
  System("ALTER USER fumbler PASSWORD EXPIRE");
  EXPECT_EQ(Status("FUMBLER"), "EXPIRED & LOCKED(TIMED)");
  // The locked state answers first; once the hour is over the expired password does.
  EXPECT_EQ(Logon("fumbler")->failure().code, 28000);
  *now_ = Day(0, 13);
  // Exactly one hour after the lock counts as over. The right password then meets the other
  // condition, and the status loses its LOCKED(TIMED) part.
  EXPECT_EQ(Logon("fumbler")->failure().code, 28001);
  EXPECT_EQ(Status("FUMBLER"), "EXPIRED");
}

// A new database's DEFAULT profile has the 11g server's limits.
TEST_F(AccountStateTest, DefaultProfileHasTheServersLimits) {
  // The limits are compared as text because the view's LIMIT column holds words such as UNLIMITED
  // and NULL as well as numbers.
  const std::pair<const char*, const char*> limits[] = {
      {"FAILED_LOGIN_ATTEMPTS", "10"},      {"PASSWORD_LIFE_TIME", "180"},        {"PASSWORD_GRACE_TIME", "7"},
      {"PASSWORD_LOCK_TIME", "1"},          {"PASSWORD_REUSE_TIME", "UNLIMITED"}, {"PASSWORD_REUSE_MAX", "UNLIMITED"},
      {"PASSWORD_VERIFY_FUNCTION", "NULL"}, {"SESSIONS_PER_USER", "UNLIMITED"},
  };
  for (const auto& [resource, limit] : limits)
    EXPECT_EQ(system_->Scalar(std::string("SELECT LIMIT FROM DBA_PROFILES WHERE PROFILE = 'DEFAULT' AND "
                                          "RESOURCE_NAME = '") +
                              resource + "'"),
              limit)
        << resource;
}

// Under DEFAULT the tenth wrong password in a row locks the account for a day; the password
// lives 180 days and then has 7 days of grace.
TEST_F(AccountStateTest, DefaultProfileLocksAfterTenFailuresAndExpiresAfterHalfAYear) {
  CreateUser("ordinary", "DEFAULT");
  // Nine failures stay one short of the limit of 10, so the account must still be open before the
  // tenth.
  for (int attempt = 1; attempt <= 9; ++attempt)
    EXPECT_EQ(Connect("ordinary", "wrong")->failure().code, 1017) << attempt;
  EXPECT_EQ(Status("ORDINARY"), "OPEN");
  EXPECT_EQ(Connect("ordinary", "wrong")->failure().code, 1017);
  EXPECT_EQ(Status("ORDINARY"), "LOCKED(TIMED)");
  EXPECT_EQ(Logon("ordinary")->failure().code, 28000);
  *now_ = Day(0, 23);
  // Eleven hours into the one-day lock the right password is still refused; at exactly 24 hours it
  // is accepted and the status returns to OPEN.
  EXPECT_EQ(Logon("ordinary")->failure().code, 28000);
  *now_ = Day(1, 12);
  EXPECT_EQ(Logon("ordinary")->status(), OCI_SUCCESS);
  EXPECT_EQ(Status("ORDINARY"), "OPEN");

  // 180 days from 2030-01-10 12:00. Neither the lock nor the logon on day 1 moved the date,
  // because it follows the password and not the use of the account.
  EXPECT_EQ(ExpiryDate("ORDINARY"), "2030-07-09 12:00");
  *now_ = Day(180, 13);
  auto warned = Logon("ordinary");
  EXPECT_EQ(warned->status(), OCI_SUCCESS_WITH_INFO);
  // This logon comes one hour past the expiry date and starts the grace period, which ends on
  // 2030-07-16 13:00. Day(188, 13) below is a full day later.
  EXPECT_EQ(warned->Scalar(kExpiryQuery), "7");
  *now_ = Day(188, 13);
  EXPECT_EQ(Logon("ordinary")->failure().code, 28001);
}

// Wrong passwords never lock a SYSDBA logon: they are not counted, and SYS's account locked or
// expired still connects AS SYSDBA, so no one can lock the administrator out.
TEST_F(AccountStateTest, SysdbaLogonsAreNeverLocked) {
  // Twelve failures are two more than the ten that lock an account under the DEFAULT profile.
  for (int attempt = 0; attempt < 12; ++attempt)
    EXPECT_EQ(OciConnection(env_, "ACCOUNTS", "sys", "wrong", OCI_SYSDBA).failure().code, 1017) << attempt;
  EXPECT_EQ(Status("SYS"), "OPEN");
  OciConnection first(env_, "ACCOUNTS", "sys", kSysPassword, OCI_SYSDBA);
  ASSERT_EQ(first.status(), OCI_SUCCESS) << first.failure().text;

  System("ALTER USER sys ACCOUNT LOCK");
  System("ALTER USER sys PASSWORD EXPIRE");
  EXPECT_EQ(Status("SYS"), "EXPIRED & LOCKED");
  OciConnection locked(env_, "ACCOUNTS", "sys", kSysPassword, OCI_SYSDBA);
  EXPECT_EQ(locked.status(), OCI_SUCCESS) << locked.failure().text;
  EXPECT_EQ(locked.Scalar("SELECT USER FROM DUAL"), "SYS");
  // SYS is shared with the other tests, so both conditions are undone. Unlocking removes only the
  // LOCKED part; setting a password, here the same one, removes EXPIRED.
  System("ALTER USER sys ACCOUNT UNLOCK");
  System(std::string("ALTER USER sys IDENTIFIED BY \"") + kSysPassword + "\"");
  EXPECT_EQ(Status("SYS"), "OPEN");
}

TEST_F(AccountStateTest, SuccessfulLogonClearsTheFailedLogons) {
  System("CREATE PROFILE two_more LIMIT FAILED_LOGIN_ATTEMPTS 2 PASSWORD_LOCK_TIME 1/24");
  CreateUser("mender", "two_more");
  EXPECT_EQ(Connect("mender", "wrong")->failure().code, 1017);
  // This logon resets the count from 1 to 0. Without the reset, the next wrong password would be
  // the second and lock the account.
  EXPECT_EQ(Logon("mender")->status(), OCI_SUCCESS);
  // The count starts again after the good logon: one more wrong password does not lock.
  EXPECT_EQ(Connect("mender", "wrong")->failure().code, 1017);
  EXPECT_EQ(Status("MENDER"), "OPEN");
  EXPECT_EQ(Logon("mender")->status(), OCI_SUCCESS);
}

TEST_F(AccountStateTest, ManualLockAndItsCombinations) {
  System("CREATE PROFILE brief LIMIT PASSWORD_LIFE_TIME 2 PASSWORD_GRACE_TIME 3");
  CreateUser("locked_out", "brief");
  System("ALTER USER locked_out ACCOUNT LOCK");
  // A lock set by statement shows as LOCKED without TIMED, unlike the lock that failed logons
  // cause.
  EXPECT_EQ(Status("LOCKED_OUT"), "LOCKED");
  EXPECT_EQ(Logon("locked_out")->failure().code, 28000);
  System("ALTER USER locked_out ACCOUNT UNLOCK");
  *now_ = Day(2, 13);
  // An hour past the two-day life time, this logon is what puts the account into its grace period.
  // The combined status below depends on it happening before the second lock.
  EXPECT_EQ(Logon("locked_out")->status(), OCI_SUCCESS_WITH_INFO);
  System("ALTER USER locked_out ACCOUNT LOCK");
  EXPECT_EQ(Status("LOCKED_OUT"), "EXPIRED(GRACE) & LOCKED");
  EXPECT_EQ(Logon("locked_out")->failure().code, 28000);
}

TEST_F(AccountStateTest, ProfileStatementsAndDbaProfiles) {
  System("CREATE PROFILE keeper LIMIT PASSWORD_LIFE_TIME 30 FAILED_LOGIN_ATTEMPTS 5");
  EXPECT_EQ(system_->Scalar("SELECT LIMIT FROM DBA_PROFILES WHERE PROFILE = 'KEEPER' AND RESOURCE_NAME = "
                            "'PASSWORD_LIFE_TIME'"),
            "30");
  // A limit left out of CREATE PROFILE is shown as the word DEFAULT, not as the value 7 that the
  // DEFAULT profile holds.
  EXPECT_EQ(system_->Scalar("SELECT LIMIT FROM DBA_PROFILES WHERE PROFILE = 'KEEPER' AND RESOURCE_NAME = "
                            "'PASSWORD_GRACE_TIME'"),
            "DEFAULT");
  // All seven password limits have a row, although the statement named only two.
  EXPECT_EQ(system_->Scalar("SELECT COUNT(*) FROM DBA_PROFILES WHERE PROFILE = 'KEEPER' AND RESOURCE_TYPE = "
                            "'PASSWORD'"),
            "7");
  CreateUser("kept", "keeper");
  EXPECT_EQ(system_->Scalar("SELECT PROFILE FROM DBA_USERS WHERE USERNAME = 'KEPT'"), "KEEPER");
  EXPECT_EQ(ExpiryDate("KEPT"), "2030-02-09 12:00");
  // A changed life time moves the expiry date of the profile's users.
  System("ALTER PROFILE keeper LIMIT PASSWORD_LIFE_TIME 2");
  // The expiry date is worked out from the profile's current limit: creation on 2030-01-10 plus 2
  // days, where it was plus 30 before.
  EXPECT_EQ(ExpiryDate("KEPT"), "2030-01-12 12:00");
  System("ALTER PROFILE keeper LIMIT PASSWORD_LIFE_TIME UNLIMITED");
  EXPECT_EQ(ExpiryDate("KEPT"), "");

  // These need KEEPER to exist with KEPT assigned to it: that is why creating it again gives 2379
  // and dropping it without CASCADE gives 2382. They therefore run before the drop below.
  const std::pair<const char*, sb4> errors[] = {
      {"CREATE PROFILE keeper LIMIT PASSWORD_LIFE_TIME 1", 2379},
      {"ALTER PROFILE nobody LIMIT PASSWORD_LIFE_TIME 1", 2380},
      {"ALTER USER kept PROFILE nobody", 2380},
      {"CREATE PROFILE odd LIMIT SPEED 3", 2376},
      {"DROP PROFILE keeper", 2382},
      {"DROP PROFILE DEFAULT", 2381},
  };
  for (const auto& [text, code] : errors) EXPECT_EQ(SystemError(text), code) << text;
  System("DROP PROFILE keeper CASCADE");
  // CASCADE moves the profile's users to DEFAULT instead of refusing the drop.
  EXPECT_EQ(system_->Scalar("SELECT PROFILE FROM DBA_USERS WHERE USERNAME = 'KEPT'"), "DEFAULT");
  EXPECT_EQ(system_->Scalar("SELECT COUNT(*) FROM DBA_PROFILES WHERE PROFILE = 'KEEPER'"), "0");

  auto kept = Logon("kept");
  EXPECT_EQ(kept->Exec("CREATE PROFILE mine LIMIT PASSWORD_LIFE_TIME 1"), OCI_ERROR);
  EXPECT_EQ(kept->failure().code, 1031);
}

// DBA_ and V$ views need SELECT ANY DICTIONARY; the ALL_ and USER_ views and what the programs
// read at connect stay open to every user.
TEST_F(AccountStateTest, DictionaryViewsNeedTheDictionaryPrivilege) {
  CreateUser("plain", "DEFAULT");
  CreateUser("cataloguer", "DEFAULT");
  // Granted before cataloguer logs on, so that its session starts with the role.
  System("GRANT SELECT_CATALOG_ROLE TO cataloguer");
  auto plain = Logon("plain");
  auto cataloguer = Logon("cataloguer");
  // The same rule has to hold however a view is named: with or without the SYS prefix, in either
  // case, and through V$ or V_$.
  const char* closed[] = {"SELECT COUNT(*) FROM DBA_USERS",        "SELECT COUNT(*) FROM SYS.DBA_USERS",
                          "SELECT COUNT(*) FROM sys.dba_objects",  "SELECT COUNT(*) FROM V$VERSION",
                          "SELECT COUNT(*) FROM SYS.V_$PARAMETER", "SELECT COUNT(*) FROM sys.v_$session",
                          "SELECT COUNT(*) FROM DBA_PROFILES"};
  for (const char* query : closed) {
    EXPECT_EQ(plain->Exec(query), OCI_ERROR) << query;
    // The refusal is the error for a table that does not exist, not 1031, so it does not tell the
    // user that the view is there.
    EXPECT_EQ(plain->failure().code, 942) << query;
    EXPECT_EQ(cataloguer->Exec(query), OCI_SUCCESS) << query << ": " << cataloguer->failure().text;
  }
  const char* open[] = {
      "SELECT USER FROM DUAL",
      kExpiryQuery,
      "select Dbms_transaction.LOCAL_TRANSACTION_ID  from dual",
      "select to_char(trunc(sysdate-max(last_analyzed))) from all_tables where owner = 'SYS' and table_name like '%$'",
      "select value from nls_session_parameters where parameter = 'NLS_LENGTH_SEMANTICS'",
      "SELECT Count(*) CNT FROM SESSION_PRIVS WHERE PRIVILEGE = 'SELECT ANY TABLE'",
      "SELECT COUNT(*) FROM ALL_OBJECTS",
      "SELECT COUNT(*) FROM USER_TABLES",
      "SELECT COUNT(*) FROM sys.all_tab_columns",
      "SELECT COUNT(*) FROM PLAN_TABLE",
  };
  for (const char* query : open) EXPECT_EQ(plain->Exec(query), OCI_SUCCESS) << query << ": " << plain->failure().text;
}

// Object grants: the owner grants (others need GRANT ANY OBJECT PRIVILEGE), and the grantee then
// sees the object in the ALL_ views.
TEST_F(AccountStateTest, ObjectGrantsComeFromTheOwner) {
  CreateUser("reader", "DEFAULT");
  CreateUser("bystander", "DEFAULT");
  System("CREATE TABLE system.shared_notes (n NUMBER)");
  auto reader = Logon("reader");
  // The names are in upper case because the dictionary stores unquoted identifiers that way.
  const char* visible = "SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = 'SYSTEM' AND TABLE_NAME = 'SHARED_NOTES'";
  EXPECT_EQ(reader->Scalar(visible), "0");
  auto bystander = Logon("bystander");
  EXPECT_EQ(bystander->Exec("GRANT SELECT ON system.shared_notes TO bystander"), OCI_ERROR);
  EXPECT_EQ(bystander->failure().code, 1031);
  // One error for each part of a grant that can be unknown: the object, the grantee and the
  // privilege.
  const std::pair<const char*, sb4> errors[] = {
      {"GRANT SELECT ON no_such_table TO reader", 942},
      {"GRANT SELECT ON shared_notes TO nobody_at_all", 1917},
      {"GRANT FLY ON shared_notes TO reader", 990},
  };
  for (const auto& [text, code] : errors) EXPECT_EQ(SystemError(text), code) << text;
  System("GRANT SELECT, INSERT ON shared_notes TO reader WITH GRANT OPTION");
  // The reader's session was opened before the grant and sees the table without a new logon.
  EXPECT_EQ(reader->Scalar(visible), "1");
  // Each privilege has its own row, so SELECT and INSERT give 2.
  EXPECT_EQ(reader->Scalar("SELECT COUNT(*) FROM ALL_TAB_PRIVS_RECD WHERE TABLE_NAME = 'SHARED_NOTES' AND "
                           "GRANTABLE = 'YES' AND GRANTOR = 'SYSTEM'"),
            "2");
  System("DROP TABLE shared_notes");
}

}  // namespace
