#pragma once
// Runs a parsed anonymous block: declarations, statements, exceptions, local subprograms, host
// binds in and out, SQL through a SqlRunner and DBMS_OUTPUT on the session's buffer. It walks the
// statements; expressions are the Evaluator's and SQL statements SqlStatements', which reach back
// only through ExprFrame and SqlFrame.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "localdb/dictionary/BuiltinPackages.h"
#include "localdb/engine/Statement.h"
#include "localdb/plsql/Evaluator.h"
#include "localdb/plsql/NameResolver.h"
#include "localdb/plsql/NativePackage.h"
#include "localdb/plsql/PlsqlError.h"
#include "localdb/plsql/Runtime.h"
#include "localdb/plsql/SqlRunner.h"
#include "localdb/plsql/SqlStatements.h"
#include "localdb/plsql/StoredUnit.h"
#include "localdb/plsql/Triggers.h"
#include "sqllang/AstPlsqlUnits.h"
#include "sqllang/Token.h"

struct sqlite3_stmt;

namespace localdb {
class Session;
}

namespace localdb::plsql {

// Whether a call with args fits params by number and names (defaults filling the rest).
bool ArgumentsFit(const std::vector<sqllang::plsql::Parameter>& params, const std::vector<sqllang::Argument>& args);

// Host arrays bound as index-by tables, by bind name.
using HostTables = std::map<std::string, Datum>;

class Interpreter final : public FrameAccess, private ExprFrame, private SqlFrame {
public:
  // text: the unit's text (embedded SQL is cut from it); binds: the host binds, updated in place.
  Interpreter(Session& session, SqlRunner& runner, std::string_view text, BindValues& binds, LineHook* hook = nullptr);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  // The host arrays the block's binds name; ":name" and ":name(i)" are these tables.
  void SetHostTables(HostTables* tables) { hostTables_ = tables; }
  // Where "OPEN :name FOR ..." leaves the cursor it opens for the host.
  void SetHostCursors(OpenedCursors* cursors) { sql_.SetHostCursors(cursors); }

  // Runs the block; an unhandled exception leaves as DbError "ORA-n: msg\nORA-06512: at line L".
  void RunAnonymous(const sqllang::plsql::Block& block);
  // Runs a trigger's body for one firing when its WHEN condition holds (TriggerBody.cpp); the
  // interpreter's text is the trigger's. Errors leave as DbError with their ORA-06512 lines.
  void RunTrigger(const LoadedUnit& trigger, TriggerFiring& firing);
  // A compound trigger's section for the timing point, when it has one (false otherwise). The
  // trigger's shared declarations are made at its first run and kept by this interpreter: one
  // interpreter serves the trigger for the whole triggering statement.
  bool RunTimingPoint(const LoadedUnit& trigger, TriggerFiring& firing, bool before, bool row);

  // For a debugger stopped in this interpreter: the text of the unit running now (the block's own
  // text before any stored unit is entered).
  std::string_view Text() const override { return text_; }

  // Pieces used by the statement, expression and SQL parts (Interpreter*.cpp).
  // Goto: a GOTO whose label (gotoLabel_) the statement lists it leaves look for.
  enum class Flow : std::uint8_t { Normal, Exit, Continue, Return, Goto };

  Datum Eval(const sqllang::Expr& e) { return eval_.Eval(e); }
  bool EvalCondition(const sqllang::Expr& e) { return eval_.EvalCondition(e); }  // NULL is false
  std::string ToText(const Datum& d) const override { return eval_.ToText(d); }
  Datum ToNumber(const Datum& d) const override { return eval_.ToNumber(d); }
  Datum Convert(const Datum& d, const TypePtr& type) const override { return eval_.Convert(d, type); }
  // The schema type [schema.]name as the rights in force resolve it (synonyms followed); null when none.
  TypePtr NamedSchemaType(const std::vector<std::string>& name);

private:
  // Blocks and statements (Interpreter.cpp)
  Flow RunBlock(const sqllang::plsql::Block& block);
  Flow RunBody(const sqllang::plsql::Block& block, Scope& scope);
  Flow RunHandled(const sqllang::plsql::Block& block, Scope& scope);
  // The flow after the block's handler for error; nothing when no handler takes it.
  std::optional<Flow> Handle(const sqllang::plsql::Block& block, Scope& scope, PlsqlError& error);
  Flow RunList(const sqllang::plsql::StmtList& list);
  Flow Run(const sqllang::plsql::Stmt& s);
  Flow RunIf(const sqllang::plsql::IfStmt& s);
  Flow RunCase(const sqllang::plsql::CaseStmt& s);
  Flow RunLoop(const sqllang::plsql::LoopStmt& s);
  Flow RunNumericFor(const sqllang::plsql::LoopStmt& s);
  Flow RunCursorFor(const sqllang::plsql::LoopStmt& s);
  bool LoopBodyEnds(const sqllang::plsql::LoopStmt& s, Flow flow);
  void RunRaise(const sqllang::plsql::RaiseStmt& s);
  void Assign(const sqllang::Expr& target, Datum value) override;
  void Store(Target& t, Datum value);

  // Declarations (Declarations.cpp)
  void Declare(const sqllang::plsql::DeclList& decls, Scope& scope);
  void DeclareVariable(const sqllang::plsql::VariableDecl& d, Scope& scope);
  void DeclareType(const sqllang::plsql::TypeDecl& d, Scope& scope);
  void DeclarePragma(const sqllang::plsql::PragmaDecl& d, Scope& scope);
  TypePtr ResolveType(const sqllang::plsql::TypeRef& ref, Scope& scope);
  TypePtr SqlType(const sqllang::DataType& t) override;
  // A type or subtype a stored package's specification declares: [schema.]package.type.
  TypePtr PackageType(const std::vector<sqllang::Identifier>& name);
  const ExceptionDef* FindException(const sqllang::plsql::Name& name) const;

  // Names, calls and subprograms (Calls.cpp)
  Datum NameValue(const sqllang::ColumnRefExpr& e) override;
  bool SequenceValue(const sqllang::ColumnRefExpr& e, Datum& result);
  Datum CallValue(const sqllang::FunctionCallExpr& e) override;
  Datum BindValue(const sqllang::BindExpr& e) override;
  Datum PartValue(const sqllang::Expr& e) override;
  std::uint32_t Line() const override { return stack_.back().line; }
  bool ResolveTarget(const sqllang::Expr& e, Target& out) override;
  Datum* HostTable(const std::string& name) const;
  // The element of coll at key; name is what the call named (PLS-00222 when coll is no collection).
  Datum* Element(Datum& coll, const Datum& key, bool create, std::string_view name = {});
  const std::vector<const sqllang::plsql::SubprogramDecl*>* FindSubprogram(const std::string& name,
                                                                           Scope** where) const;
  // The overload a call with args means (Overloads.cpp); PLS-00306 when none fits, PLS-00307
  // when several fit equally well.
  const sqllang::plsql::SubprogramDecl& ChooseOverload(
      const std::vector<const sqllang::plsql::SubprogramDecl*>& overloads, const std::vector<sqllang::Argument>& args,
      Scope& defining);
  TypePtr ArgumentType(const sqllang::Expr& e);
  TypePtr CallResultType(const std::vector<sqllang::Identifier>& name, const std::vector<sqllang::Argument>& args);
  // unit: the stored unit the subprogram belongs to (null for local subprograms). self: the
  // object a member method or constructor works on (a member procedure or constructor leaves
  // SELF there as it ends).
  Datum CallSubprogram(const sqllang::plsql::SubprogramDecl& sub, Scope* defining,
                       const std::vector<sqllang::Argument>& args, LoadedUnit* unit = nullptr, Datum* self = nullptr);
  Variable* FindVariable(const std::string& name, size_t& first) const override;
  bool CollectionMethod(Datum& coll, const std::string& method, const std::vector<sqllang::Argument>& args,
                        Datum& result);
  void RunCall(const sqllang::Expr& call);

  // Schema-level types (ObjectTypes.cpp)
  // The object, VARRAY or nested-table type [schema.]name (synonyms followed); null when none.
  TypePtr SchemaType(const std::vector<sqllang::Identifier>& name);
  TypePtr BuildSchemaType(LoadedUnit& unit);
  // A constructor call: name is a collection type in scope (schema: a schema type); false otherwise.
  bool Construct(const std::vector<sqllang::Identifier>& name, const std::vector<sqllang::Argument>& args,
                 Datum& result, bool schema);
  Datum MakeCollection(const TypePtr& type, const std::vector<sqllang::Argument>& args);
  Datum MakeObject(const TypePtr& type, const std::vector<sqllang::Argument>& args);
  // object.method(args) where object holds a value of an object type (or is NULL with that type).
  bool CallMethod(Datum& object, const TypePtr& type, const std::string& method,
                  const std::vector<sqllang::Argument>& args, Datum& result);
  // [schema.]type.method(args): a STATIC method.
  bool CallStatic(const std::vector<sqllang::Identifier>& name, const std::vector<sqllang::Argument>& args,
                  Datum& result);
  // The loaded type owner.name and the methods called name its body (or a supertype's) defines.
  LoadedUnit* TypeUnit(const TypeInfo& type);
  std::vector<const sqllang::plsql::SubprogramDecl*> Methods(LoadedUnit*& unit, const std::string& name, bool members);
  // Stored units (StoredCalls.cpp)
  bool CallStored(const std::vector<sqllang::Identifier>& name, const std::vector<sqllang::Argument>& args,
                  Datum& result);
  void Initialise(LoadedUnit& package);
  // A package's public variable named by [schema.]package.variable (parts[0..used)); null if none.
  Variable* PackageVariable(const std::vector<sqllang::Identifier>& parts, size_t& used);
  Variable* PackageMember(const std::vector<sqllang::Identifier>& name) override;
  std::string At(std::uint32_t line) const;  // the backtrace line of the current frame

  // Triggers (TriggerBody.cpp)
  Datum* TriggerRecord(const std::string& bindName) const override;  // :NEW/:OLD of the firing, else null
  bool TriggerPredicate(const std::vector<sqllang::Identifier>& name, const std::vector<sqllang::Argument>& args,
                        Datum& result);
  std::uint32_t LineInUnit(std::uint32_t line) const;  // trigger lines count from the body

  // Built-in functions and packages (Builtins.cpp)
  friend class NativeCall;
  bool Builtin(const std::vector<sqllang::Identifier>& name, const std::vector<sqllang::Argument>& args, Datum& result);
  bool DbmsOutput(const std::string& proc, const std::vector<sqllang::Argument>& args, Datum& result);
  void OutputPut(const std::string& text, bool endLine);
  std::string CallStackText() const;  // DBMS_UTILITY.FORMAT_CALL_STACK
  Datum SqliteFunction(const std::string& name, const std::vector<Datum>& args) {
    return eval_.SqliteFunction(name, args);
  }

  // SQL statements (SqlStatements.cpp, BulkSql.cpp, PositionedSql.cpp) through sql_.
  const Datum& ElementAt(Datum& coll, const Datum& key) override { return *Element(coll, key, false); }
  Datum CursorAttribute(const sqllang::AttributeExpr& e) override { return sql_.CursorAttribute(e); }
  std::uint64_t NewScopeSerial() override { return ++scopes_; }

  PlsqlError Convert(const ServerError& e) const;
  // ORA-04030 when a value of bytes would pass the session's PL/SQL memory limit.
  void CheckMemory(std::size_t bytes) const { eval_.CheckMemory(bytes); }
  // An element or field of variable grows by about bytes: once such growth adds up to a part of
  // the limit, the whole variable is measured against it (ORA-04030).
  void CheckGrowth(const Variable& variable, std::size_t bytes);
  // Adds line of the current frame to error's backtrace unless the frame has done so; the first
  // frame that does is where it was raised, which the hook hears of then.
  void RecordLine(PlsqlError& error, std::uint32_t line);
  [[noreturn]] void Undeclared(const std::string& name) const;

  Session& session_;
  SqlRunner& runner_;
  std::string_view text_;
  BindValues& binds_;
  HostTables* hostTables_ = nullptr;
  LineHook* hook_;
  CallStack stack_;
  std::vector<const PlsqlError*> handling_;  // errors whose handler runs (SQLCODE, RAISE;)
  const sqllang::Identifier* exitLabel_ = nullptr;
  const sqllang::Identifier* gotoLabel_ = nullptr;
  Datum returnValue_;
  std::unordered_set<const sqllang::Expr*> builtinCalls_;  // calls found to name built-in functions
  std::uint64_t scopes_ = 0;                               // the serial of the last scope entered
  int depth_ = 0;
  std::size_t unmeasured_ = 0;    // growth of variables' elements since one was last measured
  std::size_t lastMeasured_ = 0;  // the size then found
  NameResolver names_;            // stored units and native packages by name
  Evaluator eval_{session_, *this};
  SqlStatements sql_{session_, runner_, eval_, *this, stack_, text_, binds_};
  std::map<std::string, TypePtr> schemaTypes_;  // schema types by name as resolved, under schema and rights
  std::set<const LoadedUnit*> typesBuilding_;   // schema types whose parts are being resolved
  // The trigger's WHEN condition, for the firing's rows.
  bool WhenHolds(const sqllang::plsql::TriggerUnit& unit, TriggerFiring& firing);
  // Runs body in a frame of trigger starting at line, with firing in force; the frame is left
  // however the run ends, a PL/SQL error as the server's error.
  template <typename Body>
  void InTriggerFrame(const LoadedUnit& trigger, TriggerFiring& firing, uint32_t line, Body&& body);
  TriggerFiring* firing_ = nullptr;
  // A compound trigger's declarations, alive for its triggering statement.
  std::unique_ptr<Scope> compoundScope_;
  const sqllang::plsql::TriggerUnit* trigger_ = nullptr;
  std::string triggerName_;
};

}  // namespace localdb::plsql
