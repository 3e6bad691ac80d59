#include "localdb/sqlplus/Words.h"

#include <cctype>

#include "localdb/values/Utf8.h"

namespace localdb::sqlplus {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::vector<Word> SplitWords(std::string_view line) {
  std::vector<Word> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && IsSpace(line[i])) ++i;
    if (i >= line.size()) break;
    Word word;
    if (line[i] == '\'' || line[i] == '"') {
      const char quote = line[i++];
      word.quoted = true;
      while (i < line.size()) {
        if (line[i] == quote) {
          if (i + 1 < line.size() && line[i + 1] == quote) {
            word.text += quote;
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        word.text += line[i++];
      }
    } else {
      while (i < line.size() && !IsSpace(line[i])) word.text += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

bool Abbreviates(std::string_view word, std::string_view name, size_t minLength) {
  if (word.size() < minLength || word.size() > name.size()) return false;
  return name.starts_with(Upper(word));
}

std::string AfterFirstWord(std::string_view line) {
  size_t i = 0;
  while (i < line.size() && IsSpace(line[i])) ++i;
  while (i < line.size() && !IsSpace(line[i])) ++i;
  while (i < line.size() && IsSpace(line[i])) ++i;
  size_t end = line.size();
  while (end > i && IsSpace(line[end - 1])) --end;
  return std::string(line.substr(i, end - i));
}

std::vector<std::string> WordWrap(std::string_view text, size_t width, bool keepEmpty) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    while (!line.empty() && IsSpace(line.front())) line.remove_prefix(1);
    while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
    if (line.empty() && keepEmpty) lines.emplace_back();
    while (!line.empty()) {
      const std::vector<size_t> starts = CharacterStarts(line);  // ends with line.size()
      const size_t characters = starts.size() - 1;
      if (characters <= width) {
        lines.emplace_back(line);
        break;
      }
      size_t cut = starts[width];
      const size_t blank = line.substr(0, cut + 1).find_last_of(" \t");
      if (blank != std::string_view::npos && blank > 0) cut = blank;
      std::string_view piece = line.substr(0, cut);
      while (!piece.empty() && IsSpace(piece.back())) piece.remove_suffix(1);
      lines.emplace_back(piece);
      line.remove_prefix(cut);
      while (!line.empty() && IsSpace(line.front())) line.remove_prefix(1);
    }
    if (end == std::string_view::npos) return lines;
    start = end + 1;
  }
}

std::string JoinLeadingContinuations(std::string_view statement) {
  std::string joined;
  size_t start = 0;
  for (;;) {
    const size_t end = statement.find('\n', start);
    if (end == std::string_view::npos) break;
    std::string_view line = statement.substr(start, end - start);
    while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
    if (line.empty() || line.back() != '-') break;
    line.remove_suffix(1);
    joined += line;
    start = end + 1;
  }
  return joined + std::string(statement.substr(start));
}

std::string FirstLine(std::string_view text) { return std::string(text.substr(0, text.find('\n'))); }

std::string JoinContinuations(std::string_view command) {
  std::string joined;
  size_t start = 0;
  while (start <= command.size()) {
    size_t end = command.find('\n', start);
    if (end == std::string_view::npos) end = command.size();
    std::string_view line = command.substr(start, end - start);
    while (!line.empty() && IsSpace(line.back())) line.remove_suffix(1);
    const bool more = end < command.size();
    if (more && !line.empty() && line.back() == '-') line.remove_suffix(1);
    joined += line;
    if (!more) break;
    joined += ' ';
    start = end + 1;
  }
  return joined;
}

}  // namespace localdb::sqlplus
