#pragma once
// Errors of the client itself ("SP2-0734: ..."): printed where the command failed, never sent to
// the server and, unlike server errors, not seen by WHENEVER SQLERROR.
#include <stdexcept>
#include <string>

namespace localdb::sqlplus {

class SqlPlusError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A failure of the operating system (a file that cannot be read or written): WHENEVER OSERROR
// decides what follows it.
class OsError : public SqlPlusError {
public:
  using SqlPlusError::SqlPlusError;
};

// Standard input ended while the client waited for an answer: the session ends as at the end of
// its input.
class EndOfInput : public std::runtime_error {
public:
  EndOfInput() : std::runtime_error("end of input") {}
};

}  // namespace localdb::sqlplus
