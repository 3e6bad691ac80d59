#pragma once
// The client's bind variables (VARIABLE): declared with an Oracle type, bound by name to the
// statements that use them as placeholders, given back the values a PL/SQL block assigns, and
// shown by PRINT as a one-row query.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/engine/Statement.h"

namespace localdb::sqlplus {

struct BindVariable {
  std::string typeText;  // "NUMBER", "VARCHAR2(20)", "REFCURSOR"
  ColumnType type;
  Value value;
  bool refCursor = false;
  // REFCURSOR: the rows a statement opened for it, until PRINT reads them.
  std::shared_ptr<OpenedCursor> cursor;
};

class BindVariables {
public:
  // VARIABLE with the words after it: declares a variable, or lists one or all of them.
  std::string Apply(std::string_view arguments);
  // The values of the placeholders names; SqlPlusError SP2-0552 for one that is not declared.
  BindValues ValuesFor(const std::vector<std::string>& names) const;
  // Keeps the values a statement assigned to declared variables.
  void Store(const BindValues& values);
  // Keeps the cursors a statement opened for declared REFCURSOR variables.
  void Store(OpenedCursors cursors);
  // Closes every open cursor (before their session ends).
  void CloseCursors();
  // The REFCURSOR variable name's open cursor, taken from it (PRINT reads it once); null when it
  // has none.
  std::shared_ptr<OpenedCursor> TakeCursor(const std::string& name);
  // The declared variables names (all of them when names is empty), in order; SqlPlusError for
  // one that is not declared.
  std::vector<std::pair<std::string, const BindVariable*>> Select(const std::vector<std::string>& names) const;

private:
  std::map<std::string, BindVariable> variables_;
};

}  // namespace localdb::sqlplus
