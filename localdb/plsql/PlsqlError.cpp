/*
 * Builds the errors PL/SQL code raises and works out their SQLCODE and SQLERRM values. Codes are
 * held as positive numbers, and the sign changes only when SqlCode hands one out.
 */
#include "localdb/plsql/PlsqlError.h"

#include <map>

#include "localdb/plsql/Runtime.h"

namespace localdb::plsql {

int PlsqlError::SqlCode() const {
  // 6510 marks a user exception with no code of its own; one carrying another code falls through
  // and gives its negative, so 20001 gives -20001.
  if (userException_ && Code() == 6510) return 1;
  if (Code() == 1403) return 100;
  return -Code();
}

std::string PlsqlError::SqlErrm() const {
  if (userException_ && Code() == 6510) return "User-Defined Exception";
  return what();
}

PlsqlError CompileError(int line, const std::string& plsText) {
  return PlsqlError(6550, ora::Message(6550, {std::to_string(line), "1", plsText}));
}

PlsqlError WrongArguments(std::string_view routine) { return PlsqlError(6550, ora::PlsText(306, {routine})); }

PlsqlError ValueError(const std::string& detail) {
  return PlsqlError(6502, ora::Message(6502, {detail.empty() ? std::string() : ": " + detail}));
}

// The name must match exactly, in upper case; 0 can mean "not predefined" because no entry has
// that code.
int PredefinedExceptionCode(const std::string& name) {
  static const std::map<std::string, int> codes = {
      {"ACCESS_INTO_NULL", 6530},
      {"CASE_NOT_FOUND", 6592},
      {"COLLECTION_IS_NULL", 6531},
      {"CURSOR_ALREADY_OPEN", 6511},
      {"DUP_VAL_ON_INDEX", 1},
      {"INVALID_CURSOR", 1001},
      {"INVALID_NUMBER", 1722},
      {"LOGIN_DENIED", 1017},
      {"NO_DATA_FOUND", 1403},
      {"NOT_LOGGED_ON", 1012},
      {"PROGRAM_ERROR", 6501},
      {"ROWTYPE_MISMATCH", 6504},
      {"STORAGE_ERROR", 6500},
      {"SUBSCRIPT_BEYOND_COUNT", 6533},
      {"SUBSCRIPT_OUTSIDE_LIMIT", 6532},
      {"SYS_INVALID_ROWID", 1410},
      {"TIMEOUT_ON_RESOURCE", 51},
      {"TOO_MANY_ROWS", 1422},
      {"VALUE_ERROR", 6502},
      {"ZERO_DIVIDE", 1476},
  };
  auto it = codes.find(name);
  return it == codes.end() ? 0 : it->second;
}

PlsqlError AsPlsqlError(const ServerError& e) {
  // Copying the whole object keeps the user exception's identity and the backtrace, which
  // rebuilding from code and message would lose.
  if (auto p = dynamic_cast<const PlsqlError*>(&e)) return *p;
  return PlsqlError(e.Code(), e.Message());
}

void ThrowUndeclared(const CallStack& stack, const std::string& name) {
  throw CompileError(stack.empty() ? 0 : stack.back().line, ora::PlsText(201, {name}));
}

}  // namespace localdb::plsql
