#pragma once
// The statements the query builder writes from a design: SELECT, INSERT, UPDATE and a PL/SQL
// cursor FOR loop. Plain functions over a plain description of the canvas and the column grid, so
// that every text can be checked without a window. Names are quoted as identifiers; condition
// texts are the user's own SQL and are written as they stand.
#include <QList>
#include <QString>
#include <QStringList>

namespace editor {

// One table window: its owner, name and alias (empty when none).
struct TQBTable {
  QString Owner;
  QString Name;
  QString Alias;
};

// A join line between a column of a master table and a column of a detail table (indexes into
// TQBDesign::Tables). MasterNullable means the join keeps every row of the master table, so the
// detail side carries "(+)"; DetailNullable keeps the detail rows, so the master side carries it.
struct TQBJoinLine {
  int Master = -1;
  QString MasterColumn;
  int Detail = -1;
  QString DetailColumn;
  bool MasterNullable = false;
  bool DetailNullable = false;
};

// A row of the column grid. Aggregation is empty or one of "AVG(", "MAX(", "MIN(", "SUM(",
// "COUNT("; Sort is empty, "ASC" or "DESC".
struct TQBColumnRow {
  int Table = -1;
  QString ColumnName;
  bool Selected = true;
  QString Aggregation;
  QString ColumnAlias;
  QString Where;
  QString Sort;
  QString Having;
};

enum class TQBStatementType : int { Select = 0, Insert = 1, Update = 2, CursorLoop = 3 };

// Everything the generators read: the tables in canvas order, the joins in canvas order, the grid
// rows in grid order, the options of the dialog and the session user (whose tables are written
// without owner).
struct TQBDesign {
  QString SessionUser;
  QList<TQBTable> Tables;
  QList<TQBJoinLine> Joins;
  QList<TQBColumnRow> Rows;
  bool Distinct = false;
  bool ExpandedSelectList = false;
};

// The lines of the chosen statement, with no terminator for SELECT and UPDATE. INSERT and UPDATE
// raise EErrorMessage "This works only on a single table." unless the design holds exactly one
// table, and "Please select at least one column." when none of its columns is selected.
QStringList GenerateStatement(const TQBDesign& design, TQBStatementType type);
QStringList GenerateSelect(const TQBDesign& design);
QStringList GenerateInsert(const TQBDesign& design);
QStringList GenerateUpdate(const TQBDesign& design);
QStringList GenerateCursorLoop(const TQBDesign& design);

// How a table stands in the statement: the quoted alias, else the owner prefix and the quoted name.
QString TableQualifier(const TQBDesign& design, const TQBTable& table);

}  // namespace editor
