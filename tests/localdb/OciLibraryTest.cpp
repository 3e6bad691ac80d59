// The shared library as a client loads it: dlopen by absolute path, every function by name.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>

#include "ociapi/OciApi.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/support/TestEnvironment.h"

namespace {

// The library's functions, resolved as the data-access layer resolves them.
struct Library {
// Declares one pointer per listed function, typed from the header's declaration. The :: is needed
// because the member has the same name as the function.
#define OCI_POINTER(name) decltype(&::name) name = nullptr;
  OCI_API_FUNCTIONS(OCI_POINTER)
#undef OCI_POINTER
  void* handle = nullptr;
};

class OciLibraryTest : public ::testing::Test {
protected:
  void SetUp() override {
    const std::string path = testsupport::ProgramPath(QStringLiteral("liblocaldboci.so")).toStdString();
    // RTLD_NOW makes unresolved symbols fail here instead of at a later call; RTLD_LOCAL keeps the
    // library's symbols from serving other lookups in the process.
    lib_.handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib_.handle, nullptr) << dlerror();
// The assertion leaves SetUp at the first function the library does not export and prints its
// name.
#define OCI_RESOLVE(name)                                                       \
  lib_.name = reinterpret_cast<decltype(lib_.name)>(dlsym(lib_.handle, #name)); \
  ASSERT_NE(lib_.name, nullptr) << #name;
    OCI_API_FUNCTIONS(OCI_RESOLVE)
#undef OCI_RESOLVE
    localdbtest::EnsureDatabase("LIBTEST");
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the handle may still be null.
    if (lib_.handle) dlclose(lib_.handle);
  }

  // Connects and returns the error code (0 on success); the banner when connected.
  int Connect(const std::string& connect, const std::string& user, const std::string& password,
              std::string* banner = nullptr) {
    // Each call builds and frees its own environment, so one attempt leaves no handles for the
    // next. All calls go through lib_, which keeps the loaded library under test.
    OCIEnv* env = nullptr;
    EXPECT_EQ(lib_.OCIEnvNlsCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr,
                                   OCI_AL32UTF8_CHARSET_ID, OCI_AL32UTF8_CHARSET_ID),
              OCI_SUCCESS);
    OCIError* err = nullptr;
    OCIServer* server = nullptr;
    OCISvcCtx* svc = nullptr;
    OCISession* session = nullptr;
    lib_.OCIHandleAlloc(env, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
    lib_.OCIHandleAlloc(env, reinterpret_cast<void**>(&server), OCI_HTYPE_SERVER, 0, nullptr);
    lib_.OCIHandleAlloc(env, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
    lib_.OCIHandleAlloc(env, reinterpret_cast<void**>(&session), OCI_HTYPE_SESSION, 0, nullptr);
    sword status = lib_.OCIServerAttach(server, err, reinterpret_cast<const OraText*>(connect.data()),
                                        static_cast<sb4>(connect.size()), OCI_DEFAULT);
    // A failed attach skips the logon, and its status falls through to the error lookup below.
    if (status == OCI_SUCCESS) {
      lib_.OCIAttrSet(svc, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, err);
      lib_.OCIAttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>(user.data()), static_cast<ub4>(user.size()),
                      OCI_ATTR_USERNAME, err);
      lib_.OCIAttrSet(session, OCI_HTYPE_SESSION, const_cast<char*>(password.data()), static_cast<ub4>(password.size()),
                      OCI_ATTR_PASSWORD, err);
      lib_.OCIAttrSet(svc, OCI_HTYPE_SVCCTX, session, 0, OCI_ATTR_SESSION, err);
      status = lib_.OCISessionBegin(svc, err, session, OCI_CRED_RDBMS, OCI_DEFAULT);
    }
    sb4 code = 0;
    if (status != OCI_SUCCESS) {
      OraText text[512];
      // Fetches the numeric code that the tests compare, such as 1017 for a refused logon.
      lib_.OCIErrorGet(err, 1, nullptr, &code, text, sizeof text, OCI_HTYPE_ERROR);
    } else {
      OraText text[256];
      // Read before the session ends, since the version is asked for through the service context.
      lib_.OCIServerVersion(svc, err, text, sizeof text, OCI_HTYPE_SVCCTX);
      if (banner) *banner = reinterpret_cast<char*>(text);
      lib_.OCISessionEnd(svc, err, session, OCI_DEFAULT);
    }
    lib_.OCIServerDetach(server, err, OCI_DEFAULT);
    // The environment comes last because the other handles were allocated from it.
    for (auto [handle, type] : {std::pair<void*, ub4>{session, OCI_HTYPE_SESSION},
                                {svc, OCI_HTYPE_SVCCTX},
                                {server, OCI_HTYPE_SERVER},
                                {err, OCI_HTYPE_ERROR},
                                {env, OCI_HTYPE_ENV}})
      EXPECT_EQ(lib_.OCIHandleFree(handle, type), OCI_SUCCESS);
    return code;
  }

  Library lib_;
};

TEST_F(OciLibraryTest, ReportsItsVersionAndServesUtf8ClientsOnly) {
  sword major = 0, minor = 0;
  lib_.OCIClientVersion(&major, &minor, nullptr, nullptr, nullptr);
  // Packs the version into one number: major 11 and minor 1 give 11 * 10 + 1 = 111.
  EXPECT_EQ(major * 10 + minor, 111);
  OCIEnv* env = nullptr;
  // Any result but OCI_ERROR fails the test; a refused create leaves no environment to free here.
  EXPECT_EQ(lib_.OCIEnvNlsCreate(&env, OCI_THREADED, nullptr, nullptr, nullptr, nullptr, 0, nullptr, 31, 31), OCI_ERROR)
      << "only UTF-8 clients are served";
}

TEST_F(OciLibraryTest, ConnectsAndRefusesLikeAServer) {
  std::string banner;
  // The lower-case database and user names must be accepted for a database created as LIBTEST.
  EXPECT_EQ(Connect("libtest", "system", localdbtest::kSystemPassword, &banner), 0);
  EXPECT_EQ(banner, "localdb Release 11.1.0.6.0 - Production");
  // Error 1017 rather than 12154 shows that the name was resolved and only the logon was refused.
  EXPECT_EQ(Connect("LIBTEST", "SYSTEM", "not-it"), 1017);
  EXPECT_EQ(Connect("nowhere", "system", localdbtest::kSystemPassword), 12154);
  // An empty connect string stands for the default database, so its error differs from that of an
  // unknown name.
  EXPECT_EQ(Connect("", "system", localdbtest::kSystemPassword), 1034) << "no default database was created";
  // A full descriptor must reach the same database through its SID.
  EXPECT_EQ(Connect("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=localhost)(PORT=1521))(CONNECT_DATA=(SID=LIBTEST)))",
                    "system", localdbtest::kSystemPassword),
            0);
}

}  // namespace
