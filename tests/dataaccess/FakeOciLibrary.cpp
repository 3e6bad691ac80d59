// A minimal client library for the loader and session-registry tests: it exports the OCI entry
// points (one of them left out when FAKEOCI_WITHOUT_LOB_READ is defined), lets sessions attach and
// begin (the password "aging" with the grace-period warning), and records what it was asked, so
// that tests can check the connect strings, modes and rollbacks without a server. Every statement
// call fails with ORA-03114.
#include "ociapi/OciApi.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

struct FakeHandle {
  ub4 type;
  int errorCode = 0;
  std::string errorText;
  std::string user, password;
};

struct Record {
  std::mutex mutex;
  std::string lastConnectString;
  std::string lastUser;
  ub4 lastMode = 0;
  ub4 lastCredentials = 0;
  int rollbacks = 0;
  int sessionsBegun = 0;
  int sessionsEnded = 0;
  int environments = 0;
} record;

sword fail(OCIError* error, int code, const char* text) {
  auto* handle = reinterpret_cast<FakeHandle*>(error);
  if (handle) {
    handle->errorCode = code;
    handle->errorText = text;
  }
  return OCI_ERROR;
}

}  // namespace

extern "C" {

// ---- what the tests read back ----
__attribute__((visibility("default"))) const char* fakeoci_last_connect_string() {
  return record.lastConnectString.c_str();
}
__attribute__((visibility("default"))) unsigned fakeoci_last_mode() { return record.lastMode; }
__attribute__((visibility("default"))) unsigned fakeoci_last_credentials() { return record.lastCredentials; }
__attribute__((visibility("default"))) int fakeoci_rollbacks() { return record.rollbacks; }
__attribute__((visibility("default"))) int fakeoci_open_sessions() {
  return record.sessionsBegun - record.sessionsEnded;
}

sword OCIEnvNlsCreate(OCIEnv** env, ub4, void*, void* (*)(void*, size_t), void* (*)(void*, void*, size_t),
                      void (*)(void*, void*), size_t, void**, ub2 charset, ub2 ncharset) {
  if (charset != OCI_AL32UTF8_CHARSET_ID || ncharset != OCI_AL32UTF8_CHARSET_ID) return OCI_ERROR;
  ++record.environments;
  *env = reinterpret_cast<OCIEnv*>(new FakeHandle{OCI_HTYPE_ENV});
  return OCI_SUCCESS;
}
sword OCIHandleAlloc(const void*, void** handle, ub4 type, size_t, void**) {
  *handle = new FakeHandle{type};
  return OCI_SUCCESS;
}
sword OCIHandleFree(void* handle, ub4) {
  delete static_cast<FakeHandle*>(handle);
  return OCI_SUCCESS;
}
sword OCIDescriptorAlloc(const void*, void** descriptor, ub4 type, size_t, void**) {
  *descriptor = new FakeHandle{type};
  return OCI_SUCCESS;
}
sword OCIDescriptorFree(void* descriptor, ub4) {
  delete static_cast<FakeHandle*>(descriptor);
  return OCI_SUCCESS;
}
sword OCIAttrGet(const void*, ub4, void*, ub4*, ub4, OCIError* error) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCIAttrSet(void* target, ub4 type, void* value, ub4 size, ub4 attribute, OCIError*) {
  auto* handle = static_cast<FakeHandle*>(target);
  if (type == OCI_HTYPE_SESSION && attribute == OCI_ATTR_USERNAME)
    handle->user.assign(static_cast<const char*>(value), size);
  if (type == OCI_HTYPE_SESSION && attribute == OCI_ATTR_PASSWORD)
    handle->password.assign(static_cast<const char*>(value), size);
  return OCI_SUCCESS;
}
sword OCIErrorGet(void* handle, ub4 record, OraText*, sb4* code, OraText* buffer, ub4 size, ub4) {
  auto* error = static_cast<FakeHandle*>(handle);
  if (record != 1 || !error || error->errorCode == 0) return OCI_NO_DATA;
  *code = error->errorCode;
  std::snprintf(reinterpret_cast<char*>(buffer), size, "%s\n", error->errorText.c_str());
  return OCI_SUCCESS;
}
sword OCIParamGet(const void*, ub4, OCIError* error, void**, ub4) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCIServerAttach(OCIServer*, OCIError* error, const OraText* link, sb4 length, ub4) {
  std::lock_guard lock(record.mutex);
  record.lastConnectString.assign(reinterpret_cast<const char*>(link), size_t(length));
  if (record.lastConnectString == "nosuch")
    return fail(error, 12154, "ORA-12154: TNS:could not resolve the connect identifier specified");
  return OCI_SUCCESS;
}
sword OCIServerDetach(OCIServer*, OCIError*, ub4) { return OCI_SUCCESS; }
sword OCISessionBegin(OCISvcCtx*, OCIError* error, OCISession* session, ub4 credentials, ub4 mode) {
  auto* handle = reinterpret_cast<FakeHandle*>(session);
  std::lock_guard lock(record.mutex);
  record.lastUser = handle->user;
  record.lastMode = mode;
  record.lastCredentials = credentials;
  if (handle->password == "wrong") return fail(error, 1017, "ORA-01017: invalid username/password; logon denied");
  ++record.sessionsBegun;
  // A password in its grace period: the logon succeeds with the warning on the error handle.
  if (handle->password == "aging") {
    fail(error, 28002, "ORA-28002: the password will expire within 3 days");
    return OCI_SUCCESS_WITH_INFO;
  }
  return OCI_SUCCESS;
}
sword OCISessionEnd(OCISvcCtx*, OCIError*, OCISession*, ub4) {
  ++record.sessionsEnded;
  return OCI_SUCCESS;
}
sword OCIPasswordChange(OCISvcCtx*, OCIError* error, const OraText*, ub4, const OraText*, ub4, const OraText*, ub4,
                        ub4) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCIServerVersion(void*, OCIError*, OraText* buffer, ub4 size, ub1) {
  std::snprintf(reinterpret_cast<char*>(buffer), size, "FakeOci Release 10.2.0.1.0 - Test");
  return OCI_SUCCESS;
}
void OCIClientVersion(sword* major, sword* minor, sword* update, sword* patch, sword* port) {
  *major = 10, *minor = 2, *update = 0, *patch = 1, *port = 0;
}
sword OCITransCommit(OCISvcCtx*, OCIError*, ub4) { return OCI_SUCCESS; }
sword OCITransRollback(OCISvcCtx*, OCIError*, ub4) {
  ++record.rollbacks;
  return OCI_SUCCESS;
}
sword OCIBreak(void*, OCIError*) { return OCI_SUCCESS; }
sword OCIReset(void*, OCIError*) { return OCI_SUCCESS; }
sword OCIStmtPrepare2(OCISvcCtx*, OCIStmt**, OCIError* error, const OraText*, ub4, const OraText*, ub4, ub4, ub4) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCIStmtRelease(OCIStmt*, OCIError*, const OraText*, ub4, ub4) { return OCI_SUCCESS; }
sword OCIStmtExecute(OCISvcCtx*, OCIStmt*, OCIError* error, ub4, ub4, const OCISnapshot*, OCISnapshot*, ub4) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCIStmtFetch2(OCIStmt*, OCIError* error, ub4, ub2, sb4, ub4) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCIBindByName(OCIStmt*, OCIBind**, OCIError* error, const OraText*, sb4, void*, sb4, ub2, void*, ub2*, ub2*, ub4,
                    ub4*, ub4) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCIDefineByPos(OCIStmt*, OCIDefine**, OCIError* error, ub4, void*, sb4, ub2, void*, ub2*, ub2*, ub4) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCIDefineDynamic(OCIDefine*, OCIError* error, void*, OCICallbackDefine) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCILobGetLength2(OCISvcCtx*, OCIError* error, OCILobLocator*, oraub8*) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
#ifndef FAKEOCI_WITHOUT_LOB_READ
sword OCILobRead2(OCISvcCtx*, OCIError* error, OCILobLocator*, oraub8*, oraub8*, oraub8, void*, oraub8, ub1, void*,
                  OCICallbackLobRead2, ub2, ub1) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
#endif
sword OCILobWrite2(OCISvcCtx*, OCIError* error, OCILobLocator*, oraub8*, oraub8*, oraub8, void*, oraub8, ub1, void*,
                   OCICallbackLobWrite2, ub2, ub1) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCILobCreateTemporary(OCISvcCtx*, OCIError* error, OCILobLocator*, ub2, ub1, ub1, boolean, OCIDuration) {
  return fail(error, 3114, "ORA-03114: not connected to ORACLE");
}
sword OCILobFreeTemporary(OCISvcCtx*, OCIError*, OCILobLocator*) { return OCI_SUCCESS; }

}  // extern "C"

#ifdef FAKEOCI_NEEDS_HELPER
extern "C" int fakeoci_helper_answer();
extern "C" __attribute__((visibility("default"))) int fakeoci_uses_helper() { return fakeoci_helper_answer(); }
#endif
