/*
 * Gives native routines access to their caller: arguments are found by name or position, then
 * evaluated or assigned by the calling interpreter, and error details come from the last entry of
 * its handling_ list.
 */
#include "localdb/plsql/NativePackage.h"

#include "localdb/plsql/Interpreter.h"

namespace localdb::plsql {

// Only unnamed arguments advance the position. In a call (x, b => y), position 0 finds x, while y
// is found only by the name b, whatever position is asked for.
const sqllang::Argument* NativeCall::Find(size_t position, std::string_view name) const {
  size_t positional = 0;
  for (const sqllang::Argument& a : args_) {
    if (a.name) {
      if (a.name->name == name) return &a;
    } else if (positional++ == position) {
      return &a;
    }
  }
  return nullptr;
}

Datum NativeCall::Value(size_t position, std::string_view name) const {
  const sqllang::Argument* a = Find(position, name);
  return a ? interpreter_.Eval(*a->value) : Datum();
}

void NativeCall::Assign(size_t position, std::string_view name, Datum value) const {
  const sqllang::Argument* a = Find(position, name);
  if (!a) throw WrongArguments(name);
  interpreter_.Assign(*a->value, std::move(value));
}

std::string NativeCall::ErrorStack() const {
  // An empty list means no handler is running, which gives empty text rather than an error.
  return interpreter_.handling_.empty() ? std::string() : std::string(interpreter_.handling_.back()->what()) + "\n";
}

std::string NativeCall::ErrorBacktrace() const {
  std::string text;
  if (!interpreter_.handling_.empty())
    for (const std::string& line : interpreter_.handling_.back()->backtrace) text += line + "\n";
  return text;
}

std::string NativeCall::CallStack() const { return interpreter_.CallStackText(); }

}  // namespace localdb::plsql
