/*
 * Checks that formatting leaves the tokens of a script alone. Meaning splits a script into items
 * and flattens it into a list of strings that ignores blanks and word case, so two scripts can be
 * compared entry by entry. CheckFormatting builds that list for the input and for the formatted
 * output, then formats the output once more and expects the same text back. AllSettings supplies
 * the option sets to run it with. No state outlives a call.
 */
#include "tests/sqllang/FormatMeaning.h"

#include <algorithm>

#include "sqllang/Formatter.h"
#include "sqllang/Keywords.h"
#include "sqllang/Lexer.h"
#include "sqllang/ScriptSplitter.h"

namespace sqllang::testing {
namespace {

// Cuts blanks and control characters from the end only. The cast matters where char is signed: a
// UTF-8 byte such as 0xC3 would be negative there and be cut as well.
std::string Trimmed(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return std::string(text);
}

void AddTokens(std::string_view text, std::vector<std::string>& out) {
  for (const Token& t : Tokenize(text, LexOptions{.keepTrivia = true})) {
    if (t.kind == TokenKind::Whitespace || t.kind == TokenKind::EndOfInput) continue;
    // "( + )" and "(+)" differ in blanks only: both are the outer-join mark.
    if (t.kind == TokenKind::Operator && t.op == Op::OuterJoin) {
      // The recursion ends only as long as the lexer reads the spaced form as separate tokens.
      AddTokens("( + )", out);
      continue;
    }
    const std::string spelling = t.kind == TokenKind::Word ? ToUpperAscii(t.text) : Trimmed(t.text);
    // The kind goes in front so that equal spellings of different token kinds stay different.
    out.push_back(std::to_string(static_cast<int>(t.kind)) + ":" + spelling);
  }
}

}  // namespace

std::vector<std::string> Meaning(std::string_view script) {
  std::vector<std::string> out;
  std::size_t done = 0;
  for (const ScriptItem& item : SplitScript(script)) {
    // The gap before an item holds terminators and comments, which would go unchecked if only the
    // items were compared.
    AddTokens(script.substr(done, item.begin - done), out);
    out.push_back("item " + std::to_string(static_cast<int>(item.kind)));
    if (item.kind == ScriptItem::Kind::SqlPlusCommand) {
      out.push_back(Trimmed(item.text));
    } else {
      AddTokens(item.text, out);
    }
    // Relies on item.text being the unchanged stretch of the script that starts at item.begin.
    done = item.begin + item.text.size();
  }
  AddTokens(script.substr(done), out);
  return out;
}

std::vector<Settings> AllSettings() {
  std::vector<Settings> all;
  all.push_back({"defaults", FormatOptions{}});
  FormatOptions loud;
  loud.caseSqlKeywords = loud.casePlsqlKeywords = loud.caseDatatypes = loud.caseOperatorWords = loud.caseLiteralWords =
      loud.casePseudoColumns = WordCase::Upper;
  loud.caseIdentifiers = WordCase::InitCapEachWord;
  loud.caseFunctionNames = WordCase::Lower;
  loud.compactMode = CompactMode::Expanded;
  loud.andOrBreak = AndOrBreak::After;
  loud.selectListComma = loud.parameterComma = loud.otherListComma = CommaBreak::Before;
  loud.keywordAlign = KeywordAlign::Right;
  loud.alignAliases = true;
  loud.selectItemInNewline = loud.fromClauseInNewline = true;
  loud.lineBreakAfterDeclare = true;
  loud.useTab = true;
  loud.tabSize = 4;
  loud.indentLength = 4;
  loud.emptyLines = EmptyLines::Keep;
  loud.lineWidth = loud.compactWidth = 40;
  all.push_back({"expanded", loud});
  FormatOptions tight;
  tight.caseSqlKeywords = tight.casePlsqlKeywords = tight.caseDatatypes = tight.caseOperatorWords =
      tight.caseLiteralWords = tight.casePseudoColumns = WordCase::Lower;
  tight.caseIdentifiers = tight.caseFunctionNames = WordCase::Upper;
  tight.selectList = tight.fromList = tight.intoList = tight.setList = tight.groupByList = tight.orderByList =
      tight.returningList = tight.insertColumnList = tight.valuesList = tight.parameterList = ListLayout::SingleLine;
  tight.removeLineBreaks = true;
  tight.andOrBreak = AndOrBreak::None;
  tight.selectListComma = tight.parameterComma = tight.otherListComma = CommaBreak::BeforeWithSpace;
  tight.emptyLines = EmptyLines::Remove;
  tight.blankLineBetweenStatements = false;
  tight.indentLength = 0;
  tight.lineWidth = tight.compactWidth = 10;
  tight.andOrUnderWhere = tight.alignIf = true;
  all.push_back({"single-line", tight});
  return all;
}

FormatCheck CheckFormatting(std::string_view input, const FormatOptions& options) {
  FormatCheck check;
  SqlFormatter formatter(options);
  formatter.SetText(std::string(input));
  // Here fault stays empty too, so a caller has to look at formatted first.
  if (formatter.Format() != 0) return check;
  check.formatted = true;
  check.output = formatter.FormattedText();
  const std::vector<std::string> before = Meaning(input);
  const std::vector<std::string> after = Meaning(check.output);
  if (before != after) {
    // The four-iterator form stops at the end of the shorter list, so either iterator may have
    // nothing to point at; shown prints "(end)" for it.
    const auto [b, a] = std::mismatch(before.begin(), before.end(), after.begin(), after.end());
    const auto shown = [](auto it, auto end) { return it == end ? std::string("(end)") : *it; };
    check.fault = "the tokens differ at " + std::to_string(b - before.begin()) + ": " + shown(b, before.end()) +
                  " became " + shown(a, after.end());
    return check;
  }
  SqlFormatter again(options);
  again.SetText(check.output);
  if (again.Format() != 0) {
    check.fault = "the formatted text does not parse: " + again.ErrorText();
  } else if (again.FormattedText() != check.output) {
    check.fault = "formatting the formatted text changes it:\n" + again.FormattedText();
  }
  return check;
}

}  // namespace sqllang::testing
