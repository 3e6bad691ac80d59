#pragma once
// Accounts and profiles driven through the OCI functions, with a clock the test moves instead of
// waiting. SYSTEM's connection is open for the whole test.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "localdb/values/DateTime.h"
#include "tests/localdb/OciHelpers.h"

namespace localdbtest {

// Day 0 12:00 is 2030-01-10 12:00.
localdb::DateTime Day(int day, int hour = 12);

class AccountFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<OciConnection> Connect(const std::string& user, const std::string& password);
  // Runs text as SYSTEM; the test fails when it does.
  void System(const std::string& text);
  // Runs text as SYS AS SYSDBA (only SYS makes objects in its own schema); the test fails when it does.
  void AsSys(const std::string& text);
  // The code a statement of SYSTEM fails with (0 when it succeeds).
  sb4 SystemError(const std::string& text);
  std::string Status(const std::string& user);
  std::string ExpiryDate(const std::string& user);
  // Creates user with profile (a fresh name per test keeps the shared database's tests apart).
  void CreateUser(const std::string& user, const std::string& profile);
  std::unique_ptr<OciConnection> Logon(const std::string& user) { return Connect(user, "Pw-" + user); }
  // OCIPasswordChange on connection's service context (OCI_AUTH: after its logon was refused).
  static sword ChangePassword(const OciConnection& connection, const std::string& user, const std::string& oldPassword,
                              const std::string& newPassword, ub4 mode);

  std::shared_ptr<localdb::DateTime> now_;
  OCIEnv* env_ = nullptr;
  std::unique_ptr<OciConnection> system_;
};

}  // namespace localdbtest
