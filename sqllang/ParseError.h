#pragma once
// The error a statement's syntax raises: Oracle's code, its message text and the byte offset
// of the offending token in the statement text (what OCI reports as the parse error offset).
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "oraerrors/OraErrors.h"

namespace sqllang {

// "ORA-nnnnn: message"; `argument` fills the %s of messages that have one (904: the name).
std::string OracleMessage(int code, std::string_view argument = {});

class ParseError : public std::runtime_error {
public:
  ParseError(int code, std::size_t offset, std::string_view argument = {});

  // An error whose message is already written out (several PL/SQL errors of one block).
  static ParseError WithMessage(int code, std::size_t offset, const std::string& message);

  int code() const { return code_; }
  std::size_t offset() const { return offset_; }

private:
  struct Written {};
  ParseError(Written, int code, std::size_t offset, const std::string& text);

  int code_;
  std::size_t offset_;
};

}  // namespace sqllang
