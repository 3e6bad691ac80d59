// Numeric functions. Integers stay exact where Oracle's result is an integer; everything else is
// double arithmetic (see Representation.h). Out-of-domain arguments raise ORA-01428.

#include <cmath>

#include "localdb/functions/FunctionGroups.h"
#include "localdb/functions/NumericRounding.h"
#include "localdb/functions/SqlCall.h"

namespace localdb {

namespace {

using UnaryMath = double (*)(double);

// A one-argument function of a double with an optional domain check.
template <UnaryMath F, bool (*InDomain)(double)>
void Unary(SqlCall& c)
{
    if (c.IsNull(0))
        return c.ResultNull();
    const Number n = c.Num(0);
    if (!InDomain(n.AsDouble()))
        throw ArgumentOutOfRange(FormatNumber(n));
    c.ResultReal(F(n.AsDouble()));
}

bool Any(double) { return true; }
bool NonNegative(double x) { return x >= 0; }
bool Positive(double x) { return x > 0; }
bool UnitRange(double x) { return x >= -1 && x <= 1; }

void Abs(SqlCall& c)
{
    if (c.IsNull(0))
        return c.ResultNull();
    const Number n = c.Num(0);
    if (n.isInteger && n.integer != INT64_MIN)
        return c.ResultInteger(n.integer < 0 ? -n.integer : n.integer);
    c.ResultReal(std::fabs(n.AsDouble()));
}

void Sign(SqlCall& c)
{
    if (c.IsNull(0))
        return c.ResultNull();
    const double x = c.Real(0);
    c.ResultInteger(x > 0 ? 1 : (x < 0 ? -1 : 0));
}

void Ceil(SqlCall& c)
{
    if (c.IsNull(0))
        return c.ResultNull();
    const Number n = c.Num(0);
    n.isInteger ? c.ResultNumber(n) : c.ResultReal(std::ceil(n.real));
}

void Floor(SqlCall& c)
{
    if (c.IsNull(0))
        return c.ResultNull();
    const Number n = c.Num(0);
    n.isInteger ? c.ResultNumber(n) : c.ResultReal(std::floor(n.real));
}

// MOD(m, n): m when n is 0; the sign of m (m - n * TRUNC(m / n)).
void Mod(SqlCall& c)
{
    if (c.AnyNull())
        return c.ResultNull();
    const Number m = c.Num(0), n = c.Num(1);
    if (n.IsZero())
        return c.ResultNumber(m);
    if (m.isInteger && n.isInteger)
        return c.ResultInteger(n.integer == -1 ? 0 : m.integer % n.integer);
    c.ResultReal(std::fmod(m.AsDouble(), n.AsDouble()));
}

// REMAINDER(m, n): m - n * ROUND_HALF_EVEN(m / n).
void Remainder(SqlCall& c)
{
    if (c.AnyNull())
        return c.ResultNull();
    const Number m = c.Num(0), n = c.Num(1);
    if (n.IsZero())
        throw OraError(1476);
    c.ResultReal(std::remainder(m.AsDouble(), n.AsDouble()));
}

void Power(SqlCall& c)
{
    if (c.AnyNull())
        return c.ResultNull();
    const Number base = c.Num(0), exponent = c.Num(1);
    const double e = exponent.AsDouble();
    if (base.IsNegative() && std::trunc(e) != e)
        throw ArgumentOutOfRange(FormatNumber(base));
    if (base.IsZero() && e < 0)
        throw ArgumentOutOfRange(FormatNumber(exponent));
    c.ResultReal(std::pow(base.AsDouble(), e));
}

void Log(SqlCall& c)
{
    if (c.AnyNull())
        return c.ResultNull();
    const Number base = c.Num(0), n = c.Num(1);
    if (base.AsDouble() <= 0 || base.AsDouble() == 1)
        throw ArgumentOutOfRange(FormatNumber(base));
    if (n.AsDouble() <= 0)
        throw ArgumentOutOfRange(FormatNumber(n));
    c.ResultReal(std::log(n.AsDouble()) / std::log(base.AsDouble()));
}

void Atan2(SqlCall& c)
{
    if (c.AnyNull())
        return c.ResultNull();
    c.ResultReal(std::atan2(c.Real(0), c.Real(1)));
}

void BitAnd(SqlCall& c)
{
    if (c.AnyNull())
        return c.ResultNull();
    c.ResultInteger(c.Integer(0) & c.Integer(1));
}

void RoundNumberFn(SqlCall& c)
{
    if (c.AnyNull())
        return c.ResultNull();
    c.ResultNumber(RoundNumber(c.Num(0), c.Has(1) ? c.Integer(1) : 0));
}

void TruncNumberFn(SqlCall& c)
{
    if (c.AnyNull())
        return c.ResultNull();
    c.ResultNumber(TruncNumber(c.Num(0), c.Has(1) ? c.Integer(1) : 0));
}

double Ln(double x) { return std::log(x); }
double Exp(double x) { return std::exp(x); }
double Sqrt(double x) { return std::sqrt(x); }
double Sin(double x) { return std::sin(x); }
double Cos(double x) { return std::cos(x); }
double Tan(double x) { return std::tan(x); }
double Asin(double x) { return std::asin(x); }
double Acos(double x) { return std::acos(x); }
double Atan(double x) { return std::atan(x); }
double Sinh(double x) { return std::sinh(x); }
double Cosh(double x) { return std::cosh(x); }
double Tanh(double x) { return std::tanh(x); }

constexpr ScalarSpec kNumericSpecs[] = {
    {"ora_abs", 1, 1, true, ScalarThunk<Abs>},
    {"ora_sign", 1, 1, true, ScalarThunk<Sign>},
    {"ora_ceil", 1, 1, true, ScalarThunk<Ceil>},
    {"ora_floor", 1, 1, true, ScalarThunk<Floor>},
    {"ora_mod", 2, 2, true, ScalarThunk<Mod>},
    {"ora_remainder", 2, 2, true, ScalarThunk<Remainder>},
    {"ora_power", 2, 2, true, ScalarThunk<Power>},
    {"ora_log", 2, 2, true, ScalarThunk<Log>},
    {"ora_atan2", 2, 2, true, ScalarThunk<Atan2>},
    {"ora_bitand", 2, 2, true, ScalarThunk<BitAnd>},
    {"ora_round_number", 1, 2, true, ScalarThunk<RoundNumberFn>},
    {"ora_trunc_number", 1, 2, true, ScalarThunk<TruncNumberFn>},
    {"ora_sqrt", 1, 1, true, ScalarThunk<Unary<Sqrt, NonNegative>>},
    {"ora_exp", 1, 1, true, ScalarThunk<Unary<Exp, Any>>},
    {"ora_ln", 1, 1, true, ScalarThunk<Unary<Ln, Positive>>},
    {"ora_sin", 1, 1, true, ScalarThunk<Unary<Sin, Any>>},
    {"ora_cos", 1, 1, true, ScalarThunk<Unary<Cos, Any>>},
    {"ora_tan", 1, 1, true, ScalarThunk<Unary<Tan, Any>>},
    {"ora_asin", 1, 1, true, ScalarThunk<Unary<Asin, UnitRange>>},
    {"ora_acos", 1, 1, true, ScalarThunk<Unary<Acos, UnitRange>>},
    {"ora_atan", 1, 1, true, ScalarThunk<Unary<Atan, Any>>},
    {"ora_sinh", 1, 1, true, ScalarThunk<Unary<Sinh, Any>>},
    {"ora_cosh", 1, 1, true, ScalarThunk<Unary<Cosh, Any>>},
    {"ora_tanh", 1, 1, true, ScalarThunk<Unary<Tanh, Any>>},
};

}  // namespace

void RegisterNumericFunctions(sqlite3* db, FunctionHost& host)
{
    RegisterScalars(db, host, kNumericSpecs, std::size(kNumericSpecs));
}

}  // namespace localdb
