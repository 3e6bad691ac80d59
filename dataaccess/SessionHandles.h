#pragma once
// The OCI handles of one session, allocated and freed together.
#include "dataaccess/OciClient.h"

#include <memory>

namespace dataaccess {

struct SessionHandles {
  std::shared_ptr<const LoadedClient> client;  // keeps the library loaded while the handles live
  OCIError* error = nullptr;
  OCIError* breakError = nullptr;  // used by the break from another thread
  OCIServer* server = nullptr;
  OCISvcCtx* service = nullptr;
  OCISession* session = nullptr;
  bool attached = false;
  bool begun = false;

  const OciFunctions& api() const { return client->api(); }

  // Allocates every handle from the client's environment.
  static std::unique_ptr<SessionHandles> allocate(std::shared_ptr<const LoadedClient> client);
  ~SessionHandles();
  // Attaches to `connectString` and puts the server handle on the service context.
  void attach(const QString& connectString);
  // Puts the session handle on the service context.
  void putSessionOnService();
  // Sets user name and password on the session handle.
  void setCredentials(const QString& user, const QString& password);
  // Ends the session and detaches, collecting the first error instead of raising.
  void end(std::exception_ptr& firstError) noexcept;
};

}  // namespace dataaccess
