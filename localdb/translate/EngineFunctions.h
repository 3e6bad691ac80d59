#pragma once
// SQL functions the translated statements call besides the ora_* built-ins: Oracle division,
// ROWID texts and sequence values. Registered once per session connection.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "localdb/engine/Value.h"

struct sqlite3;

namespace localdb::translate {

// What the session remembers of its sequences: CURRVAL by sequence object id.
struct SequenceState {
  std::map<int64_t, double> currval;
};

// ldb_divide(a, b), ldb_rowid(object_id, rowid), ldb_nextval(id), ldb_currval(id), and the checks of a
// value stored in a column: ldb_fit_number(v, precision, scale), ldb_fit_text(v, maximum, in_characters,
// pad, column), ldb_not_null(v, column). state outlives db's use.
void RegisterEngineFunctions(sqlite3* db, SequenceState& state);

// A text as a character column of maximum length stores it (bytes, or characters when
// inCharacters): blank-padded for CHAR (pad), nothing when it is stored unchanged; ORA-12899 naming
// column ("OWNER"."TABLE"."COLUMN") when it is longer.
std::optional<std::string> FitText(std::string_view text, size_t maximum, bool inCharacters, bool pad,
                                   std::string_view column);
// The same for a bound value: numbers become their text, NULL and binary values pass unchanged.
Value FitText(const Value& value, size_t maximum, bool inCharacters, bool pad, std::string_view column);

}  // namespace localdb::translate
