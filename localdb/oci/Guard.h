#pragma once
// Every OCI entry point runs its body through Guarded: exceptions become the error handle's
// ORA error (when the call has one) and the OCI_ERROR status, so no exception ever crosses the C
// boundary, running out of memory included. A call from a thread with a small stack runs on a
// thread with a large one (StackDepth.h).
#include <exception>
#include <new>
#include <string>

#include "localdb/engine/DbError.h"
#include "localdb/engine/StackDepth.h"
#include "localdb/oci/Handles.h"

namespace localdb::oci {

void SetError(OCIError* err, const ServerError& error);

template <typename F>
sword GuardedHere(OCIError* err, F&& body) {
  try {
    return body();
  } catch (const ServerError& e) {
    SetError(err, e);
  } catch (const std::bad_alloc&) {
    SetError(err, DbError(4030, {"memory", "call", "heap"}));
  } catch (const std::exception& e) {
    SetError(err, DbError(ora::kInternalError, {e.what()}));
  } catch (...) {
    SetError(err, DbError(ora::kInternalError, {"unknown exception"}));
  }
  return OCI_ERROR;
}

// A caller whose thread has a small stack has its call run on a thread with a large one.
template <typename F>
sword Guarded(OCIError* err, F&& body) {
  if (StackLargeEnough()) return GuardedHere(err, body);
  sword status = OCI_ERROR;
  try {
    RunOnLargeStack([&] { status = GuardedHere(err, body); });
  } catch (...) {
    SetError(err, DbError(4030, {"memory", "call", "heap"}));
  }
  return status;
}

// The session a service context has begun; ORA-01012 when none.
localdb::Session& SessionOf(OCISvcCtx* svc);
std::shared_ptr<localdb::Session> SharedSessionOf(OCISvcCtx* svc);

}  // namespace localdb::oci
