#pragma once
// Small helpers for driving the OCI functions the way a client does.
#include <gtest/gtest.h>

#include <string>

#include "ociapi/OciApi.h"

namespace localdbtest {

// The code and text of the last error on err.
struct OciFailure {
  sb4 code = 0;
  std::string text;
};
OciFailure LastError(OCIError* err);

// Handles of one connection; freed by the destructor (the session ended, the server detached).
class OciConnection {
public:
  OciConnection(OCIEnv* env, const std::string& connect, const std::string& user, const std::string& password,
                ub4 mode = OCI_DEFAULT);
  ~OciConnection();
  OciConnection(const OciConnection&) = delete;
  OciConnection& operator=(const OciConnection&) = delete;

  sword status() const { return status_; }
  OciFailure failure() const { return LastError(err_); }
  OCISvcCtx* svc() const { return svc_; }
  OCISession* user() const { return user_; }
  OCIError* err() const { return err_; }
  OCIEnv* env() const { return env_; }
  void EndSession();

  // Prepares and executes text with no binds; the status.
  sword Exec(const std::string& text, ub4 mode = OCI_DEFAULT);
  // The first column of the first row of a query, as text ("" for NULL).
  std::string Scalar(const std::string& query);

private:
  OCIEnv* env_;
  OCIError* err_ = nullptr;
  OCIServer* server_ = nullptr;
  OCISvcCtx* svc_ = nullptr;
  OCISession* user_ = nullptr;
  sword status_ = OCI_ERROR;
  bool begun_ = false;
};

// A prepared statement released by the destructor.
class OciStatement {
public:
  OciStatement(const OciConnection& connection, const std::string& text);
  ~OciStatement();
  OCIStmt* get() const { return stmt_; }

private:
  const OciConnection& connection_;
  OCIStmt* stmt_ = nullptr;
};

}  // namespace localdbtest
