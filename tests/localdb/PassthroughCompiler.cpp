/*
 * Tries the text as a session command first; otherwise numbers its binds for SQLite and derives
 * the transaction role from the statement kind.
 */
#include "tests/localdb/PassthroughCompiler.h"

#include "localdb/engine/SqliteStatement.h"
#include "localdb/session/Session.h"
#include "localdb/compiler/OracleCompiler.h"
#include "sqllang/Lexer.h"

namespace localdbtest {

using namespace localdb;

std::unique_ptr<PreparedStatement> PassthroughCompiler::Compile(Session& session, std::string_view text) {
  if (std::unique_ptr<PreparedStatement> command = compiler::CompileSessionCommand(text)) return command;
  std::string sql;
  std::vector<std::string> parameters;
  size_t copied = 0;
  // Each occurrence gets its own number, even for a repeated name: "a = :x OR b = :x" becomes "a =
  // ?1 OR b = ?2", with the name listed twice, so parameters[n - 1] names ?n.
  for (const sqllang::Token& token : sqllang::Tokenize(text)) {
    if (token.kind != sqllang::TokenKind::Bind) continue;
    sql += std::string(text.substr(copied, token.begin - copied));
    parameters.push_back(NormalizeBindName(token.text));
    sql += "?" + std::to_string(parameters.size());
    copied = token.End();
  }
  // Adds the tail after the last bind, or the whole text when there was none.
  sql += std::string(text.substr(copied));
  const StatementKind kind = StatementKindOf(text);
  TransactionRole role = TransactionRole::None;
  if (kind == StatementKind::Insert || kind == StatementKind::Update || kind == StatementKind::Delete)
    role = TransactionRole::Dml;
  // Kinds in neither group keep None.
  if (kind == StatementKind::Create || kind == StatementKind::Drop || kind == StatementKind::Alter)
    role = TransactionRole::Ddl;
  return std::make_unique<SqliteStatement>(session.Database(), sql, parameters, kind, role);
}

std::unique_ptr<StatementCompiler> MakeTestCompiler() { return std::make_unique<PassthroughCompiler>(); }

}  // namespace localdbtest
