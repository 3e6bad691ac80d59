#include "sqllang/FormatWriter.h"

#include <algorithm>
#include <cstring>

namespace sqllang::format {
namespace {

// Columns a text takes: UTF-8 continuation bytes take none.
int Width(std::string_view text) {
  int width = 0;
  for (char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

// Two-character tokens that two neighbouring one-character tokens would turn into.
bool WouldMerge(char last, char first) {
  static constexpr const char* kPairs[] = {"--", "/*", "*/", "||", "<>", "<=", ">=", "=>",
                                           ":=", "..", "**", "<<", ">>", "!=", "^=", "~="};
  for (const char* pair : kPairs) {
    if (pair[0] == last && pair[1] == first) return true;
  }
  return false;
}

bool IsWordByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
         c == '#' || static_cast<unsigned char>(c) >= 0x80;
}

}  // namespace

LineWriter::LineWriter(const FormatOptions& options, bool oneLine) : options_(options), oneLine_(oneLine) {}

int LineWriter::Column() const { return hasText_ ? column_ : indent_; }

void LineWriter::Break(int indent) {
  if (oneLine_) return;
  if (hasText_) EndLine();
  indent_ = std::max(indent, 0);
  mustBreak_ = false;
}

void LineWriter::BlankLines(int count) {
  if (oneLine_ || count <= 0) return;
  if (hasText_) EndLine();
  pendingBlanks_ = std::max(pendingBlanks_, count);
}

void LineWriter::EndLine() {
  while (!current_.empty() && (current_.back() == ' ' || current_.back() == '\t')) current_.pop_back();
  lines_.push_back(std::move(current_));
  current_.clear();
  hasText_ = false;
}

void LineWriter::StartLine() {
  if (!lines_.empty()) {
    for (int i = 0; i < pendingBlanks_; ++i) lines_.emplace_back();
  }
  pendingBlanks_ = 0;
  int spaces = indent_;
  if (options_.useTab && options_.tabSize > 0) {
    current_.append(static_cast<std::size_t>(indent_ / options_.tabSize), '\t');
    spaces = indent_ % options_.tabSize;
  }
  current_.append(static_cast<std::size_t>(spaces), ' ');
  column_ = indent_;
  hasText_ = true;
}

void LineWriter::Put(std::string_view text, bool spaceBefore, int glued) {
  if (text.empty()) return;
  if (mustBreak_) {
    if (oneLine_) {
      broken_ = true;
    } else {
      Break(wrapIndent_);
    }
    mustBreak_ = false;
  }
  if (hasText_ && !current_.empty()) {
    const char last = current_.back();
    if (last != ' ' && last != '\t' &&
        (WouldMerge(last, text.front()) || (IsWordByte(last) && IsWordByte(text.front())) ||
         ((last == '\'' || last == '"') && (text.front() == '\'' || text.front() == '"')))) {
      spaceBefore = true;
    }
  }
  const int width = Width(text.substr(0, std::min(text.find('\n'), text.size())));
  // A comment stays where it stands, however long its line gets.
  const bool comment = text.starts_with("--") || text.starts_with("/*");
  if (!oneLine_ && hasText_ && spaceBefore && !comment && column_ > wrapIndent_ &&
      column_ + 1 + width + glued > options_.lineWidth) {
    Break(wrapIndent_);
  }
  if (!hasText_) {
    StartLine();
    spaceBefore = false;
  }
  if (spaceBefore) {
    current_ += ' ';
    ++column_;
  }
  // A block comment may hold line breaks: its lines stay as they are.
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string_view::npos; nl = text.find('\n', start)) {
    if (oneLine_) broken_ = true;
    std::string_view piece = text.substr(start, nl - start);
    if (!piece.empty() && piece.back() == '\r') piece.remove_suffix(1);
    current_.append(piece);
    lines_.push_back(std::move(current_));
    current_.clear();
    column_ = 0;
    start = nl + 1;
  }
  current_.append(text.substr(start));
  column_ += Width(text.substr(start));
}

void LineWriter::RawLine(std::string_view text) {
  Break(0);
  mustBreak_ = false;
  StartLine();
  current_.append(text);
  column_ = Width(text);
  EndLine();
}

void LineWriter::InsertBlanks(std::size_t line, std::size_t bytePos, int count) {
  std::string& target = line < lines_.size() ? lines_[line] : current_;
  if (bytePos > target.size() || count <= 0) return;
  target.insert(bytePos, static_cast<std::size_t>(count), ' ');
  if (line >= lines_.size()) column_ += count;
}

std::string LineWriter::Take() {
  if (hasText_) EndLine();
  std::string out;
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (i) out += '\n';
    out += lines_[i];
  }
  lines_.clear();
  return out;
}

}  // namespace sqllang::format
