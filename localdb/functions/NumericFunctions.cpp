// Numeric functions on exact NUMBERs; EXP, LN, LOG, the trigonometric functions and fractional
// powers are computed beyond NUMBER's precision and rounded. Out-of-domain arguments raise ORA-01428.

#include <cmath>

#include "localdb/functions/FunctionGroups.h"
#include "localdb/functions/NumericRounding.h"
#include "localdb/functions/SqlCall.h"

namespace localdb {

namespace {

// A one-argument function computed beyond NUMBER's precision, with a domain check.
template <MathFunction F, bool (*InDomain)(const Number&)>
void Unary(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const Number n = c.Num(0);
  if (!InDomain(n)) throw ArgumentOutOfRange(FormatNumber(n));
  c.ResultNumber(Apply(F, n));
}

bool Any(const Number&) { return true; }
bool Positive(const Number& x) { return !x.IsNegative() && !x.IsZero(); }
bool UnitRange(const Number& x) {
  return Compare(x, Number::Of(int64_t{-1})) >= 0 && Compare(x, Number::Of(int64_t{1})) <= 0;
}

void Abs(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const Number n = c.Num(0);
  c.ResultNumber(n.IsNegative() ? Negate(n) : n);
}

void Sign(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const Number n = c.Num(0);
  c.ResultInteger(n.IsNegative() ? -1 : n.IsZero() ? 0 : 1);
}

// CEIL and FLOOR: the whole part, one further up or down when a fraction was dropped.
template <int Direction>
void WholeBound(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const Number n = c.Num(0);
  if (n.isInteger) return c.ResultNumber(n);
  const Number whole = TruncNumber(n, 0);
  const bool dropped = Compare(whole, n) != 0;
  const bool step = dropped && (Direction > 0 ? !n.IsNegative() : n.IsNegative());
  c.ResultNumber(step ? Add(whole, Number::Of(int64_t{Direction})) : whole);
}

// MOD(m, n): m when n is 0; the sign of m (m - n * TRUNC(m / n)).
void Mod(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultNumber(Modulo(c.Num(0), c.Num(1)));
}

// REMAINDER(m, n): m - n * ROUND_HALF_EVEN(m / n).
void RemainderFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultNumber(Remainder(c.Num(0), c.Num(1)));
}

void PowerFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const Number base = c.Num(0), exponent = c.Num(1);
  if (base.IsNegative() && !exponent.isInteger && Compare(TruncNumber(exponent, 0), exponent) != 0)
    throw ArgumentOutOfRange(FormatNumber(base));
  if (base.IsZero() && exponent.IsNegative()) throw ArgumentOutOfRange(FormatNumber(exponent));
  if (base.IsZero()) return c.ResultNumber(exponent.IsZero() ? Number::Of(int64_t{1}) : base);
  if (!exponent.isInteger && Compare(TruncNumber(exponent, 0), exponent) == 0)
    return c.ResultNumber(Power(base, TruncNumber(exponent, 0)));
  c.ResultNumber(Power(base, exponent));
}

void Log(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  const Number base = c.Num(0), n = c.Num(1);
  if (!Positive(base) || Compare(base, Number::Of(int64_t{1})) == 0) throw ArgumentOutOfRange(FormatNumber(base));
  if (!Positive(n)) throw ArgumentOutOfRange(FormatNumber(n));
  c.ResultNumber(Logarithm(base, n));
}

void Atan2Fn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultNumber(Atan2(c.Num(0), c.Num(1)));
}

void SquareRootFn(SqlCall& c) {
  if (c.IsNull(0)) return c.ResultNull();
  const Number n = c.Num(0);
  if (n.IsNegative()) throw ArgumentOutOfRange(FormatNumber(n));
  c.ResultNumber(SquareRoot(n));
}

void BitAnd(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultInteger(c.Integer(0) & c.Integer(1));
}

void RoundNumberFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultNumber(RoundNumber(c.Num(0), c.Has(1) ? c.Integer(1) : 0));
}

void TruncNumberFn(SqlCall& c) {
  if (c.AnyNull()) return c.ResultNull();
  c.ResultNumber(TruncNumber(c.Num(0), c.Has(1) ? c.Integer(1) : 0));
}

constexpr ScalarSpec kNumericSpecs[] = {
    {"ora_abs", 1, 1, true, ScalarThunk<Abs>},
    {"ora_sign", 1, 1, true, ScalarThunk<Sign>},
    {"ora_ceil", 1, 1, true, ScalarThunk<WholeBound<1>>},
    {"ora_floor", 1, 1, true, ScalarThunk<WholeBound<-1>>},
    {"ora_mod", 2, 2, true, ScalarThunk<Mod>},
    {"ora_remainder", 2, 2, true, ScalarThunk<RemainderFn>},
    {"ora_power", 2, 2, true, ScalarThunk<PowerFn>},
    {"ora_log", 2, 2, true, ScalarThunk<Log>},
    {"ora_atan2", 2, 2, true, ScalarThunk<Atan2Fn>},
    {"ora_bitand", 2, 2, true, ScalarThunk<BitAnd>},
    {"ora_round_number", 1, 2, true, ScalarThunk<RoundNumberFn>},
    {"ora_trunc_number", 1, 2, true, ScalarThunk<TruncNumberFn>},
    {"ora_sqrt", 1, 1, true, ScalarThunk<SquareRootFn>},
    {"ora_exp", 1, 1, true, ScalarThunk<Unary<MathFunction::Exp, Any>>},
    {"ora_ln", 1, 1, true, ScalarThunk<Unary<MathFunction::Ln, Positive>>},
    {"ora_sin", 1, 1, true, ScalarThunk<Unary<MathFunction::Sin, Any>>},
    {"ora_cos", 1, 1, true, ScalarThunk<Unary<MathFunction::Cos, Any>>},
    {"ora_tan", 1, 1, true, ScalarThunk<Unary<MathFunction::Tan, Any>>},
    {"ora_asin", 1, 1, true, ScalarThunk<Unary<MathFunction::Asin, UnitRange>>},
    {"ora_acos", 1, 1, true, ScalarThunk<Unary<MathFunction::Acos, UnitRange>>},
    {"ora_atan", 1, 1, true, ScalarThunk<Unary<MathFunction::Atan, Any>>},
    {"ora_sinh", 1, 1, true, ScalarThunk<Unary<MathFunction::Sinh, Any>>},
    {"ora_cosh", 1, 1, true, ScalarThunk<Unary<MathFunction::Cosh, Any>>},
    {"ora_tanh", 1, 1, true, ScalarThunk<Unary<MathFunction::Tanh, Any>>},
};

}  // namespace

void RegisterNumericFunctions(sqlite3* db, FunctionHost& host) {
  RegisterScalars(db, host, kNumericSpecs, std::size(kNumericSpecs));
}

}  // namespace localdb
