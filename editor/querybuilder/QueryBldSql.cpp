/*
 * Turns a design into the lines of a SQL statement or a PL/SQL loop. GenerateStatement picks the
 * generator; the cursor loop wraps the SELECT text, while INSERT and UPDATE first pass through
 * SingleTable, which throws if the design does not suit them. The generators share no state and
 * only read the design. Grid and join rows refer to tables by index, and names pass through
 * QuoteIdentifier, whereas condition texts are appended unchanged.
 */
#include "editor/querybuilder/QueryBldSql.h"

#include "framework/core/GenUtils.h"
#include "framework/oracle/QuoteIdentifier.h"

namespace editor {

using framework::AppendWrapped;
using framework::OwnerPrefixFor;
using framework::QuoteIdentifier;

namespace {

constexpr int kWidth = 80;

QString OwnerAndName(const TQBDesign& design, const TQBTable& table) {
  return OwnerPrefixFor(table.Owner, design.SessionUser) + QuoteIdentifier(table.Name);
}

// An index outside the list, such as the default -1, gives an empty table. Its qualifier is empty
// too, so a grid row without a table is written as a bare column name.
const TQBTable& TableOf(const TQBDesign& design, int index) {
  static const TQBTable kNone;
  return index >= 0 && index < design.Tables.size() ? design.Tables[index] : kNone;
}

// Writes `entries` after a heading line, ", " after each but the last, wrapped at the width.
void AppendList(QStringList& lines, const QString& heading, const QStringList& entries) {
  lines << heading;
  for (int i = 0; i < entries.size(); ++i)
    AppendWrapped(lines, entries[i] + (i + 1 < entries.size() ? QStringLiteral(", ") : QString()), kWidth);
}

bool IsStar(const QString& column) { return column == QLatin1String("*"); }

// The one table INSERT and UPDATE work on, and the selected rows of it (the "*" row is no column
// that can take a value).
const TQBTable& SingleTable(const TQBDesign& design) {
  if (design.Tables.size() != 1) throw framework::EErrorMessage(QStringLiteral("This works only on a single table."));
  bool anySelected = false;
  // There is exactly one table at this point, so index 0 is the only one a row can validly refer
  // to.
  for (const TQBColumnRow& row : design.Rows)
    anySelected = anySelected || (row.Table == 0 && row.Selected && !IsStar(row.ColumnName));
  if (!anySelected) throw framework::EErrorMessage(QStringLiteral("Please select at least one column."));
  return design.Tables[0];
}

}  // namespace

// The alias goes first because Oracle no longer accepts the table's own name as a qualifier once
// the FROM list gives it an alias.
QString TableQualifier(const TQBDesign& design, const TQBTable& table) {
  if (!table.Alias.isEmpty()) return QuoteIdentifier(table.Alias);
  if (table.Name.isEmpty()) return {};
  return OwnerAndName(design, table);
}

// One pass over the grid rows writes the select list and collects the other clauses, which are
// then added in the order SQL demands. Quoting aside, a selected DEPTNO and a selected SAL with
// "SUM(" give "DEPTNO, SUM(SAL)" and, as an aggregate is present, GROUP BY DEPTNO.
QStringList GenerateSelect(const TQBDesign& design) {
  const QString first = design.Distinct ? QStringLiteral("SELECT DISTINCT ") : QStringLiteral("SELECT ");
  QStringList lines{first};
  QStringList groupBy, conditions, orderBy, having;
  bool aggregated = false;
  for (const TQBColumnRow& row : design.Rows) {
    const QString qualifier = TableQualifier(design, TableOf(design, row.Table));
    const QString prefix = qualifier.isEmpty() ? QString() : qualifier + '.';
    const bool star = IsStar(row.ColumnName);
    const QString plain = prefix + (star ? QStringLiteral("*") : QuoteIdentifier(row.ColumnName));
    QString expression = plain;
    if (!row.Aggregation.isEmpty()) {
      // The aggregation text brings its own opening bracket, so only the closing one is added. A
      // star loses its table prefix here: COUNT(*) is valid, COUNT(E.*) is not.
      expression = row.Aggregation + (star ? QStringLiteral("*") : plain) + ')';
      // Set for unselected rows as well, so a row used only for its HAVING text still brings in
      // the GROUP BY.
      aggregated = true;
    } else if (row.Selected && !star) {
      // "E.*" cannot be grouped by.
      groupBy << plain;
    }
    // A condition on a single row's value: an aggregate belongs in HAVING, never in WHERE.
    if (!row.Where.isEmpty()) conditions << plain + ' ' + row.Where;
    if (row.Selected && !row.Sort.isEmpty()) orderBy << expression + ' ' + row.Sort;
    if (!row.Having.isEmpty() && !row.Aggregation.isEmpty()) having << expression + ' ' + row.Having;
    // The alias is added only after ORDER BY and HAVING have taken their copies of the expression,
    // where an alias after it would be a syntax error.
    if (!row.ColumnAlias.isEmpty()) expression += ' ' + QuoteIdentifier(row.ColumnAlias);
    // Comes after the collecting steps, so a hidden column can still filter through WHERE or
    // HAVING.
    if (!row.Selected) continue;
    // While the last line is still the bare heading, no expression has been written and no comma
    // is due.
    if (lines.last() != first) lines.last() += QStringLiteral(", ");
    // A width of 2 leaves no room for a second expression on a line, which spreads the list out
    // one per line.
    AppendWrapped(lines, expression, design.ExpandedSelectList ? 2 : kWidth);
  }
  QStringList from;
  for (const TQBTable& table : design.Tables)
    from << OwnerAndName(design, table) + (table.Alias.isEmpty() ? QString() : ' ' + QuoteIdentifier(table.Alias));
  AppendList(lines, QStringLiteral("FROM "), from);
  for (int i = 0; i < design.Joins.size(); ++i) {
    const TQBJoinLine& join = design.Joins[i];
    lines << (i == 0 ? QStringLiteral("WHERE ") : QStringLiteral("AND "));
    QString condition = TableQualifier(design, TableOf(design, join.Master)) + '.' + QuoteIdentifier(join.MasterColumn);
    // Oracle allows "(+)" on one side of a condition only. DetailNullable gives "E.DEPTNO (+) =
    // D.DEPTNO" for master E, and it wins when both flags are set.
    if (join.DetailNullable) condition += QStringLiteral(" (+)");
    condition += QStringLiteral(" = ") + TableQualifier(design, TableOf(design, join.Detail)) + '.' +
                 QuoteIdentifier(join.DetailColumn);
    if (join.MasterNullable && !join.DetailNullable) condition += QStringLiteral(" (+)");
    AppendWrapped(lines, condition, kWidth);
  }
  // Joins have already opened the WHERE clause, so the first condition starts it only in a design
  // without joins.
  for (int i = 0; i < conditions.size(); ++i)
    lines << (i == 0 && design.Joins.isEmpty() ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + conditions[i];
  // With aggregates alone there is nothing to group by, and the query returns a single total row.
  if (aggregated && !groupBy.isEmpty()) AppendList(lines, QStringLiteral("GROUP BY "), groupBy);
  for (int i = 0; i < having.size(); ++i)
    lines << (i == 0 ? QStringLiteral("HAVING ") : QStringLiteral("AND ")) + having[i];
  if (!orderBy.isEmpty()) AppendList(lines, QStringLiteral("ORDER BY "), orderBy);
  return lines;
}

// Both lists are built from the same columns in the same order, so each bind variable lines up
// with its column: A and B give "A, B" and ":A, :B".
QStringList GenerateInsert(const TQBDesign& design) {
  const TQBTable& table = SingleTable(design);
  QStringList columns;
  for (const TQBColumnRow& row : design.Rows)
    if (row.Table == 0 && row.Selected && !IsStar(row.ColumnName)) columns << QuoteIdentifier(row.ColumnName);
  QStringList lines{QStringLiteral("INSERT INTO ") + OwnerAndName(design, table) + QStringLiteral(" (")};
  lines << QStringLiteral("  ");
  for (int i = 0; i < columns.size(); ++i)
    AppendWrapped(lines, columns[i] + (i + 1 < columns.size() ? QStringLiteral(", ") : QString()), kWidth);
  lines << QStringLiteral(")") << QStringLiteral("VALUES ( ") << QStringLiteral("  ");
  for (int i = 0; i < columns.size(); ++i)
    AppendWrapped(lines, ':' + columns[i] + (i + 1 < columns.size() ? QStringLiteral(", ") : QString()), kWidth);
  lines << QStringLiteral(");");
  return lines;
}

// Selected rows become assignments to bind variables, while a condition counts whether its row is
// selected or not. With SAL selected and "= 10" on an unselected DEPTNO, the result is SET SAL =
// :SAL and WHERE DEPTNO = 10.
QStringList GenerateUpdate(const TQBDesign& design) {
  const TQBTable& table = SingleTable(design);
  QStringList sets, conditions;
  for (const TQBColumnRow& row : design.Rows) {
    if (row.Table != 0 || IsStar(row.ColumnName)) continue;
    const QString q = QuoteIdentifier(row.ColumnName);
    if (row.Selected) sets << q;
    if (!row.Where.isEmpty()) conditions << q + ' ' + row.Where;
  }
  QStringList lines{QStringLiteral("UPDATE ") + OwnerAndName(design, table), QStringLiteral("SET ")};
  for (int i = 0; i < sets.size(); ++i)
    lines << QStringLiteral("  ") + sets[i] + QStringLiteral(" = :") + sets[i] +
                 (i + 1 < sets.size() ? QStringLiteral(", ") : QString());
  for (int i = 0; i < conditions.size(); ++i)
    lines << (i == 0 ? QStringLiteral("WHERE ") : QStringLiteral("AND ")) + conditions[i];
  return lines;
}

QStringList GenerateCursorLoop(const TQBDesign& design) {
  QStringList lines{QStringLiteral("for rec in (")};
  for (const QString& line : GenerateSelect(design)) lines << QStringLiteral("  ") + line;
  lines << QStringLiteral(") loop") << QString() << QStringLiteral("end loop;");
  return lines;
}

QStringList GenerateStatement(const TQBDesign& design, TQBStatementType type) {
  switch (type) {
    case TQBStatementType::Insert: return GenerateInsert(design);
    case TQBStatementType::Update: return GenerateUpdate(design);
    case TQBStatementType::CursorLoop: return GenerateCursorLoop(design);
    // Leaves the switch for the return below, which also serves a value outside the enumeration.
    case TQBStatementType::Select: break;
  }
  return GenerateSelect(design);
}

}  // namespace editor
