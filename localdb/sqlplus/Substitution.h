#pragma once
// Substitution variables: DEFINE's table (names in upper case, values kept as text) and the
// replacement of "&name", "&&name" and "&name." in a command or statement before it runs.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace localdb::sqlplus {

class SubstitutionVariables {
public:
  void Define(std::string_view name, std::string value);
  // False when the name was not defined.
  bool Undefine(std::string_view name);
  const std::string* Find(std::string_view name) const;
  // DEFINE's listing of one variable: DEFINE NAME            = "value" (CHAR).
  std::string Listing(std::string_view name) const;
  // Every variable's listing, one a line, by name.
  std::string ListingOfAll() const;

private:
  std::map<std::string, std::string> values_;
};

// Asks for the value of an undefined variable; empty at the end of input.
using AskValue = std::function<std::optional<std::string>(const std::string& name)>;

// Replaces the references of text that start with prefix: "&name" by the variable's value, asking
// for it (and keeping nothing) when undefined; "&&name" likewise but defining the answer; a "."
// right after the name ends it and is dropped. Throws EndOfInput when an answer cannot be read.
std::string Substitute(std::string_view text, char prefix, SubstitutionVariables& variables, const AskValue& ask);

// SET VERIFY's report of a substituted statement: "old   N: line" and "new   N: line" for every
// line that changed (N counts the statement's lines from 1).
std::string VerifyReport(std::string_view before, std::string_view after);

}  // namespace localdb::sqlplus
