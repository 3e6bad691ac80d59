/*
 * Drives an OCI connection from handle allocation to teardown so that tests can run SQL in a line
 * or two. The constructor attaches to the server, ties server and session to the service context
 * and then logs on, recording the outcome in status_ instead of throwing. Exec and Scalar each
 * prepare a short-lived OciStatement on that context and execute it. Errors are reported through
 * the connection's one error handle, so LastError must be read before another call on it.
 */
#include "tests/localdb/OciHelpers.h"

namespace localdbtest {

OciFailure LastError(OCIError* err) {
  OciFailure failure;
  // Zero-filled; if no error record can be read, the result keeps code 0 and empty text.
  OraText buffer[1024] = {};
  if (OCIErrorGet(err, 1, nullptr, &failure.code, buffer, sizeof buffer, OCI_HTYPE_ERROR) == OCI_SUCCESS)
    failure.text = reinterpret_cast<const char*>(buffer);
  return failure;
}

OciConnection::OciConnection(OCIEnv* env, const std::string& connect, const std::string& user,
                             const std::string& password, ub4 mode)
    : env_(env) {
  OCIHandleAlloc(env_, reinterpret_cast<void**>(&err_), OCI_HTYPE_ERROR, 0, nullptr);
  OCIHandleAlloc(env_, reinterpret_cast<void**>(&server_), OCI_HTYPE_SERVER, 0, nullptr);
  OCIHandleAlloc(env_, reinterpret_cast<void**>(&svc_), OCI_HTYPE_SVCCTX, 0, nullptr);
  OCIHandleAlloc(env_, reinterpret_cast<void**>(&user_), OCI_HTYPE_SESSION, 0, nullptr);
  status_ = OCIServerAttach(server_, err_, reinterpret_cast<const OraText*>(connect.data()),
                            static_cast<sb4>(connect.size()), OCI_DEFAULT);
  // Leaves begun_ false, so EndSession has no session to end.
  if (status_ != OCI_SUCCESS) return;
  OCIAttrSet(svc_, OCI_HTYPE_SVCCTX, server_, 0, OCI_ATTR_SERVER, err_);
  OCIAttrSet(user_, OCI_HTYPE_SESSION, const_cast<char*>(user.data()), static_cast<ub4>(user.size()), OCI_ATTR_USERNAME,
             err_);
  OCIAttrSet(user_, OCI_HTYPE_SESSION, const_cast<char*>(password.data()), static_cast<ub4>(password.size()),
             OCI_ATTR_PASSWORD, err_);
  OCIAttrSet(svc_, OCI_HTYPE_SVCCTX, user_, 0, OCI_ATTR_SESSION, err_);
  status_ = OCISessionBegin(svc_, err_, user_, OCI_CRED_RDBMS, mode);
  // Success with info also opens a session that must be ended, although status() then differs from
  // OCI_SUCCESS.
  begun_ = status_ == OCI_SUCCESS || status_ == OCI_SUCCESS_WITH_INFO;
}

void OciConnection::EndSession() {
  if (begun_) OCISessionEnd(svc_, err_, user_, OCI_DEFAULT);
  // Makes a second call harmless: a test may end the session itself before the destructor does.
  begun_ = false;
}

OciConnection::~OciConnection() {
  EndSession();
  OCIServerDetach(server_, err_, OCI_DEFAULT);
  OCIHandleFree(user_, OCI_HTYPE_SESSION);
  OCIHandleFree(svc_, OCI_HTYPE_SVCCTX);
  OCIHandleFree(server_, OCI_HTYPE_SERVER);
  // Freed last, because ending the session and detaching both report through it.
  OCIHandleFree(err_, OCI_HTYPE_ERROR);
}

sword OciConnection::Exec(const std::string& text, ub4 mode) {
  OciStatement stmt(*this, text);
  ub2 type = 0;
  OCIAttrGet(stmt.get(), OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, err_);
  // A query runs with 0 iterations, which executes it without fetching into defines; other
  // statements need 1 to run at all.
  return OCIStmtExecute(svc_, stmt.get(), err_, type == OCI_STMT_SELECT ? 0 : 1, 0, nullptr, nullptr, mode);
}

std::string OciConnection::Scalar(const std::string& query) {
  OciStatement stmt(*this, query);
  char buffer[4000] = {};
  sb2 indicator = 0;
  ub2 length = 0;
  OCIDefine* define = nullptr;
  OCIDefineByPos(stmt.get(), &define, err_, 1, buffer, sizeof buffer, SQLT_STR, &indicator, &length, nullptr,
                 OCI_DEFAULT);
  // One iteration makes the execute fetch the first row straight into the define above.
  const sword status = OCIStmtExecute(svc_, stmt.get(), err_, 1, 0, nullptr, nullptr, OCI_DEFAULT);
  EXPECT_EQ(status, OCI_SUCCESS) << LastError(err_).text;
  // An indicator of -1 means NULL. SQLT_STR terminates the value, so the buffer converts without
  // using length.
  return indicator == -1 ? std::string() : std::string(buffer);
}

OciStatement::OciStatement(const OciConnection& connection, const std::string& text) : connection_(connection) {
  const sword status =
      OCIStmtPrepare2(connection.svc(), &stmt_, connection.err(), reinterpret_cast<const OraText*>(text.data()),
                      static_cast<ub4>(text.size()), nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT);
  EXPECT_EQ(status, OCI_SUCCESS) << LastError(connection.err()).text;
}

OciStatement::~OciStatement() {
  if (stmt_) OCIStmtRelease(stmt_, connection_.err(), nullptr, 0, OCI_DEFAULT);
}

}  // namespace localdbtest
