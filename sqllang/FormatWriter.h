#pragma once
// The formatter's output: lines with indentation (blanks or tabs), wrapped at the line width
// between tokens. Tokens are never merged: two tokens that would read as one get a blank.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sqllang/FormatOptions.h"

namespace sqllang::format {

class LineWriter {
public:
  // oneLine: everything goes on one line and the writer only measures it (Broken() tells
  // whether something forced a line break).
  LineWriter(const FormatOptions& options, bool oneLine);

  // The next token starts a new line at column `indent` (nothing happens on an empty line but
  // the indentation changes).
  void Break(int indent);
  // At least `count` empty lines before the next line with text (never before the first line).
  void BlankLines(int count);
  // Appends a token, with a blank before it when asked (or when the two tokens would merge).
  // A token put after a blank that, with the `glued` columns of the tokens that follow it
  // without blanks, passes the line width starts a new line at the wrap indentation.
  void Put(std::string_view text, bool spaceBefore, int glued = 0);
  // A line comment (or "--+" hint) ends the line: the next token starts a new one.
  void EndLineAfter() { mustBreak_ = true; }
  // A whole line of text as it stands (SQL*Plus commands).
  void RawLine(std::string_view text);
  void SetWrapIndent(int column) { wrapIndent_ = column; }
  int WrapIndent() const { return wrapIndent_; }

  int Column() const;  // where the next token starts when put without a blank
  bool HasText() const { return hasText_; }
  bool Broken() const { return broken_; }
  bool OneLine() const { return oneLine_; }
  bool AtLineEnd() const { return mustBreak_; }
  bool Empty() const { return lines_.empty() && !hasText_; }

  // For lining up columns: the current line's number and byte length; blanks inserted later.
  std::size_t LineNumber() const { return lines_.size(); }
  std::size_t LineBytes() const { return current_.size(); }
  void InsertBlanks(std::size_t line, std::size_t bytePos, int count);

  // The single line of a one-line writer.
  const std::string& CurrentLine() const { return current_; }
  std::string Take();

private:
  void StartLine();
  void EndLine();

  const FormatOptions& options_;
  bool oneLine_;
  std::vector<std::string> lines_;
  std::string current_;  // the line being written (its indentation included once it has text)
  int indent_ = 0;
  int column_ = 0;
  bool hasText_ = false;
  bool mustBreak_ = false;
  bool broken_ = false;
  int pendingBlanks_ = 0;
  int wrapIndent_ = 0;
};

}  // namespace sqllang::format
