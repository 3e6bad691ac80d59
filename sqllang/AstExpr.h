#pragma once
// Expressions and conditions, and the data types CAST and DDL name.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sqllang/Ast.h"

namespace sqllang {

struct Query;

enum class ExprKind : std::uint8_t {
  Literal,
  ColumnRef,
  PseudoColumn,
  Bind,
  Default,
  Unary,
  Binary,
  Between,
  Like,
  InList,
  IsNull,
  Exists,
  Quantified,
  FunctionCall,
  Case,
  Cast,
  Subquery,
  Extract,
  Trim,
  Tuple,
  // PL/SQL only (the parser makes them in PL/SQL code and the SQL statements inside it):
  Member,          // base.field where base is not a plain name: f(x).field, :new.col
  Apply,           // base(args) where base is not a plain name: tab(i)(j), :lines(i), c%BULK_ROWCOUNT(i)
  Attribute,       // base%ATTR: c%FOUND, SQL%ROWCOUNT, c%NOTFOUND, c%ISOPEN, c%BULK_ROWCOUNT
  CollectionTest,  // c IS [NOT] EMPTY, c IS [NOT] A SET, x [NOT] MEMBER [OF] c, a [NOT] SUBMULTISET [OF] b
  Multiset,        // a MULTISET UNION | INTERSECT | EXCEPT [ALL | DISTINCT] b
};

struct Expr : Node {
  explicit Expr(ExprKind k) : kind(k) {}
  virtual ~Expr() = default;
  Expr(const Expr&) = delete;
  Expr& operator=(const Expr&) = delete;

  const ExprKind kind;
};
using ExprPtr = std::unique_ptr<Expr>;

template <typename T>
const T& As(const Expr& e) {
  assert(e.kind == T::kKind);
  return static_cast<const T&>(e);
}
template <typename T>
const T* TryAs(const Expr* e) {
  return e && e->kind == T::kKind ? static_cast<const T*>(e) : nullptr;
}

enum class LiteralKind : std::uint8_t {
  String,
  NationalString,
  Number,
  Null,
  Date,
  Timestamp,
  Interval,
  Boolean,  // PL/SQL TRUE / FALSE: value is "TRUE" or "FALSE"
};

struct LiteralExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Literal;
  LiteralExpr() : Expr(kKind) {}
  LiteralKind literal = LiteralKind::Null;
  // String kinds: the value with quotes removed and '' unescaped. Number: the source text.
  // Date/Timestamp/Interval: the quoted text's value.
  std::string value;
  bool binaryFloat = false;   // 1.5f
  bool binaryDouble = false;  // 1.5d
  // Interval: the qualifier as written in canonical form, e.g. "DAY(2) TO SECOND(6)".
  std::string intervalQualifier;
};

// Up to three parts: [schema.]table.column, or column. Also seq.NEXTVAL and pkg.variable:
// the resolver decides what a name means.
struct ColumnRefExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::ColumnRef;
  ColumnRefExpr() : Expr(kKind) {}
  std::vector<Identifier> parts;
  bool outerJoin = false;  // followed by (+)
};

enum class PseudoColumn : std::uint8_t { Rownum, Rowid, Level, Sysdate, User, Uid, Systimestamp };

struct PseudoColumnExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::PseudoColumn;
  PseudoColumnExpr() : Expr(kKind) {}
  PseudoColumn which = PseudoColumn::Rownum;
};

struct BindExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Bind;
  BindExpr() : Expr(kKind) {}
  std::string name;  // without the colon; upper case unless quoted
  bool quoted = false;
};

// DEFAULT in VALUES lists and UPDATE SET.
struct DefaultExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Default;
  DefaultExpr() : Expr(kKind) {}
};

enum class UnaryOp : std::uint8_t { Minus, Plus, Not, Prior, ConnectByRoot };

struct UnaryExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Unary;
  UnaryExpr() : Expr(kKind) {}
  UnaryOp op = UnaryOp::Minus;
  ExprPtr operand;
};

enum class BinaryOp : std::uint8_t { Add, Subtract, Multiply, Divide, Concat, Eq, Ne, Lt, Le, Gt, Ge, And, Or };

struct BinaryExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Binary;
  BinaryExpr() : Expr(kKind) {}
  ~BinaryExpr() override;  // unlinks long left-deep chains without deep recursion
  BinaryOp op = BinaryOp::Add;
  ExprPtr left;
  ExprPtr right;
};

struct BetweenExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Between;
  BetweenExpr() : Expr(kKind) {}
  bool negated = false;
  ExprPtr operand, low, high;
};

struct LikeExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Like;
  LikeExpr() : Expr(kKind) {}
  bool negated = false;
  ExprPtr operand, pattern;
  ExprPtr escape;  // may be null
};

// x [NOT] IN (a, b, ...) or x [NOT] IN (subquery); x may be a Tuple.
struct InListExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::InList;
  InListExpr() : Expr(kKind) {}
  ~InListExpr() override;
  bool negated = false;
  ExprPtr operand;
  std::vector<ExprPtr> items;       // empty when subquery is set
  std::unique_ptr<Query> subquery;  // may be null
};

struct IsNullExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::IsNull;
  IsNullExpr() : Expr(kKind) {}
  bool negated = false;  // IS NOT NULL
  ExprPtr operand;
};

struct ExistsExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Exists;
  ExistsExpr() : Expr(kKind) {}
  ~ExistsExpr() override;
  std::unique_ptr<Query> subquery;
};

enum class Quantifier : std::uint8_t { Any, Some, All };

// x op ANY|SOME|ALL (list | subquery)
struct QuantifiedExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Quantified;
  QuantifiedExpr() : Expr(kKind) {}
  ~QuantifiedExpr() override;
  BinaryOp op = BinaryOp::Eq;
  Quantifier quantifier = Quantifier::Any;
  ExprPtr operand;
  std::vector<ExprPtr> items;
  std::unique_ptr<Query> subquery;
};

struct OrderItem : Node {
  enum class Nulls : std::uint8_t { Default, First, Last };
  ExprPtr expr;
  bool descending = false;
  Nulls nulls = Nulls::Default;
};

// OVER (PARTITION BY ... ORDER BY ... [window frame])
struct OverClause : Node {
  std::vector<ExprPtr> partitionBy;
  std::vector<OrderItem> orderBy;
  std::vector<std::string> frame;  // the ROWS/RANGE clause's tokens as written, empty when absent
};

struct Argument : Node {
  std::optional<Identifier> name;  // name => value
  ExprPtr value;
};

struct FunctionCallExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::FunctionCall;
  FunctionCallExpr() : Expr(kKind) {}
  std::vector<Identifier> name;  // fn, pkg.fn or schema.pkg.fn
  bool distinct = false;         // COUNT(DISTINCT x); UNIQUE is the same
  bool all = false;              // SUM(ALL x)
  bool star = false;             // COUNT(*)
  std::vector<Argument> args;
  std::vector<OrderItem> withinGroup;  // LISTAGG(...) WITHIN GROUP (ORDER BY ...)
  // MIN(x) KEEP (DENSE_RANK FIRST | LAST ORDER BY ...): keep empty without KEEP.
  std::vector<OrderItem> keep;
  bool keepLast = false;
  bool ignoreNulls = false;  // FIRST_VALUE(x IGNORE NULLS), LAST_VALUE(x) IGNORE NULLS ...
  std::unique_ptr<OverClause> over;
};

struct WhenClause : Node {
  ExprPtr when;
  ExprPtr then;
};

// CASE [operand] WHEN .. THEN .. [ELSE ..] END; operand null for a searched CASE.
struct CaseExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Case;
  CaseExpr() : Expr(kKind) {}
  ExprPtr operand;
  std::vector<WhenClause> whens;
  ExprPtr elseExpr;
};

enum class TypeId : std::uint8_t {
  Varchar2,
  NVarchar2,
  Char,
  NChar,
  Number,
  Float,
  BinaryFloat,
  BinaryDouble,
  Date,
  Timestamp,
  TimestampTz,
  TimestampLtz,
  IntervalYearMonth,
  IntervalDaySecond,
  Raw,
  Long,
  LongRaw,
  Clob,
  NClob,
  Blob,
  BFile,
  Rowid,
  URowid,
  XmlType,
  UserDefined,  // an object or collection type named by DataType::userType
};
// Oracle's name of the type ("VARCHAR2", "TIMESTAMP WITH TIME ZONE", "INTERVAL DAY TO SECOND").
const char* TypeName(TypeId id);

struct DataType : Node {
  enum class Semantics : std::uint8_t { Default, Byte, Char };
  TypeId id = TypeId::Varchar2;
  // Length of character and RAW types, precision of NUMBER and FLOAT, fractional seconds of
  // TIMESTAMP, leading field precision of INTERVAL.
  std::optional<int> precision;
  std::optional<int> scale;             // NUMBER scale; INTEGER is NUMBER with scale 0
  std::optional<int> secondsPrecision;  // INTERVAL DAY TO SECOND(n)
  bool starPrecision = false;           // NUMBER(*, s)
  Semantics semantics = Semantics::Default;
  std::optional<ObjectName> userType;  // TypeId::UserDefined
};

struct CastExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Cast;
  CastExpr() : Expr(kKind) {}
  ExprPtr operand;
  DataType type;
};

// A scalar subquery: (SELECT ...)
struct SubqueryExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Subquery;
  SubqueryExpr() : Expr(kKind) {}
  ~SubqueryExpr() override;
  std::unique_ptr<Query> query;
};

// EXTRACT(field FROM source); field upper case (YEAR, MONTH, DAY, HOUR, ..., TIMEZONE_HOUR).
struct ExtractExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Extract;
  ExtractExpr() : Expr(kKind) {}
  std::string field;
  ExprPtr source;
};

struct TrimExpr : Expr {
  enum class Mode : std::uint8_t { Both, Leading, Trailing };
  static constexpr ExprKind kKind = ExprKind::Trim;
  TrimExpr() : Expr(kKind) {}
  Mode mode = Mode::Both;
  ExprPtr trimChar;  // may be null (blank)
  ExprPtr source;
};

// (a, b, ...) as the left side of IN or an item of an IN list.
struct TupleExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Tuple;
  TupleExpr() : Expr(kKind) {}
  std::vector<ExprPtr> items;
};

// PL/SQL: base.field where base is a call, an element or a bind (":new.col").
struct MemberExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Member;
  MemberExpr() : Expr(kKind) {}
  ExprPtr base;
  Identifier member;
};

// PL/SQL: base(args) where base is itself an element, member or bind: tab(i)(j), :lines(i).
struct ApplyExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Apply;
  ApplyExpr() : Expr(kKind) {}
  ExprPtr base;
  std::vector<Argument> args;
};

// PL/SQL: base%ATTRIBUTE; attribute upper case (FOUND, NOTFOUND, ROWCOUNT, ISOPEN, BULK_ROWCOUNT,
// BULK_EXCEPTIONS). base is a ColumnRef ("SQL" for the implicit cursor, or a cursor name) or a bind.
struct AttributeExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Attribute;
  AttributeExpr() : Expr(kKind) {}
  ExprPtr base;
  std::string attribute;
};

// The conditions on nested tables: operand IS [NOT] EMPTY and IS [NOT] A SET (collection null),
// operand [NOT] MEMBER OF collection, operand [NOT] SUBMULTISET OF collection.
struct CollectionTestExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::CollectionTest;
  CollectionTestExpr() : Expr(kKind) {}
  enum class Test : std::uint8_t { Empty, Set, MemberOf, Submultiset };
  Test test = Test::Empty;
  bool negated = false;
  ExprPtr operand;
  ExprPtr collection;
};

// left MULTISET op [ALL | DISTINCT] right: a nested table of left's type.
struct MultisetExpr : Expr {
  static constexpr ExprKind kKind = ExprKind::Multiset;
  MultisetExpr() : Expr(kKind) {}
  enum class Op : std::uint8_t { Union, Intersect, Except };
  Op op = Op::Union;
  bool distinct = false;
  ExprPtr left;
  ExprPtr right;
};

}  // namespace sqllang
