/*
 * Prompts for bind parameters or macros in a three-column grid and applies the answers to a query.
 * AskParams and AskMacros build one row per name from the remembered maps, hand the rows to
 * Prompt, then read the cells back, store them in the maps and pass them to the query. AssignParam
 * converts each parameter's text by its chosen type. While the dialog is shown, an
 * application-wide event filter turns Enter and Escape into OK and Cancel.
 */
#include "editor/frame/QueryParams.h"

#include "dataaccess/Field.h"
#include "dataaccess/Query.h"
#include "framework/main/AnyMain.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace editor {

namespace {

enum { colCaption = 0, colType = 1, colValue = 2 };

// The "Data type" column: a fixed drop-down list.
class TTypeDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->addItems(TdlgQueryParams::DataTypes());
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // On a list that is not editable, setCurrentText selects the matching entry and changes
    // nothing if there is none.
    static_cast<QComboBox*>(editor)->setCurrentText(index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
  }
};

[[noreturn]] void ConversionError(const QString& value, const char* kind) {
  throw platform::EErrorMessage(QStringLiteral("'%1' is not a valid %2 value").arg(value, QLatin1String(kind)));
}

// Assigns a typed text to a parameter: empty is NULL.
void AssignParam(dataaccess::Param& param, const QString& type, const QString& value) {
  // Only a truly empty text gives NULL. A single blank is kept as it is for a String, but fails to
  // convert as an Integer.
  if (value.isEmpty()) {
    param.clear();
    return;
  }
  const QLocale locale;
  if (type == QLatin1String("Date")) {
    // The locale's short format is tried first here, ParseDateTimeText second, and a time part is
    // dropped. The DateTime branch tries them the other way round, which matters for a text both
    // can read.
    QDate date = locale.toDate(value, QLocale::ShortFormat);
    if (!date.isValid()) date = dataaccess::ParseDateTimeText(value).date();
    if (!date.isValid()) ConversionError(value, "date");
    param.setDate(date);
  } else if (type == QLatin1String("DateTime")) {
    QDateTime stamp = dataaccess::ParseDateTimeText(value);
    if (!stamp.isValid()) stamp = locale.toDateTime(value, QLocale::ShortFormat);
    if (!stamp.isValid()) ConversionError(value, "date and time");
    param.setDateTime(stamp);
  } else if (type == QLatin1String("Integer")) {
    bool ok = false;
    // toLongLong takes plain decimal digits with an optional sign. A group separator, as in
    // "1,000", or a number beyond 64 bits clears ok and raises the message.
    const qint64 number = value.trimmed().toLongLong(&ok);
    if (!ok) ConversionError(value, "integer");
    param.setInt(number);
  } else if (type == QLatin1String("Float")) {
    bool ok = false;
    // The locale goes first and the plain form with a decimal point second: under a French locale
    // "1,5" is read here and "1.5" by the fallback.
    double number = locale.toDouble(value.trimmed(), &ok);
    if (!ok) number = value.trimmed().toDouble(&ok);
    if (!ok) ConversionError(value, "floating point");
    param.setDouble(number);
  } else {
    // String and any unlisted type end here, with blanks at both ends kept.
    param.setString(value);
  }
}

}  // namespace

const QStringList& TdlgQueryParams::DataTypes() {
  // These names are the ones AssignParam compares with; a name added here without a branch there
  // is assigned as a string.
  static const QStringList types{QStringLiteral("Date"), QStringLiteral("DateTime"), QStringLiteral("Float"),
                                 QStringLiteral("Integer"), QStringLiteral("String")};
  return types;
}

TdlgQueryParams::TdlgQueryParams(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgQueryParams"));
  setWindowTitle(QStringLiteral("Please complete query parameters"));
  resize(460, 260);
  auto* column = new QVBoxLayout(ClientArea());
  grdParams = new QTableWidget(0, 3, ClientArea());
  grdParams->setObjectName(QStringLiteral("vtParams"));
  grdParams->setHorizontalHeaderLabels(
      {QStringLiteral("Parameter name"), QStringLiteral("Data type"), QStringLiteral("Value")});
  // The view does not take ownership of a delegate, so the grid is made its parent.
  grdParams->setItemDelegateForColumn(colType, new TTypeDelegate(grdParams));
  // Rows must stay in the order Prompt filled them, because AskMacros matches row i to macro i.
  grdParams->setSortingEnabled(false);
  grdParams->horizontalHeader()->setSectionsMovable(false);
  grdParams->horizontalHeader()->setStretchLastSection(true);
  grdParams->verticalHeader()->hide();
  grdParams->setColumnWidth(colCaption, 160);
  grdParams->setColumnWidth(colType, 90);
  grdParams->setEditTriggers(QAbstractItemView::AllEditTriggers);
  column->addWidget(grdParams);
  FormCreate();
}

TdlgQueryParams::~TdlgQueryParams() = default;

QString TdlgQueryParams::CellText(int row, int column) const {
  const QTableWidgetItem* item = grdParams->item(row, column);
  return item ? item->text() : QString();
}

bool TdlgQueryParams::Prompt(const QList<TPromptRow>& rows, bool withTypes, const QString& caption) {
  setWindowTitle(caption);
  grdParams->setColumnHidden(colType, !withTypes);
  // Going through zero rows deletes the items of the previous prompt.
  grdParams->setRowCount(0);
  grdParams->setRowCount(int(rows.size()));
  for (int i = 0; i < rows.size(); ++i) {
    auto* name = new QTableWidgetItem(rows[i].name);
    // The names are read back as keys for the maps and for paramByName, so the user must not
    // change them.
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    grdParams->setItem(i, colCaption, name);
    grdParams->setItem(i, colType, new QTableWidgetItem(rows[i].type));
    grdParams->setItem(i, colValue, new QTableWidgetItem(rows[i].value));
  }
  // Both callers return early when they have nothing to ask, so row 0 exists.
  grdParams->setCurrentCell(0, colValue);
  return platform::ModalSeam::Exec(*this) == QDialog::Accepted;
}

void TdlgQueryParams::AskParams(dataaccess::Query& query) {
  const int count = query.paramCount();
  if (count == 0) return;
  QList<TPromptRow> rows;
  for (int i = 0; i < count; ++i) {
    const QString name = query.param(i).name().toUpper();
    // Checked before anything is shown: 30 characters pass, 31 raise the message.
    if (name.size() > 30)
      throw platform::EErrorMessage(QStringLiteral("Parameter name") + name +
                                    QStringLiteral(" is longer than 30 characters"));
    rows.append({name, ParamTypes.value(name, QStringLiteral("String")), ParamValues.value(name)});
  }
  if (!Prompt(rows, true, QStringLiteral("Please complete query parameters"))) throw platform::EAbort();
  // All answers are remembered before the first one is converted. If a value then fails to
  // convert, the next prompt still offers what was typed.
  for (int i = 0; i < count; ++i) {
    const QString name = CellText(i, colCaption), type = CellText(i, colType), value = CellText(i, colValue);
    ParamValues[name] = value;
    ParamTypes[name] = type;
  }
  for (int i = 0; i < count; ++i) {
    const QString name = CellText(i, colCaption);
    AssignParam(query.paramByName(name), ParamTypes.value(name), ParamValues.value(name));
  }
}

void TdlgQueryParams::AskMacros(dataaccess::Query& query) {
  const std::vector<dataaccess::Macro*> macros = query.macros();
  if (macros.empty()) return;
  QList<TPromptRow> rows;
  for (const dataaccess::Macro* macro : macros) {
    const QString name = macro->name().toUpper();
    rows.append({name, QString(), MacroValues.value(name)});
  }
  // Cancel throws before the maps or the macros are touched.
  if (!Prompt(rows, false, QStringLiteral("Please complete lexical parameters"))) throw platform::EAbort();
  for (int i = 0; i < int(macros.size()); ++i) {
    const QString name = CellText(i, colCaption), value = CellText(i, colValue);
    MacroValues[name] = value;
    macros[size_t(i)]->setValue(value);
  }
}

void TdlgQueryParams::FormShow() {
  TdlgAnyModal::FormShow();
  // Cell editors are separate widgets that receive their own key presses, so the filter sits on
  // the application. hideEvent removes it again.
  qApp->installEventFilter(this);
  grdParams->setFocus();
}

void TdlgQueryParams::hideEvent(QHideEvent* event) {
  qApp->removeEventFilter(this);
  TdlgAnyModal::hideEvent(event);
}

bool TdlgQueryParams::eventFilter(QObject* watched, QEvent* event) {
  auto* widget = qobject_cast<QWidget*>(watched);
  // The application filter sees events of other windows too, so only key presses inside this
  // dialog count. isAncestorOf stops at window borders, so Enter in an open drop-down list, which
  // is a popup window, still goes to the list.
  if (event->type() != QEvent::KeyPress || !widget || (widget != this && !isAncestorOf(widget)))
    return TdlgAnyModal::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Taking the focus from the cell editor makes its delegate commit the text, so this must come
    // before btnOkClick or the last value typed would be missing.
    grdParams->setFocus();  // a cell being edited takes its text first
    btnOkClick();
    return true;
  }
  if (key == Qt::Key_Escape) {
    btnCancelClick();
    return true;
  }
  return TdlgAnyModal::eventFilter(watched, event);
}

TdlgQueryParams& EnsureQueryParamsDialog() {
  // Owned by the main window, so the remembered values last as long as the program runs.
  static QPointer<TdlgQueryParams> dialog;
  if (!dialog) dialog = new TdlgQueryParams(framework::TfrmAnyMain::Instance());
  return *dialog;
}

}  // namespace editor
