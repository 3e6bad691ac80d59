// libFuzzer target: any bytes must lex, split and parse to a tree or a ParseError (PL/SQL: a unit or
// collected errors), never crash or hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "sqllang/AstPrinter.h"
#include "sqllang/Lexer.h"
#include "sqllang/Parser.h"
#include "sqllang/PlsqlParse.h"
#include "sqllang/ScriptSplitter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::size_t covered = 0;
  for (const sqllang::Token& token : sqllang::Tokenize(text, {true})) covered += token.text.size();
  if (covered != size) __builtin_trap();  // tokens with trivia must cover the text exactly
  sqllang::ClassifyStatement(text);
  for (const sqllang::ScriptItem& item : sqllang::SplitScript(text)) {
    if (item.begin + item.text.size() > size) __builtin_trap();
  }
  try {
    auto stmt = sqllang::Parse(text);
    if (stmt->span.end > size) __builtin_trap();
    if (stmt->type == sqllang::StatementType::Select) {
      // The canonical text must parse again to the same canonical text.
      const auto& query = *sqllang::As<sqllang::SelectStatement>(*stmt).query;
      const std::string printed = sqllang::ToSql(query);
      auto again = sqllang::Parse(printed);
      if (sqllang::ToSql(*sqllang::As<sqllang::SelectStatement>(*again).query) != printed) __builtin_trap();
    }
  } catch (const sqllang::ParseError&) {
  }
  // The PL/SQL parser collects its errors and never throws; any text is tried as a block body too.
  for (const std::string& unitText : {std::string(text), "BEGIN " + std::string(text) + "\nEND;"}) {
    const sqllang::plsql::ParseResult result = sqllang::plsql::ParseUnit(unitText);
    if (!result.unit && result.errors.empty()) __builtin_trap();
    if (result.unit && result.unit->span.end > unitText.size()) __builtin_trap();
    for (const sqllang::plsql::CompileError& error : result.errors) {
      if (error.offset > unitText.size() || error.line == 0 || error.position == 0) __builtin_trap();
    }
  }
  return 0;
}
