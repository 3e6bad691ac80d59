#pragma once
// SQL functions the translated statements call besides the ora_* built-ins: Oracle division,
// ROWID texts and sequence values. Registered once per session connection.
#include <cstdint>
#include <map>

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

}  // namespace localdb::translate
