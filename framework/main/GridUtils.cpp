/*
 * Gives grids, headers and splitters a common look, switches a grid between stepwise fetching and
 * holding all rows, and builds the editors of a record view. InitGridComponents walks a form and
 * passes each grid to InitGrid and SetupGridView; ApplyViewMode, reached through its table and
 * banded wrappers, later sets what depends on the mode. For a record view, CreateRecordViewEditors
 * picks an editor per field with ChooseEditor, creates it at a provisional place and hooks up its
 * button, after which ArrangeRecordViewEditors can lay the pairs out. The settings are read afresh
 * by each routine that needs them and not cached.
 */
#include "framework/main/GridUtils.h"

#include "components/DataGrid.h"
#include "dataaccess/DataSet.h"
#include "dataaccess/DataSetModel.h"
#include "dataaccess/Field.h"
#include "framework/main/AnyMain.h"
#include "framework/core/ColorSchemes.h"
#include "framework/grid/DBEditors.h"
#include "framework/connect/GlobalData.h"
#include "framework/core/RegUtils.h"
#include "framework/grid/ScrollBox.h"
#include "platform/Exceptions.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>

namespace framework {

// The role numbers are declared separately on the grid's and the model's side. These checks stop
// the build when one side changes, where otherwise the grid would ask the model for a role it
// doesn't mean.
static_assert(int(components::NullRole) == int(dataaccess::DataSetModel::IsNullRole),
              "the grid reads the model's NULL role");
static_assert(int(components::ValueRole) == int(dataaccess::DataSetModel::ValueRole),
              "the grid's summaries read the model's values");

namespace {

const QString kGridSettingsScope = QStringLiteral("Shared");
// Rows per fetch, given to both the model and the grid so that the two stay in step.
constexpr int kGridModeBuffer = 50;
// Pixels, for a record-view editor whose field reports no size.
constexpr int kDefaultEditorWidth = 121;

// Kinds that GetOrderByClause refuses to sort on; the character kinds Memo, OraClob and Xml count
// as well as the binary ones.
bool IsBlobKind(dataaccess::FieldKind kind) {
  using dataaccess::FieldKind;
  return kind == FieldKind::Blob || kind == FieldKind::OraBlob || kind == FieldKind::Memo ||
         kind == FieldKind::OraClob || kind == FieldKind::Xml;
}

}  // namespace

// The last argument of each read repeats the member's initialiser in TGridSettings; change the two
// together, or a default-constructed object and a read one will disagree.
TGridSettings TGridSettings::Read() {
  TGridSettings s;
  const QString behavior = QStringLiteral("Behavior"), contents = QStringLiteral("Data Contents");
  s.FilterCaseSensitive = ReadRegBool(kGridSettingsScope, behavior, QStringLiteral("Filter Case Sensitive"), true);
  s.UnlimitedBestFitColumnWidth =
      ReadRegBool(kGridSettingsScope, behavior, QStringLiteral("UnlimitedBestFitColumnWidth"), false);
  s.HeaderHeight = ReadRegInteger(kGridSettingsScope, contents, QStringLiteral("Header Height"), 3);
  s.CellTextMaxLineCount = ReadRegInteger(kGridSettingsScope, contents, QStringLiteral("Cell Text Max Line Count"), 5);
  s.ShowClobContent = ReadRegBool(kGridSettingsScope, contents, QStringLiteral("ShowClobContent"), false);
  return s;
}

// ---- dressing ----

void SetupHeader(QHeaderView* header, int scheme) {
  if (!header) return;
  // Only the first section is looked at. A header without a model or without sections counts as
  // uncaptioned and gets the low height, so call this after the model is set.
  const bool captioned = header->model() && header->count() > 0 &&
                         !header->model()->headerData(0, header->orientation()).toString().isEmpty();
  header->setFixedHeight(captioned ? 27 : 9);
  QFont font(QStringLiteral("Arial"), 10);
  font.setBold(true);
  header->setFont(font);
  QPalette palette = header->palette();
  if (scheme == 0) {
    // Clearing the style sheet removes the section colours that an earlier call with another
    // scheme may have left.
    header->setStyleSheet(QString());
    palette.setColor(QPalette::Button, palette.color(QPalette::Button));
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
  } else {
    const QColor back = ColorSchemeBackground(scheme), text = ColorSchemeText(scheme);
    palette.setColor(QPalette::Button, back);
    palette.setColor(QPalette::ButtonText, text);
    // The colours are set in the palette and again as a section rule, because a platform style may
    // draw header sections without regard to the palette.
    header->setStyleSheet(QStringLiteral("QHeaderView::section { background: %1; color: %2; border: 0px; }")
                              .arg(back.name(), text.name()));
  }
  header->setPalette(palette);
}

// The search goes through all levels below `owner`, so nested panels are covered too; widgets
// added afterwards need another way to be dressed.
void InitGridComponents(QWidget* owner, int scheme) {
  if (!owner) return;
  for (components::TDataGrid* grid : owner->findChildren<components::TDataGrid*>()) {
    InitGrid(grid);
    SetupGridView(grid);
  }
  for (QHeaderView* header : owner->findChildren<QHeaderView*>()) {
    // Headers inside table and tree views are left alone: a table's header is a child of its
    // QTableView. The parent can be used unchecked, since each header found here lies below
    // `owner`.
    if (!qobject_cast<QTableView*>(header->parentWidget()) && !header->parentWidget()->inherits("QTreeView"))
      SetupHeader(header, scheme);
  }
  for (QSplitter* splitter : owner->findChildren<QSplitter*>()) {
    splitter->setHandleWidth(6);
    splitter->setOpaqueResize(true);
  }
}

// Each call adds two more signal connections, so run it once per grid; a second run would make one
// right click on a header request the menu twice.
void InitGrid(components::TDataGrid* grid) {
  QTableView* view = grid->View();
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  view->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  view->verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
  // The point that comes with the signal is in the header's coordinates, while listeners of the
  // view's signal expect the viewport's, so the place is taken from the mouse cursor instead. Over
  // the column header it lies outside the viewport: 10 pixels above the first row gives y = -10.
  auto forward = [view](const QPoint&) {
    emit view->customContextMenuRequested(view->viewport()->mapFromGlobal(QCursor::pos()));
  };
  QObject::connect(view->horizontalHeader(), &QWidget::customContextMenuRequested, view, forward);
  QObject::connect(view->verticalHeader(), &QWidget::customContextMenuRequested, view, forward);
}

void SetupDBTableView(components::TDataGrid* grid) {
  QTableView* view = grid->View();
  grid->SetRecentFilterRows(5);
  grid->CellHints = true;
  grid->SetCellMaxLines(3);
  grid->SetGroupByBoxVisible(false);
  view->setShowGrid(true);
  view->setTabKeyNavigation(true);
  view->setAlternatingRowColors(true);
  // Without a main window there is no odd-row colour to ask for, and the stripes keep the colour
  // of the view's palette.
  if (TfrmAnyMain* main = TfrmAnyMain::Instance()) {
    QPalette palette = view->palette();
    palette.setColor(QPalette::AlternateBase, main->dmGlobal().OddRowColor());
    view->setPalette(palette);
  }
}

void SetupGridView(components::TDataGrid* grid) {
  if (grid->Banded()) SetupDBBandedTableView(grid);
  else SetupDBTableView(grid);
}

// Builds on the table set-up, so a change there reaches banded grids too.
void SetupDBBandedTableView(components::TDataGrid* grid) {
  SetupDBTableView(grid);
  grid->SetBandHeaderHeight(28);
}

namespace {

// Declared ahead because the two public wrappers call it before its definition; both blocks belong
// to the same unnamed namespace.
void ApplyViewMode(components::TDataGrid* grid, dataaccess::DataSetModel* model, bool inMemory,
                   bool focusTopRowAfterSorting, bool banded);

}  // namespace

void ApplyTableViewMode(components::TDataGrid* grid, dataaccess::DataSetModel* model, bool inMemory,
                        bool focusTopRowAfterSorting) {
  ApplyViewMode(grid, model, inMemory, focusTopRowAfterSorting, false);
}

void ApplyBandedTableViewMode(components::TDataGrid* grid, dataaccess::DataSetModel* model, bool inMemory,
                              bool focusTopRowAfterSorting) {
  ApplyViewMode(grid, model, inMemory, focusTopRowAfterSorting, true);
}

namespace {

// Shared body of both wrappers; `banded` only decides what happens to the grouping at the end.
// `model` may be null, in which case only the grid itself is set up.
void ApplyViewMode(components::TDataGrid* grid, dataaccess::DataSetModel* model, bool inMemory,
                   bool focusTopRowAfterSorting, bool banded) {
  const TGridSettings settings = TGridSettings::Read();
  grid->setProperty("focusTopRowAfterSorting", focusTopRowAfterSorting);
  if (model) {
    model->fetchStep = kGridModeBuffer;
    // Client-side grouping and footers need the complete result, so the whole set is fetched
    // before they are switched on below, and the model is then told to show the new rows. A closed
    // data set is left as it is.
    if (inMemory && model->dataSet() && model->dataSet()->isActive()) {
      model->dataSet()->fetchAll();
      model->showFetchedRows();
    }
  }
  grid->FetchStep = kGridModeBuffer;
  grid->SetGroupByBoxVisible(inMemory);
  grid->SetGroupFootersVisible(inMemory);
  grid->SetFooterVisible(inMemory);
  // The setting counts lines of text: the default 3 gives 3 * 14 + 6 = 48 pixels.
  grid->SetHeaderHeight(settings.HeaderHeight * 14 + 6);
  grid->SetRowIndicator(true, 16);
  grid->SetCellMaxLines(settings.CellTextMaxLineCount);
  // Only the first column keeps its summary; summary values are written as their fields show them.
  QList<components::TGridSummary> summaries = grid->Summaries();
  summaries.removeIf([](const components::TGridSummary& s) { return s.column != 0; });
  grid->SetSummaries(summaries);
  // The formatter keeps the bare `model` pointer and runs after this function has returned, so the
  // model must live as long as the grid uses it. The data set is looked up on each call, and a
  // column that it doesn't have gives an empty text.
  grid->SetSummaryFormatter([model](int column, const QVariant& value) {
    dataaccess::DataSet* data = model ? model->dataSet() : nullptr;
    if (!data || column < 0 || column >= data->fieldCount()) return QString();
    return data->field(column).textOf(value, true);
  });
  grid->View()->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
  grid->View()->IncrementalSearch = true;
  // Grouping starts afresh (a new result may not have the columns grouped before); a banded
  // view keeps its first group.
  const QList<int> grouped = grid->GroupColumns();
  // With columns 4 and 2 grouped, a banded grid keeps 4 and a table grid keeps none; mid() on an
  // empty list is simply empty.
  grid->SetGroupColumns(banded ? grouped.mid(0, 1) : QList<int>());
}

}  // namespace

// ---- sorting and fields ----

bool GetOrderByClause(const components::TDataGrid* grid, dataaccess::DataSet& data, QString& clause) {
  // `clause` is written only at the very end, so it stays untouched on this return and on both
  // exceptions. An open set without sorted columns returns true with an empty clause, so a caller
  // must check for that before adding ORDER BY.
  if (!data.isActive()) return false;
  QStringList parts;
  for (const components::TGridSortColumn& sorted : grid->SortColumns()) {
    const dataaccess::Field& field = data.field(sorted.column);
    if (IsBlobKind(field.kind()))
      throw platform::EErrorMessage(QStringLiteral("Cannot order by blob field except in memory mode"));
    if (field.kind() == dataaccess::FieldKind::VarBytes)
      throw platform::EErrorMessage(QStringLiteral("Cannot order by varbytes field except in memory mode"));
    // The field's own number is written, not the grid's column index. Sorting by field 3
    // descending, then field 1, gives "3 DESC, 1".
    parts << QString::number(field.fieldNo()) +
                 (sorted.order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
  }
  clause = parts.join(QStringLiteral(", "));
  return true;
}

dataaccess::Field* GetFocusedField(const components::TDataGrid* grid, dataaccess::DataSet& data) {
  const QModelIndex current = grid->View()->currentIndex();
  // The column is compared with the current field count because the grid's focus may stem from a
  // result with more columns. The returned pointer refers to the data set's own field; the caller
  // doesn't own it.
  if (!current.isValid() || !data.isActive() || current.column() >= data.fieldCount()) return nullptr;
  return &data.field(current.column());
}

// Measures single words because a caption may wrap between them: "ORDER_LINE_ID" needs only the
// room of its widest part. An empty caption gives 5 or `minimum`, whichever is larger.
int GetCaptionWordWidth(const QFontMetrics& metrics, const QString& caption, int minimum) {
  QString text = caption;
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  int widest = 0;
  for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  return std::max(widest + 5, minimum);
}

// ---- record view ----

int RecordEditorWidth(int size, bool textEditor) {
  // Zero tells the caller to use its default width; it isn't a usable width itself.
  if (size <= 0) return 0;
  int characters;
  if (size == 1) characters = 2;
  else if (size <= 10) characters = size + 1;
  else if (size <= 15) characters = size;
  else if (size <= 50) characters = size * 3 / 4;
  else characters = size / 2;
  // Eight pixels per character, within limits. Size 20 gives 15 characters and 120 pixels; size 1
  // gives 16, raised to 25 for a text editor and 46 for others; size 2000 is cut to 700. Widths
  // don't grow steadily: size 50 gives 296, size 51 only 200.
  return std::clamp(characters * 8, textEditor ? 25 : 46, 700);
}

// Label and editor become children of the box's content widget, which deletes them; the lists only
// refer to them. The positions set here put one field every 40 pixels, so index 2 has its label at
// y = 89 and its editor at y = 100.
TDBEditor* CreateRecordViewEditor(dataaccess::DataSource& source, TScrollBox* box, TRecordEditorClass editorClass,
                                  QList<QLabel*>& labels, QLabel*& label, QList<TDBEditor*>& editors,
                                  const dataaccess::Field& field) {
  QWidget* content = box->Content();
  label = new QLabel(field.fieldName(), content);
  QFont font(QStringLiteral("Tahoma"), 7);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
  label->setPalette(palette);
  label->move(16, field.index() * 40 + 9);
  label->adjustSize();
  labels.append(label);
  TDBEditor* editor = nullptr;
  switch (editorClass) {
    case TRecordEditorClass::Text: editor = new TDBTextEdit(content); break;
    case TRecordEditorClass::Date: editor = new TDBDateEdit(content); break;
    case TRecordEditorClass::Button: editor = new TDBButtonEdit(content); break;
    case TRecordEditorClass::BlobText: editor = new TDBBlobEdit(TDBBlobEdit::TPaintStyle::Text, false, content); break;
    case TRecordEditorClass::BlobIcon: editor = new TDBBlobEdit(TDBBlobEdit::TPaintStyle::Icon, false, content); break;
  }
  // The switch covers every declared class, so only a number cast to the enum gets here.
  if (!editor)
    throw platform::EErrorMessage(
        QStringLiteral("cxGridUtils.CreateRecordViewEditors: %1 is not supported.").arg(int(editorClass)));
  const int width = RecordEditorWidth(field.size(), editorClass == TRecordEditorClass::Text);
  // A date editor shows date and time: its default width is at least what that text needs.
  const int defaultWidth = editorClass == TRecordEditorClass::Date
                               ? std::max(kDefaultEditorWidth, editor->sizeHint().width())
                               : kDefaultEditorWidth;
  editor->setGeometry(15, field.index() * 40 + 20, width > 0 ? width : defaultWidth, 21);
  editor->setObjectName(QStringLiteral("RecordEditor_") + field.fieldName());
  editors.append(editor);
  editor->Bind(&source, field.fieldName());
  // Widgets created under a parent that is already visible stay hidden until they are shown
  // explicitly.
  editor->show();
  label->show();
  return editor;
}

namespace {

// The record-view editor of a field and the button it carries, by the field's kind.
struct TEditorChoice {
  TRecordEditorClass editorClass = TRecordEditorClass::Text;
  // Points at a handler owned by the caller of ChooseEditor; null when the editor has no button
  // action.
  const TEditorButtonHandler* handler = nullptr;
  int width = 0;  // 0: by the field's size
  bool readOnly = false;
};

// The tests run from special to general and their order counts: the tag bit wins over the field's
// kind, and ShowClobContent must be tested before Memo falls back to the icon editor. Members left
// out of a returned value keep their initialisers.
TEditorChoice ChooseEditor(const dataaccess::Field& field, const TGridSettings& settings,
                           const TEditorButtonHandler& lob, const TEditorButtonHandler& key) {
  using dataaccess::FieldKind;
  const FieldKind kind = field.kind();
  const bool clobLike = kind == FieldKind::Memo || kind == FieldKind::Xml || kind == FieldKind::OraClob;
  if (field.tag & 4) return {TRecordEditorClass::Button, &key};
  if (kind == FieldKind::DateTime) return {TRecordEditorClass::Date};
  if (kind == FieldKind::OraTimestamp) return {TRecordEditorClass::Text};
  // A string of size 29 gets a plain text editor, one of size 30 a blob text editor without a
  // handler.
  if (kind == FieldKind::String || kind == FieldKind::FixedString)
    return {field.size() < 30 ? TRecordEditorClass::Text : TRecordEditorClass::BlobText};
  if (clobLike && settings.ShowClobContent) return {TRecordEditorClass::BlobText, &lob, 700};
  if (kind == FieldKind::Memo) return {TRecordEditorClass::BlobIcon, &lob, 700};
  if (kind == FieldKind::OraBlob) return {TRecordEditorClass::Button, &lob};
  if (kind == FieldKind::Blob) return {TRecordEditorClass::BlobText, &lob};
  // Memo has already returned above, so this covers Xml and OraClob while their content is not to
  // be shown.
  if (clobLike) return {TRecordEditorClass::Button, &lob, 150, true};
  return {TRecordEditorClass::Text};
}

// The result lies between 60 and 250 pixels: the caption part is at least 30 + 30, and both parts
// are capped. A display width of 20 gives 140 unless the widest caption word needs more.
void SetColumnWidths(components::TDataGrid* grid, const dataaccess::Field& field, const TGridSettings&) {
  QTableView* view = grid->View();
  const int caption = GetCaptionWordWidth(view->fontMetrics(), field.fieldName(), 30) + 30;
  const int width = std::min(250, std::max(caption, std::min(250, field.displayWidth * 7)));
  view->setColumnWidth(field.index(), std::max(40, width));
}

}  // namespace

// Adds to `labels` and `editors` without clearing them, so a caller that rebuilds the view has to
// empty both first. `grid` may be null, which just skips the column widths; without a data set
// nothing is changed.
void CreateRecordViewEditors(dataaccess::DataSource& source, components::TDataGrid* grid, TScrollBox* box,
                             const TEditorButtonHandler& lobButtonHandler, const TEditorButtonHandler& keyButtonHandler,
                             QList<QLabel*>& labels, QList<TDBEditor*>& editors) {
  dataaccess::DataSet* data = source.dataSet();
  if (!data) return;
  const TGridSettings settings = TGridSettings::Read();
  box->ScrollTo(TScrollBox::sbHorizontal, 0);
  box->ScrollTo(TScrollBox::sbVertical, 0);
  for (int i = 0; i < data->fieldCount(); ++i) {
    const dataaccess::Field& field = data->field(i);
    if (grid) SetColumnWidths(grid, field, settings);
    const TEditorChoice choice = ChooseEditor(field, settings, lobButtonHandler, keyButtonHandler);
    QLabel* label = nullptr;
    TDBEditor* editor = CreateRecordViewEditor(source, box, choice.editorClass, labels, label, editors, field);
    // A width fixed by the choice replaces the one derived from the field's size.
    if (choice.width > 0) editor->resize(choice.width, editor->height());
    if (choice.readOnly || field.readOnly) editor->SetReadOnly(true);
    auto* blob = qobject_cast<TDBBlobEdit*>(editor);
    if (blob) blob->DropDownWidth = choice.width;
    if (choice.handler && *choice.handler) {
      // Copied because `choice.handler` points at this function's argument, which may be gone when
      // the user clicks; the lambdas below keep their own copy.
      const TEditorButtonHandler handler = *choice.handler;
      if (auto* button = qobject_cast<TDBButtonEdit*>(editor))
        button->ButtonClick = [handler](TDBButtonEdit& e) { handler(e); };
      if (blob) {
        blob->ButtonClick = [handler](TDBBlobEdit& e) { handler(e); };
        // Reached only with a usable handler; a long string field, whose choice has none, doesn't
        // have its button shown here.
        blob->Button()->show();
      }
    }
  }
}

void ArrangeRecordViewEditors(TScrollBox* box, const QList<TDBEditor*>& editors, const QList<QLabel*>& labels) {
  int nextColumn = 0;
  // Stops at the end of the shorter list, since label and editor are paired by position.
  for (int i = 0; i < editors.size() && i < labels.size(); ++i) {
    QLabel* label = labels[i];
    TDBEditor* editor = editors[i];
    if (i == 0) {
      label->move(16, 13);
    } else if (nextColumn + editor->width() < 752) {
      label->move(nextColumn + 1, labels[i - 1]->y());
    } else {
      label->move(16, editors[i - 1]->y() + 28);
    }
    editor->move(label->x() - 1, label->y() + 12);
    const int right = editor->x() + std::max(editor->width(), label->width()) + 10;
    // Rounds up to the next multiple of 150. An editor 121 wide at x = 15 ends, with its gap, at
    // 146, so the next column starts at 150; an end of exactly 150 also stays at 150.
    nextColumn = (right + 149) / 150 * 150;
  }
  // Comes last because the scroll range depends on the final positions.
  if (box) box->UpdateScrollBars();
}

}  // namespace framework
