#pragma once
// The walk behind CheckUnit: declarations and units (UnitCheck.cpp), statements
// (CheckStatements.cpp), names, expressions and embedded SQL (CheckNames.cpp).
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "localdb/compile/CheckScope.h"
#include "localdb/compile/SchemaNames.h"
#include "localdb/compile/UnitCheck.h"
#include "sqllang/AstDml.h"
#include "sqllang/PlsqlParse.h"

namespace localdb::compile {

class Checker {
public:
  Checker(Session& session, std::string_view text, std::uint32_t unitBegin, int64_t self);
  void Unit(const sqllang::plsql::Unit& unit);
  UnitCheck Result() { return std::move(result_); }

private:
  // Thrown once an error of a statement or declaration is reported: the rest of it is ignored.
  struct Ignored {};

  void Report(std::uint32_t offset, int number, const std::string& text);
  // The last error of a unit whose check could not go on, at line 0.
  void Terminated();
  [[noreturn]] void Fail(std::uint32_t offset, int number, const std::string& text);
  // Runs check; an error in it is followed by "PL/SQL: <what> ignored" at node.
  template <typename F>
  void Guard(const sqllang::Node& node, const char* what, F&& check);

  // Units and declarations (UnitCheck.cpp)
  void Package(const sqllang::plsql::PackageUnit& spec);
  void PackageBody(const sqllang::plsql::Unit& unit);
  void TypeBody(const sqllang::plsql::Unit& unit);
  // PLS-00318 for a type that holds itself other than through a REF (TypeCycles.cpp).
  void TypeSpec(const sqllang::plsql::Unit& unit);
  std::optional<SchemaObject> Specification(const sqllang::plsql::Unit& unit, const char* type);
  void Trigger(const sqllang::plsql::TriggerUnit& trigger);
  void Declare(const sqllang::plsql::DeclList& decls);
  void Declaration(const sqllang::plsql::Decl& d);
  void Subprogram(const sqllang::plsql::SubprogramDecl& sub, bool standalone);
  void Parameters(const std::vector<sqllang::plsql::Parameter>& params, bool addToScope);
  void Type(const sqllang::plsql::TypeRef& type);
  void Block(const sqllang::plsql::Block& block);

  // Whether a declaration of type declares a BOOLEAN or another scalar (Unknown: neither is sure).
  static Declared::Value ValueOf(const sqllang::plsql::TypeRef& type);
  // What kind of value e gives, where its form alone tells.
  static Declared::Value ValueOf(const sqllang::Expr& e);
  // PLS-00382 when value cannot be assigned to a variable that holds values of kind target.
  void Assigned(Declared::Value target, const sqllang::Expr& value);

  // Statements (CheckStatements.cpp)
  void Statements(const sqllang::plsql::StmtList& list);
  void Statement(const sqllang::plsql::Stmt& s);
  void Loop(const sqllang::plsql::LoopStmt& s);
  void ForAll(const sqllang::plsql::ForAllStmt& s);
  void Handlers(const std::vector<sqllang::plsql::ExceptionHandler>& handlers);
  void Exception(const sqllang::plsql::Name& name);
  void Targets(const std::vector<sqllang::ExprPtr>& targets);

  // Names, expressions and SQL (CheckNames.cpp)
  void Expr(const sqllang::Expr& e);
  void Expr(const sqllang::ExprPtr& e) {
    if (e) Expr(*e);
  }
  void Target(const sqllang::Expr& e);
  void Target(const sqllang::ExprPtr& e) {
    if (e) Target(*e);
  }
  // A dotted name used in code; args: a call's arguments (null when written without).
  void Name(const std::vector<sqllang::Identifier>& parts, const std::vector<sqllang::Argument>* args, bool target);
  void Stored(const SchemaObject& object, const std::vector<sqllang::Identifier>& parts, size_t used,
              const std::vector<sqllang::Argument>* args, bool target);
  void Arguments(const std::vector<std::vector<PackageMembers::Param>>& overloads,
                 const std::vector<sqllang::Argument>* args, const sqllang::Identifier& name);
  [[noreturn]] void Undeclared(const std::vector<sqllang::Identifier>& parts, size_t count);
  bool Builtin(const std::string& name, size_t args) const;
  void Sql(const sqllang::Statement& statement);
  void Query(const sqllang::Query& query, std::set<std::string> names);
  void Query(const std::unique_ptr<sqllang::Query>& query, std::set<std::string> names) {
    if (query) Query(*query, std::move(names));
  }
  void Table(const sqllang::TableRef& table, const std::set<std::string>& names);
  void SqlExpr(const sqllang::Expr* e, const std::set<std::string>& names);
  // Compiles the SQL statement or query as it will run, PL/SQL names made binds and the INTO
  // clause left out (CheckSqlNames.cpp).
  void SqlNames(const sqllang::Node& statement, const sqllang::Node* into);

  Session& session_;
  std::string_view text_;
  sqllang::plsql::LineMap lines_;
  int64_t self_;
  SchemaNames names_;
  UnitCheck result_;
  CheckScope* scope_ = nullptr;
  std::set<std::string> labels_;
  bool trigger_ = false;
  bool packageSpec_ = false;                            // declaring a package specification's items
  std::vector<const sqllang::plsql::GotoStmt*> gotos_;  // checked once every label is known
};

template <typename F>
void Checker::Guard(const sqllang::Node& node, const char* what, F&& check) {
  try {
    check();
  } catch (const Ignored&) {
    Report(node.span.begin, 0, std::string("PL/SQL: ") + what + " ignored");
  }
}

}  // namespace localdb::compile
