// The columns and other names of SQL inside PL/SQL: the statement is compiled by the SQL compiler as
// it will run, with the PL/SQL names it uses as binds; a name neither SQL nor PL/SQL knows is
// ORA-00904 at its place. Any other failure of that compile is left to the run.
#include <algorithm>

#include "localdb/compile/Checker.h"
#include "localdb/engine/DbError.h"
#include "localdb/plsql/EmbeddedSql.h"
#include "localdb/session/Session.h"
#include "sqllang/Keywords.h"
#include "sqllang/Lexer.h"

namespace localdb::compile {

using namespace sqllang;
using Kind = Declared::Kind;

namespace {

// The index of the token that closes the parenthesis opened at tokens[open]; tokens.size() when none.
size_t Closing(const std::vector<Token>& tokens, size_t open) {
  int depth = 0;
  for (size_t i = open; i < tokens.size(); ++i) {
    if (tokens[i].Is(Op::LParen)) ++depth;
    if (tokens[i].Is(Op::RParen) && --depth == 0) return i;
  }
  return tokens.size();
}

}  // namespace

void Checker::SqlNames(const sqllang::Node& statement, const sqllang::Node* into) {
  if (statement.span.end <= statement.span.begin || statement.span.end > text_.size()) return;
  const std::string_view text = text_.substr(statement.span.begin, statement.span.end - statement.span.begin);
  std::vector<Token> tokens = Tokenize(text);
  tokens.erase(std::remove_if(tokens.begin(), tokens.end(), [](const Token& t) { return t.IsTrivia(); }), tokens.end());
  if (std::any_of(tokens.begin(), tokens.end(), [](const Token& t) { return t.IsError(); })) return;
  // The INTO clause is PL/SQL's, not SQL's: it is left out.
  const std::uint32_t intoBegin = into ? into->span.begin - statement.span.begin : 0;
  const std::uint32_t intoEnd = into ? into->span.end - statement.span.begin : 0;
  std::vector<plsql::EmbeddedSql::Words::Cut> cuts;
  size_t resume = 0;  // the tokens before it are used up
  for (const std::uint32_t candidate : plsql::EmbeddedSql::Candidates(tokens, into != nullptr)) {
    size_t i = candidate;
    if (i < resume) continue;
    resume = i + 1;
    const Token& t = tokens[i];
    if (into && t.begin >= intoBegin && t.End() <= intoEnd) {
      cuts.push_back({t.begin, t.End(), 0});
      continue;
    }
    if (t.kind != TokenKind::Word || (i > 0 && tokens[i - 1].Is(Op::Dot))) continue;
    const Declared* declared = scope_->Find(ToUpperAscii(t.text));
    if (!declared ||
        (declared->kind != Kind::Variable && declared->kind != Kind::Constant && declared->kind != Kind::InParameter))
      continue;
    if (declared->localCollection && i >= 2 && tokens[i - 1].Is(Op::LParen) && tokens[i - 2].kind == TokenKind::Word &&
        ToUpperAscii(tokens[i - 2].text) == "TABLE") {
      Report(statement.span.begin + t.begin, 642, ora::PlsText(642));
      Fail(statement.span.begin + tokens[i - 2].begin, 22905, "PL/SQL: " + ora::ErrorText(22905));
    }
    // The variable, an element of it and the fields after either are one value.
    size_t last = i;
    for (;;) {
      if (last + 1 < tokens.size() && tokens[last + 1].Is(Op::LParen)) {
        last = Closing(tokens, last + 1);
        if (last == tokens.size()) return;
      } else if (last + 2 < tokens.size() && tokens[last + 1].Is(Op::Dot) && tokens[last + 2].kind == TokenKind::Word) {
        last += 2;
      } else {
        break;
      }
    }
    cuts.push_back({t.begin, tokens[last].End(), static_cast<std::uint32_t>(cuts.size() + 1)});
    resume = last + 1;
  }
  std::string sql;
  std::vector<plsql::EmbeddedSql::Piece> pieces;
  plsql::EmbeddedSql::CutText(text, cuts, sql, &pieces);
  // The position in the unit's text of a position in sql.
  auto unitOffset = [&](std::uint32_t sqlOffset) -> std::uint32_t {
    auto it = std::upper_bound(pieces.begin(), pieces.end(), sqlOffset,
                               [](std::uint32_t at, const plsql::EmbeddedSql::Piece& p) { return at < p.sqlBegin; });
    if (it == pieces.begin()) return 0;
    --it;
    return statement.span.begin + it->textBegin + (sqlOffset - it->sqlBegin);
  };
  try {
    session_.Prepare(sql);
  } catch (const DbError& e) {
    if (e.Code() != 904 || e.Offset() <= 0) return;
    const std::uint32_t at = unitOffset(static_cast<std::uint32_t>(e.Offset()));
    if (at >= text_.size()) return;
    // A name PL/SQL knows (or one qualified by such a name: a package's constant) is left to the run.
    const auto found = std::find_if(tokens.begin(), tokens.end(),
                                    [&](const Token& t) { return statement.span.begin + t.begin == at; });
    if (found == tokens.end() || found->kind != TokenKind::Word) return;
    size_t first = static_cast<size_t>(found - tokens.begin());
    while (first >= 2 && tokens[first - 1].Is(Op::Dot) && tokens[first - 2].kind == TokenKind::Word) first -= 2;
    for (const Token* part : {&*found, &tokens[first]}) {
      const std::string name = ToUpperAscii(part->text);
      if (scope_->Find(name) || labels_.count(name) || names_.IsSchema(name)) return;
      const std::optional<SchemaObject> object = names_.Object(nullptr, name);
      if (!object) continue;
      // package.member is a bind of the member when the package declares it; else ORA-00904.
      if (object->type != "PACKAGE" || part != &tokens[first] || first + 2 >= tokens.size() ||
          !tokens[first + 1].Is(Op::Dot))
        return;
      const PackageMembers* members = names_.Members(*object);
      const std::string member = ToUpperAscii(tokens[first + 2].text);
      if (!members || members->items.count(member) || members->subprograms.count(member)) return;
    }
    Fail(at, 904, "PL/SQL: " + ora::FormatError(904, e.Message()));
  } catch (const std::exception&) {
  }
}

}  // namespace localdb::compile
