#pragma once
// English number words for the SP and SPTH format suffixes: 21 -> "TWENTY-ONE", "TWENTY-FIRST".

#include <cstdint>
#include <string>

namespace localdb {

// Upper-case cardinal words of a non-negative number ("ZERO" for 0).
std::string SpellNumber(int64_t value);
// Upper-case ordinal words ("FIRST", "TWENTY-SECOND", "ONE HUNDREDTH").
std::string SpellOrdinal(int64_t value);
// The ordinal suffix of a number: "ST", "ND", "RD" or "TH".
std::string OrdinalSuffix(int64_t value);

}  // namespace localdb
