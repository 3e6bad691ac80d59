#pragma once
// Formatting may change blanks, line breaks and the case of unquoted words, nothing else: the
// formatted script splits into the same statements and SQL*Plus commands with the same tokens,
// parses again and formats to itself. Shared by the formatter's tests and its fuzz target.
#include <string>
#include <string_view>
#include <vector>

#include "sqllang/FormatOptions.h"

namespace sqllang::testing {

struct Settings {
  const char* name;
  FormatOptions options;
};

// Defaults, an expanded layout with every case changed, and a single-line layout.
std::vector<Settings> AllSettings();

// What a script does, as a list of texts: for each statement its kind and tokens, for each
// SQL*Plus command its text, and the comments, ";" and "/" between them.
std::vector<std::string> Meaning(std::string_view script);

struct FormatCheck {
  bool formatted = false;  // false: the formatter refused the text (it does not parse)
  std::string output;
  std::string fault;  // empty when the formatted text keeps the meaning, parses and formats to itself
};

FormatCheck CheckFormatting(std::string_view input, const FormatOptions& options);

}  // namespace sqllang::testing
