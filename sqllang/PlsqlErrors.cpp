// Compile errors as the server words them: PLS-00103 with the symbol found and the symbols that
// could have stood there, line and column in the unit's numbering, and ORA-06550 for blocks.
#include <algorithm>
#include <cstdio>

#include "sqllang/Keywords.h"
#include "sqllang/Lexer.h"
#include "sqllang/PlsqlGrammar.h"

namespace sqllang::plsql {

LineMap::LineMap(std::string_view text, std::uint32_t unitBegin) {
  lineStarts_.push_back(unitBegin);
  for (std::size_t i = unitBegin; i < text.size(); ++i) {
    if (text[i] == '\n') lineStarts_.push_back(static_cast<std::uint32_t>(i + 1));
  }
}

SourcePosition LineMap::Position(std::uint32_t offset) const {
  auto it = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
  if (it == lineStarts_.begin()) return {};
  --it;
  return {static_cast<std::uint32_t>(it - lineStarts_.begin() + 1), offset - *it + 1};
}

ParseError BlockCompileError(const std::vector<CompileError>& errors) {
  std::string message;
  for (const CompileError& e : errors) {
    if (!message.empty()) message += "\nORA-06550: ";
    message += ora::Message(ora::kPlsqlCompileError, {std::to_string(e.line), std::to_string(e.position), e.text});
  }
  return ParseError::WithMessage(ora::kPlsqlCompileError, errors.empty() ? 0 : errors.front().offset, message);
}

namespace detail {

namespace expect {
const std::string_view kStatement =
    "( begin case declare exit for goto if loop mod null pragma raise return select update "
    "while with <an identifier> <a double-quoted delimited-identifier> <a bind variable> << close "
    "current delete fetch lock insert open rollback savepoint set sql execute commit forall merge pipe";
const std::string_view kAfterName = ":= . ( @ % ;";
const std::string_view kExpression =
    "( - + case mod new not null <an identifier> <a double-quoted delimited-identifier> <a bind variable> "
    "continue avg count current exists max min prior sql stddev sum variance execute forall merge time "
    "timestamp interval date <a string literal with character set specification> <a number> "
    "<a single-quoted SQL string> pipe";
const std::string_view kDeclaration =
    "begin function pragma procedure subtype type <an identifier> <a double-quoted delimited-identifier> "
    "current cursor delete exists prior";
const std::string_view kType =
    "<an identifier> <a double-quoted delimited-identifier> table long double ref char time timestamp "
    "interval date binary national character nchar";
const std::string_view kSemicolon = ";";
const std::string_view kEndOfFile = "end-of-file";
const std::string_view kIdentifier = "<an identifier> <a double-quoted delimited-identifier>";
}  // namespace expect

namespace {

// The symbol PLS-00103 names: words upper case, quoted names without quotes, end of text as
// "end-of-file"; a literal running to the end of the text is reported as the end of the text.
std::string SymbolAt(std::string_view text, std::uint32_t offset) {
  if (offset >= text.size()) return "end-of-file";
  Lexer lexer(text.substr(offset));
  const Token token = lexer.Next();
  switch (token.kind) {
    case TokenKind::EndOfInput:
    case TokenKind::UnterminatedString:
    case TokenKind::UnterminatedIdentifier:
    case TokenKind::UnterminatedComment: return "end-of-file";
    case TokenKind::Word: return ToUpperAscii(token.text);
    case TokenKind::QuotedIdentifier: return std::string(token.text.substr(1, token.text.size() - 2));
    case TokenKind::String: return sqllang::detail::StringValue(token);
    default: break;
  }
  std::string symbol(token.text.substr(0, 64));
  return symbol;
}

// The list of symbols in lines of at most 70 bytes, each indented by three blanks.
std::string WrapList(std::string_view list) {
  std::string out = "   ";
  std::size_t lineLength = 0;
  std::size_t pos = 0;
  while (pos < list.size()) {
    std::size_t end = list.find(' ', pos);
    // "<a bind variable>" and the like are one symbol.
    if (list[pos] == '<' && list.substr(pos, 2) != "<<") end = list.find('>', pos) + 1;
    if (end == std::string_view::npos || end > list.size()) end = list.size();
    std::string_view word = list.substr(pos, end - pos);
    if (lineLength > 0 && lineLength + 1 + word.size() > 70) {
      out += "\n   ";
      lineLength = 0;
    } else if (lineLength > 0) {
      out += ' ';
      ++lineLength;
    }
    out += word;
    lineLength += word.size();
    pos = end;
    while (pos < list.size() && list[pos] == ' ') ++pos;
  }
  return out;
}

std::string_view ExpectedForSqlError(int code) {
  switch (code) {
    case ora::kMissingExpression: return expect::kExpression;
    case ora::kMissingRightParen: return ") , * & - + / at mod remainder rem <an exponent (**)> || multiset";
    case ora::kMissingLeftParen: return "(";
    case ora::kInvalidDatatype: return expect::kType;
    case ora::kMissingIdentifier:
    case ora::kInvalidIdentifier:
    case ora::kInvalidTableName: return expect::kIdentifier;
    case ora::kFromNotFound: return ". ( , * @ % & - + / at mod remainder rem <an identifier> into from ||";
    case ora::kMissingInto: return "into";
    case ora::kMissingSet: return "set";
    case ora::kMissingValues: return "values select with";
    case ora::kMissingSelect: return "select with";
    default: return expect::kStatement;
  }
}

}  // namespace

CompileError SyntaxError(std::string_view text, const LineMap& lines, const SyntaxStop& stop) {
  CompileError error;
  error.offset = stop.offset;
  const SourcePosition at = lines.Position(stop.offset);
  error.line = at.line;
  error.position = at.column;
  error.number = stop.number;
  if (stop.number != 103) {
    error.text = stop.expected;
    return error;
  }
  error.text = "PLS-00103: Encountered the symbol \"" + SymbolAt(text, stop.offset) + "\" when expecting one of ";
  error.text += "the following:\n\n" + WrapList(stop.expected);
  return error;
}

SyntaxStop StopFor(const ParseError& error) {
  const auto offset = static_cast<std::uint32_t>(error.offset());
  if (error.code() == ora::kRecursionTooDeep) return SyntaxStop(offset, "PLS-00123: program too large", 123);
  if (error.code() == ora::kIdentifierTooLong) {
    return SyntaxStop(offset, "PLS-00114: identifier is too long", 114);
  }
  return SyntaxStop(offset, std::string(ExpectedForSqlError(error.code())));
}

void Grammar::Fail(std::string_view expected) const {
  const Token& token = cur_.Peek();
  throw SyntaxStop(token.kind == TokenKind::EndOfInput ? static_cast<std::uint32_t>(cur_.text().size()) : token.begin,
                   std::string(expected));
}

void Grammar::Report(std::uint32_t offset, int number, std::string text) {
  CompileError error;
  const SourcePosition at = lines_.Position(offset);
  error.offset = offset;
  error.line = at.line;
  error.position = at.column;
  error.number = number;
  error.text = std::move(text);
  errors_.push_back(std::move(error));
}

}  // namespace detail
}  // namespace sqllang::plsql
