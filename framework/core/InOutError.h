#pragma once
// A file input/output failure with its error code; the application-wide handler adds the
// code's explanation to the message.
#include "platform/Exceptions.h"

namespace framework {

class EInOutError : public platform::Exception {
public:
  EInOutError(QString message, int errorCode) : Exception(std::move(message)), m_errorCode(errorCode) {}
  int ErrorCode() const noexcept { return m_errorCode; }

private:
  int m_errorCode;
};

}  // namespace framework
