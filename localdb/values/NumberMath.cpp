// Exact NUMBER arithmetic. Whole numbers that fit in 64 bits take the integer path; everything
// else is computed on GMP integers scaled by a power of ten, then rounded to NUMBER's precision.
#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "localdb/values/Number.h"
#include "localdb/values/ServerError.h"

namespace localdb {

namespace {

// value = coefficient * 10^exponent
struct Scaled {
  mpz_class coefficient;
  long exponent = 0;
};

mpz_class PowerOfTen(long n) {
  mpz_class result;
  mpz_ui_pow_ui(result.get_mpz_t(), 10, static_cast<unsigned long>(n));
  return result;
}

Scaled ToScaled(const Number& n) {
  Scaled s;
  if (n.isInteger) {
    s.coefficient = static_cast<long>(n.integer);
    return s;
  }
  s.coefficient.set_str(n.decimal.digits, 10);
  if (n.decimal.negative) s.coefficient = -s.coefficient;
  s.exponent = n.decimal.exponent - static_cast<long>(n.decimal.digits.size());
  return s;
}

Number FromScaled(const mpz_class& coefficient, long exponent) {
  if (coefficient == 0) return Number::Of(int64_t{0});
  Decimal d;
  d.negative = coefficient < 0;
  d.digits = mpz_class(abs(coefficient)).get_str(10);
  const long e = exponent + static_cast<long>(d.digits.size());
  if (e > 200) throw ServerError(1426);
  if (e < -200) return Number::Of(int64_t{0});
  d.exponent = static_cast<int>(e);
  return Number::Of(std::move(d));
}

// Both at the smaller exponent.
void AlignExponents(Scaled& a, Scaled& b) {
  if (a.coefficient == 0) a.exponent = b.exponent;
  if (b.coefficient == 0) b.exponent = a.exponent;
  if (a.exponent > b.exponent) {
    a.coefficient *= PowerOfTen(a.exponent - b.exponent);
    a.exponent = b.exponent;
  } else if (b.exponent > a.exponent) {
    b.coefficient *= PowerOfTen(b.exponent - a.exponent);
    b.exponent = a.exponent;
  }
}

size_t DigitCount(const mpz_class& v) { return mpz_sizeinbase(v.get_mpz_t(), 10); }

// Enough digits that truncating there and rounding to 40 digits afterwards rounds correctly.
constexpr long kWorkingDigits = 44;

}  // namespace

Number Add(const Number& a, const Number& b) {
  int64_t sum = 0;
  if (a.isInteger && b.isInteger && !__builtin_add_overflow(a.integer, b.integer, &sum)) return Number::Of(sum);
  Scaled x = ToScaled(a), y = ToScaled(b);
  AlignExponents(x, y);
  return FromScaled(x.coefficient + y.coefficient, x.exponent);
}

Number Negate(const Number& a) {
  if (a.isInteger && a.integer != INT64_MIN) return Number::Of(-a.integer);
  Scaled x = ToScaled(a);
  return FromScaled(-x.coefficient, x.exponent);
}

Number Subtract(const Number& a, const Number& b) {
  int64_t difference = 0;
  if (a.isInteger && b.isInteger && !__builtin_sub_overflow(a.integer, b.integer, &difference))
    return Number::Of(difference);
  return Add(a, Negate(b));
}

Number Multiply(const Number& a, const Number& b) {
  int64_t product = 0;
  if (a.isInteger && b.isInteger && !__builtin_mul_overflow(a.integer, b.integer, &product)) return Number::Of(product);
  const Scaled x = ToScaled(a), y = ToScaled(b);
  return FromScaled(x.coefficient * y.coefficient, x.exponent + y.exponent);
}

namespace {

// x / y (y not 0) to the working digits.
Number DivideScaled(const Scaled& x, const Scaled& y) {
  const long shift = std::max<long>(
      0, kWorkingDigits + static_cast<long>(DigitCount(y.coefficient)) - static_cast<long>(DigitCount(x.coefficient)));
  mpz_class quotient;
  mpz_tdiv_q(quotient.get_mpz_t(), mpz_class(x.coefficient * PowerOfTen(shift)).get_mpz_t(), y.coefficient.get_mpz_t());
  return FromScaled(quotient, x.exponent - y.exponent - shift);
}

}  // namespace

Number Divide(const Number& a, const Number& b) {
  if (b.IsZero()) throw ServerError(1476);
  if (a.isInteger && b.isInteger && b.integer != -1 && a.integer % b.integer == 0)
    return Number::Of(a.integer / b.integer);
  return DivideScaled(ToScaled(a), ToScaled(b));
}

Number Modulo(const Number& a, const Number& b) {
  if (b.IsZero()) return a;
  if (a.isInteger && b.isInteger && b.integer != -1) return Number::Of(a.integer % b.integer);
  Scaled x = ToScaled(a), y = ToScaled(b);
  AlignExponents(x, y);
  mpz_class rest;
  mpz_tdiv_r(rest.get_mpz_t(), x.coefficient.get_mpz_t(), y.coefficient.get_mpz_t());
  return FromScaled(rest, x.exponent);
}

Number Remainder(const Number& a, const Number& b) {
  if (b.IsZero()) throw ServerError(1476);
  Scaled x = ToScaled(a), y = ToScaled(b);
  AlignExponents(x, y);
  mpz_class quotient, rest;
  mpz_tdiv_qr(quotient.get_mpz_t(), rest.get_mpz_t(), x.coefficient.get_mpz_t(), y.coefficient.get_mpz_t());
  const int half = cmp(mpz_class(abs(rest) * 2), mpz_class(abs(y.coefficient)));
  if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t()))) {
    // The nearest whole quotient is one further from zero, on the side of a / b.
    const bool negativeQuotient = (sgn(x.coefficient) < 0) != (sgn(y.coefficient) < 0);
    rest += negativeQuotient ? y.coefficient : mpz_class(-y.coefficient);
  }
  return FromScaled(rest, x.exponent);
}

Number IntegerPower(const Number& base, int64_t exponent) {
  if (exponent == 0) return Number::Of(int64_t{1});
  if (base.IsZero()) return exponent > 0 ? base : throw ServerError(1476);
  const Scaled x = ToScaled(base);
  const uint64_t n = exponent < 0 ? static_cast<uint64_t>(-(exponent + 1)) + 1 : static_cast<uint64_t>(exponent);
  // The result's size in digits decides before any work whether it is out of range.
  const double magnitude = std::log10(std::fabs(base.AsDouble())) * static_cast<double>(n);
  const bool unit = x.exponent == 0 && abs(x.coefficient) == 1;
  if (unit)  // 1 and -1 with any exponent
    return Number::Of(static_cast<int64_t>(base.IsNegative() && (n % 2) ? -1 : 1));
  if (magnitude > 130) {
    if (exponent > 0) throw ServerError(1426);
    return Number::Of(int64_t{0});
  }
  if (magnitude < -135) {
    if (exponent < 0) throw ServerError(1426);
    return Number::Of(int64_t{0});
  }
  if (DigitCount(x.coefficient) * n > 20000) return ApproximatePower(base, Number::Of(exponent));
  mpz_class power;
  mpz_pow_ui(power.get_mpz_t(), x.coefficient.get_mpz_t(), static_cast<unsigned long>(n));
  const long scale = x.exponent * static_cast<long>(n);
  if (exponent > 0) return FromScaled(power, scale);
  // The reciprocal of the whole power: the power itself may be past NUMBER's range (10^-130).
  Scaled one;
  one.coefficient = 1;
  return DivideScaled(one, Scaled{power, scale});
}

Number SquareRoot(const Number& value) {
  if (value.IsNegative()) throw ArgumentOutOfRange(FormatNumber(value));
  if (value.IsZero()) return value;
  Scaled x = ToScaled(value);
  // An even exponent and enough digits that the root has kWorkingDigits of them.
  long shift = std::max<long>(0, 2 * kWorkingDigits - static_cast<long>(DigitCount(x.coefficient)));
  if ((x.exponent - shift) % 2 != 0) ++shift;
  mpz_class root;
  mpz_sqrt(root.get_mpz_t(), mpz_class(x.coefficient * PowerOfTen(shift)).get_mpz_t());
  return FromScaled(root, (x.exponent - shift) / 2);
}

int Compare(const Number& a, const Number& b) {
  if (a.isInteger && b.isInteger) return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
  const bool na = a.IsNegative(), nb = b.IsNegative();
  if (na != nb) return na ? -1 : 1;
  Scaled x = ToScaled(a), y = ToScaled(b);
  AlignExponents(x, y);
  const int c = cmp(x.coefficient, y.coefficient);
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int64_t TruncatedInteger(const Number& a) {
  if (a.isInteger) return a.integer;
  const Decimal whole = TruncateDecimal(a.decimal, 0);
  const Number n = Number::Of(whole);
  if (!n.isInteger) throw ServerError(1426);
  return n.integer;
}

}  // namespace localdb
