#include "sqllang/Formatter.h"

#include <algorithm>
#include <vector>

#include "sqllang/FormatLayout.h"
#include "sqllang/FormatWriter.h"
#include "sqllang/Lexer.h"
#include "sqllang/Parser.h"
#include "sqllang/PlsqlParse.h"
#include "sqllang/ScriptSplitter.h"

namespace sqllang {
namespace {

// Blanks and line breaks only: any other control character is text the formatter must keep.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Every line loses its blanks and the quoting character at both ends (text copied out of
// program code, where each line of SQL is a quoted string).
std::string TrimQuotes(std::string_view text, std::string_view quote) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    const bool last = end == std::string_view::npos;
    if (last) end = text.size();
    std::string_view line = text.substr(start, end - start);
    const auto trim = [&line] {
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
      line = TrimRight(line);
    };
    trim();
    if (!quote.empty() && line.starts_with(quote)) line.remove_prefix(quote.size());
    if (!quote.empty() && line.ends_with(quote)) line.remove_suffix(quote.size());
    out.append(line);
    if (last) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

class LineIndex {
public:
  explicit LineIndex(std::string_view text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') starts_.push_back(i + 1);
    }
  }
  std::pair<std::size_t, std::size_t> Position(std::size_t offset) const {
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const std::size_t line = static_cast<std::size_t>(it - starts_.begin());
    return {line, offset - starts_[line - 1] + 1};
  }

private:
  std::vector<std::size_t> starts_;
};

// Parses every statement; returns how many did not parse and appends their messages.
int CheckSyntax(std::string_view text, const std::vector<ScriptItem>& items, std::string& messages) {
  const LineIndex lines(text);
  int failed = 0;
  const auto report = [&](std::size_t offset, std::string_view message) {
    const auto [line, column] = lines.Position(offset);
    messages += "Line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    // One message per line: the message's own line breaks and indentation become one blank.
    bool blank = true;
    for (const char c : message) {
      const bool space = c == ' ' || c == '\n' || c == '\r' || c == '\t';
      if (space && blank) continue;
      messages += space ? ' ' : c;
      blank = space;
    }
    while (!messages.empty() && messages.back() == ' ') messages.pop_back();
    messages += '\n';
  };
  for (const ScriptItem& item : items) {
    if (item.kind == ScriptItem::Kind::Plsql) {
      const plsql::ParseResult result = plsql::ParseUnit(item.text);
      if (!result.errors.empty()) ++failed;
      for (const auto& error : result.errors) report(item.begin + error.offset, error.text);
    } else if (item.kind == ScriptItem::Kind::Sql) {
      try {
        Parse(item.text);
      } catch (const ParseError& e) {
        ++failed;
        report(item.begin + std::min(e.offset(), item.text.size()), e.what());
      }
    }
  }
  return failed;
}

// What stands between two items: blanks, comments, the ";" that ends a statement and the "/"
// line that runs one. Anything else is kept as it stands.
void LayoutGap(std::string_view gap, const FormatOptions& options, format::LineWriter& out) {
  const std::vector<Token> tokens = Tokenize(gap, LexOptions{.keepTrivia = true});
  const bool plain = std::all_of(tokens.begin(), tokens.end(), [](const Token& t) {
    return t.kind == TokenKind::EndOfInput || t.IsTrivia() || t.Is(Op::Semicolon) || t.Is(Op::Slash);
  });
  if (!plain) {
    std::size_t start = 0;
    const std::string_view text = TrimRight(gap);
    while (start < text.size()) {
      std::size_t end = std::min(text.find('\n', start), text.size());
      const std::string_view line = TrimRight(text.substr(start, end - start));
      if (!line.empty()) out.RawLine(line);
      start = end + 1;
    }
    return;
  }
  std::uint32_t breaks = 0;
  for (const Token& t : tokens) {
    if (t.kind == TokenKind::EndOfInput) break;
    if (t.kind == TokenKind::Whitespace) {
      if (!options.removeLineBreaks)
        breaks += static_cast<std::uint32_t>(std::count(t.text.begin(), t.text.end(), '\n'));
      continue;
    }
    if (t.Is(Op::Semicolon)) {
      out.Put(";", false);
    } else if (t.Is(Op::Slash)) {
      out.RawLine("/");
    } else {
      if (breaks > 0 || !out.HasText()) {
        if (!out.Empty()) out.BlankLines(format::KeptBlankLines(options, breaks));
        out.Break(0);
      }
      out.Put(TrimRight(t.text), true);
      if (t.kind == TokenKind::LineComment) out.EndLineAfter();
    }
    breaks = 0;
  }
  if (!out.Empty()) out.BlankLines(format::KeptBlankLines(options, breaks));
}

}  // namespace

int SqlFormatter::Format() {
  formatted_.clear();
  errors_.clear();
  const std::string text = options_.trimQuoteOfEachLine ? TrimQuotes(text_, options_.quote) : text_;
  const std::vector<ScriptItem> items = SplitScript(text);
  const int failed = CheckSyntax(text, items, errors_);
  if (failed > 0) return failed;

  format::LineWriter out(options_, false);
  std::size_t done = 0;
  bool lastWasStatement = false;
  for (const ScriptItem& item : items) {
    LayoutGap(std::string_view(text).substr(done, item.begin - done), options_, out);
    const bool statement = item.kind == ScriptItem::Kind::Sql || item.kind == ScriptItem::Kind::Plsql;
    if (statement && lastWasStatement && options_.blankLineBetweenStatements) out.BlankLines(1);
    switch (item.kind) {
      case ScriptItem::Kind::SqlPlusCommand: {
        // A client command runs to the end of its line: control characters the splitter left
        // after it stay on that line, where they cannot start a statement.
        const std::size_t itemEnd = item.begin + item.text.size();
        const std::size_t lineEnd = std::min(text.find('\n', itemEnd), text.size());
        const std::string_view command = std::string_view(text).substr(item.begin, lineEnd - item.begin);
        std::size_t start = 0;
        while (start <= command.size()) {
          const std::size_t end = std::min(command.find('\n', start), command.size());
          out.RawLine(TrimRight(command.substr(start, end - start)));
          start = end + 1;
        }
        done = lineEnd;
        break;
      }
      case ScriptItem::Kind::Sql: {
        const std::vector<format::FTok> tokens = format::LexForLayout(item.text, options_);
        format::EmitStatement(options_, out, tokens, 0, format::Start::Statement);
        break;
      }
      case ScriptItem::Kind::Plsql: {
        const std::vector<format::FTok> tokens = format::LexForLayout(item.text, options_);
        format::LayoutBlock(options_, out, tokens);
        break;
      }
      case ScriptItem::Kind::RunBuffer: out.RawLine("/"); break;
    }
    done = std::max<std::size_t>(done, item.begin + item.text.size());
    lastWasStatement = statement;
  }
  LayoutGap(std::string_view(text).substr(done), options_, out);
  formatted_ = out.Take();
  if (!text.empty() && text.back() == '\n' && !formatted_.empty()) formatted_ += '\n';
  return 0;
}

}  // namespace sqllang
