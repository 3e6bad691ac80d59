#pragma once
// Oracle NUMBER values as localdb holds them (see Representation.h): an exact 64-bit integer or a double.

#include <cstdint>
#include <string>
#include <string_view>

namespace localdb {

struct Number {
    bool isInteger = true;
    int64_t integer = 0;
    double real = 0;

    static Number Of(int64_t value) { return Number{true, value, 0}; }
    // Integral doubles that fit in 64 bits become integers; -0 becomes 0.
    static Number Of(double value);

    double AsDouble() const { return isInteger ? static_cast<double>(integer) : real; }
    bool IsZero() const { return isInteger ? integer == 0 : real == 0; }
    bool IsNegative() const { return isInteger ? integer < 0 : real < 0; }
};

// A number as decimal digits: value = (negative ? -1 : 1) * 0.digits * 10^exponent. digits has no
// leading or trailing zeros; zero has empty digits. Doubles give their shortest round-trip digits.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool IsZero() const { return digits.empty(); }
};

Decimal ToDecimal(const Number& value);
// Rounds half away from zero to `fraction` digits after the decimal point (may be negative).
Decimal RoundDecimal(const Decimal& value, int fraction);
// Drops digits beyond `fraction` digits after the decimal point (may be negative).
Decimal TruncateDecimal(const Decimal& value, int fraction);
// Back to a Number (integer when integral and in range).
Number FromDecimal(const Decimal& value);

// Oracle's default number-to-text conversion (TO_CHAR(n) and implicit conversion, the TM9 form):
// integers without a decimal point, fractions without a leading zero (".5", "-.5"), positional
// notation while it fits in 40 characters, else scientific "1.0000000000000000000000000000000000E+40"
// (mantissa zero-filled to 40 characters). Oracle prints up to 40 significant digits; localdb prints
// the shortest digits that read back to the same double (1/3 gives ".3333333333333333").
std::string FormatNumber(const Number& value);

// Oracle numeric text: optional blanks, sign, digits with an optional '.', optional exponent
// ("+1", " .5 ", "1e3", "-2.5E-3"). decimalChar replaces '.' (NLS_NUMERIC_CHARACTERS).
// Throws ORA-01722 "invalid number" for anything else, ORA-01426 beyond Oracle's range.
Number ParseNumber(std::string_view text, char decimalChar = '.');

// Checks Oracle's NUMBER range (|x| < 1e126); values below 1e-130 become 0. Throws ORA-01426.
Number CheckRange(double value);

}  // namespace localdb
