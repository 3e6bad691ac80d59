#pragma once
// The DDL texts of the diagram's editing dialogs: create table, add column, foreign keys, keys and
// indexes, and dropping a constraint. Pure functions of their input: every name goes through
// QuoteIdentifier (plain upper-case names stay bare) and every table, view and index name is
// qualified with its owner, also the session user's own: the session's current schema may be
// another one (the schema dialog sets it), and an unqualified name would reach a table of that
// schema. The SQL fragments the user types (defaults, check conditions, expressions,
// partition values, index columns) are taken as they stand. Validation failures raise
// EErrorMessage with the text the user sees.
#include "framework/oracle/ServerVersion.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace erdiagram {

// What a statement depends on besides its own parts.
struct TDdlContext {
  framework::TServerVersion Version{11, 1, 0};
  // Empty for no owner, else the quoted owner and ".".
  QString OwnerPrefix(const QString& owner) const;
  // OwnerPrefix(owner) followed by the quoted name.
  QString Qualified(const QString& owner, const QString& name) const;
};

// `text` with every apostrophe doubled, for use inside an SQL string literal.
QString QuoteApostrophes(const QString& text);
// The names of a comma-separated list, each quoted, joined by ", ".
QString QuoteNameList(const QString& names);

// "ALTER TABLE [owner.]table DROP CONSTRAINT name" and CR LF.
QString BuildDropConstraintSql(const TDdlContext& context, const QString& owner, const QString& table,
                               const QString& constraintName);

// A foreign key as the foreign key dialog defines it.
struct TForeignKeyDef {
  QString Owner;
  QString Table;
  QString Kind = QStringLiteral("TABLE");  // "TABLE" or "VIEW"
  QString ConstraintName;
  QString RefOwner;
  QString RefTable;
  QStringList FkColumns;
  QStringList RefColumns;
  QString DeleteRule;  // "", "CASCADE" or "SET NULL"
  bool Enabled = true;
  bool NoValidate = false;
  bool Deferrable = false;
  bool InitiallyImmediate = false;
  QString ExceptionsTable;
};
QString BuildAddForeignKeySql(const TDdlContext& context, const TForeignKeyDef& key);
// The type of a new detail column matching a referenced column as the dictionary describes it:
// NUMBER with its precision (and scale), the character and RAW types with their length (national
// types in characters), any other type by name.
QString NewFkColumnType(const QString& dataType, const QString& precision, const QString& scale,
                        const QString& dataLength, const QString& charLength);

// One new column as the add column dialog defines it.
struct TAddColumnDef {
  QString Owner;
  QString Table;
  QString Column;
  QString DataType;
  QString Length;
  QString Scale;
  // The default value, or the expression of a virtual column.
  QString Default;
  bool Virtual = false;
  bool Nullable = true;
  QString CheckCondition;
  QString CheckName;
};
QString BuildAddColumnSql(const TDdlContext& context, const TAddColumnDef& column);
// "COMMENT ON COLUMN [owner.]table.column IS '…'" (an empty comment gives an empty literal).
QString BuildColumnCommentSql(const TDdlContext& context, const QString& owner, const QString& table,
                              const QString& column, const QString& comment);
QString BuildTableCommentSql(const TDdlContext& context, const QString& owner, const QString& table,
                             const QString& comment);

// What the index dialog creates, in the order of its list.
enum class TIndexKind { PrimaryKey, Unique, Index, BitmapIndex, UniqueIndex };
struct TIndexDef {
  QString Owner;
  QString Table;
  QString Kind = QStringLiteral("TABLE");  // "TABLE" or "VIEW"
  TIndexKind Create = TIndexKind::PrimaryKey;
  QString Name;
  // The list of columns or column expressions as typed.
  QString Columns;
  // 0 not deferrable, 1 initially immediate, 2 initially deferred.
  int Deferrable = 0;
  bool Disable = false;
  QString ExceptionsTable;
  bool UsingIndex = true;
  bool Sort = true;
  bool Local = false;
  bool Reverse = false;
  QString Tablespace;
};
QString BuildCreateIndexSql(const TDdlContext& context, const TIndexDef& index);

// ---- create table ----

struct TColumnRow {
  bool PKey = false;
  QString ColumnName;
  QString DataType;
  QString DataLength;
  bool NotNull = false;
  QString DataDefault;
  QString Comments;
  QString NestedTableName;
  bool IsNestedTable = false;
};

struct TPartitionRow {
  QString Partition;
  QString Tablespace;
  QString HighValue;
  // "LOGGING", "NOLOGGING" or empty for the table's default.
  QString Logging;
};

struct TSubPartitionRow {
  QString Partition;
  QString SubPartition;
  QString Tablespace;
};

// 0 a normal table; 1 temporary, rows kept at commit; 2 temporary, rows deleted at commit.
enum TTemporaryKind { ttNone = 0, ttPreserveRows = 1, ttDeleteRows = 2 };

struct TCreateTableDef {
  QString Schema;
  QString TableName;
  QString ConstraintName;
  int Temporary = ttNone;
  QString TableComment;
  QList<TColumnRow> Columns;
  QString Tablespace;
  int PctFree = 10;
  QString PartitionType = QStringLiteral("NONE");
  QString PartKeyColumns;
  QString SubPartitionType = QStringLiteral("NONE");
  QString SubPartKeyColumns;
  bool IOT = false;
  QString IndexTablespace;
  QList<TPartitionRow> Partitions;
  QList<TSubPartitionRow> SubPartitions;
};

struct TCreateTableSql {
  // The CREATE TABLE statement, one line per entry.
  QStringList Lines;
  // The COMMENT statements that follow it.
  QStringList Comments;
  bool HasPrimaryKey = false;
};
TCreateTableSql BuildCreateTableSql(const TDdlContext& context, const TCreateTableDef& table);

}  // namespace erdiagram
