#pragma once
// SQL functions the translated statements call besides the ora_* built-ins: Oracle division,
// ROWID texts and sequence values. Registered once per session connection.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <string>
#include <string_view>

#include "localdb/engine/Value.h"

struct sqlite3;

namespace localdb::translate {

// What the session remembers of its sequences: CURRVAL by sequence object id, and the next value
// of each sequence this session has moved since its last COMMIT. A sequence moves outside the
// transactions of its users: a rollback, of a failed statement or of a transaction, gives back
// none of the numbers taken, so the session writes those next values again after one.
struct SequenceState {
  std::map<int64_t, double> currval;
  std::map<int64_t, double> moved;
  // A statement that names one sequence's NEXTVAL more than once, or with its CURRVAL, takes one
  // number a row: each reference is a slot, and a slot read again starts the next row. By
  // (statement token, sequence id).
  struct RowValue {
    std::set<int64_t> slotsRead;
    double value = 0;
  };
  std::map<std::pair<int64_t, int64_t>, RowValue> rows;
};

// Writes again the next values of the sequences state has moved (after a rollback undid them);
// a sequence another session has moved further meanwhile keeps its own.
void RestoreSequences(sqlite3* db, SequenceState& state);

// ldb_divide(a, b), ldb_rowid(object_id, rowid), ldb_nextval(id), ldb_currval(id), ldb_row_nextval(id,
// statement token, slot) (the row's one number for each of its NEXTVAL and CURRVAL), and the checks of a
// value stored in a column: ldb_fit_number(v, precision, scale), ldb_fit_text(v, maximum, in_characters,
// pad, column), ldb_not_null(v, column). state outlives db's use.
void RegisterEngineFunctions(sqlite3* db, SequenceState& state);

// A text as a character column of maximum length stores it (bytes, or characters when
// inCharacters): blank-padded for CHAR (pad), nothing when it is stored unchanged; ORA-12899 naming
// column ("OWNER"."TABLE"."COLUMN") when it is longer, or ORA-25137 without a column (a CAST).
std::optional<std::string> FitText(std::string_view text, size_t maximum, bool inCharacters, bool pad,
                                   std::string_view column);
// The same for a bound value: numbers become their text, NULL and binary values pass unchanged.
Value FitText(const Value& value, size_t maximum, bool inCharacters, bool pad, std::string_view column);

}  // namespace localdb::translate
