#pragma once
// The text forms GET_VALUE and SET_VALUE take: a variable path ("x", "rec.field", "tab(3)",
// "tab('k').f") and an assignment of one literal to it. Only these forms parse; nothing else is
// ever evaluated.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localdb::debug {

struct PathStep {
  enum class Kind { Field, Index } kind = Kind::Field;
  std::string name;      // Field: upper case unless quoted
  std::string key;       // Index: the key as written (a number or the text of a string literal)
  bool textKey = false;  // Index: written as a string literal
};

struct VariablePath {
  std::string variable;
  std::vector<PathStep> steps;
};

struct Literal {
  enum class Kind { Null, Text, Number, Boolean, Date } kind = Kind::Null;
  std::string text;    // Text, Number; Date: the date text
  std::string format;  // Date: the format of TO_DATE
  bool truth = false;  // Boolean
};

struct Assignment {
  VariablePath target;
  Literal value;
};

// Nothing when text is not exactly such a path (blanks around it allowed).
std::optional<VariablePath> ParsePath(std::string_view text);
// Nothing when text is not exactly one assignment "path := literal" with an optional ";".
std::optional<Assignment> ParseAssignment(std::string_view text);

}  // namespace localdb::debug
