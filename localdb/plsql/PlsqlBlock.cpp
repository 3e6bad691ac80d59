#include "localdb/plsql/PlsqlBlock.h"

#include <algorithm>

#include "localdb/engine/DbError.h"
#include "localdb/plsql/Interpreter.h"
#include "sqllang/Lexer.h"
#include "sqllang/Parser.h"
#include "sqllang/PlsqlParse.h"

namespace localdb::plsql {

std::unique_ptr<PlsqlBlockStatement> CompilePlsqlBlock(std::unique_ptr<sqllang::PlsqlUnitStatement> unit, std::string_view text) {
  if (!unit->errors.empty()) {
    sqllang::ParseError e = sqllang::plsql::BlockCompileError(unit->errors);
    throw DbError(6550, e.what() + (std::string_view(e.what()).rfind("ORA-06550: ", 0) == 0 ? 11 : 0));
  }
  if (!unit->unit || unit->unit->kind != sqllang::PlsqlKind::AnonymousBlock) throw DbError(6550, "line 1, column 1:\nPLS-00103: unsupported unit");
  auto stmt = std::unique_ptr<PlsqlBlockStatement>(new PlsqlBlockStatement());
  stmt->text_ = std::string(text);
  stmt->unit_ = std::move(unit);
  if (sqllang::ClassifyStatement(text) == sqllang::StatementKind::Declare) stmt->kind_ = StatementKind::Declare;
  for (const sqllang::Token& t : sqllang::Tokenize(stmt->text_)) {
    if (t.kind != sqllang::TokenKind::Bind) continue;
    std::string name = NormalizeBindName(t.text);
    if (std::find(stmt->bindNames_.begin(), stmt->bindNames_.end(), name) == stmt->bindNames_.end()) stmt->bindNames_.push_back(name);
  }
  return stmt;
}

ExecuteResult PlsqlBlockStatement::Execute(Session& session, const BindValues& binds) {
  outBinds_ = binds;
  SessionSqlRunner sessionRunner(session);
  Interpreter interpreter(session, runner_ ? *runner_ : sessionRunner, text_, outBinds_, hook_);
  const auto& block = sqllang::plsql::As<sqllang::plsql::AnonymousBlockUnit>(*unit_->unit).block;
  interpreter.RunAnonymous(block);
  return {};
}

}  // namespace localdb::plsql
