/*
 * Fills a diagram from the Oracle data dictionary through prepared queries that are members of the
 * scanner. Scan adds the tables and relations first, then the columns, then the foreign key marks
 * and key order, because the later steps look up columns that must already be there. The remaining
 * entry points read a single relation or column again. An operation binds its parameters, opens
 * its query and closes it through a guard; the queries are shared state, so one must not be reused
 * while a loop still reads from it.
 */
#include "erdiagram/scan/SchemaScan.h"

#include "dataaccess/Field.h"
#include "dataaccess/Param.h"
#include "framework/main/UtilsOracle.h"

namespace erdiagram {

namespace {

// Closes the query when the operation ends, also on failure.
struct TCloseQuery {
  dataaccess::Query& query;
  ~TCloseQuery() { query.close(); }
};

void Bind(dataaccess::Query& query, const char* name, const QString& value) {
  dataaccess::Param& param = query.paramByName(QString::fromLatin1(name));
  param.dataType = dataaccess::ParamType::String;
  param.setString(value);
}

QString Text(dataaccess::Query& query, const char* name) {
  return query.fieldByName(QString::fromLatin1(name)).asString();
}

}  // namespace

// The callback is optional; without one the scan runs silently.
void TSchemaScan::Status(const QString& text) const {
  if (ShowStatus) ShowStatus(text);
}

// Must run before the query opens, since the macros change the statement text. From Oracle 8 on
// the wider view ALL_ALL_TABLES is read and nested tables are left out, and from 8.1 secondary
// ones as well. Before Oracle 8 the filter is empty, as the dictionary has no such columns.
void TSchemaScan::qyIndependentTablesBeforeOpen() {
  const bool oracle8 = framework::IsOracle8OrLater(ServerVersion);
  qyIndependentTables.macroByName(QStringLiteral("ALL_TABLES"))
      .setValue(oracle8 ? QStringLiteral("ALL_ALL_TABLES") : QStringLiteral("ALL_TABLES"));
  QString nested;
  if (framework::IsOracle81OrLater(ServerVersion)) {
    nested = QStringLiteral("AND NESTED = 'NO' AND SECONDARY = 'N'");
  } else if (oracle8) {
    nested = QStringLiteral("AND NESTED = 'NO'");
  }
  qyIndependentTables.macroByName(QStringLiteral("exclude_nested")).setValue(nested);
}

void TSchemaScan::Scan(TErDiagram& diagram, const TScanRequest& request, const std::function<void()>& afterTables) {
  Status(QStringLiteral("Scanning tables and relations"));
  {
    TCloseQuery closer{qyFKs};
    Bind(qyFKs, "OWNER", request.Schema);
    qyFKs.open();
    for (; !qyFKs.eof(); qyFKs.next()) {
      // With foreign schemas left out and the schema HR, a key from HR.EMP to another schema adds
      // EMP without a relation, while a key from another schema into HR adds nothing.
      if (!request.IncludeForeignSchemas && Text(qyFKs, "R_OWNER") != Text(qyFKs, "OWNER")) {
        // The standalone query leaves out every table with a foreign key, so a table of the
        // schema whose keys all point elsewhere comes in here.
        if (Text(qyFKs, "OWNER") == request.Schema) diagram.FindOrAddTable(request.Schema, Text(qyFKs, "TABLE_NAME"));
        continue;
      }
      // Runs while qyFKs is still open, which works because the key columns come from a query of
      // their own.
      LoadFkColumns(AddRelationFromRow(diagram, qyFKs));
    }
  }
  Status(QStringLiteral("Scanning standalone tables"));
  {
    TCloseQuery closer{qyIndependentTables};
    qyIndependentTablesBeforeOpen();
    Bind(qyIndependentTables, "OWNER", request.Schema);
    Bind(qyIndependentTables, "EXCLUDE", request.Exclude);
    qyIndependentTables.open();
    for (; !qyIndependentTables.eof(); qyIndependentTables.next()) {
      const QString name = Text(qyIndependentTables, "TABLE_NAME");
      if (name == QLatin1String("VIREO_TEMPORARY") && request.IgnoreVireoTemporary) continue;
      diagram.FindOrAddTable(Text(qyIndependentTables, "OWNER"), name);
    }
  }
  // At this point the tables and relations exist, but this scan has not yet read their columns.
  if (afterTables) afterTables();
  Status(QStringLiteral("Scanning table columns"));
  for (int i = 0; i < diagram.Count(); ++i) {
    Status(QStringLiteral("Scanning columns of table ") + diagram.Tables(i)->Name);
    ScanColumns(*diagram.Tables(i));
  }
  Status(QStringLiteral("Scanning foreign key columns"));
  // Comes after the column loop, since marks can only be set on columns that are present, and
  // before the key scan, which reorders them.
  for (int i = 0; i < diagram.Count(); ++i) ScanFkColumns(*diagram.Tables(i));
  Status(QStringLiteral("Scanning primary keys"));
  for (int i = 0; i < diagram.Count(); ++i) {
    Status(QStringLiteral("Scanning primary keys of table ") + diagram.Tables(i)->Name);
    ScanPrimaryKeys(*diagram.Tables(i));
  }
}

// Reads by field name, so it serves both foreign key queries. Identifying is set to true for all
// rows; the other flags come from the row.
TErRelation* TSchemaScan::AddRelationFromRow(TErDiagram& diagram, dataaccess::Query& query) {
  TErRelationFlags flags;
  flags.Enabled = Text(query, "STATUS") == QLatin1String("ENABLED");
  flags.Identifying = true;
  flags.Mandatory = Text(query, "MANDATORY") == QLatin1String("Y");
  flags.Cascade = Text(query, "CASCADING") == QLatin1String("Y");
  return diagram.AddRelation(Text(query, "FKEY_NAME"), Text(query, "PKEY_NAME"), flags, Text(query, "TABLE_NAME"),
                             Text(query, "OWNER"), Text(query, "R_TABLE_NAME"), Text(query, "R_OWNER"));
}

void TSchemaScan::ScanColumns(TErTable& table) {
  TCloseQuery closer{qyColumns};
  Bind(qyColumns, "OWNER", table.Owner);
  Bind(qyColumns, "TABLE_NAME", table.Name);
  qyColumns.open();
  int rows = 0;
  for (; !qyColumns.eof(); qyColumns.next(), ++rows) {
    table.AddColumn(qyColumns.field(1).asString(), int(qyColumns.field(3).asInteger()),
                    qyColumns.field(2).asString() == QLatin1String("Y"));
  }
  // Twenty units per column plus 45: ten columns give a height of 245.
  table.Shape.Height = rows * 20 + 45;
}

void TSchemaScan::ScanFkColumns(TErTable& table) {
  TCloseQuery closer{qyColumnsWithFk};
  Bind(qyColumnsWithFk, "OWNER", table.Owner);
  Bind(qyColumnsWithFk, "TABLE_NAME", table.Name);
  qyColumnsWithFk.open();
  // A column keeps its mark only while a foreign key still uses it.
  for (int i = 0; i < table.ColumnCount(); ++i) table.Column(i).IsFk = false;
  for (; !qyColumnsWithFk.eof(); qyColumnsWithFk.next()) {
    if (TERColumn* column = table.FindColumn(Text(qyColumnsWithFk, "COLUMN_NAME"))) column->IsFk = true;
  }
}

// Moves the primary key columns to the front in key order, where i is both the next slot and the
// count so far. For columns A, B, C, D and the key (C, A), C swaps with A to give C, B, A, D; then
// A swaps with B to give C, A, B, D, and PkCount becomes 2.
void TSchemaScan::ScanPrimaryKeys(TErTable& table) {
  TCloseQuery closer{qyPk};
  Bind(qyPk, "OWNER", table.Owner);
  Bind(qyPk, "TABLE_NAME", table.Name);
  Bind(qyPk, "OWNER1", table.Owner);
  Bind(qyPk, "TABLE_NAME1", table.Name);
  qyPk.open();
  Status(QStringLiteral("Scanning primary keys: ") + table.Name);
  int i = 0;
  for (; !qyPk.eof(); qyPk.next()) {
    const QString name = Text(qyPk, "COLUMN_NAME");
    // Unique key columns are only marked. They must not advance i, or they would take up slots of
    // the primary key.
    if (Text(qyPk, "CONSTRAINT_TYPE") != QLatin1String("P")) {
      if (TERColumn* column = table.FindColumn(name)) column->IsAk = true;
      continue;
    }
    // Looked up anew for each row because earlier swaps may have moved the column.
    const int k = table.IndexOfColumn(name);
    // A key column the column query did not return still counts; only present ones move.
    if (k >= 0 && k != i && i < table.ColumnCount()) table.ExchangeColumns(i, k);
    ++i;
  }
  table.PkCount = i;
  // When only keys are shown, this replaces the height set by the column scan: two key columns
  // give 60.
  if (table.Diagram && table.Diagram->ShowPkOnly) table.Shape.Height = i * 20 + 20;
}

// A null relation is accepted and ignored, so callers can pass on a result unchecked. The owner
// bound is the child's, as a foreign key belongs to the child table. The list is cleared first so
// that loading again does not double it.
void TSchemaScan::LoadFkColumns(TErRelation* relation) {
  if (!relation) return;
  TCloseQuery closer{qyFkColumns};
  Bind(qyFkColumns, "OWNER", relation->Child->Owner);
  Bind(qyFkColumns, "CONSTRAINT_NAME", relation->FkName);
  qyFkColumns.open();
  relation->FkColumns.clear();
  for (; !qyFkColumns.eof(); qyFkColumns.next()) relation->FkColumns.append(Text(qyFkColumns, "COLUMN_NAME"));
}

// Returns null if the dictionary has no such key. The inner block closes qyFK before the key
// columns are loaded.
TErRelation* TSchemaScan::AddRelationFromDictionary(TErDiagram& diagram, const QString& owner,
                                                    const QString& constraintName) {
  TErRelation* relation = nullptr;
  {
    TCloseQuery closer{qyFK};
    Bind(qyFK, "OWNER", owner);
    Bind(qyFK, "CONSTRAINT_NAME", constraintName);
    qyFK.open();
    if (qyFK.eof()) return nullptr;
    relation = AddRelationFromRow(diagram, qyFK);
  }
  LoadFkColumns(relation);
  return relation;
}

void TSchemaScan::RefreshColumn(TErTable& table, TERColumn& column) {
  TCloseQuery closer{qyColumn};
  // The table's own owner: a table of another schema is refreshed from where it lives.
  Bind(qyColumn, "OWNER", table.Owner);
  Bind(qyColumn, "TABLE_NAME", table.Name);
  Bind(qyColumn, "COLUMN_NAME", column.Name);
  qyColumn.open();
  // A column no longer in the dictionary keeps its old values.
  if (qyColumn.eof()) return;
  column.Nullable = Text(qyColumn, "NULLABLE") == QLatin1String("Y");
  column.ImageIndex = int(qyColumn.fieldByName(QStringLiteral("IMAGE_INDEX")).asInteger());
}

}  // namespace erdiagram
