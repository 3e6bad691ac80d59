#pragma once
// The names a compiling unit declares, block by block: what each is, as far as resolving a use of
// it needs to know (whether it may be assigned, a subprogram's overloads).
#include <map>
#include <string>
#include <vector>

#include "sqllang/AstPlsqlCode.h"

namespace localdb::compile {

struct Declared {
  enum class Kind : std::uint8_t { Variable, Constant, InParameter, Cursor, Exception, Type, Subprogram, Other };
  Kind kind = Kind::Variable;
  std::vector<const sqllang::plsql::SubprogramHeading*> overloads;  // Subprogram
  // A collection type declared in a block, a subprogram or a package body (Type), or a variable of
  // one: PL/SQL's alone, SQL cannot read it.
  bool localCollection = false;
  // Of a variable, constant or parameter: whether its type is BOOLEAN or a scalar of another type,
  // as far as its declaration tells (assignments of the other kind are PLS-00382).
  enum class Value : std::uint8_t { Unknown, Boolean, Other };
  Value value = Value::Unknown;
};

struct CheckScope {
  CheckScope* parent = nullptr;
  std::map<std::string, Declared> names;

  const Declared* Find(const std::string& name) const {
    for (const CheckScope* s = this; s; s = s->parent) {
      auto it = s->names.find(name);
      if (it != s->names.end()) return &it->second;
    }
    return nullptr;
  }
  void Add(const std::string& name, Declared::Kind kind) { names[name].kind = kind; }
};

}  // namespace localdb::compile
