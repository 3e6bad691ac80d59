#pragma once
// What code outside the interpreter may ask of a run it watches or is called from (a debugger
// reading and assigning a stopped frame's variables, a native package assigning its own): the text
// of the unit running now, and values converted as PL/SQL converts them.
#include <string>
#include <string_view>

#include "localdb/plsql/Datum.h"

namespace localdb::plsql {

class FrameAccess {
public:
  // The text of the unit running now (the block's own text before any stored unit is entered).
  virtual std::string_view Text() const = 0;
  virtual std::string ToText(const Datum& d) const = 0;
  virtual Datum ToNumber(const Datum& d) const = 0;
  // d as a value of type (ORA-06502 when it does not fit).
  virtual Datum Convert(const Datum& d, const TypePtr& type) const = 0;

protected:
  ~FrameAccess() = default;
};

}  // namespace localdb::plsql
