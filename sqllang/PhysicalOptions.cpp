// Storage, organisation and partitioning clauses of tables and indexes. They have no effect on
// what the engine stores, so they are kept as (name, text) pairs after a light syntax check.
#include "sqllang/StatementParsers.h"

#include "sqllang/Keywords.h"

namespace sqllang::detail {
namespace {

enum class Shape : std::uint8_t { Flag, Name, Number, OptionalNumber, Parenthesised, Word };

struct OptionWord {
  std::string_view word;
  Shape shape;
};

constexpr OptionWord kOptions[] = {
    {"TABLESPACE", Shape::Name},        {"PCTFREE", Shape::Number},
    {"PCTUSED", Shape::Number},         {"INITRANS", Shape::Number},
    {"MAXTRANS", Shape::Number},        {"PCTTHRESHOLD", Shape::Number},
    {"STORAGE", Shape::Parenthesised},  {"LOGGING", Shape::Flag},
    {"NOLOGGING", Shape::Flag},         {"COMPRESS", Shape::OptionalNumber},
    {"NOCOMPRESS", Shape::Flag},        {"CACHE", Shape::Flag},
    {"NOCACHE", Shape::Flag},           {"PARALLEL", Shape::OptionalNumber},
    {"NOPARALLEL", Shape::Flag},        {"MONITORING", Shape::Flag},
    {"NOMONITORING", Shape::Flag},      {"ROWDEPENDENCIES", Shape::Flag},
    {"NOROWDEPENDENCIES", Shape::Flag}, {"NOSORT", Shape::Flag},
    {"REVERSE", Shape::Flag},           {"ONLINE", Shape::Flag},
    {"VISIBLE", Shape::Flag},           {"INVISIBLE", Shape::Flag},
    {"ORGANIZATION", Shape::Word},      {"OVERFLOW", Shape::Flag},
    {"INCLUDING", Shape::Name},
};

// Two-word options: the first word, the possible second words.
struct OptionPair {
  std::string_view first;
  std::string_view second;
};

constexpr OptionPair kPairs[] = {
    {"COMPUTE", "STATISTICS"}, {"ENABLE", "ROW"},    {"DISABLE", "ROW"}, {"ENABLE", "ALL"}, {"DISABLE", "ALL"},
    {"ENABLE", "TABLE"},       {"DISABLE", "TABLE"}, {"READ", "ONLY"},   {"READ", "WRITE"}, {"SEGMENT", "CREATION"},
};

bool EndsPartitioning(const TokenCursor& cur) {
  static constexpr std::string_view kWords[] = {"AS",           "ENABLE",          "DISABLE",          "CACHE",
                                                "NOCACHE",      "PARALLEL",        "NOPARALLEL",       "MONITORING",
                                                "NOMONITORING", "ROWDEPENDENCIES", "NOROWDEPENDENCIES"};
  if (cur.AtEnd()) return true;
  for (std::string_view word : kWords) {
    if (cur.IsWord(word)) return true;
  }
  return false;
}

// PARTITION BY ... / LOCAL (...) / GLOBAL PARTITION BY ...: consumed to the next table clause.
void SkipPartitioning(TokenCursor& cur) {
  int depth = 0;
  while (!(depth == 0 && EndsPartitioning(cur))) {
    if (cur.AtEnd()) cur.Fail(ora::kMissingRightParen);
    if (cur.IsOp(Op::LParen)) ++depth;
    if (cur.IsOp(Op::RParen) && --depth < 0) cur.Fail(ora::kMissingOrInvalidOption);
    cur.Take();
  }
}

void ParseShape(TokenCursor& cur, Shape shape) {
  switch (shape) {
    case Shape::Flag: return;
    case Shape::Name: cur.ExpectIdentifier(ora::kMissingOrInvalidOption); return;
    case Shape::Number:
      if (cur.Peek().kind != TokenKind::Number) cur.Fail(ora::kMissingOrInvalidOption);
      cur.Take();
      return;
    case Shape::OptionalNumber:
      if (cur.Peek().kind == TokenKind::Number) cur.Take();
      return;
    case Shape::Parenthesised: cur.SkipParenthesised(); return;
    case Shape::Word:
      if (cur.Peek().kind != TokenKind::Word) cur.Fail(ora::kMissingOrInvalidOption);
      cur.Take();
      return;
  }
}

// One option at the cursor; returns false when the cursor is not at an option.
bool ParseOneOption(TokenCursor& cur, std::string& name, std::uint32_t& valueBegin) {
  for (const OptionWord& option : kOptions) {
    if (!cur.IsWord(option.word)) continue;
    cur.Take();
    name = std::string(option.word);
    valueBegin = cur.PreviousEnd();
    ParseShape(cur, option.shape);
    return true;
  }
  for (const OptionPair& pair : kPairs) {
    if (!cur.IsWord(pair.first) || !cur.IsWord(pair.second, 1)) continue;
    name = std::string(pair.first) + " " + std::string(pair.second);
    cur.Take();
    cur.Take();
    if (pair.second != "ONLY" && pair.second != "WRITE" && pair.second != "STATISTICS") {
      if (cur.Peek().kind != TokenKind::Word) cur.Fail(ora::kMissingOrInvalidOption);
      name += " " + ToUpperAscii(cur.Take().text);
    }
    valueBegin = cur.PreviousEnd();
    return true;
  }
  if (cur.IsWord("PARTITION") && cur.IsWord("BY", 1)) {
    name = "PARTITION BY";
    cur.Take();
    cur.Take();
    valueBegin = cur.PreviousEnd();
    SkipPartitioning(cur);
    return true;
  }
  if (cur.IsWord("LOCAL") || (cur.IsWord("GLOBAL") && cur.IsWord("PARTITION", 1))) {
    name = ToUpperAscii(cur.Take().text);
    valueBegin = cur.PreviousEnd();
    SkipPartitioning(cur);
    return true;
  }
  if (cur.IsWord("NESTED") && cur.IsWord("TABLE", 1)) {  // NESTED TABLE col STORE AS name
    name = "NESTED TABLE";
    cur.Take();
    cur.Take();
    valueBegin = cur.PreviousEnd();
    cur.ExpectIdentifier(ora::kInvalidIdentifier);
    cur.ExpectWord("STORE", ora::kMissingKeyword);
    cur.ExpectWord("AS", ora::kMissingKeyword);
    cur.ExpectIdentifier(ora::kInvalidIdentifier);
    return true;
  }
  if (cur.IsWord("LOB") && cur.IsOp(Op::LParen, 1)) {  // LOB (cols) STORE AS [name] [( ... )]
    name = "LOB";
    cur.Take();
    valueBegin = cur.PreviousEnd();
    cur.SkipParenthesised();
    cur.ExpectWord("STORE", ora::kMissingKeyword);
    cur.ExpectWord("AS", ora::kMissingKeyword);
    cur.AcceptIdentifier();
    if (cur.IsOp(Op::LParen)) cur.SkipParenthesised();
    return true;
  }
  return false;
}

}  // namespace

std::vector<PhysicalOption> ParsePhysicalOptions(ExprParser& p) {
  TokenCursor& cur = p.cursor();
  std::vector<PhysicalOption> options;
  for (;;) {
    PhysicalOption option;
    option.span.begin = cur.Peek().begin;
    std::uint32_t valueBegin = 0;
    if (!ParseOneOption(cur, option.name, valueBegin)) return options;
    option.span = cur.SpanFrom(option.span.begin);
    std::string_view value = cur.text().substr(valueBegin, option.span.end - valueBegin);
    while (!value.empty() && static_cast<unsigned char>(value.front()) <= ' ') value.remove_prefix(1);
    option.value = std::string(value);
    options.push_back(std::move(option));
  }
}

}  // namespace sqllang::detail
