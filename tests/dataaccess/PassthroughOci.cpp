// TEST DOUBLE client library: the built-in server's OCI functions, with sessions whose statements
// other than session commands go to SQLite unchanged (tests/localdb's passthrough compiler). It lets
// the data-access tests run queries, DML, binds, array fetch, LONG pieces and LOBs through the
// layer before the server translates Oracle SQL. The layer loads it by absolute path like any
// client library; nothing here is linked into the layer or its tests.
#include "localdb/oci/EngineConfig.h"
#include "tests/localdb/PassthroughCompiler.h"

extern "C" sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4, void*, void* (*)(void*, size_t),
                                 void* (*)(void*, void*, size_t), void (*)(void*, void*), size_t, void**,
                                 ub2 charset, ub2 ncharset) {
  if (!envhpp) return OCI_INVALID_HANDLE;
  *envhpp = nullptr;
  auto utf8 = [](ub2 id) { return id == 0 || id == OCI_AL32UTF8_CHARSET_ID; };
  if (!utf8(charset) || !utf8(ncharset)) return OCI_ERROR;
  localdb::oci::EngineConfig config;
  config.sessionOptions.makeCompiler = [] { return localdbtest::MakeTestCompiler(); };
  *envhpp = localdb::oci::CreateEnvironment(config);
  return OCI_SUCCESS;
}
