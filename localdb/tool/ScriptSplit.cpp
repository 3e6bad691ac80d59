#include "localdb/tool/ScriptSplit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <sstream>

#include "localdb/engine/SqlTokens.h"
#include "localdb/values/Utf8.h"

namespace localdb::tool {

namespace {

std::string FirstWord(const std::string& line) {
  std::string word;
  for (char c : line) {
    if (std::isspace(static_cast<unsigned char>(c))) break;
    word += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return word;
}

bool IsSqlPlusCommand(const std::string& line) {
  static const char* const kCommands[] = {"SET",     "PROMPT",   "REM",    "REMARK", "SPOOL",  "COLUMN", "COL",
                                          "WHENEVER", "ACCEPT",  "DEFINE", "UNDEFINE", "EXIT", "QUIT", "PAUSE",
                                          "TTITLE",  "BTITLE",   "BREAK",  "COMPUTE", "CLEAR", "SHOW", "DISCONNECT",
                                          "CONNECT", "CONN",     "SHO",    "PRO",     "SPO"};
  const std::string word = FirstWord(line);
  if (line.rfind("@", 0) == 0 || line.rfind("--", 0) == 0) return true;
  return std::any_of(std::begin(kCommands), std::end(kCommands), [&](const char* c) { return word == c; });
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) {
    for (char& c : word) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    words.push_back(word);
  }
  return words;
}

// Applies a "SET SERVEROUT[PUT] ON|OFF [SIZE n|UNLIMITED]" line to setting; other lines leave it.
void NoteServerOutput(const std::string& line, std::optional<size_t>& setting) {
  const std::vector<std::string> words = Words(line);
  if (words.size() < 3 || words[0] != "SET" || words[1].rfind("SERVEROUT", 0) != 0) return;
  if (words[2] == "OFF") {
    setting.reset();
    return;
  }
  if (words[2] != "ON") return;
  size_t size = 0;
  for (size_t i = 3; i + 1 < words.size(); ++i)
    if (words[i] == "SIZE" && words[i + 1] != "UNLIMITED") size = static_cast<size_t>(std::strtoull(words[i + 1].c_str(), nullptr, 10));
  setting = size;
}

}  // namespace

std::vector<ScriptStatement> SplitStatements(std::string_view script) {
  std::vector<ScriptStatement> statements;
  std::istringstream lines{std::string(script)};
  std::string current;
  int start = 0, number = 0;
  std::optional<size_t> serverOutput;
  auto finish = [&] {
    if (!TrimSpaces(current).empty()) statements.push_back({TrimSpaces(current), start, serverOutput});
    current.clear();
  };
  for (std::string line; std::getline(lines, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string trimmed = TrimSpaces(line);
    if (current.empty()) {
      if (IsSqlPlusCommand(trimmed)) NoteServerOutput(trimmed, serverOutput);
      if (trimmed.empty() || IsSqlPlusCommand(trimmed)) continue;
      start = number;
    }
    if (trimmed == "/") {
      finish();
      continue;
    }
    current += line + "\n";
    if (!IsPlsqlText(current) && !trimmed.empty() && trimmed.back() == ';') {
      current = TrimSpaces(current);
      current.pop_back();
      finish();
    }
  }
  finish();
  return statements;
}

}  // namespace localdb::tool
