#include "dataaccess/OciCall.h"

#include "dataaccess/Errors.h"

namespace dataaccess {

namespace {
constexpr ub4 MessageBufferSize = 3072;
constexpr int CompilationErrorCode = 24344;
}  // namespace

OciDiagnostic ReadDiagnostic(const OciFunctions& api, void* handle, ub4 type) {
  OciDiagnostic result;
  if (!handle) return result;
  QByteArray buffer(MessageBufferSize, '\0');
  sb4 code = 0;
  const sword rc =
      api.OCIErrorGet(handle, 1, nullptr, &code, reinterpret_cast<OraText*>(buffer.data()), MessageBufferSize, type);
  if (rc != OCI_SUCCESS) return result;
  result.code = code;
  result.message = QString::fromUtf8(buffer.constData());
  while (result.message.endsWith(QLatin1Char('\n')) || result.message.endsWith(QLatin1Char('\r')))
    result.message.chop(1);
  return result;
}

void RaiseOci(const OciFunctions& api, sword rc, OCIError* error, const char* call, const QString& sqlText,
              int offset) {
  const OciDiagnostic diagnostic =
      rc == OCI_INVALID_HANDLE ? OciDiagnostic{} : ReadDiagnostic(api, error, OCI_HTYPE_ERROR);
  if (diagnostic.code == 0 && diagnostic.message.isEmpty())
    throw DataAccessError(QStringLiteral("OCI call %1 failed (result %2)").arg(QLatin1String(call)).arg(rc));
  throw OraError(diagnostic.code, diagnostic.message, offset, sqlText);
}

sword CheckOci(const OciFunctions& api, sword rc, OCIError* error, const char* call, OciDiagnostic* warning,
               const QString& sqlText, int offset) {
  switch (rc) {
    case OCI_SUCCESS:
    case OCI_NO_DATA:
    case OCI_NEED_DATA: return rc;
    case OCI_SUCCESS_WITH_INFO: {
      const OciDiagnostic diagnostic = ReadDiagnostic(api, error, OCI_HTYPE_ERROR);
      if (diagnostic.code == CompilationErrorCode) throw OraError(diagnostic.code, diagnostic.message, offset, sqlText);
      if (warning) *warning = diagnostic;
      return rc;
    }
    default: RaiseOci(api, rc, error, call, sqlText, offset);
  }
}

}  // namespace dataaccess
