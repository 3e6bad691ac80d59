#pragma once
// ROUND(n, d) and TRUNC(n, d) of numbers, decimal-exact on the value's shortest digits.

#include <cstdint>

#include "localdb/values/Number.h"

namespace localdb {

// Half away from zero, like Oracle's NUMBER rounding.
Number RoundNumber(const Number& value, int64_t places);
Number TruncNumber(const Number& value, int64_t places);

}  // namespace localdb
