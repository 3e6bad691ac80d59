#pragma once
// PL/SQL code: types, declarations, statements and blocks. Every node has its byte span in the
// text that was parsed and its 1-based line counted from the unit's first line (the line of
// DECLARE/BEGIN for an anonymous block's text, of the PROCEDURE/PACKAGE/... keyword for a CREATE),
// as stored source numbers it. Expressions and embedded SQL statements are the SQL parser's nodes.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sqllang/AstAdmin.h"
#include "sqllang/AstDml.h"

namespace sqllang {

enum class PlsqlKind : std::uint8_t {
  AnonymousBlock,  // BEGIN ... / DECLARE ... / <<label>> ...
  Procedure,
  Function,
  Package,
  PackageBody,
  Trigger,
  Type,
  TypeBody,
  Call,  // CALL name(args)
};

}  // namespace sqllang

namespace sqllang::plsql {

struct Node : sqllang::Node {
  std::uint32_t line = 1;
};

using Name = std::vector<Identifier>;  // a dotted name: x, pkg.x, schema.pkg.x

// A PL/SQL type as written in a declaration.
struct TypeRef : Node {
  enum class Kind : std::uint8_t {
    Sql,       // a SQL data type: sqlType (user types are TypeId::UserDefined there)
    Named,     // a PL/SQL-only or declared type: BOOLEAN, PLS_INTEGER, SYS_REFCURSOR, pkg.rec_t, ...
    Anchored,  // name%TYPE
    RowType,   // name%ROWTYPE
  };
  Kind kind = Kind::Sql;
  DataType sqlType;
  Name name;                  // Named, Anchored, RowType
  std::optional<int> length;  // Named with a constraint: STRING(10)
};

enum class ParamMode : std::uint8_t { In, Out, InOut };

struct Parameter : Node {
  Identifier name;
  ParamMode mode = ParamMode::In;
  bool nocopy = false;
  TypeRef type;
  ExprPtr defaultValue;  // := or DEFAULT
};

// ---------------------------------------------------------------------------------------------
// Statements

enum class StmtKind : std::uint8_t {
  Null,
  Assign,
  Call,
  If,
  Case,
  Loop,
  Exit,
  Continue,
  Goto,
  Return,
  Raise,
  Block,
  Sql,
  Open,
  OpenFor,
  Fetch,
  Close,
  ExecuteImmediate,
  ForAll,
  PipeRow,
};

struct Stmt : Node {
  explicit Stmt(StmtKind k) : kind(k) {}
  virtual ~Stmt() = default;
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;
  const StmtKind kind;
  std::vector<Identifier> labels;  // <<label>> written before the statement
};
using StmtPtr = std::unique_ptr<Stmt>;
using StmtList = std::vector<StmtPtr>;

template <typename T>
const T& As(const Stmt& s) {
  assert(s.kind == T::kKind);
  return static_cast<const T&>(s);
}

struct NullStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Null;
  NullStmt() : Stmt(kKind) {}
};

// target := value; target is a name, record field, element or bind.
struct AssignStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Assign;
  AssignStmt() : Stmt(kKind) {}
  ExprPtr target;
  ExprPtr value;
};

// A procedure call: a ColumnRef (no arguments), FunctionCallExpr, or a Member/Apply chain
// (coll.EXTEND(2), coll.DELETE).
struct CallStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Call;
  CallStmt() : Stmt(kKind) {}
  ExprPtr call;
};

struct CondBranch : Node {
  ExprPtr condition;  // IF/ELSIF condition, or the WHEN value of a CASE
  StmtList statements;
};

struct IfStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::If;
  IfStmt() : Stmt(kKind) {}
  std::vector<CondBranch> branches;  // IF, then each ELSIF
  bool hasElse = false;
  StmtList elseStatements;
};

// CASE [selector] WHEN ... THEN ...; ... [ELSE ...] END CASE [label];
struct CaseStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Case;
  CaseStmt() : Stmt(kKind) {}
  ExprPtr selector;  // null for a searched CASE
  std::vector<CondBranch> whens;
  bool hasElse = false;  // without ELSE, no match raises CASE_NOT_FOUND
  StmtList elseStatements;
};

enum class LoopKind : std::uint8_t {
  Basic,       // LOOP ... END LOOP
  While,       // WHILE condition LOOP
  NumericFor,  // FOR i IN [REVERSE] low..high LOOP
  CursorFor,   // FOR r IN cursor[(args)] LOOP, or FOR r IN (query) LOOP
};

struct LoopStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Loop;
  LoopStmt() : Stmt(kKind) {}
  LoopKind loop = LoopKind::Basic;
  ExprPtr condition;                // While
  std::optional<Identifier> index;  // NumericFor, CursorFor
  bool reverse = false;
  ExprPtr low, high;             // NumericFor
  ExprPtr cursor;                // CursorFor over a declared cursor: its name or call
  std::unique_ptr<Query> query;  // CursorFor over an inline query
  StmtList body;
  std::optional<Identifier> endLabel;  // END LOOP label
};

// EXIT [label] [WHEN c]; and CONTINUE [label] [WHEN c];
struct ExitStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Exit;
  explicit ExitStmt(bool isContinue = false) : Stmt(isContinue ? StmtKind::Continue : StmtKind::Exit) {}
  std::optional<Identifier> label;
  ExprPtr when;
};

struct GotoStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Goto;
  GotoStmt() : Stmt(kKind) {}
  Identifier label;
};

struct ReturnStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Return;
  ReturnStmt() : Stmt(kKind) {}
  ExprPtr value;  // null in procedures
};

// RAISE name; or RAISE; (re-raise inside a handler: exception empty)
struct RaiseStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Raise;
  RaiseStmt() : Stmt(kKind) {}
  Name exception;
};

struct Block;

struct BlockStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Block;
  BlockStmt();
  ~BlockStmt() override;
  std::unique_ptr<Block> block;
};

// An embedded SQL statement: SELECT (with its INTO), INSERT, UPDATE, DELETE, MERGE, COMMIT,
// ROLLBACK, SAVEPOINT, SET TRANSACTION, LOCK TABLE. The statement's own span covers its text
// without the ";". PL/SQL names inside are ColumnRef/Member/Apply nodes; the compiler decides
// which are columns and which are variables.
struct SqlStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Sql;
  SqlStmt() : Stmt(kKind) {}
  std::unique_ptr<Statement> statement;
  std::optional<IntoClause> into;  // SELECT ... [BULK COLLECT] INTO
};

// OPEN c[(args)];  cursor is the name (ColumnRef) or the call (FunctionCallExpr).
struct OpenStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Open;
  OpenStmt() : Stmt(kKind) {}
  ExprPtr cursor;
};

// USING [IN|OUT|IN OUT] value of dynamic SQL.
struct UsingArg : Node {
  ParamMode mode = ParamMode::In;
  ExprPtr value;
};

// OPEN cv FOR query | OPEN cv FOR text [USING ...]
struct OpenForStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::OpenFor;
  OpenForStmt() : Stmt(kKind) {}
  ExprPtr cursor;
  std::unique_ptr<Query> query;  // static query, or
  ExprPtr dynamicText;           // a string expression
  std::vector<UsingArg> usingArgs;
};

// FETCH c [BULK COLLECT] INTO targets [LIMIT n];
struct FetchStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Fetch;
  FetchStmt() : Stmt(kKind) {}
  ExprPtr cursor;
  IntoClause into;
  ExprPtr limit;
};

struct CloseStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::Close;
  CloseStmt() : Stmt(kKind) {}
  ExprPtr cursor;
};

// EXECUTE IMMEDIATE text [[BULK COLLECT] INTO ...] [USING ...] [RETURNING|RETURN INTO ...];
struct ExecuteImmediateStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::ExecuteImmediate;
  ExecuteImmediateStmt() : Stmt(kKind) {}
  ExprPtr text;
  std::optional<IntoClause> into;
  std::vector<UsingArg> usingArgs;
  std::optional<IntoClause> returningInto;
};

// FORALL i IN low..high | INDICES OF c | VALUES OF c [SAVE EXCEPTIONS] statement
struct ForAllStmt : Stmt {
  enum class Bounds : std::uint8_t { Range, IndicesOf, ValuesOf };
  static constexpr StmtKind kKind = StmtKind::ForAll;
  ForAllStmt() : Stmt(kKind) {}
  Identifier index;
  Bounds bounds = Bounds::Range;
  ExprPtr low, high;   // Range
  ExprPtr collection;  // IndicesOf / ValuesOf
  bool saveExceptions = false;
  StmtPtr statement;  // a SqlStmt or ExecuteImmediateStmt
};

// PIPE ROW (value); in a PIPELINED function.
struct PipeRowStmt : Stmt {
  static constexpr StmtKind kKind = StmtKind::PipeRow;
  PipeRowStmt() : Stmt(kKind) {}
  ExprPtr value;
};

// ---------------------------------------------------------------------------------------------
// Declarations

enum class DeclKind : std::uint8_t { Variable, Exception, Cursor, Type, Pragma, Subprogram };

struct Decl : Node {
  explicit Decl(DeclKind k) : kind(k) {}
  virtual ~Decl() = default;
  Decl(const Decl&) = delete;
  Decl& operator=(const Decl&) = delete;
  const DeclKind kind;
};
using DeclPtr = std::unique_ptr<Decl>;
using DeclList = std::vector<DeclPtr>;

template <typename T>
const T& As(const Decl& d) {
  assert(d.kind == T::kKind);
  return static_cast<const T&>(d);
}

// name [CONSTANT] type [NOT NULL] [:= | DEFAULT value];
struct VariableDecl : Decl {
  static constexpr DeclKind kKind = DeclKind::Variable;
  VariableDecl() : Decl(kKind) {}
  Identifier name;
  bool constant = false;
  bool notNull = false;
  TypeRef type;
  ExprPtr defaultValue;
};

struct ExceptionDecl : Decl {
  static constexpr DeclKind kKind = DeclKind::Exception;
  ExceptionDecl() : Decl(kKind) {}
  Identifier name;
};

// CURSOR c [(params)] [RETURN type] [IS query];  no query: a declaration in a package spec.
struct CursorDecl : Decl {
  static constexpr DeclKind kKind = DeclKind::Cursor;
  CursorDecl() : Decl(kKind) {}
  Identifier name;
  std::vector<Parameter> params;
  std::optional<TypeRef> returnType;
  std::unique_ptr<Query> query;
};

struct RecordField : Node {
  Identifier name;
  TypeRef type;
  bool notNull = false;
  ExprPtr defaultValue;
};

enum class TypeDefKind : std::uint8_t {
  Record,       // TYPE r IS RECORD (fields)
  IndexBy,      // TYPE t IS TABLE OF elem [NOT NULL] INDEX BY key
  NestedTable,  // TYPE t IS TABLE OF elem [NOT NULL]
  Varray,       // TYPE t IS VARRAY|VARYING ARRAY (limit) OF elem [NOT NULL]
  RefCursor,    // TYPE c IS REF CURSOR [RETURN type]
  Subtype,      // SUBTYPE s IS base [(constraint)] [NOT NULL]
};

struct TypeDecl : Decl {
  static constexpr DeclKind kKind = DeclKind::Type;
  TypeDecl() : Decl(kKind) {}
  Identifier name;
  TypeDefKind def = TypeDefKind::Record;
  std::vector<RecordField> fields;  // Record
  std::optional<TypeRef> element;   // collections: element type; Subtype: base; RefCursor: RETURN type
  bool elementNotNull = false;
  std::optional<TypeRef> indexBy;  // IndexBy: PLS_INTEGER, BINARY_INTEGER, VARCHAR2(n), ...
  std::string limit;               // Varray: the size limit as written
};

enum class PragmaKind : std::uint8_t {
  AutonomousTransaction,
  ExceptionInit,
  SeriallyReusable,
  RestrictReferences,
  Inline,
  Other,
};

struct PragmaDecl : Decl {
  static constexpr DeclKind kKind = DeclKind::Pragma;
  PragmaDecl() : Decl(kKind) {}
  PragmaKind pragma = PragmaKind::Other;
  Identifier name;            // the pragma's name as written (upper case)
  std::vector<ExprPtr> args;  // EXCEPTION_INIT(e, -1918): e as ColumnRef, -1918 as an expression
};

enum class AuthId : std::uint8_t { Definer, CurrentUser };

struct SubprogramHeading : Node {
  bool isFunction = false;
  Identifier name;
  std::vector<Parameter> params;
  std::optional<TypeRef> returnType;  // functions
  std::optional<AuthId> authId;       // standalone units only
  bool deterministic = false;
  bool pipelined = false;
  bool parallelEnable = false;
  bool resultCache = false;
  // Object type methods: MEMBER / STATIC / CONSTRUCTOR / MAP / ORDER (empty for plain subprograms).
  std::string methodKind;
};

// A procedure or function: local, packaged, or standalone. body null: a declaration only
// (forward declaration, package spec entry, or an external/LANGUAGE body).
struct SubprogramDecl : Decl {
  static constexpr DeclKind kKind = DeclKind::Subprogram;
  SubprogramDecl();
  ~SubprogramDecl() override;
  SubprogramHeading heading;
  std::unique_ptr<Block> body;
  std::optional<Identifier> endName;  // END name
};

// ---------------------------------------------------------------------------------------------
// Blocks

// WHEN e1 OR e2 THEN ... ; OTHERS is the single name "OTHERS".
struct ExceptionHandler : Node {
  std::vector<Name> exceptions;
  bool others = false;
  StmtList statements;
};

// [<<label>>] [DECLARE decls] BEGIN statements [EXCEPTION handlers] END [name];
// A subprogram's or package body's block has its declarations between IS/AS and BEGIN; a
// package body without BEGIN has no statements.
struct Block : Node {
  std::vector<Identifier> labels;
  DeclList declarations;
  StmtList statements;
  std::vector<ExceptionHandler> handlers;
  std::optional<Identifier> endName;
  std::uint32_t beginLine = 0;  // line of BEGIN (0 when the block has none)
};

}  // namespace sqllang::plsql
