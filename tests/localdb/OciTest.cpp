// The OCI functions end to end, linked directly, with the test compiler behind the sessions.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "localdb/oci/EngineConfig.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/localdb/OciHelpers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Drives the OCI calls against one local database: connecting, changing passwords, versions,
// statement types, error reporting and select-list descriptions. The suite setup creates the users
// and the table once; SetUp then gives each test a new environment handle, on which the test opens
// its connections and prepares its statements. The tests share the database, so a user created in
// one stays there for the rest. Connections are locals of the test body and are destroyed before
// TearDown frees the environment they were opened on.
class OciTest : public ::testing::Test {
protected:
  // The accounts cover three logon outcomes: app can connect, app_locked is locked, and
  // app_expired must change its password first. They are created once for the suite because a
  // second CREATE USER for the same name would fail.
  static void SetUpTestSuite() {
    const ConnectTarget target = EnsureDatabase("OCITEST");
    RunAsSystem(target, "CREATE USER app IDENTIFIED BY \"App-pw1\"");
    RunAsSystem(target, "GRANT CONNECT, RESOURCE TO app");
    RunAsSystem(target, "CREATE USER app_locked IDENTIFIED BY Pw1 ACCOUNT LOCK");
    RunAsSystem(target, "CREATE USER app_expired IDENTIFIED BY \"Old-pw1\" PASSWORD EXPIRE");
    RunAsSystem(target, "GRANT CONNECT TO app_locked, app_expired");
    RunAsSystem(target,
                "CREATE TABLE typed(id INTEGER, n NUMBER(8,2), f NUMBER, s VARCHAR2(20) NOT NULL, c CHAR(5), d DATE, "
                "r RAW(8), cl CLOB, bl BLOB, lg LONG)");
  }

  void SetUp() override {
    oci::EngineConfig config;
    config.sessionOptions = TestSessionOptions();
    env_ = oci::CreateEnvironment(config);
  }
  void TearDown() override { OCIHandleFree(env_, OCI_HTYPE_ENV); }

  // Uses EXPECT because gtest's ASSERT macros need a function that returns void. A failed logon is
  // reported here with its message, and the caller still gets the connection object.
  std::unique_ptr<OciConnection> App() {
    auto connection = std::make_unique<OciConnection>(env_, "OCITEST", "app", "App-pw1");
    EXPECT_EQ(connection->status(), OCI_SUCCESS) << connection->failure().text;
    return connection;
  }

  OCIEnv* env_ = nullptr;
};

TEST_F(OciTest, ConnectErrors) {
  struct Case {
    const char* connect;
    const char* user;
    const char* password;
    ub4 mode;
    sb4 code;
  };
  // A code of 0 means the logon must succeed. The lower-case service name with a wrong password
  // expects 1017, not 12154, so the service has to be found whatever its case. The user app can
  // log on, but asking for OCI_SYSDBA gives 1031. The last row adds a second mode bit, which must
  // not disturb the SYSDBA logon.
  const Case cases[] = {
      {"OCITEST", "app", "App-pw1", OCI_DEFAULT, 0},
      {"ocitest", "APP", "wrong", OCI_DEFAULT, 1017},
      {"no_such_service", "app", "App-pw1", OCI_DEFAULT, 12154},
      {"OCITEST", "app_locked", "Pw1", OCI_DEFAULT, 28000},
      {"OCITEST", "app_expired", "Old-pw1", OCI_DEFAULT, 28001},
      {"OCITEST", "app", "App-pw1", OCI_SYSDBA, 1031},
      {"OCITEST", "sys", kSysPassword, OCI_SYSDBA | OCI_STMT_CACHE, 0},
  };
  for (const Case& c : cases) {
    OciConnection connection(env_, c.connect, c.user, c.password, c.mode);
    EXPECT_EQ(connection.status() == OCI_SUCCESS ? 0 : connection.failure().code, c.code) << c.user;
    if (c.code) {
      char expected[16];
      // %05d pads the code to five digits, so 1017 gives "ORA-01017: ", 11 characters and the
      // terminator, which fits the 16 bytes.
      std::snprintf(expected, sizeof expected, "ORA-%05d: ", c.code);
      EXPECT_EQ(connection.failure().text.rfind(expected, 0), 0u) << connection.failure().text;
    }
  }
}

TEST_F(OciTest, PasswordChangeAfterExpiryBeginsTheSession) {
  RunAsSystem(EnsureDatabase("OCITEST"), "CREATE USER renewer IDENTIFIED BY \"Old-pw1\" PASSWORD EXPIRE");
  RunAsSystem(EnsureDatabase("OCITEST"), "GRANT CONNECT TO renewer");
  OciConnection connection(env_, "OCITEST", "renewer", "Old-pw1");
  ASSERT_EQ(connection.failure().code, 28001);
  const std::string user = "renewer", wrong = "nope", oldPw = "Old-pw1", newPw = "New-pw1";
  auto change = [&](const std::string& old) {
    return OCIPasswordChange(connection.svc(), connection.err(), reinterpret_cast<const OraText*>(user.data()),
                             static_cast<ub4>(user.size()), reinterpret_cast<const OraText*>(old.data()),
                             static_cast<ub4>(old.size()), reinterpret_cast<const OraText*>(newPw.data()),
                             static_cast<ub4>(newPw.size()), OCI_AUTH);
  };
  // The wrong old password goes first: it must leave the handles of the failed logon usable, or
  // the successful change after it could not start the session. OCI_AUTH in the lambda asks the
  // call to authenticate the user and begin the session too, so the query that follows needs no
  // separate logon.
  EXPECT_EQ(change(wrong), OCI_ERROR);
  EXPECT_EQ(connection.failure().code, 1017);
  ASSERT_EQ(change(oldPw), OCI_SUCCESS) << connection.failure().text;
  EXPECT_EQ(connection.Scalar("SELECT 'in'"), "in");
  OCISessionEnd(connection.svc(), connection.err(), connection.user(), OCI_DEFAULT);
  OciConnection again(env_, "OCITEST", "renewer", "New-pw1");
  EXPECT_EQ(again.status(), OCI_SUCCESS);
  // On a connected session a wrong old password is ORA-28008.
  const std::string bad = "bad";
  EXPECT_EQ(
      OCIPasswordChange(again.svc(), again.err(), reinterpret_cast<const OraText*>(user.data()),
                        static_cast<ub4>(user.size()), reinterpret_cast<const OraText*>(bad.data()), 3,
                        reinterpret_cast<const OraText*>(oldPw.data()), static_cast<ub4>(oldPw.size()), OCI_DEFAULT),
      OCI_ERROR);
  EXPECT_EQ(again.failure().code, 28008);
}

TEST_F(OciTest, VersionsAndStatementTypes) {
  auto app = App();
  OraText banner[128];
  ASSERT_EQ(OCIServerVersion(app->svc(), app->err(), banner, sizeof banner, OCI_HTYPE_SVCCTX), OCI_SUCCESS);
  EXPECT_STREQ(reinterpret_cast<char*>(banner), "localdb Release 11.1.0.6.0 - Production");
  sword major = 0, minor = 0, update = 0, patch = 0, port = 0;
  OCIClientVersion(&major, &minor, &update, &patch, &port);
  // Release 11.1.0 folds into one number: 11 * 100 + 1 * 10 + 0 = 1110.
  EXPECT_EQ(major * 100 + minor * 10 + update, 1110);
  const std::pair<const char*, ub2> types[] = {
      {"  -- c\nwith x as (select 1) select * from x", OCI_STMT_SELECT},
      {"begin null; end;", OCI_STMT_BEGIN},
      {"UPDATE typed SET id = 1", OCI_STMT_UPDATE},
      {"commit", OCI_STMT_UNKNOWN},
  };
  for (const auto& [text, expected] : types) {
    OciStatement stmt(*app, text);
    // The loop executes nothing itself, so the type must be known beforehand. 99 is none of the
    // expected values, so a call that leaves it untouched fails the comparison.
    ub2 type = 99;
    OCIAttrGet(stmt.get(), OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, app->err());
    EXPECT_EQ(type, expected) << text;
  }
}

TEST_F(OciTest, ErrorTextsCodesAndParseOffsets) {
  auto app = App();
  EXPECT_EQ(app->Exec("ALTER SESSION SET bogus = 1"), OCI_ERROR);
  EXPECT_EQ(app->failure().text, "ORA-02248: invalid option for ALTER SESSION");
  ub2 offset = 0;
  OCIAttrGet(app->err(), OCI_HTYPE_ERROR, &offset, nullptr, OCI_ATTR_PARSE_ERROR_OFFSET, app->err());
  // The offset counts from 0: "ALTER SESSION SET " takes 18 characters, so bogus starts at 18.
  EXPECT_EQ(offset, 18);
  EXPECT_EQ(app->Exec("commit;"), OCI_ERROR);
  EXPECT_EQ(app->failure().code, 911);
  // Parse-only and describe-only execute nothing.
  EXPECT_EQ(app->Exec("ALTER SESSION SET CURRENT_SCHEMA = nobody", OCI_PARSE_ONLY), OCI_SUCCESS);
  // The same text passed under OCI_PARSE_ONLY and fails here with 1435, which shows that the
  // unknown schema is noticed only on execution.
  EXPECT_EQ(app->Exec("ALTER SESSION SET CURRENT_SCHEMA = nobody"), OCI_ERROR);
  EXPECT_EQ(app->failure().code, 1435);
  OciStatement unbound(*app, "SELECT id FROM typed WHERE id = :id");
  EXPECT_EQ(OCIStmtExecute(app->svc(), unbound.get(), app->err(), 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(app->failure().code, 1008);
}

TEST_F(OciTest, DescribeTheSelectList) {
  auto app = App();
  OciStatement stmt(*app, "SELECT n, s, d, c, cl FROM typed");
  ASSERT_EQ(OCIStmtExecute(app->svc(), stmt.get(), app->err(), 0, 0, nullptr, nullptr, OCI_DESCRIBE_ONLY), OCI_SUCCESS);
  ub4 count = 0;
  OCIAttrGet(stmt.get(), OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, app->err());
  ASSERT_EQ(count, 5u);
  struct Expect {
    const char* name;
    ub2 type;
    ub2 size;
    sb2 precision;
    sb1 scale;
    ub1 nullable;
  };
  // NUMBER(8,2) reports its own precision and scale; the other types report precision 0 and scale
  // -127. Only s is declared NOT NULL, so only it has 0 in the last field.
  const Expect expected[] = {{"n", SQLT_NUM, 22, 8, 2, 1},
                             {"s", SQLT_CHR, 20, 0, -127, 0},
                             {"d", SQLT_DAT, 7, 0, -127, 1},
                             {"c", SQLT_AFC, 5, 0, -127, 1},
                             {"cl", SQLT_CLOB, 4000, 0, -127, 1}};
  for (ub4 i = 0; i < count; ++i) {
    void* param = nullptr;
    ASSERT_EQ(OCIParamGet(stmt.get(), OCI_HTYPE_STMT, app->err(), &param, i + 1), OCI_SUCCESS);
    // The starting values differ from all the expected ones (precision -1, nullable 9), so an
    // attribute that its call does not write shows up as a mismatch.
    OraText* name = nullptr;
    ub4 nameLength = 0;
    ub2 type = 0, size = 0;
    sb2 precision = -1;
    sb1 scale = 0;
    ub1 nullable = 9;
    OCIAttrGet(param, OCI_DTYPE_PARAM, &name, &nameLength, OCI_ATTR_NAME, app->err());
    OCIAttrGet(param, OCI_DTYPE_PARAM, &type, nullptr, OCI_ATTR_DATA_TYPE, app->err());
    OCIAttrGet(param, OCI_DTYPE_PARAM, &size, nullptr, OCI_ATTR_DATA_SIZE, app->err());
    OCIAttrGet(param, OCI_DTYPE_PARAM, &precision, nullptr, OCI_ATTR_PRECISION, app->err());
    OCIAttrGet(param, OCI_DTYPE_PARAM, &scale, nullptr, OCI_ATTR_SCALE, app->err());
    OCIAttrGet(param, OCI_DTYPE_PARAM, &nullable, nullptr, OCI_ATTR_IS_NULL, app->err());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name), nameLength), expected[i].name);
    EXPECT_EQ(type, expected[i].type) << expected[i].name;
    EXPECT_EQ(size, expected[i].size) << expected[i].name;
    EXPECT_EQ(precision, expected[i].precision) << expected[i].name;
    EXPECT_EQ(scale, expected[i].scale) << expected[i].name;
    EXPECT_EQ(nullable, expected[i].nullable) << expected[i].name;
    OCIDescriptorFree(param, OCI_DTYPE_PARAM);
  }
  void* beyond = nullptr;
  EXPECT_EQ(OCIParamGet(stmt.get(), OCI_HTYPE_STMT, app->err(), &beyond, 6), OCI_ERROR);
}

}  // namespace
