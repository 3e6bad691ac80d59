/*
 * Turns a parsed anonymous block into a statement and runs it with the host's bind values, arrays
 * and cursors. Compiling rejects a unit with errors and collects the bind names. Executing copies
 * the host arrays into index-by tables, lets an Interpreter run the block on them, and copies them
 * back. When the block throws, that last step is skipped and the host arrays keep their contents.
 */
#include "localdb/plsql/PlsqlBlock.h"

#include <algorithm>

#include "localdb/engine/DbError.h"
#include "localdb/plsql/Interpreter.h"
#include "localdb/session/Session.h"
#include "localdb/values/Representation.h"
#include "sqllang/Lexer.h"
#include "sqllang/Parser.h"
#include "sqllang/PlsqlParse.h"

namespace localdb::plsql {

namespace {

// The host arrays as index-by tables: element i becomes index i + 1.
HostTables TablesOf(const BindArrays& arrays) {
  // One type object serves all the tables of a call.
  auto type = std::make_shared<TypeInfo>();
  type->kind = TypeInfo::Kind::IndexBy;
  type->name = "HOST ARRAY";
  type->element = TypeInfo::Any();
  HostTables tables;
  for (const auto& [name, array] : arrays) {
    Collection table;
    table.type = type;
    for (size_t i = 0; i < array.elements.size(); ++i) {
      const Value& v = array.elements[i];
      table.byInt[static_cast<int64_t>(i) + 1] =
          Datum::FromValue(v, v.IsText() && DetectStoredKind(v.AsText()) != StoredKind::Other);
    }
    tables.emplace(name, Datum::Of(std::move(table)));
  }
  return tables;
}

// Back into the host arrays: indexes 1..last, gaps NULL. ORA-06513 for an index the array lacks.
void StoreTables(const HostTables& tables, BindArrays& arrays) {
  for (auto& [name, array] : arrays) {
    const Collection& table = tables.at(name).AsCollection();
    // Cleared before the checks, so an empty table gives an empty array.
    array.elements.clear();
    if (table.byInt.empty()) continue;
    // The indexes are sorted, so testing the first and the last covers those between.
    if (table.byInt.begin()->first < 1 || table.byInt.rbegin()->first > static_cast<int64_t>(array.capacity))
      throw DbError(6513);
    // Sized by the last index, not the element count: indexes 1 and 3 give three elements, the
    // second left as created.
    array.elements.resize(static_cast<size_t>(table.byInt.rbegin()->first));
    for (const auto& [index, element] : table.byInt) array.elements[static_cast<size_t>(index) - 1] = element.ToValue();
  }
}

}  // namespace

std::unique_ptr<PlsqlBlockStatement> CompilePlsqlBlock(std::unique_ptr<sqllang::PlsqlUnitStatement> unit,
                                                       std::string_view text) {
  if (!unit->errors.empty()) {
    // DbError gets the number 6550 separately, so the 11 characters of a leading "ORA-06550: " are
    // cut from the text.
    sqllang::ParseError e = sqllang::plsql::BlockCompileError(unit->errors);
    throw DbError(6550, e.what() + (std::string_view(e.what()).rfind("ORA-06550: ", 0) == 0 ? 11 : 0));
  }
  if (!unit->unit || unit->unit->kind != sqllang::PlsqlKind::AnonymousBlock)
    throw DbError(6550, {"1", "1", ora::PlsText(103, {"unsupported unit"})});
  auto stmt = std::unique_ptr<PlsqlBlockStatement>(new PlsqlBlockStatement());
  stmt->text_ = std::string(text);
  stmt->unit_ = std::move(unit);
  if (sqllang::ClassifyStatement(text) == sqllang::StatementKind::Declare) stmt->kind_ = StatementKind::Declare;
  // Names are kept in order of first appearance, without repeats: :B, :A, :B gives B, A.
  for (const sqllang::Token& t : sqllang::Tokenize(stmt->text_)) {
    if (t.kind != sqllang::TokenKind::Bind) continue;
    std::string name = NormalizeBindName(t.text);
    if (std::find(stmt->bindNames_.begin(), stmt->bindNames_.end(), name) == stmt->bindNames_.end())
      stmt->bindNames_.push_back(name);
  }
  return stmt;
}

// The interpreter holds pointers to tables and cursors_, so both must outlive the run.
ExecuteResult PlsqlBlockStatement::Execute(Session& session, const BindValues& binds) {
  outBinds_ = binds;
  SessionSqlRunner sessionRunner(session);
  HostTables tables = TablesOf(arrays_);
  Interpreter interpreter(session, runner_ ? *runner_ : sessionRunner, text_, outBinds_,
                          hook_ ? hook_ : session.DebugHook());
  interpreter.SetHostTables(&tables);
  cursors_.clear();
  interpreter.SetHostCursors(&cursors_);
  const auto& block = sqllang::plsql::As<sqllang::plsql::AnonymousBlockUnit>(*unit_->unit).block;
  interpreter.RunAnonymous(block);
  StoreTables(tables, arrays_);
  return {};
}

}  // namespace localdb::plsql
