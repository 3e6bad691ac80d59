#pragma once
// Packages written in C++ rather than in PL/SQL source: the SYS packages with routine signatures
// (NativePackages.h) and those a session's options add (DBMS_DEBUG, ...). A session keeps one
// instance of each, made on first use, so an instance holds the package's session state. The
// interpreter asks the package of a dotted name for its members, types and variables before it
// reports the name undeclared.
#include <string>
#include <string_view>
#include <vector>

#include "localdb/plsql/Datum.h"
#include "localdb/plsql/FrameAccess.h"
#include "sqllang/AstExpr.h"

namespace localdb::plsql {

class Interpreter;

// The arguments of one call of a native routine, by position or by name.
class NativeCall {
public:
  NativeCall(Interpreter& interpreter, const std::vector<sqllang::Argument>& args)
      : interpreter_(interpreter), args_(args) {}

  Interpreter& Runner() const { return interpreter_; }
  size_t Count() const { return args_.size(); }
  // The argument passed as name => or at position (0-based); null when the call has none.
  const sqllang::Argument* Find(size_t position, std::string_view name) const;
  // Its value; NULL when the argument is absent.
  Datum Value(size_t position, std::string_view name) const;
  // Assigns an OUT or IN OUT argument; PLS-00306 when it is absent or no variable.
  void Assign(size_t position, std::string_view name, Datum value) const;
  // The arguments as written.
  const std::vector<sqllang::Argument>& Arguments() const { return args_; }
  // What DBMS_UTILITY reports of the calling run: the error being handled ("" outside a handler),
  // its backtrace and the call stack.
  std::string ErrorStack() const;
  std::string ErrorBacktrace() const;
  std::string CallStack() const;

private:
  Interpreter& interpreter_;
  const std::vector<sqllang::Argument>& args_;
};

class NativePackage {
public:
  virtual ~NativePackage() = default;
  // Calls member (a routine, or a constant or variable read without arguments); false when the
  // package has no such member.
  virtual bool Call(const std::string& member, const NativeCall& call, Datum& result) = 0;
  // A record or collection type the package declares; null when it has none of that name.
  virtual TypePtr Type(const std::string& /*name*/) const { return nullptr; }
  // Assigns a public package variable; false when the package has none of that name.
  virtual bool Assign(const std::string& /*member*/, const Datum& /*value*/, FrameAccess& /*run*/) { return false; }
};

}  // namespace localdb::plsql
