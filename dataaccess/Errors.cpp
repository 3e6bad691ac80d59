#include "dataaccess/Errors.h"

namespace dataaccess {

OraError OraError::notConnected() {
  return OraError(3114, QStringLiteral("ORA-03114: not connected to ORACLE"));
}

bool OraError::isLostConnectionCode(int code) {
  switch (code) {
    case 28: case 1012: case 1023: case 1034: case 1041: case 1089: case 3113: case 3114:
      return true;
    default:
      return code >= 12500 && code <= 12699;
  }
}

}  // namespace dataaccess
