#include "localdb/sqlplus/Feedback.h"

#include <vector>

#include "sqllang/Keywords.h"
#include "sqllang/Lexer.h"

namespace localdb::sqlplus {

namespace {

using sqllang::Token;
using sqllang::TokenKind;

// The first tokens of text, hints left out: enough for the verb, the object type and its name.
std::vector<Token> Leading(std::string_view text) {
  std::vector<Token> tokens;
  sqllang::Lexer lexer(text);
  while (tokens.size() < 12) {
    const Token token = lexer.Next();
    if (token.kind == TokenKind::EndOfInput) break;
    if (token.kind != TokenKind::Hint) tokens.push_back(token);
  }
  return tokens;
}

std::string WordAt(const std::vector<Token>& tokens, size_t i) {
  return i < tokens.size() && tokens[i].kind == TokenKind::Word ? sqllang::ToUpperAscii(tokens[i].text) : std::string();
}

// Where the object type follows CREATE/ALTER/DROP, after OR REPLACE and other modifiers.
size_t ObjectTypeAt(const std::vector<Token>& tokens) {
  size_t at = 1;
  static const char* const kModifiers[] = {"OR",        "REPLACE",     "UNIQUE",         "BITMAP", "PUBLIC",  "GLOBAL",
                                           "TEMPORARY", "EDITIONABLE", "NONEDITIONABLE", "FORCE",  "NOFORCE", "SHARED"};
  for (;;) {
    const std::string word = WordAt(tokens, at);
    bool modifier = false;
    for (const char* m : kModifiers) modifier = modifier || word == m;
    if (!modifier) return at;
    ++at;
  }
}

// The object type words: "PACKAGE BODY", "MATERIALIZED VIEW", "DATABASE LINK" or one word.
std::string ObjectType(const std::vector<Token>& tokens, size_t& at) {
  std::string type = WordAt(tokens, at++);
  const std::string next = WordAt(tokens, at);
  if (((type == "PACKAGE" || type == "TYPE") && next == "BODY") || (type == "MATERIALIZED" && next == "VIEW") ||
      (type == "DATABASE" && next == "LINK")) {
    type += " " + next;
    ++at;
  }
  return type;
}

std::string Capitalised(const std::string& words) {
  std::string text = words;
  for (size_t i = 1; i < text.size(); ++i)
    text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
  return text;
}

}  // namespace

std::string StatementFeedback(std::string_view text, StatementKind kind, int64_t rows) {
  const std::string count = std::to_string(rows) + (rows == 1 ? " row " : " rows ");
  switch (kind) {
    case StatementKind::Insert: return count + "created.";
    case StatementKind::Update: return count + "updated.";
    case StatementKind::Delete: return count + "deleted.";
    case StatementKind::Merge: return count + "merged.";
    case StatementKind::Begin:
    case StatementKind::Declare: return "PL/SQL procedure successfully completed.";
    case StatementKind::Call: return "Call completed.";
    default: break;
  }
  const std::vector<Token> tokens = Leading(text);
  const std::string verb = WordAt(tokens, 0);
  if (verb == "COMMIT") return "Commit complete.";
  if (verb == "ROLLBACK") return "Rollback complete.";
  if (verb == "SAVEPOINT") return "Savepoint created.";
  if (verb == "GRANT") return "Grant succeeded.";
  if (verb == "REVOKE") return "Revoke succeeded.";
  if (verb == "COMMENT") return "Comment created.";
  if (verb == "TRUNCATE") return "Table truncated.";
  if (verb == "RENAME") return "Table renamed.";
  if (verb == "ANALYZE") return "Table analyzed.";
  if (verb == "EXPLAIN") return "Explained.";
  if (verb == "LOCK") return "Table(s) Locked.";
  if (verb == "SET") return WordAt(tokens, 1) == "ROLE" ? "Role set." : "Transaction set.";
  size_t at = ObjectTypeAt(tokens);
  const std::string object = Capitalised(ObjectType(tokens, at));
  if (verb == "CREATE") return object + " created.";
  if (verb == "ALTER") return object + " altered.";
  if (verb == "DROP") return object + " dropped.";
  if (verb == "PURGE") return object + " purged.";
  return "Statement processed.";
}

std::string CompilationWarning(std::string_view text) {
  const std::vector<Token> tokens = Leading(text);
  size_t at = ObjectTypeAt(tokens);
  std::string object = ObjectType(tokens, at);
  // SQL*Plus writes each word of a two-word type with a capital.
  for (size_t i = 1; i < object.size(); ++i)
    if (object[i - 1] != ' ') object[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(object[i])));
  const std::string verb = WordAt(tokens, 0);
  return "Warning: " + object + (verb == "ALTER" ? " altered" : " created") + " with compilation errors.";
}

std::optional<StoredUnit> CreatedUnit(std::string_view text) {
  const std::vector<Token> tokens = Leading(text);
  if (WordAt(tokens, 0) != "CREATE" && WordAt(tokens, 0) != "ALTER") return std::nullopt;
  size_t at = ObjectTypeAt(tokens);
  StoredUnit unit;
  unit.type = ObjectType(tokens, at);
  static const char* const kUnits[] = {"PROCEDURE", "FUNCTION",  "PACKAGE", "PACKAGE BODY", "TRIGGER",
                                       "TYPE",      "TYPE BODY", "VIEW",    "JAVA SOURCE"};
  bool known = false;
  for (const char* u : kUnits) known = known || unit.type == u;
  if (!known || at >= tokens.size()) return std::nullopt;
  auto name = [&](size_t i) {
    if (i < tokens.size() && tokens[i].kind == TokenKind::QuotedIdentifier)
      return std::string(tokens[i].text.substr(1, tokens[i].text.size() - 2));
    return WordAt(tokens, i);
  };
  unit.name = name(at);
  if (at + 2 < tokens.size() && tokens[at + 1].Is(sqllang::Op::Dot)) {
    unit.owner = unit.name;
    unit.name = name(at + 2);
  }
  if (unit.name.empty()) return std::nullopt;
  return unit;
}

}  // namespace localdb::sqlplus
