// Environment, handles, descriptors, errors and the client version.
#include <cstdlib>
#include <cstring>

#include "localdb/debug/DebugPackage.h"
#include "localdb/compiler/OracleCompiler.h"
#include "localdb/oci/Guard.h"

using namespace localdb;
using namespace localdb::oci;

namespace localdb::oci {

// Creates and frees the client's handles and descriptors, and carries errors from the engine to
// the client. A failure is stored on the error handle as code, text and offset, and the client
// reads it back with OCIErrorGet; without a valid error handle the details are dropped. Handles
// and descriptors allocated here belong to the client, whereas binds, defines and column
// parameters belong to their statement. The environment holds the configuration that server,
// session and service handles reach through their pointer to it, so it must outlive them.
void SetError(OCIError* err, const ServerError& error) {
  if (!As<OCIError>(err, OCI_HTYPE_ERROR)) return;
  err->code = error.Code();
  // Copying the text allocates and may itself fail while an out-of-memory error is being reported;
  // the code is stored first so that it survives.
  try {
    err->text = error.what();
  } catch (const std::bad_alloc&) {
    err->text.clear();  // the code alone, when not even the message fits
  }
  err->offset = static_cast<ub2>(ErrorOffset(error));
}

std::shared_ptr<Session> SharedSessionOf(OCISvcCtx* svc) {
  // The session handle may have been freed while the service context still names it.
  auto* user = svc ? As<OCISession>(svc->userSession, OCI_HTYPE_SESSION) : nullptr;
  // A null context, a freed session handle and a session not begun or already ended all give
  // ORA-01012.
  if (!user || !user->session) throw DbError(1012);
  return user->session;
}

// The reference does not keep the session alive; the session handle must go on holding it for as
// long as the caller uses it. Code that may drop or outlast that handle takes SharedSessionOf
// instead.
Session& SessionOf(OCISvcCtx* svc) { return *SharedSessionOf(svc); }

EngineConfig DefaultEngineConfig() {
  EngineConfig config;
  config.sessionOptions.makeCompiler = [] { return compiler::MakeDefaultCompiler(); };
  // LOCALDB_PLSQL_MEMORY_MB, when set to a positive number, is each session's PL/SQL memory limit.
  if (const char* limit = std::getenv("LOCALDB_PLSQL_MEMORY_MB")) {
    char* end = nullptr;
    const unsigned long long mebibytes = std::strtoull(limit, &end, 10);
    // The whole value must be a number, so "64x" and an empty string are ignored. The upper bound
    // keeps the shift by 20 within 64 bits: 512 becomes 536870912 bytes. strtoull turns "-1" into
    // a huge value, which the same bound rejects.
    if (end != limit && *end == '\0' && mebibytes > 0 && mebibytes < (1ull << 40))
      config.sessionOptions.plsqlMemoryLimit = static_cast<std::size_t>(mebibytes) << 20;
  }
  // The sessions of one environment can debug each other.
  debug::AddDebugPackages(config.sessionOptions, std::make_shared<debug::DebugDirectory>());
  return config;
}

// Ownership passes to the caller with the raw pointer.
OCIEnv* CreateEnvironment(EngineConfig config) { return std::make_unique<OCIEnv>(std::move(config)).release(); }

}  // namespace localdb::oci

extern "C" {

sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4, void*, void* (*)(void*, size_t), void* (*)(void*, void*, size_t),
                      void (*)(void*, void*), size_t, void**, ub2 charset, ub2 ncharset) {
  if (!envhpp) return OCI_INVALID_HANDLE;
  *envhpp = nullptr;
  // UTF-8 is the only client character set localdb speaks (0 means the default, which is UTF-8).
  auto utf8 = [](ub2 id) { return id == 0 || id == OCI_AL32UTF8_CHARSET_ID; };
  // No error handle exists this early, so the client sees only the status and a null environment.
  if (!utf8(charset) || !utf8(ncharset)) return OCI_ERROR;
  return Guarded(nullptr, [&]() -> sword {
    *envhpp = CreateEnvironment(DefaultEngineConfig());
    return OCI_SUCCESS;
  });
}

// The new handle belongs to the client, who gives it back through OCIHandleFree with the same
// type. The size and memory arguments for extra user data are ignored.
sword OCIHandleAlloc(const void* parenth, void** hndlpp, ub4 type, size_t, void**) {
  auto* env = As<OCIEnv>(parenth, OCI_HTYPE_ENV);
  if (!env || !hndlpp) return OCI_INVALID_HANDLE;
  return Guarded(nullptr, [&]() -> sword {
    switch (type) {
      case OCI_HTYPE_ERROR: *hndlpp = std::make_unique<OCIError>().release(); break;
      case OCI_HTYPE_SERVER: *hndlpp = std::make_unique<OCIServer>(env).release(); break;
      case OCI_HTYPE_SESSION: *hndlpp = std::make_unique<OCISession>(env).release(); break;
      case OCI_HTYPE_SVCCTX: *hndlpp = std::make_unique<OCISvcCtx>(env).release(); break;
      case OCI_HTYPE_STMT: *hndlpp = std::make_unique<OCIStmt>().release(); break;
      // Bind and define handles are refused here because they come from OCIBindByName and
      // OCIDefineByPos.
      default: return OCI_INVALID_HANDLE;
    }
    return OCI_SUCCESS;
  });
}

sword OCIHandleFree(void* hndlp, ub4 type) {
  auto* handle = As<Handle>(hndlp, type);
  // The statement holds its binds and defines in unique_ptrs, so deleting one here would free it
  // twice.
  if (!handle || type == OCI_HTYPE_BIND || type == OCI_HTYPE_DEFINE) return OCI_INVALID_HANDLE;
  return Guarded(nullptr, [&]() -> sword {
    // The handle may still hold a password if no logon has succeeded since it was set, so it is
    // overwritten before the memory is released.
    if (auto* user = As<OCISession>(hndlp, OCI_HTYPE_SESSION)) {
      std::fill(user->password.begin(), user->password.end(), '\0');
    }
    delete handle;
    return OCI_SUCCESS;
  });
}

sword OCIDescriptorAlloc(const void* parenth, void** descpp, ub4 type, size_t, void**) {
  if (!As<OCIEnv>(parenth, OCI_HTYPE_ENV) || !descpp) return OCI_INVALID_HANDLE;
  if (type != OCI_DTYPE_LOB && type != OCI_DTYPE_INTERVAL_YM && type != OCI_DTYPE_INTERVAL_DS)
    return OCI_INVALID_HANDLE;
  return Guarded(nullptr, [&]() -> sword {
    if (type == OCI_DTYPE_LOB) *descpp = std::make_unique<OCILobLocator>().release();
    else *descpp = std::make_unique<OCIInterval>(type).release();
    return OCI_SUCCESS;
  });
}

sword OCIDescriptorFree(void* descp, ub4 type) {
  return Guarded(nullptr, [&]() -> sword {
    if (auto* lob = As<OCILobLocator>(descp, OCI_DTYPE_LOB); lob && type == OCI_DTYPE_LOB) {
      delete lob;
      return OCI_SUCCESS;
    }
    if (type == OCI_DTYPE_INTERVAL_YM || type == OCI_DTYPE_INTERVAL_DS) {
      // The check uses the type the caller gave, so a YEAR TO MONTH descriptor cannot be freed as
      // a DAY TO SECOND one.
      auto* interval = As<OCIInterval>(descp, type);
      if (!interval) return OCI_INVALID_HANDLE;
      delete interval;
      return OCI_SUCCESS;
    }
    // Parameter descriptors belong to their statement and go with it.
    if (As<OCIParam>(descp, OCI_DTYPE_PARAM) && type == OCI_DTYPE_PARAM) return OCI_SUCCESS;
    return OCI_INVALID_HANDLE;
  });
}

sword OCIErrorGet(void* hndlp, ub4 recordno, OraText*, sb4* errcodep, OraText* bufp, ub4 bufsiz, ub4 type) {
  auto* err = As<OCIError>(hndlp, OCI_HTYPE_ERROR);
  if (!err || type != OCI_HTYPE_ERROR) return OCI_INVALID_HANDLE;
  // There is at most one record, so a client that loops over record numbers stops at 2. A code of
  // zero means no error has been stored.
  if (recordno != 1 || err->code == 0) return OCI_NO_DATA;
  if (errcodep) *errcodep = err->code;
  if (bufp && bufsiz > 0) {
    // Long text is cut to leave room for the terminator.
    const size_t n = std::min<size_t>(err->text.size(), bufsiz - 1);
    std::memcpy(bufp, err->text.data(), n);
    bufp[n] = '\0';
  }
  return OCI_SUCCESS;
}

void OCIClientVersion(sword* major, sword* minor, sword* update, sword* patch, sword* port) {
  if (major) *major = 11;
  if (minor) *minor = 1;
  if (update) *update = 0;
  if (patch) *patch = 6;
  if (port) *port = 0;
}

// Describes one column of a compiled statement, so OCIStmtExecute must have run first, if only
// with OCI_DESCRIBE_ONLY.
sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos) {
  auto* stmt = As<OCIStmt>(hndlp, OCI_HTYPE_STMT);
  if (!stmt || htype != OCI_HTYPE_STMT || !parmdpp) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    // The described flag is tested first because it guards the use of prepared; the two are set
    // and reset together. Positions count from 1.
    if (!stmt->described || pos < 1 || pos > stmt->prepared->Columns().size()) throw DbError(24334);
    // Each call adds a new descriptor, even for a column asked for before. The unique_ptr keeps
    // earlier descriptors in place when the vector grows.
    stmt->params.push_back(std::make_unique<OCIParam>(stmt->prepared->Columns()[pos - 1]));
    *parmdpp = stmt->params.back().get();
    return OCI_SUCCESS;
  });
}

}  // extern "C"
