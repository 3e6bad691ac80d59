#pragma once
// The objects behind OCI's opaque handles and descriptors. Every one starts with its handle type,
// so a call given the wrong kind of handle answers OCI_INVALID_HANDLE instead of misreading it, and
// every one is listed as live from its allocation to its free: a freed handle (freed twice, or one a
// service context still names) is never read again.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ociapi/OciApi.h"
#include "localdb/oci/OciIntervalApi.h"
#include "localdb/engine/Statement.h"
#include "localdb/oci/EngineConfig.h"
#include "localdb/session/ConnectString.h"
#include "localdb/session/Session.h"
#include "localdb/values/Interval.h"

namespace localdb::oci {

struct Handle {
  explicit Handle(ub4 type);
  virtual ~Handle();
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ub4 handleType;  // 0 once freed
};

// True while handle is a handle of this library that has not been freed.
bool IsLive(const void* handle);

// The handle as T when it is a live one of kind type, else nullptr.
template <typename T>
T* As(const void* handle, ub4 type) {
  if (!handle || !IsLive(handle)) return nullptr;
  auto* base = static_cast<Handle*>(const_cast<void*>(handle));
  return base->handleType == type ? static_cast<T*>(base) : nullptr;
}

}  // namespace localdb::oci

struct OCIEnv : localdb::oci::Handle {
  explicit OCIEnv(localdb::oci::EngineConfig c) : Handle(OCI_HTYPE_ENV), config(std::move(c)) {}
  localdb::oci::EngineConfig config;
};

struct OCIError : localdb::oci::Handle {
  OCIError() : Handle(OCI_HTYPE_ERROR) {}
  int code = 0;
  std::string text;
  ub2 offset = 0;
};

struct OCIServer : localdb::oci::Handle {
  explicit OCIServer(OCIEnv* e) : Handle(OCI_HTYPE_SERVER), env(e) {}
  OCIEnv* env;
  std::optional<localdb::ConnectTarget> target;
  // The session begun through this server, for OCIBreak on the server handle.
  std::weak_ptr<localdb::Session> session;
};

struct OCISession : localdb::oci::Handle {
  explicit OCISession(OCIEnv* e) : Handle(OCI_HTYPE_SESSION), env(e) {}
  OCIEnv* env;
  std::string user;
  std::string password;
  std::shared_ptr<localdb::Session> session;
};

struct OCISvcCtx : localdb::oci::Handle {
  explicit OCISvcCtx(OCIEnv* e) : Handle(OCI_HTYPE_SVCCTX), env(e) {}
  OCIEnv* env;
  OCIServer* server = nullptr;
  OCISession* userSession = nullptr;
  ub4 statementCacheSize = 0;
};

struct OCIBind : localdb::oci::Handle {
  OCIBind() : Handle(OCI_HTYPE_BIND) {}
  std::string name;
  void* value = nullptr;
  sb4 valueSize = 0;
  ub2 type = 0;
  void* indicators = nullptr;
  ub2* lengths = nullptr;
  ub2* codes = nullptr;  // column-level return codes of out values (1406: cut to fit)
  // PL/SQL table binds: the host array's length and its current element count (in and out).
  ub4 maxElements = 0;
  ub4* currentElements = nullptr;
  bool IsTable() const { return maxElements > 0 && currentElements; }
  // This bind's entry in its statement's bindValues, once it has one.
  localdb::Value* slot = nullptr;
};

struct OCIDefine : localdb::oci::Handle {
  OCIDefine() : Handle(OCI_HTYPE_DEFINE) {}
  ub4 position = 0;
  void* value = nullptr;
  sb4 valueSize = 0;
  ub2 type = 0;
  void* indicators = nullptr;
  ub2* lengths = nullptr;
  ub2* codes = nullptr;
  bool dynamic = false;
  void* callbackContext = nullptr;
  OCICallbackDefine callback = nullptr;
};

struct OCIParam : localdb::oci::Handle {
  explicit OCIParam(localdb::ColumnDescription c) : Handle(OCI_DTYPE_PARAM), column(std::move(c)) {}
  localdb::ColumnDescription column;
};

struct OCILobLocator : localdb::oci::Handle {
  OCILobLocator() : Handle(OCI_DTYPE_LOB) {}
  bool character = true;  // CLOB (characters) or BLOB (bytes)
  bool temporary = false;
  std::string data;        // UTF-8 text or bytes
  oraub8 pieceOffset = 0;  // byte position of a piecewise read or write in progress
};

// An INTERVAL YEAR TO MONTH or DAY TO SECOND value of the client's (OCI_DTYPE_INTERVAL_YM/_DS).
struct OCIInterval : localdb::oci::Handle {
  explicit OCIInterval(ub4 type) : Handle(type) {}
  int64_t months = 0;                      // YEAR TO MONTH
  localdb::IntervalNanos nanoseconds = 0;  // DAY TO SECOND
};

struct OCIStmt : localdb::oci::Handle {
  OCIStmt() : Handle(OCI_HTYPE_STMT) {}
  std::shared_ptr<localdb::Session> session;
  std::string text;
  localdb::StatementKind kind = localdb::StatementKind::Other;
  std::unique_ptr<localdb::PreparedStatement> prepared;
  bool described = false;
  std::vector<std::unique_ptr<OCIBind>> binds;
  // The binds' values of the current execution. Entries are only ever added: the prepared
  // statement keeps where it found its values (KeepBinds).
  localdb::BindValues bindValues;
  std::vector<std::unique_ptr<OCIDefine>> defines;
  std::vector<std::unique_ptr<OCIParam>> params;  // handed out by OCIParamGet, freed with the statement
  std::unique_ptr<localdb::RowCursor> cursor;
  ub4 rowCount = 0;
  ub4 rowsFetched = 0;
  ub4 prefetchRows = 0;
};
