/*
 * Gives account tests a database named ACCOUNTS, reached through OCI, whose sessions take their
 * time from a clock the tests hold. SetUp first logs on to the engine directly to keep the
 * administrators' passwords from expiring, then creates the OCI environment with that clock and
 * opens the SYSTEM connection. The helpers run statements and dictionary queries over that
 * connection, apart from AsSys, which opens its own. The environment has to exist before a
 * connection is made and is freed after the SYSTEM connection is gone.
 */
#include "tests/localdb/AccountFixture.h"

#include <chrono>

#include "localdb/oci/EngineConfig.h"
#include "tests/localdb/HrSchema.h"

namespace localdbtest {

using namespace localdb;

// Counts days from 10 January 2030 through sys_days, so months and years carry over: Day(22, 0) is
// 1 February 2030. The hour is copied as given and doesn't carry into the next day.
DateTime Day(int day, int hour) {
  using namespace std::chrono;
  const year_month_day date{sys_days{year{2030} / January / 10} + days{day}};
  return DateTime{static_cast<int>(date.year()),
                  static_cast<int>(static_cast<unsigned>(date.month())),
                  static_cast<int>(static_cast<unsigned>(date.day())),
                  hour,
                  0,
                  0,
                  0};
}

namespace {

// The tests' clock runs years after the database was made, so the built-in accounts' passwords
// would be past the DEFAULT profile's life time: SYSTEM, which every test uses, and SYS get a
// profile whose passwords do not expire; the accounts a test makes meet the limits it names.
void KeepAdministratorsOpen(const ConnectTarget& target) {
  auto system = localdb::Logon(target, "SYSTEM", kSystemPassword, ConnectMode::Normal, CompilerOptions());
  Session::Call call(*system);
  // Runs the change only once per database: afterwards SYSTEM no longer has the DEFAULT profile,
  // and a second CREATE PROFILE of the same name would fail.
  if (RowsOf(*system, "SELECT profile FROM dba_users WHERE username = 'SYSTEM'") == "DEFAULT") {
    system->Execute("CREATE PROFILE fixture_admin LIMIT PASSWORD_LIFE_TIME UNLIMITED");
    system->Execute("ALTER USER system PROFILE fixture_admin");
    system->Execute("ALTER USER sys PROFILE fixture_admin");
  }
  system->End();
}

}  // namespace

void AccountFixture::SetUp() {
  KeepAdministratorsOpen(EnsureDatabase("ACCOUNTS"));
  now_ = std::make_shared<DateTime>(Day(0));
  oci::EngineConfig config;
  config.sessionOptions = CompilerOptions();
  // The lambda shares ownership of the time and reads it at each call, so assigning to *now_ moves
  // the clock of sessions that are already open.
  config.sessionOptions.clock = [now = now_] { return *now; };
  env_ = oci::CreateEnvironment(config);
  system_ = Connect("system", kSystemPassword);
  ASSERT_EQ(system_->status(), OCI_SUCCESS) << system_->failure().text;
}

void AccountFixture::TearDown() {
  // The connection was made from env_, so it has to go before the environment is freed.
  system_.reset();
  OCIHandleFree(env_, OCI_HTYPE_ENV);
}

// A failed logon shows in the returned connection's status() and failure(), which the caller has
// to check, as SetUp does.
std::unique_ptr<OciConnection> AccountFixture::Connect(const std::string& user, const std::string& password) {
  return std::make_unique<OciConnection>(env_, "ACCOUNTS", user, password);
}

// A failure is recorded with its text but doesn't stop the test, so later steps still run.
void AccountFixture::System(const std::string& text) {
  EXPECT_EQ(system_->Exec(text), OCI_SUCCESS) << text << ": " << system_->failure().text;
}

void AccountFixture::AsSys(const std::string& text) {
  OciConnection sys(env_, "ACCOUNTS", "sys", kSysPassword, OCI_SYSDBA);
  EXPECT_EQ(sys.Exec(text), OCI_SUCCESS) << text << ": " << sys.failure().text;
}

// For statements that are expected to fail: returns the error code, or 0 on success, and records
// no test failure itself.
sb4 AccountFixture::SystemError(const std::string& text) {
  return system_->Exec(text) == OCI_SUCCESS ? 0 : system_->failure().code;
}

// The name is compared as it stands, and Oracle stores unquoted names in upper case, so a user
// created as ann is found as "ANN".
std::string AccountFixture::Status(const std::string& user) {
  return system_->Scalar("SELECT ACCOUNT_STATUS FROM DBA_USERS WHERE USERNAME = '" + user + "'");
}

std::string AccountFixture::ExpiryDate(const std::string& user) {
  return system_->Scalar("SELECT TO_CHAR(EXPIRY_DATE, 'YYYY-MM-DD HH24:MI') FROM DBA_USERS WHERE USERNAME = '" + user +
                         "'");
}

// The password is "Pw-" plus the name exactly as passed: ann gets Pw-ann. The double quotes are
// needed for the hyphen.
void AccountFixture::CreateUser(const std::string& user, const std::string& profile) {
  System("CREATE USER " + user + " IDENTIFIED BY \"Pw-" + user + "\" PROFILE " + profile);
  System("GRANT CONNECT TO " + user);
}

// Lengths are passed along with the texts, so no terminating null is needed. The OCI status is
// returned unchecked for the test to judge.
sword AccountFixture::ChangePassword(const OciConnection& connection, const std::string& user,
                                     const std::string& oldPassword, const std::string& newPassword, ub4 mode) {
  auto text = [](const std::string& s) { return reinterpret_cast<const OraText*>(s.data()); };
  return OCIPasswordChange(connection.svc(), connection.err(), text(user), static_cast<ub4>(user.size()),
                           text(oldPassword), static_cast<ub4>(oldPassword.size()), text(newPassword),
                           static_cast<ub4>(newPassword.size()), mode);
}

}  // namespace localdbtest
