#pragma once
// The query builder's definition file: the table windows, their column rows with the grid's
// settings, the joins and the options, as an indented XML document under the root
// "sql_query_definition". Every text value is stored through XmlEscape, so the file is ASCII.
//
// Files come from outside, so reading is strict and bounded: the whole document is parsed and
// checked before anything is rebuilt from it; a document type declaration, malformed XML, a
// wrong root, a non-numeric number, a name that cannot be quoted as an identifier, or more
// tables, columns, joins or text than any real design holds is refused with a message that says
// what is wrong. Unknown elements are skipped.
#include <QByteArray>
#include <QList>
#include <QString>

namespace editor {

struct TQBFileColumn {
  QString ColumnName;
  QString DataType;
  bool Nullable = true;
  int ColumnId = -1;
  bool Checked = false;
  // The grid row's settings, written only when the grid holds a row for the column.
  bool HasGridRow = false;
  QString ColumnAlias;
  QString Aggregation;
  QString Where;
  QString Sort;
  QString Having;
};

struct TQBFileTable {
  int Id = 0;
  QString Owner;
  QString Name;
  QString Alias;
  int Left = 0;
  int Top = 0;
  int Height = 0;
  int Width = 0;
  QList<TQBFileColumn> Columns;
};

struct TQBFileJoinSide {
  int Id = 0;
  QString Owner;
  QString Name;
  QString ColumnName;
  bool Nullable = false;
};

struct TQBFileJoin {
  QString Name;
  TQBFileJoinSide Master;
  TQBFileJoinSide Detail;
};

struct TQBDefinition {
  QList<TQBFileTable> Tables;
  QList<TQBFileJoin> Joins;
  bool AutoTableAliasing = false;
  bool SelectDistinct = false;
  bool ExpandedSelectList = false;
  int StatementTypeIndex = 0;
};

// Limits of what a definition file may hold.
struct TQBFileLimits {
  static constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;
  static constexpr int MaxTables = 1000;
  static constexpr int MaxColumnsPerTable = 1001;  // the server's 1000 columns and "*"
  static constexpr int MaxJoins = 10000;
  static constexpr int MaxTextLength = 100000;  // one decoded text value, in characters
  static constexpr int MaxCoordinate = 100000;  // left, top, height, width in pixels
};

QByteArray WriteQueryDefinition(const TQBDefinition& definition);
// Raises EErrorMessage for anything the header above refuses; "This is not a query definition
// file" for another root element.
TQBDefinition ReadQueryDefinition(const QByteArray& document);
// Reads the file; raises EErrorMessage when it cannot be read or is larger than the limit.
TQBDefinition ReadQueryDefinitionFile(const QString& fileName);
// Writes the file; raises EErrorMessage when it cannot be written.
void WriteQueryDefinitionFile(const QString& fileName, const TQBDefinition& definition);

}  // namespace editor
