#pragma once
// Formats SQL and PL/SQL text: a script of statements, SQL*Plus commands and comments, laid out
// by the settings. Formatting never changes what the text does: only blanks and line breaks
// between tokens, and the letter case of unquoted words, change. Text that does not parse is
// not formatted; the errors say where and why.
#include <string>
#include <string_view>

#include "sqllang/FormatOptions.h"

namespace sqllang {

class SqlFormatter {
public:
  explicit SqlFormatter(const FormatOptions& options) : options_(options) {}

  void SetText(std::string_view text) { text_ = text; }
  // Formats the text; returns the number of statements that did not parse (0: formatted).
  int Format();
  // The formatted text (empty after a run that found errors).
  const std::string& FormattedText() const { return formatted_; }
  // One message per line: "Line L, column C: ORA-nnnnn: ..." with positions in the text given.
  const std::string& ErrorText() const { return errors_; }

private:
  FormatOptions options_;
  std::string text_;
  std::string formatted_;
  std::string errors_;
};

}  // namespace sqllang
