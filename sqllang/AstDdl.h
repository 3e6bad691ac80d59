#pragma once
// Schema DDL: tables, constraints, indexes, views, sequences, synonyms, comments, DROP & co.
#include <variant>

#include "sqllang/AstQuery.h"

namespace sqllang {

// A storage or organisation clause kept as written (TABLESPACE USERS, PCTFREE 10, STORAGE (...),
// NOLOGGING, ORGANIZATION INDEX, PARTITION BY ...): name upper case, value as written.
struct PhysicalOption : Node {
  std::string name;
  std::string value;
};

enum class ConstraintType : std::uint8_t { NotNull, Null, PrimaryKey, Unique, Check, ForeignKey };
enum class OnDelete : std::uint8_t { NoAction, Cascade, SetNull };

struct ConstraintState : Node {
  std::optional<bool> enabled;            // ENABLE / DISABLE
  std::optional<bool> validated;          // VALIDATE / NOVALIDATE
  std::optional<bool> deferrable;         // [NOT] DEFERRABLE
  std::optional<bool> initiallyDeferred;  // INITIALLY DEFERRED / IMMEDIATE
  std::optional<bool> rely;
  std::optional<ObjectName> usingIndex;           // USING INDEX name
  std::vector<PhysicalOption> usingIndexOptions;  // USING INDEX TABLESPACE ts, (CREATE INDEX ...)
  std::optional<ObjectName> exceptionsInto;
};

// An inline (column) or out-of-line (table) constraint.
struct Constraint : Node {
  std::optional<Identifier> name;
  ConstraintType type = ConstraintType::NotNull;
  std::vector<Identifier> columns;  // out-of-line key columns; empty inline
  ExprPtr check;
  std::optional<ObjectName> refTable;
  std::vector<Identifier> refColumns;  // empty: the referenced table's primary key
  OnDelete onDelete = OnDelete::NoAction;
  ConstraintState state;
};

struct ColumnDef : Node {
  Identifier name;
  std::optional<DataType> type;  // absent for virtual columns without a type and in MODIFY
  ExprPtr defaultValue;
  ExprPtr virtualExpr;  // GENERATED ALWAYS AS (expr) [VIRTUAL]
  std::vector<Constraint> constraints;
};

struct CreateTableStatement : Statement {
  static constexpr StatementType kType = StatementType::CreateTable;
  CreateTableStatement() : Statement(kType) {}
  enum class OnCommit : std::uint8_t { None, DeleteRows, PreserveRows };
  ObjectName name;
  bool globalTemporary = false;
  std::vector<ColumnDef> columns;
  std::vector<Constraint> constraints;  // out-of-line
  OnCommit onCommit = OnCommit::None;
  std::vector<PhysicalOption> options;
  std::unique_ptr<Query> asQuery;  // CREATE TABLE ... AS SELECT
};

// ALTER TABLE actions.
struct AddItems {  // ADD col ... / ADD (col ..., constraint ...)
  std::vector<ColumnDef> columns;
  std::vector<Constraint> constraints;
};
struct ModifyColumns {
  std::vector<ColumnDef> columns;  // type, default and constraints as given
};
struct ModifyConstraint {
  Identifier name;
  ConstraintState state;
};
struct DropColumns {
  std::vector<Identifier> columns;
  bool cascadeConstraints = false;
};
struct DropConstraint {
  // By name, or PRIMARY KEY, or UNIQUE (cols).
  std::optional<Identifier> name;
  bool primaryKey = false;
  std::vector<Identifier> uniqueColumns;
  bool cascade = false;
};
struct RenameColumn {
  Identifier from, to;
};
struct RenameConstraint {
  Identifier from, to;
};
struct RenameTable {
  ObjectName to;
};
struct EnableConstraint {  // ENABLE|DISABLE [VALIDATE|NOVALIDATE] CONSTRAINT n | PRIMARY KEY | UNIQUE (cols)
  bool enable = true;
  std::optional<bool> validate;
  std::optional<Identifier> name;
  bool primaryKey = false;
  std::vector<Identifier> uniqueColumns;
  bool cascade = false;
};
struct AlterPhysical {
  PhysicalOption option;
};
using AlterTableAction = std::variant<AddItems, ModifyColumns, ModifyConstraint, DropColumns, DropConstraint,
                                      RenameColumn, RenameConstraint, RenameTable, EnableConstraint, AlterPhysical>;

struct AlterTableStatement : Statement {
  static constexpr StatementType kType = StatementType::AlterTable;
  AlterTableStatement() : Statement(kType) {}
  ObjectName table;
  std::vector<AlterTableAction> actions;
};

struct IndexColumn : Node {
  ExprPtr expr;  // a ColumnRefExpr for a plain column
  bool descending = false;
};

struct CreateIndexStatement : Statement {
  static constexpr StatementType kType = StatementType::CreateIndex;
  CreateIndexStatement() : Statement(kType) {}
  ObjectName name;
  ObjectName table;
  std::optional<Identifier> tableAlias;
  bool unique = false;
  bool bitmap = false;
  std::vector<IndexColumn> columns;
  std::vector<PhysicalOption> options;  // TABLESPACE, NOSORT, REVERSE, LOCAL, COMPRESS, ...
};

struct CreateViewStatement : Statement {
  static constexpr StatementType kType = StatementType::CreateView;
  CreateViewStatement() : Statement(kType) {}
  enum class Restriction : std::uint8_t { None, ReadOnly, CheckOption };
  bool orReplace = false;
  bool force = false;
  ObjectName name;
  std::vector<Identifier> columns;
  std::unique_ptr<Query> query;
  SourceSpan querySpan;   // where the subquery's text is
  std::string queryText;  // the subquery exactly as written (ALL_VIEWS.TEXT)
  Restriction restriction = Restriction::None;
  std::optional<Identifier> restrictionConstraint;
};

// Numbers are kept as written (with sign): they may exceed 64 bits.
struct SequenceOptions : Node {
  std::optional<std::string> startWith, incrementBy, minValue, maxValue, cache;
  bool noMinValue = false, noMaxValue = false, noCache = false;
  std::optional<bool> cycle, order;
};

struct CreateSequenceStatement : Statement {
  static constexpr StatementType kType = StatementType::CreateSequence;
  CreateSequenceStatement() : Statement(kType) {}
  ObjectName name;
  SequenceOptions options;
};

struct AlterSequenceStatement : Statement {
  static constexpr StatementType kType = StatementType::AlterSequence;
  AlterSequenceStatement() : Statement(kType) {}
  ObjectName name;
  SequenceOptions options;
};

struct CreateSynonymStatement : Statement {
  static constexpr StatementType kType = StatementType::CreateSynonym;
  CreateSynonymStatement() : Statement(kType) {}
  bool orReplace = false;
  bool isPublic = false;
  ObjectName name;
  ObjectName target;
};

enum class ObjectType : std::uint8_t {
  Table,
  View,
  Index,
  Sequence,
  Synonym,
  User,
  Role,
  Procedure,
  Function,
  Package,
  PackageBody,
  Trigger,
  Type,
  TypeBody,
};

struct DropStatement : Statement {
  static constexpr StatementType kType = StatementType::Drop;
  DropStatement() : Statement(kType) {}
  ObjectType objectType = ObjectType::Table;
  ObjectName name;
  bool isPublic = false;            // DROP PUBLIC SYNONYM
  bool cascade = false;             // DROP USER .. CASCADE
  bool cascadeConstraints = false;  // DROP TABLE|VIEW .. CASCADE CONSTRAINTS
  bool purge = false;
  bool force = false;
};

// ALTER TRIGGER|PROCEDURE|FUNCTION|PACKAGE [BODY]|TYPE [BODY]|VIEW|INDEX name action:
// COMPILE [BODY] [DEBUG] ..., ENABLE, DISABLE, REBUILD, ... kept as written.
struct AlterObjectStatement : Statement {
  static constexpr StatementType kType = StatementType::AlterObject;
  AlterObjectStatement() : Statement(kType) {}
  ObjectType objectType = ObjectType::Trigger;
  ObjectName name;
  std::string action;      // first word upper case ("COMPILE", "ENABLE", ...)
  std::string actionText;  // the whole clause after the name as written
};

struct TruncateStatement : Statement {
  static constexpr StatementType kType = StatementType::Truncate;
  TruncateStatement() : Statement(kType) {}
  ObjectName table;
  bool reuseStorage = false;
};

struct RenameStatement : Statement {
  static constexpr StatementType kType = StatementType::Rename;
  RenameStatement() : Statement(kType) {}
  Identifier from, to;
};

struct CommentStatement : Statement {
  static constexpr StatementType kType = StatementType::Comment;
  CommentStatement() : Statement(kType) {}
  bool onColumn = false;  // COMMENT ON COLUMN
  ObjectName table;       // table or view
  std::optional<Identifier> column;
  std::string text;  // '' means NULL
};

}  // namespace sqllang
