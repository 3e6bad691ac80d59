#include "localdb/sqlplus/BindVariables.h"

#include <cstdlib>
#include <regex>

#include "localdb/sqlplus/SqlPlusError.h"
#include "localdb/sqlplus/Words.h"

namespace localdb::sqlplus {

namespace {

const char* const kUsage =
    "Usage: VAR[IABLE] [ <variable> [ NUMBER | CHAR | CHAR (n [CHAR|BYTE]) |\n"
    "                    VARCHAR2 (n [CHAR|BYTE]) | NCHAR | NCHAR (n) |\n"
    "                    NVARCHAR2 (n) | CLOB | NCLOB |\n"
    "                    REFCURSOR | BINARY_FLOAT | BINARY_DOUBLE ] ]";

// The type of a declaration ("varchar2 ( 20 char )"), upper-cased and without blanks.
BindVariable Declared(const std::string& text) {
  std::string compact;
  for (char c : Upper(text))
    if (c != ' ' && c != '\t') compact += c;
  static const std::regex kSized(R"((CHAR|NCHAR|VARCHAR2|NVARCHAR2)(\((\d+)(CHAR|BYTE)?\))?)");
  std::smatch match;
  BindVariable variable;
  if (std::regex_match(compact, match, kSized)) {
    const std::string base = match[1];
    if (base == "VARCHAR2" || base == "NVARCHAR2") {
      if (!match[3].matched) throw SqlPlusError(kUsage);
    }
    const int length = match[3].matched ? std::atoi(match[3].str().c_str()) : 1;
    const int limit = base.starts_with("N") ? (base == "NCHAR" ? 1000 : 2000) : (base == "CHAR" ? 2000 : 32767);
    if (length < 1 || length > limit)
      throw SqlPlusError("SP2-0" + std::string(base == "CHAR" || base == "NCHAR" ? "631" : "630") + ": " + base +
                         " length must be between 1 and " + std::to_string(limit));
    variable.type.type = base == "CHAR"       ? OraType::Char
                         : base == "NCHAR"    ? OraType::NChar
                         : base == "VARCHAR2" ? OraType::Varchar2
                                              : OraType::NVarchar2;
    variable.type.size = length;
    variable.type.charLength = length;
    variable.typeText = base + "(" + std::to_string(length) + ")";
    return variable;
  }
  static const std::pair<const char*, OraType> kPlain[] = {{"NUMBER", OraType::Number},
                                                           {"CLOB", OraType::Clob},
                                                           {"NCLOB", OraType::NClob},
                                                           {"BINARY_FLOAT", OraType::BinaryFloat},
                                                           {"BINARY_DOUBLE", OraType::BinaryDouble}};
  if (compact == "REFCURSOR") {
    variable.refCursor = true;
    variable.typeText = compact;
    return variable;
  }
  for (const auto& [name, type] : kPlain) {
    if (compact == name) {
      variable.type.type = type;
      variable.typeText = name;
      return variable;
    }
  }
  throw SqlPlusError(kUsage);
}

std::string Listing(const std::string& name, const BindVariable& variable) {
  return "variable   " + name + "\ndatatype   " + variable.typeText;
}

}  // namespace

std::string BindVariables::Apply(std::string_view arguments) {
  const std::vector<Word> words = SplitWords(arguments);
  if (words.empty()) {
    std::string all;
    for (const auto& [name, variable] : variables_) all += (all.empty() ? "" : "\n") + Listing(name, variable) + "\n";
    return all;
  }
  const std::string name = Upper(words[0].text);
  if (words.size() == 1) {
    const auto found = variables_.find(name);
    if (found == variables_.end()) throw SqlPlusError("SP2-0552: Bind variable \"" + name + "\" not declared.");
    return Listing(found->first, found->second) + "\n";
  }
  const std::string rest = AfterFirstWord(arguments);
  BindVariable variable = Declared(rest);
  const auto old = variables_.find(name);
  // Declaring again with the same type keeps the value.
  if (old != variables_.end() && old->second.typeText == variable.typeText) return {};
  variables_[name] = std::move(variable);
  return {};
}

BindValues BindVariables::ValuesFor(const std::vector<std::string>& names) const {
  BindValues values;
  for (const std::string& name : names) {
    const auto found = variables_.find(name);
    if (found == variables_.end()) throw SqlPlusError("SP2-0552: Bind variable \"" + name + "\" not declared.");
    values[name] = found->second.value;
  }
  return values;
}

void BindVariables::Store(const BindValues& values) {
  for (const auto& [name, value] : values) {
    const auto found = variables_.find(name);
    if (found != variables_.end()) found->second.value = value;
  }
}

void BindVariables::Store(OpenedCursors cursors) {
  for (auto& [name, cursor] : cursors) {
    const auto found = variables_.find(name);
    if (found != variables_.end() && found->second.refCursor) found->second.cursor = std::move(cursor);
  }
}

void BindVariables::CloseCursors() {
  for (auto& [name, variable] : variables_) variable.cursor.reset();
}

std::shared_ptr<OpenedCursor> BindVariables::TakeCursor(const std::string& name) {
  const auto found = variables_.find(name);
  if (found == variables_.end()) return nullptr;
  return std::move(found->second.cursor);
}

std::vector<std::pair<std::string, const BindVariable*>> BindVariables::Select(
    const std::vector<std::string>& names) const {
  std::vector<std::pair<std::string, const BindVariable*>> selected;
  if (names.empty()) {
    for (const auto& [name, variable] : variables_) selected.emplace_back(name, &variable);
    return selected;
  }
  for (const std::string& given : names) {
    std::string name = Upper(given);
    if (!name.empty() && name[0] == ':') name.erase(0, 1);
    const auto found = variables_.find(name);
    if (found == variables_.end()) throw SqlPlusError("SP2-0552: Bind variable \"" + name + "\" not declared.");
    selected.emplace_back(found->first, &found->second);
  }
  return selected;
}

}  // namespace localdb::sqlplus
