#include "dataaccess/Errors.h"

#include "oraerrors/OraErrors.h"

namespace dataaccess {

OraError OraError::fromCode(int code, int offset, QString sqlText) {
  return OraError(code, QString::fromStdString(ora::ErrorText(code)), offset, std::move(sqlText));
}

OraError OraError::notConnected() { return fromCode(ora::kNotConnected); }

bool OraError::isLostConnectionCode(int code) {
  switch (code) {
    case 28:
    case 1012:
    case 1023:
    case 1034:
    case 1041:
    case 1089:
    case 3113:
    case 3114: return true;
    default: return code >= 12500 && code <= 12699;
  }
}

}  // namespace dataaccess
