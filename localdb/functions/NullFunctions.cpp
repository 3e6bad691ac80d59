// NVL, NVL2, COALESCE, NULLIF, DECODE, LNNVL, NANVL, GREATEST, LEAST, and the check of a subquery
// used as a value.

#include <cmath>

#include "localdb/functions/FunctionGroups.h"
#include "localdb/functions/SqlCall.h"

namespace localdb {

namespace {

// Compares arguments a and b in the type of argument model: numerically when it is a number, else
// as text. Neither may be NULL.
int CompareIn(const SqlCall& call, int model, int a, int b) {
  if (call.IsNumeric(model)) {
    return Compare(call.Num(a), call.Num(b));
  }
  const int order = call.Text(a).compare(call.Text(b));
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CompareLike(const SqlCall& call, int a, int b) { return CompareIn(call, a, a, b); }

// Result of a function whose type is that of argument model: numbers stay numbers, else text.
void ResultLike(const SqlCall& call, int model, int i) {
  if (call.IsNull(i)) return call.ResultNull();
  if (call.IsNumeric(model)) return call.ResultNumber(call.Num(i));
  if (call.Type(model) == SQLITE_BLOB || call.Type(i) == SQLITE_BLOB)  // RAW
    return call.ResultCopy(i);
  call.ResultText(call.Text(i));
}

void Nvl(SqlCall& c) { c.ResultCopy(c.IsNull(0) ? 1 : 0); }

void Nvl2(SqlCall& c) { c.ResultCopy(c.IsNull(0) ? 2 : 1); }

void Coalesce(SqlCall& c) {
  if (c.Count() < 2) throw ServerError(909);
  for (int i = 0; i < c.Count(); ++i)
    if (!c.IsNull(i)) return c.ResultCopy(i);
  c.ResultNull();
}

void NullIf(SqlCall& c) {
  if (c.IsNull(0) || c.IsNull(1)) return c.ResultCopy(0);
  if (CompareLike(c, 0, 1) == 0) return c.ResultNull();
  c.ResultCopy(0);
}

// DECODE(expr, search, result [, search, result]... [, default]): NULL matches NULL; expr and each
// search compare in the type of the first search; the result takes the type of the first result
// (text when that is NULL).
void Decode(SqlCall& c) {
  if (c.Count() < 3) throw ServerError(909);
  const bool hasDefault = (c.Count() - 1) % 2 == 1;
  const int pairsEnd = hasDefault ? c.Count() - 1 : c.Count();
  int chosen = hasDefault ? c.Count() - 1 : -1;
  for (int i = 1; i < pairsEnd; i += 2) {
    const bool match = c.IsNull(0) ? c.IsNull(i) : (!c.IsNull(i) && CompareIn(c, 1, 0, i) == 0);
    if (match) {
      chosen = i + 1;
      break;
    }
  }
  if (chosen < 0) return c.ResultNull();
  const int model = 2;
  if (c.IsNull(model) && !c.IsNull(chosen) && c.Type(chosen) != SQLITE_BLOB) return c.ResultText(c.Text(chosen));
  ResultLike(c, c.IsNull(model) ? chosen : model, chosen);
}

// ora_single_row(rows, value): the value of a subquery used as one; more than one row is an error.
void SingleRow(SqlCall& c) {
  if (sqlite3_value_int64(c.Value(0)) > 1) throw ServerError(1427);
  c.ResultCopy(1);
}

void Lnnvl(SqlCall& c) { c.ResultInteger(c.IsNull(0) || c.Num(0).IsZero() ? 1 : 0); }

void Nanvl(SqlCall& c) {
  if (c.IsNull(0) || c.IsNull(1)) return c.ResultNull();
  if (c.Type(0) == SQLITE_FLOAT && std::isnan(sqlite3_value_double(c.Value(0)))) return c.ResultCopy(1);
  c.ResultCopy(0);
}

// GREATEST / LEAST: NULL when any argument is; compared and returned in the first argument's type.
void Extreme(SqlCall& c, int direction) {
  if (c.AnyNull()) return c.ResultNull();
  int best = 0;
  for (int i = 1; i < c.Count(); ++i)
    if (CompareIn(c, 0, i, best) * direction > 0) best = i;
  ResultLike(c, 0, best);
}

void Greatest(SqlCall& c) { Extreme(c, 1); }
void Least(SqlCall& c) { Extreme(c, -1); }

constexpr ScalarSpec kNullSpecs[] = {
    {"ora_nvl", 2, 2, true, ScalarThunk<Nvl>},
    {"ora_nvl2", 3, 3, true, ScalarThunk<Nvl2>},
    {"ora_coalesce", 2, -1, true, ScalarThunk<Coalesce>},
    {"ora_nullif", 2, 2, true, ScalarThunk<NullIf>},
    {"ora_decode", 3, -1, true, ScalarThunk<Decode>},
    {"ora_lnnvl", 1, 1, true, ScalarThunk<Lnnvl>},
    {"ora_single_row", 2, 2, true, ScalarThunk<SingleRow>},
    {"ora_nanvl", 2, 2, true, ScalarThunk<Nanvl>},
    {"ora_greatest", 1, -1, true, ScalarThunk<Greatest>},
    {"ora_least", 1, -1, true, ScalarThunk<Least>},
};

}  // namespace

void RegisterNullFunctions(sqlite3* db, FunctionHost& host) {
  RegisterScalars(db, host, kNullSpecs, std::size(kNullSpecs));
}

}  // namespace localdb
