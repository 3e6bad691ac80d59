// The CREATE TABLE statement of the create table dialog and the COMMENT statements after it.
#include "erdiagram/ddl/SqlGen.h"

#include "framework/oracle/QuoteIdentifier.h"
#include "platform/Exceptions.h"

#include <QRegularExpression>

namespace erdiagram {

namespace {

// The types that are refused without a length. The comparison is exact, so it expects the type in
// upper case; NUMBER is not listed because its precision may be left out.
bool LengthRequired(const QString& type) {
  static const QStringList kTypes = {QStringLiteral("CHAR"),    QStringLiteral("VARCHAR2"),  QStringLiteral("RAW"),
                                     QStringLiteral("VARCHAR"), QStringLiteral("NVARCHAR2"), QStringLiteral("NCHAR")};
  return kTypes.contains(type);
}

// "(length)", empty, or a refusal: character types take a length with an optional unit, NUMBER a
// precision with an optional scale, RAW a byte count; other types drop the length.
QString LengthPart(const QString& type, const QString& length) {
  if (length.isEmpty()) {
    if (LengthRequired(type))
      throw platform::EErrorMessage(QStringLiteral("Length is required for ") + type + QStringLiteral(" Data Type."));
    return {};
  }
  // Takes "10", "10,2" and "10, -2", but not "10,". The scale may be negative, the precision may
  // not.
  static const QRegularExpression number(QStringLiteral("^[0-9]+(\\s*,\\s*-?[0-9]+)?$"));
  // Takes "30", "30 CHAR" and "30 byte"; the unit needs a space before it, so "30CHAR" is refused.
  static const QRegularExpression text(QStringLiteral("^[0-9]+(\\s+(CHAR|BYTE))?$"),
                                       QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression bytes(QStringLiteral("^[0-9]+$"));
  const QRegularExpression* pattern = nullptr;
  if (type == QLatin1String("NUMBER")) {
    pattern = &number;
  } else if (type == QLatin1String("RAW")) {
    // RAW is also in the LengthRequired list, so it must be tested before that branch; otherwise
    // "16 BYTE" would be accepted for it.
    pattern = &bytes;
  } else if (LengthRequired(type)) {
    pattern = &text;
  } else {
    return {};
  }
  if (!pattern->match(length).hasMatch())
    throw platform::EErrorMessage(QStringLiteral("Invalid length ") + length + QStringLiteral(" for ") + type +
                                  QStringLiteral(" Data Type."));
  return QLatin1Char('(') + length + QLatin1Char(')');
}

// Puts a separator at the end of the line already written, whatever clause that line holds, so the
// code that writes an item need not know whether another follows.
void AppendToLast(QStringList& lines, const QString& text) {
  if (!lines.isEmpty()) lines.last() += text;
}

// The partition clauses of a partitioned table.
void AppendPartitions(const TCreateTableDef& t, QStringList& lines) {
  const QString type = t.PartitionType;
  // System partitioning has no key, so the key columns are left out even if some were entered.
  if (type == QLatin1String("SYSTEM")) {
    lines.append(QStringLiteral("PARTITION BY SYSTEM"));
  } else {
    lines.append(QStringLiteral("PARTITION BY ") + type + QLatin1Char('(') + QuoteNameList(t.PartKeyColumns) +
                 QLatin1Char(')'));
  }
  const bool subpartitioned = t.SubPartitionType != QLatin1String("NONE");
  if (subpartitioned)
    lines.append(QStringLiteral("SUBPARTITION BY ") + t.SubPartitionType + QLatin1Char('(') +
                 QuoteNameList(t.SubPartKeyColumns) + QLatin1Char(')'));
  lines.append(QStringLiteral("("));
  for (int p = 0; p < t.Partitions.size(); ++p) {
    const TPartitionRow& partition = t.Partitions[p];
    // The previous partition may have ended with its name, its limit, its tablespace, its logging
    // or the bracket after its subpartitions; the comma goes after whichever came last.
    if (p > 0) AppendToLast(lines, QStringLiteral(","));
    lines.append(QStringLiteral("  PARTITION ") + framework::QuoteIdentifier(partition.Partition));
    const QString value = partition.HighValue.trimmed();
    if (type == QLatin1String("RANGE")) {
      if (value.isEmpty())
        throw platform::EErrorMessage(QStringLiteral("Please enter the value less than for partition ") +
                                      partition.Partition);
      // The limit goes in as typed, without quoting, because it is an expression such as MAXVALUE
      // or a date function. Types other than RANGE and LIST ignore the field.
      lines.append(QStringLiteral("  VALUES LESS THAN ( ") + value + QLatin1Char(')'));
    } else if (type == QLatin1String("LIST")) {
      lines.append(QStringLiteral("  VALUES ( ") + value + QLatin1Char(')'));
    }
    if (!partition.Tablespace.isEmpty())
      lines.append(QStringLiteral("  TABLESPACE ") + framework::QuoteIdentifier(partition.Tablespace));
    if (!partition.Logging.isEmpty()) lines.append(QStringLiteral("  ") + partition.Logging);
    QList<const TSubPartitionRow*> subs;
    if (subpartitioned) {
      for (const TSubPartitionRow& sub : t.SubPartitions) {
        // Partition and subpartition are joined by name here; Definition has already replaced the
        // grid's hidden keys with names. The pointers stay valid because the definition is not
        // changed while they are used.
        if (sub.Partition == partition.Partition) subs.append(&sub);
      }
    }
    // A partition without subpartitions of its own gets no bracketed list.
    if (subs.isEmpty()) continue;
    lines.append(QStringLiteral("  ("));
    for (int s = 0; s < subs.size(); ++s) {
      if (s > 0) AppendToLast(lines, QStringLiteral(","));
      lines.append(QStringLiteral("    SUBPARTITION ") + framework::QuoteIdentifier(subs[s]->SubPartition));
      if (!subs[s]->Tablespace.isEmpty())
        lines.append(QStringLiteral("    TABLESPACE ") + framework::QuoteIdentifier(subs[s]->Tablespace));
    }
    lines.append(QStringLiteral("   )"));
  }
  lines.append(QStringLiteral(")"));
}

}  // namespace

// Builds the CREATE TABLE text line by line, with the COMMENT statements kept apart. Bad input
// ends it with an exception at the first problem found, so the caller gets a complete result or
// none, and nothing has been run by then.
TCreateTableSql BuildCreateTableSql(const TDdlContext& context, const TCreateTableDef& t) {
  const QString name = t.TableName.trimmed();
  if (name.isEmpty()) throw platform::EErrorMessage(QStringLiteral("Table name must be specified."));
  const bool temporary = t.Temporary != ttNone;
  const QString table = context.Qualified(t.Schema, name);
  TCreateTableSql result;
  QStringList& lines = result.Lines;
  lines.append((temporary ? QStringLiteral("CREATE GLOBAl TEMPORARY TABLE ") : QStringLiteral("CREATE TABLE ")) +
               table);
  lines.append(QStringLiteral("("));
  // Filled in the column loop but written later: the key columns after the last column, the
  // nested-table clauses after the storage part.
  QStringList keys, nested;
  for (const TColumnRow& row : t.Columns) {
    const QString type = row.DataType.trimmed();
    const QString column = framework::QuoteIdentifier(row.ColumnName.trimmed());
    const QString length = LengthPart(type, row.DataLength.trimmed());
    const QString defaultPart =
        row.DataDefault.trimmed().isEmpty() ? QString() : QStringLiteral("DEFAULT ") + row.DataDefault.trimmed();
    if (row.PKey && type == QLatin1String("LONG"))
      throw platform::EErrorMessage(QStringLiteral("Data Type ") + type +
                                    QStringLiteral(" cannot be used for primary key column"));
    if (row.IsNestedTable) {
      if (row.NestedTableName.trimmed().isEmpty())
        throw platform::EErrorMessage(QStringLiteral("Please enter nested table name for ") + column);
      nested.append(QStringLiteral("  NESTED TABLE ") + column + QStringLiteral(" STORE AS ") +
                    framework::QuoteIdentifier(row.NestedTableName.trimmed()));
    }
    if (row.PKey) keys.append(column);
    // Empty parts leave only extra spaces: ID, NUMBER, 10 and NOT NULL without a default give "ID
    // NUMBER (10)  NOT NULL,". The comma is written for the last column too and sorted out after
    // the loop.
    lines.append(QStringLiteral("  ") + column + QLatin1Char(' ') + type + QLatin1Char(' ') + length +
                 QLatin1Char(' ') + defaultPart + QLatin1Char(' ') +
                 (row.NotNull ? QStringLiteral("NOT NULL") : QStringLiteral("NULL")) + QLatin1Char(','));
  }
  result.HasPrimaryKey = !keys.isEmpty();
  if (result.HasPrimaryKey) {
    // The constraint name is only the start of the PRIMARY KEY clause on the next line, so it
    // takes no comma. Without it the server names the constraint.
    if (!t.ConstraintName.trimmed().isEmpty())
      lines.append(QStringLiteral("  CONSTRAINT ") + framework::QuoteIdentifier(t.ConstraintName.trimmed()));
    lines.append(QStringLiteral("  PRIMARY KEY(") + keys.join(QStringLiteral(", ")) + QLatin1Char(')'));
    // An index-organised table is stored in its primary key index, so there is no separate index
    // to describe.
    if (!t.IOT) {
      lines.append(QStringLiteral("  USING INDEX"));
      if (!temporary && !t.IndexTablespace.isEmpty())
        lines.append(QStringLiteral("  TABLESPACE ") + framework::QuoteIdentifier(t.IndexTablespace));
    }
  } else if (lines.last().endsWith(QLatin1Char(','))) {
    // Without a key clause nothing follows the last column, so its comma goes. With no columns the
    // last line is the opening bracket and stays untouched.
    lines.last().chop(1);
  }
  lines.append(QStringLiteral(")"));
  // The three branches exclude each other: a temporary table gets only its commit rule, and
  // partition, tablespace and PCTFREE settings in the definition are ignored for it.
  if (temporary) {
    lines.append(t.Temporary == ttPreserveRows ? QStringLiteral("ON COMMIT PRESERVE ROWS")
                                               : QStringLiteral("ON COMMIT DELETE ROWS"));
  } else if (t.PartitionType != QLatin1String("NONE") && !t.PartitionType.isEmpty()) {
    AppendPartitions(t, lines);
  } else {
    if (t.IOT) lines.append(QStringLiteral("ORGANIZATION INDEX"));
    lines.append(QStringLiteral("PCTFREE ") + QString::number(t.PctFree));
    if (!t.Tablespace.isEmpty()) lines.append(QStringLiteral("TABLESPACE ") + framework::QuoteIdentifier(t.Tablespace));
  }
  // The nested-table clauses come after the branch taken above, one line per nested column,
  // without commas between them.
  lines.append(nested);
  // Oracle's CREATE TABLE has no clause for comments, so they are statements of their own, to be
  // run once the table exists. The table's comment comes first, then the columns' in grid order.
  if (!t.TableComment.isEmpty()) result.Comments.append(BuildTableCommentSql(context, t.Schema, name, t.TableComment));
  for (const TColumnRow& row : t.Columns) {
    // The column name is trimmed just as in the CREATE TABLE text, so both statements mean the
    // same column.
    if (!row.Comments.isEmpty())
      result.Comments.append(BuildColumnCommentSql(context, t.Schema, name, row.ColumnName.trimmed(), row.Comments));
  }
  return result;
}

}  // namespace erdiagram
