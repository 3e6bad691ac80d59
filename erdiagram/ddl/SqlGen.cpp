/*
 * Assembles Oracle DDL statements as text from plain definition structures, without touching a
 * session. Each builder appends its clauses in the order the SQL grammar expects, leaves out those
 * whose input is empty, and picks variants by the server version where the syntax differs. Names
 * pass through the quoting helpers and TDdlContext, while types, rules and expressions are
 * inserted as given. BuildCreateIndexSql is the entry for both key constraints and indexes and
 * chooses between two private builders.
 */
#include "erdiagram/ddl/SqlGen.h"

#include "framework/oracle/QuoteIdentifier.h"
#include "framework/main/UtilsOracle.h"
#include "platform/Exceptions.h"

#include <QRegularExpression>

namespace erdiagram {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString QuotedList(const QStringList& names) {
  QStringList quoted;
  for (const QString& name : names) quoted.append(framework::QuoteIdentifier(name));
  return quoted.join(QStringLiteral(", "));
}

// An empty text passes, since it means the value was not given. "12" is accepted; "-1", "1.5" and
// "10 CHAR" raise the error, so nothing but digits reaches the type's parentheses.
void RequireDigits(const QString& text, const QString& what) {
  static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
  if (!text.isEmpty() && !digits.match(text).hasMatch())
    throw platform::EErrorMessage(what + QStringLiteral(" must be a whole number: ") + text);
}

}  // namespace

QString TDdlContext::OwnerPrefix(const QString& owner) const {
  return owner.isEmpty() ? QString() : framework::QuoteIdentifier(owner) + QLatin1Char('.');
}

QString TDdlContext::Qualified(const QString& owner, const QString& name) const {
  return OwnerPrefix(owner) + framework::QuoteIdentifier(name);
}

QString QuoteApostrophes(const QString& text) {
  const QString literal = framework::QuotedLiteral(text);
  // QuotedLiteral also adds the enclosing apostrophes, which are cut off here because callers
  // write their own: O'Brien becomes 'O''Brien' with 10 characters, and the middle 8, O''Brien,
  // are returned.
  return literal.mid(1, literal.size() - 2);
}

QString QuoteNameList(const QString& names) {
  QStringList list;
  for (const QString& name : names.split(QLatin1Char(','))) {
    const QString trimmed = name.trimmed();
    // Empty parts are dropped, so "A, ,B," yields two names and no empty identifier.
    if (!trimmed.isEmpty()) list.append(trimmed);
  }
  return QuotedList(list);
}

QString BuildDropConstraintSql(const TDdlContext& context, const QString& owner, const QString& table,
                               const QString& constraintName) {
  return QStringLiteral("ALTER TABLE ") + context.Qualified(owner, table) + QStringLiteral(" DROP CONSTRAINT ") +
         framework::QuoteIdentifier(constraintName) + kCrLf;
}

QString BuildAddForeignKeySql(const TDdlContext& context, const TForeignKeyDef& key) {
  const bool oracle8 = framework::IsOracle8OrLater(context.Version);
  QString sql = QStringLiteral("ALTER ") + key.Kind + QLatin1Char(' ') + context.Qualified(key.Owner, key.Table) +
                QStringLiteral(" ADD") + kCrLf + QLatin1Char('(') + kCrLf;
  // Without a name the clause is omitted and Oracle generates one.
  if (!key.ConstraintName.trimmed().isEmpty())
    sql += QStringLiteral("  CONSTRAINT ") + framework::QuoteIdentifier(key.ConstraintName.trimmed()) +
           QLatin1Char(' ') + kCrLf;
  sql += QStringLiteral("  FOREIGN KEY( ") + QuotedList(key.FkColumns) + QLatin1Char(')') + kCrLf;
  sql += QStringLiteral("  REFERENCES ") + context.Qualified(key.RefOwner, key.RefTable) + QStringLiteral("( ") +
         QuotedList(key.RefColumns) + QLatin1Char(')') + kCrLf;
  if (!key.DeleteRule.isEmpty()) sql += QStringLiteral("  ON DELETE ") + key.DeleteRule + QLatin1Char(' ') + kCrLf;
  // Deferrability and the ENABLE keyword are written only for Oracle 8 and later.
  if (oracle8) {
    if (key.Kind == QLatin1String("VIEW")) {
      // For a view the clause is only an SQL comment. It runs to the end of its line, so the line
      // break after it is needed to keep the next clause effective.
      sql += QStringLiteral("  -- NOT DEFERRABLE") + kCrLf;
    } else if (!key.Deferrable) {
      sql += QStringLiteral("  NOT DEFERRABLE") + kCrLf;
    } else if (key.InitiallyImmediate) {
      sql += QStringLiteral("  INITIALLY IMMEDIATE DEFERRABLE") + kCrLf;
    } else {
      sql += QStringLiteral("  INITIALLY DEFERRED DEFERRABLE") + kCrLf;
    }
  }
  if (key.Enabled) {
    if (oracle8) sql += QStringLiteral("  ENABLE");
    // NOVALIDATE wins over an exceptions table, because rows that are not checked produce no
    // exceptions. Before Oracle 8 the NoValidate flag is ignored and the exceptions table, if
    // given, is used.
    if (key.NoValidate && oracle8) {
      sql += QStringLiteral(" NOVALIDATE ");
    } else if (!key.ExceptionsTable.trimmed().isEmpty()) {
      sql += QStringLiteral(" EXCEPTIONS INTO ") + framework::QuoteIdentifier(key.ExceptionsTable.trimmed());
    }
    sql += kCrLf;
  } else {
    sql += QStringLiteral("  DISABLE ") + kCrLf;
  }
  return sql + QStringLiteral(") ") + kCrLf;
}

QString NewFkColumnType(const QString& dataType, const QString& precision, const QString& scale,
                        const QString& dataLength, const QString& charLength) {
  if (dataType == QLatin1String("NUMBER")) {
    // Precision 10 with scale 2 gives "NUMBER (10,2)", and precision 10 with no scale "NUMBER
    // (10)". Without a precision the bare type name is returned and the scale is not looked at.
    if (precision.isEmpty()) return dataType;
    return dataType + QStringLiteral(" (") + precision + (scale.isEmpty() ? QString() : QLatin1Char(',') + scale) +
           QLatin1Char(')');
  }
  // The dictionary's data length counts bytes, while national types are declared in characters: 20
  // characters may be stored as 40 bytes, and using the byte count would double the new column's
  // size.
  if (dataType == QLatin1String("NVARCHAR2") || dataType == QLatin1String("NCHAR"))
    return dataType + QStringLiteral(" (") + charLength + QLatin1Char(')');
  static const QStringList kByLength = {"VARCHAR2", "CHAR", "RAW"};
  if (kByLength.contains(dataType)) return dataType + QStringLiteral(" (") + dataLength + QLatin1Char(')');
  return dataType;
}

QString BuildAddColumnSql(const TDdlContext& context, const TAddColumnDef& column) {
  const QString length = column.Length.trimmed(), scale = column.Scale.trimmed();
  // Both checks come before any text is built, so a bad number raises the error instead of
  // yielding a partial statement.
  RequireDigits(length, QStringLiteral("Length"));
  RequireDigits(scale, QStringLiteral("Scale"));
  QString sql = QStringLiteral("ALTER TABLE ") + context.Qualified(column.Owner, column.Table) +
                QStringLiteral(" ADD(") + framework::QuoteIdentifier(column.Column.trimmed()) + QLatin1Char(' ') +
                column.DataType;
  // A scale is written only along with a length: 10 and 2 give "(10,2)", while a scale alone is
  // checked but left out.
  if (!length.isEmpty()) {
    sql += QLatin1Char('(') + length;
    if (!scale.isEmpty()) sql += QLatin1Char(',') + scale;
    sql += QLatin1Char(')');
  }
  // The same field serves two clauses, and only one of them is written. Either must stand before
  // the NULL or NOT NULL that follows, as Oracle expects a default ahead of the inline
  // constraints.
  const QString expression = column.Default.trimmed();
  if (column.Virtual) {
    if (!expression.isEmpty())
      sql += QStringLiteral(" GENERATED ALWAYS AS (") + expression + QStringLiteral(") VIRTUAL");
  } else if (!expression.isEmpty()) {
    sql += QStringLiteral(" DEFAULT ") + expression;
  }
  sql += column.Nullable ? QStringLiteral(" NULL ") : QStringLiteral(" NOT NULL ");
  if (!column.CheckCondition.trimmed().isEmpty()) {
    // The name is used only inside the check branch, since CONSTRAINT with a name and no condition
    // after it would not parse.
    if (!column.CheckName.trimmed().isEmpty())
      sql += QStringLiteral(" CONSTRAINT ") + framework::QuoteIdentifier(column.CheckName.trimmed());
    sql += QStringLiteral(" CHECK(") + column.CheckCondition.trimmed() + QLatin1Char(')');
  }
  // Closes the parenthesis opened by "ADD(", so every optional clause has to be appended before
  // this point.
  return sql + QLatin1Char(')');
}

QString BuildColumnCommentSql(const TDdlContext& context, const QString& owner, const QString& table,
                              const QString& column, const QString& comment) {
  // The comment text is user input placed inside a literal, so its apostrophes must be doubled:
  // It's becomes IS 'It''s'.
  return QStringLiteral("COMMENT ON COLUMN ") + context.Qualified(owner, table) + QLatin1Char('.') +
         framework::QuoteIdentifier(column) + QStringLiteral(" IS '") + QuoteApostrophes(comment) + QLatin1Char('\'');
}

QString BuildTableCommentSql(const TDdlContext& context, const QString& owner, const QString& table,
                             const QString& comment) {
  return QStringLiteral("COMMENT ON TABLE ") + context.Qualified(owner, table) + QStringLiteral(" IS '") +
         QuoteApostrophes(comment) + QLatin1Char('\'');
}

namespace {

// Expects PrimaryKey or Unique in `Create`; anything other than PrimaryKey is written as UNIQUE.
// Sort is not read here, as it belongs to CREATE INDEX.
QString KeyConstraintSql(const TDdlContext& context, const TIndexDef& index) {
  QString sql = QStringLiteral("ALTER ") + index.Kind + QLatin1Char(' ') + context.Qualified(index.Owner, index.Table) +
                QStringLiteral(" ADD (") + kCrLf;
  if (!index.Name.trimmed().isEmpty())
    sql += QStringLiteral("  CONSTRAINT ") + framework::QuoteIdentifier(index.Name.trimmed()) + kCrLf;
  sql += (index.Create == TIndexKind::PrimaryKey ? QStringLiteral("  PRIMARY KEY (") : QStringLiteral("  UNIQUE (")) +
         index.Columns + QLatin1Char(')') + kCrLf;
  if (framework::IsOracle8OrLater(context.Version)) {
    static const QString kDeferrable[] = {QStringLiteral("  NOT DEFERRABLE "),
                                          QStringLiteral("  DEFERRABLE INITIALLY IMMEDIATE "),
                                          QStringLiteral("  DEFERRABLE INITIALLY DEFERRED ")};
    // The clamp keeps the array access in bounds: -1 is read as 0 and 5 as 2.
    sql += kDeferrable[std::clamp(index.Deferrable, 0, 2)] + kCrLf;
  }
  if (index.UsingIndex) {
    sql += QStringLiteral("  USING INDEX") + kCrLf;
    // The options are gathered separately so that USING INDEX without options is not followed by a
    // blank line.
    QString options;
    if (!index.Tablespace.isEmpty())
      options += QStringLiteral("  TABLESPACE ") + framework::QuoteIdentifier(index.Tablespace);
    if (index.Reverse) options += QStringLiteral(" REVERSE");
    if (index.Local) options += QStringLiteral(" LOCAL");
    if (!options.isEmpty()) sql += options + kCrLf;
  }
  // An exceptions table collects the rows that fail when a constraint is enabled, so it is left
  // out for a disabled one.
  if (index.Disable) {
    sql += QStringLiteral("  DISABLE") + kCrLf;
  } else if (!index.ExceptionsTable.trimmed().isEmpty()) {
    sql += QStringLiteral("  EXCEPTIONS INTO ") + framework::QuoteIdentifier(index.ExceptionsTable.trimmed()) + kCrLf;
  }
  return sql + QLatin1Char(')');
}

// The index is created under the table's owner. The constraint settings, such as Deferrable,
// Disable and ExceptionsTable, are not read here.
QString IndexSql(const TDdlContext& context, const TIndexDef& index) {
  QString sql = index.Create == TIndexKind::BitmapIndex   ? QStringLiteral("CREATE BITMAP INDEX ")
                : index.Create == TIndexKind::UniqueIndex ? QStringLiteral("CREATE UNIQUE INDEX ")
                                                          : QStringLiteral("CREATE INDEX ");
  if (!index.Name.trimmed().isEmpty()) sql += context.Qualified(index.Owner, index.Name.trimmed()) + QLatin1Char(' ');
  sql += QStringLiteral(" ON ") + context.Qualified(index.Owner, index.Table) + QLatin1Char('(') + kCrLf;
  sql += index.Columns + QLatin1Char(')');
  if (!index.Tablespace.isEmpty()) sql += QStringLiteral(" TABLESPACE ") + framework::QuoteIdentifier(index.Tablespace);
  if (!index.Sort) sql += QStringLiteral(" NOSORT");
  if (index.Reverse) sql += QStringLiteral(" REVERSE");
  if (index.Local) sql += QStringLiteral(" LOCAL");
  return sql;
}

}  // namespace

QString BuildCreateIndexSql(const TDdlContext& context, const TIndexDef& index) {
  // Checked before the dispatch, so both private builders can rely on a column list that is not
  // blank.
  if (index.Columns.trimmed().isEmpty()) throw platform::EErrorMessage(QStringLiteral("Please enter column(s)."));
  const bool constraint = index.Create == TIndexKind::PrimaryKey || index.Create == TIndexKind::Unique;
  return constraint ? KeyConstraintSql(context, index) : IndexSql(context, index);
}

}  // namespace erdiagram
