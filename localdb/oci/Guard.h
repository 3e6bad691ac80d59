#pragma once
// Every OCI entry point runs its body through Guarded: exceptions become the error handle's
// ORA error and the OCI_ERROR status, so no exception ever crosses the C boundary.
#include <exception>
#include <string>

#include "localdb/engine/DbError.h"
#include "localdb/oci/Handles.h"

namespace localdb::oci {

void SetError(OCIError* err, const OraError& error);

template <typename F>
sword Guarded(OCIError* err, F&& body) {
  try {
    return body();
  } catch (const OraError& e) {
    SetError(err, e);
  } catch (const std::exception& e) {
    SetError(err, DbError(600, std::string("internal error code, arguments: [") + e.what() + "]"));
  }
  return OCI_ERROR;
}

// The session a service context has begun; ORA-01012 when none.
localdb::Session& SessionOf(OCISvcCtx* svc);
std::shared_ptr<localdb::Session> SharedSessionOf(OCISvcCtx* svc);

}  // namespace localdb::oci
