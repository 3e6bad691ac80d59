#include "localdb/sqlplus/Substitution.h"

#include <cctype>
#include <cstdio>
#include <vector>

#include "localdb/sqlplus/SqlPlusError.h"
#include "localdb/sqlplus/Words.h"

namespace localdb::sqlplus {

namespace {

bool IsNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$' || c == '#' ||
         static_cast<unsigned char>(c) >= 0x80;
}

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

void SubstitutionVariables::Define(std::string_view name, std::string value) {
  values_[Upper(name)] = std::move(value);
}

bool SubstitutionVariables::Undefine(std::string_view name) { return values_.erase(Upper(name)) > 0; }

const std::string* SubstitutionVariables::Find(std::string_view name) const {
  const auto found = values_.find(Upper(name));
  return found == values_.end() ? nullptr : &found->second;
}

std::string SubstitutionVariables::Listing(std::string_view name) const {
  const std::string* value = Find(name);
  if (!value) return "SP2-0135: symbol " + std::string(name) + " is UNDEFINED";
  char padded[64];
  std::snprintf(padded, sizeof padded, "%-15s", Upper(name).c_str());
  return "DEFINE " + std::string(padded) + " = \"" + *value + "\" (CHAR)";
}

std::string SubstitutionVariables::ListingOfAll() const {
  std::string text;
  for (const auto& entry : values_) text += Listing(entry.first) + "\n";
  return text;
}

std::string Substitute(std::string_view text, char prefix, SubstitutionVariables& variables, const AskValue& ask) {
  if (!prefix || text.find(prefix) == std::string_view::npos) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != prefix) {
      out += text[i++];
      continue;
    }
    const bool keep = i + 1 < text.size() && text[i + 1] == prefix;
    size_t nameStart = i + (keep ? 2 : 1);
    size_t nameEnd = nameStart;
    while (nameEnd < text.size() && IsNameChar(text[nameEnd])) ++nameEnd;
    if (nameEnd == nameStart) {
      out += text.substr(i, nameStart - i);
      i = nameStart;
      continue;
    }
    const std::string name(text.substr(nameStart, nameEnd - nameStart));
    std::string value;
    if (const std::string* defined = variables.Find(name)) {
      value = *defined;
    } else {
      std::optional<std::string> answer = ask(name);
      if (!answer) throw EndOfInput();
      value = std::move(*answer);
      if (keep) variables.Define(name, value);
    }
    out += value;
    i = nameEnd < text.size() && text[nameEnd] == '.' ? nameEnd + 1 : nameEnd;
  }
  return out;
}

std::string VerifyReport(std::string_view before, std::string_view after) {
  const std::vector<std::string_view> old = Lines(before);
  const std::vector<std::string_view> now = Lines(after);
  std::string report;
  for (size_t i = 0; i < old.size() && i < now.size(); ++i) {
    if (old[i] == now[i]) continue;
    char number[24];
    std::snprintf(number, sizeof number, "%4zu", i + 1);
    report += "old" + std::string(number) + ": " + std::string(old[i]) + "\n";
    report += "new" + std::string(number) + ": " + std::string(now[i]) + "\n";
  }
  return report;
}

}  // namespace localdb::sqlplus
