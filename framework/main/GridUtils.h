#pragma once
// Dresses the data grids, column headers and splitters of any form in one house style, switches a
// result view between grid mode (rows fetched as needed) and in-memory mode (all rows, client-side
// grouping and footers), builds the record view of a result set (one label and one bound editor
// per field in a scroll box) and applies the chosen look and feel. Settings are read each time a
// routine runs, so a change in the settings dialog applies to the next grid dressed.
#include <QFontMetrics>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

class QHeaderView;
class QLabel;
class QWidget;

namespace components {
class TDataGrid;
}
namespace dataaccess {
class DataSet;
class DataSetModel;
class DataSource;
class Field;
}  // namespace dataaccess

namespace framework {

class TDBEditor;
class TScrollBox;

// The grid settings of scope "Shared", as read now.
struct TGridSettings {
  bool FilterCaseSensitive = true;  // "Behavior", "Filter Case Sensitive"
  bool UnlimitedBestFitColumnWidth = false;
  int HeaderHeight = 3;          // "Data Contents", "Header Height"
  int CellTextMaxLineCount = 5;  // "Data Contents", "Cell Text Max Line Count"
  bool ShowClobContent = false;  // "Data Contents", "ShowClobContent"
  static TGridSettings Read();
};

// ---- dressing ----
// Height 27 when the first section has a caption, else 9; bold Arial 10; the scheme's colours
// (scheme 0: the look and feel's own header with the button face and hot-light colours).
void SetupHeader(QHeaderView* header, int scheme);
// Walks `owner`'s children: each data grid is set up (InitGrid, SetupDBTableView); a header that
// belongs to no grid gets SetupHeader with `scheme`; a splitter gets a hot-zone handle.
void InitGridComponents(QWidget* owner, int scheme);
// The grid's popup menu hooks: the view's own context menu goes to the grid's context-menu
// policy (shown for cells, the header and the row indicator alike).
void InitGrid(components::TDataGrid* grid);
// Filter case from the settings, cell hints, incremental search, Tab between cells, at most 3
// lines of cell text, rows striped with the odd-row colour, no group-by box.
void SetupDBTableView(components::TDataGrid* grid);
// A banded grid gets the banded set-up, any other the table set-up.
void SetupGridView(components::TDataGrid* grid);
// The table set-up, and band captions 28 pixels high.
void SetupDBBandedTableView(components::TDataGrid* grid);
// Grid mode (50 rows buffered, fetched as needed) or in-memory mode (all rows; group-by box and
// footer shown); header height from "Header Height" × 14 + 6; row indicator 16 wide; cells of at
// most "Cell Text Max Line Count" lines.
// Grouping starts afresh.
void ApplyTableViewMode(components::TDataGrid* grid, dataaccess::DataSetModel* model, bool inMemory,
                        bool focusTopRowAfterSorting);
// The same on a banded grid, which keeps its first group column.
void ApplyBandedTableViewMode(components::TDataGrid* grid, dataaccess::DataSetModel* model, bool inMemory,
                              bool focusTopRowAfterSorting);

// ---- sorting and fields ----
// False when the data set is not open. Otherwise the grid's sorted columns in sort order as
// field numbers, each followed by " DESC" when descending, joined by ", "; a BLOB column raises
// "Cannot order by blob field except in memory mode", a RAW column "Cannot order by varbytes
// field except in memory mode".
bool GetOrderByClause(const components::TDataGrid* grid, dataaccess::DataSet& data, QString& clause);
// The field of the grid's focused column; null when no column is focused.
dataaccess::Field* GetFocusedField(const components::TDataGrid* grid, dataaccess::DataSet& data);
// With every "_" read as a blank, the width of the widest word of `caption` plus 5, at least
// `minimum`.
int GetCaptionWordWidth(const QFontMetrics& metrics, const QString& caption, int minimum);

// ---- record view ----
enum class TRecordEditorClass { Text, Date, Button, BlobText, BlobIcon };
// The handler of a LOB editor's button or of a key field's button.
using TEditorButtonHandler = std::function<void(TDBEditor& editor)>;

// The width in pixels of a record-view editor for a field of `size` (0: the editor's default).
int RecordEditorWidth(int size, bool textEditor);
// One label and editor per field of the source's data set, in field order, on the scroll box's
// content; sets the grid's column widths on the way.
void CreateRecordViewEditors(dataaccess::DataSource& source, components::TDataGrid* grid, TScrollBox* box,
                             const TEditorButtonHandler& lobButtonHandler, const TEditorButtonHandler& keyButtonHandler,
                             QList<QLabel*>& labels, QList<TDBEditor*>& editors);
// Places a label and an editor of `editorClass` for `field` and binds the editor. Only the classes
// above are supported.
TDBEditor* CreateRecordViewEditor(dataaccess::DataSource& source, TScrollBox* box, TRecordEditorClass editorClass,
                                  QList<QLabel*>& labels, QLabel*& label, QList<TDBEditor*>& editors,
                                  const dataaccess::Field& field);
// Lays the pairs out in rows, left to right, wrapping before 752 pixels, columns at multiples
// of 150.
void ArrangeRecordViewEditors(TScrollBox* box, const QList<TDBEditor*>& editors, const QList<QLabel*>& labels);

}  // namespace framework
