#include "dataaccess/SessionHandles.h"

#include "dataaccess/Errors.h"
#include "dataaccess/OciCall.h"

namespace dataaccess {

namespace {
template <typename Handle>
void AllocateHandle(const LoadedClient& client, Handle*& handle, ub4 type) {
  void* result = nullptr;
  const sword rc = client.api().OCIHandleAlloc(client.environment(), &result, type, 0, nullptr);
  if (rc != OCI_SUCCESS || !result)
    throw DataAccessError(QStringLiteral("OCI call OCIHandleAlloc failed (handle type %1)").arg(type));
  handle = static_cast<Handle*>(result);
}
}  // namespace

std::unique_ptr<SessionHandles> SessionHandles::allocate(std::shared_ptr<const LoadedClient> client) {
  auto handles = std::make_unique<SessionHandles>();
  handles->client = std::move(client);
  const LoadedClient& c = *handles->client;
  AllocateHandle(c, handles->error, OCI_HTYPE_ERROR);
  AllocateHandle(c, handles->breakError, OCI_HTYPE_ERROR);
  AllocateHandle(c, handles->server, OCI_HTYPE_SERVER);
  AllocateHandle(c, handles->service, OCI_HTYPE_SVCCTX);
  AllocateHandle(c, handles->session, OCI_HTYPE_SESSION);
  return handles;
}

SessionHandles::~SessionHandles() {
  if (!client) return;
  const OciFunctions& oci = api();
  if (session) oci.OCIHandleFree(session, OCI_HTYPE_SESSION);
  if (service) oci.OCIHandleFree(service, OCI_HTYPE_SVCCTX);
  if (server) oci.OCIHandleFree(server, OCI_HTYPE_SERVER);
  if (breakError) oci.OCIHandleFree(breakError, OCI_HTYPE_ERROR);
  if (error) oci.OCIHandleFree(error, OCI_HTYPE_ERROR);
}

void SessionHandles::attach(const QString& connectString) {
  const OciFunctions& oci = api();
  const QByteArray text = connectString.toUtf8();
  CheckOci(oci, oci.OCIServerAttach(server, error, OciText(text), sb4(text.size()), OCI_DEFAULT), error,
           "OCIServerAttach");
  attached = true;
  CheckOci(oci, oci.OCIAttrSet(service, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, error), error, "OCIAttrSet");
}

void SessionHandles::putSessionOnService() {
  const OciFunctions& oci = api();
  CheckOci(oci, oci.OCIAttrSet(service, OCI_HTYPE_SVCCTX, session, 0, OCI_ATTR_SESSION, error), error, "OCIAttrSet");
}

void SessionHandles::setCredentials(const QString& user, const QString& password) {
  const OciFunctions& oci = api();
  QByteArray userText = user.toUtf8();
  QByteArray passwordText = password.toUtf8();
  CheckOci(oci,
           oci.OCIAttrSet(session, OCI_HTYPE_SESSION, userText.data(), ub4(userText.size()), OCI_ATTR_USERNAME, error),
           error, "OCIAttrSet");
  CheckOci(oci,
           oci.OCIAttrSet(session, OCI_HTYPE_SESSION, passwordText.data(), ub4(passwordText.size()), OCI_ATTR_PASSWORD,
                          error),
           error, "OCIAttrSet");
  passwordText.fill('\0');
}

void SessionHandles::end(std::exception_ptr& firstError) noexcept {
  const OciFunctions& oci = api();
  auto step = [&](sword rc, const char* call) {
    try {
      CheckOci(oci, rc, error, call);
    } catch (...) {
      if (!firstError) firstError = std::current_exception();
    }
  };
  if (begun) step(oci.OCISessionEnd(service, error, session, OCI_DEFAULT), "OCISessionEnd");
  begun = false;
  if (attached) step(oci.OCIServerDetach(server, error, OCI_DEFAULT), "OCIServerDetach");
  attached = false;
}

}  // namespace dataaccess
