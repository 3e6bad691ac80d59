#pragma once
// What the formatter knows about words: the kind of a keyword (each kind has its own letter
// case), which keywords are also built-in function names, and the letter-case changes.
#include <cstdint>
#include <string>
#include <string_view>

#include "sqllang/FormatOptions.h"

namespace sqllang::format {

enum class WordKind : std::uint8_t {
  Name,  // not a keyword: a table, column, variable or function name
  SqlKeyword,
  PlsqlKeyword,
  Datatype,
  OperatorWord,
  LiteralWord,
  PseudoColumn,
};

// `upper` is the word in upper case.
WordKind ClassifyWord(std::string_view upper);
// Keywords that are also functions when "(" follows (REPLACE, TRIM, CAST ...).
bool IsKeywordFunction(std::string_view upper);

// The word in the case asked for; only ASCII letters change.
std::string ApplyCase(std::string_view word, WordCase wordCase);

// The case a word takes: by its kind, or the function-name case when "(" follows a name.
WordCase CaseFor(const FormatOptions& options, WordKind kind, bool calledWithParen);

}  // namespace sqllang::format
