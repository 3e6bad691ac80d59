#pragma once
// TO_CHAR(number, fmt) and TO_NUMBER(text, fmt) over Oracle number format models:
// 9 0 . , D G $ L C U MI S PR B EEEE FM V X RN TM.

#include <string>
#include <string_view>

#include "localdb/values/Nls.h"
#include "localdb/values/Number.h"

namespace localdb {

// TO_CHAR(value) without a format: as FormatNumber, with the session's decimal character.
std::string FormatNumber(const Number& value, const NlsSettings& nls);

// Renders value. Too many integer digits give '#' over the whole width. ORA-01481 for a bad model.
std::string FormatNumberWith(const Number& value, std::string_view format, const NlsSettings& nls);

// Reads text with format; ORA-01722 when text does not fit the model, ORA-01481 for a bad model.
Number ParseNumberWith(std::string_view text, std::string_view format, const NlsSettings& nls);

}  // namespace localdb
