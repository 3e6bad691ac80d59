/*
 * Edits the condition of one query column in a modal dialog and writes looked-up values as Oracle
 * literals. Execute fills the fields, runs the dialog and passes the text back through its
 * reference parameter. In between, the operator buttons append to the condition line, and the
 * lookup button sends the chosen value through AppendLookupValue, which formats it by the data
 * type on display. That type is refreshed from the data dictionary whenever another column is
 * picked. EnsureWhereCondDialog keeps one instance for reuse, so Execute has to reset what an
 * earlier call left behind.
 */
#include "editor/querybuilder/WhereCond.h"

#include "dataaccess/Field.h"
#include "editor/querybuilder/LookUp.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace editor {

namespace {

// Accepts what can stand unquoted as a number in SQL: "5", "5.", ".5" and "-1.2E3" pass, while
// "1,5", "." and an empty text do not.
bool IsNumberText(const QString& value) {
  static const QRegularExpression kNumber(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
  return kNumber.match(value.trimmed()).hasMatch();
}

}  // namespace

// Returns the condition with the value added as a literal that suits the data type. An empty value
// stands for NULL. An empty condition turns into an equality, so 5 on a NUMBER column gives "= 5".
QString AppendLookupValue(const QString& condition, const QString& dataType, const QString& value,
                          const QString& dateFormat) {
  if (value.isEmpty()) {
    // "col = NULL" is never true: the equality becomes the NULL test.
    const QString trimmed = condition.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral(" IS NULL");
    // The unequal operators are tested before the single "=", since "!=" ends with that too. Both
    // are two characters long, hence chopped(2): "A = 1 OR B <>" becomes "A = 1 OR B IS NOT NULL".
    for (const char* unequal : {"!=", "<>"})
      if (trimmed.endsWith(QLatin1String(unequal)))
        return trimmed.chopped(2).trimmed().isEmpty() ? QStringLiteral("IS NOT NULL")
                                                      : trimmed.chopped(2).trimmed() + QStringLiteral(" IS NOT NULL");
    // "<=" and ">=" also end in "=", but they are no equality and must not lose their last
    // character.
    if (trimmed.endsWith('=') && !trimmed.endsWith(QLatin1String("<=")) && !trimmed.endsWith(QLatin1String(">=")))
      return trimmed.chopped(1).trimmed().isEmpty() ? QStringLiteral("IS NULL")
                                                    : trimmed.chopped(1).trimmed() + QStringLiteral(" IS NULL");
    return condition + QStringLiteral(" NULL");
  }
  QString result = condition.isEmpty() ? QStringLiteral("=") : condition;
  const QString type = dataType.toUpper();
  const bool numeric = type.contains(QLatin1String("NUMBER")) || type.contains(QLatin1String("FLOAT")) ||
                       type.contains(QLatin1String("INTEGER")) || type.startsWith(QLatin1String("BINARY_"));
  // Numeric types still need a value that reads as a number; anything else falls through to the
  // quoted literal at the end.
  if (numeric && IsNumberText(value)) return result + ' ' + value.trimmed();
  // Tested by content rather than equality, because the dictionary reports timestamps with their
  // precision, as in "TIMESTAMP(6)".
  if (type.contains(QLatin1String("TIMESTAMP")) || type.contains(QLatin1String("DATE"))) {
    const bool timestamp = type.contains(QLatin1String("TIMESTAMP"));
    // The mask must match the value's shape. With "DD.MM.YYYY HH24:MI:SS", the value "03.04.2024"
    // is cut to "DD.MM.YYYY", and a timestamp "03.04.2024 10:11:12.345" gets ".FF" added. Only the
    // part after the last colon is searched for a dot, since the date itself may contain dots. A
    // DATE never gets ".FF", which TO_DATE does not accept.
    QString mask = dateFormat;
    // The layer's format ends with the time; a value shown without one is a date alone, whose
    // format may hold blanks of its own ("DD MON YYYY").
    if (!value.contains(':')) mask = mask.section(QStringLiteral(" HH24"), 0, 0);
    else if (timestamp && value.section(':', -1).contains('.')) mask += QStringLiteral(".FF");
    return result + (timestamp ? QStringLiteral(" TO_TIMESTAMP(") : QStringLiteral(" TO_DATE(")) +
           framework::QuotedLiteral(value) + QStringLiteral(", ") + framework::QuotedLiteral(mask) + ')';
  }
  return result + ' ' + framework::QuotedLiteral(value);
}

TdlgWhereCond::TdlgWhereCond(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgWhereCond"));
  setWindowTitle(QStringLiteral("Column Condition"));
  resize(557, 286 + 34);
  auto* grid = new QGridLayout(ClientArea());
  edOwner = AddField(grid, 0, QStringLiteral("Owner"), "edOwner");
  edTableName = AddField(grid, 1, QStringLiteral("Table name"), "edTableName");
  grid->addWidget(new QLabel(QStringLiteral("Column"), ClientArea()), 2, 0);
  cmbColumn = new QComboBox(ClientArea());
  cmbColumn->setObjectName(QStringLiteral("cmbColumn"));
  grid->addWidget(cmbColumn, 2, 1);
  edAggregation = AddField(grid, 3, QStringLiteral("Aggregation"), "edAggregation");
  edDataType = AddField(grid, 4, QStringLiteral("Data Type"), "edDataType");
  grid->addWidget(new QLabel(QStringLiteral("Condition"), ClientArea()), 5, 0);
  auto* conditionRow = new QHBoxLayout;
  edCondition = new QLineEdit(ClientArea());
  edCondition->setObjectName(QStringLiteral("edCondition"));
  btnClearCondition = new QToolButton(ClientArea());
  btnClearCondition->setObjectName(QStringLiteral("btnClearCondition"));
  btnClearCondition->setText(QStringLiteral("X"));
  btnClearCondition->setToolTip(QStringLiteral("Clear condition"));
  btnClearCondition->setAutoRaise(true);
  conditionRow->addWidget(edCondition, 1);
  conditionRow->addWidget(btnClearCondition);
  grid->addLayout(conditionRow, 5, 1);
  gbOperators = new QGroupBox(QStringLiteral("Operators"), ClientArea());
  auto* operators = new QGridLayout(gbOperators);
  const char* captions[] = {"=",   "!=",   "<",  ">",      "<=",      ">=",         "BETWEEN",
                            "AND", "LIKE", "IN", "NOT IN", "IS NULL", "IS NOT NULL"};
  int index = 0;
  for (const char* caption : captions) {
    auto* button = new QPushButton(QString::fromLatin1(caption), gbOperators);
    // Clicking an operator does not take the focus from the condition line.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
    button->setMinimumHeight(button->sizeHint().height());
    // Seven buttons to a row: index 7, "AND", starts the second one.
    operators->addWidget(button, index / 7, index % 7);
    // The lambda keeps only the pointer, which stays valid because it points to a string literal
    // and not into the local array.
    connect(button, &QPushButton::clicked, this,
            [this, caption] { ButtonOperatorClick(QString::fromLatin1(caption)); });
    ++index;
  }
  grid->addWidget(gbOperators, 6, 0, 1, 2);
  btnLookupValue = new QPushButton(QStringLiteral("Lookup Values ..."), ClientArea());
  btnLookupValue->setObjectName(QStringLiteral("btnLookupValue"));
  btnLookupValue->setMinimumSize(btnLookupValue->sizeHint());
  grid->addWidget(btnLookupValue, 7, 1, Qt::AlignLeft);
  grid->setRowStretch(8, 1);
  btnAddToFilter = new QPushButton(QStringLiteral("Add to Filter"), plOkCancelBar);
  btnAddToFilter->setObjectName(QStringLiteral("btnAddToFilter"));
  btnAddToFilter->hide();
  connect(btnAddToFilter, &QPushButton::clicked, this, [this] { btnOkClick(); });
  // The handler opens another dialog and can throw. Qt does not support exceptions passing through
  // its signal delivery, so the call goes through RunGuarded, as does the column change below,
  // which runs a query.
  connect(btnLookupValue, &QPushButton::clicked, this,
          [this] { framework::RunGuarded([this] { btnLookupValueClick(); }); });
  connect(btnClearCondition, &QToolButton::clicked, this, [this] { btnClearConditionClick(); });
  connect(cmbColumn, &QComboBox::currentIndexChanged, this,
          [this] { framework::RunGuarded([this] { cmbColumnChange(); }); });
  FormCreate();
  // At least as large as its rows need: the operator buttons and the lookup button whole.
  const QSize needed = sizeHint();
  // Only ever enlarges the window: the larger of the current and the needed size is taken for each
  // direction.
  resize(std::max(width(), needed.width()), std::max(height(), needed.height()));
}

TdlgWhereCond::~TdlgWhereCond() = default;

// Adds a labelled line that only displays a value: read-only, grey and skipped by the Tab key. The
// returned edit belongs to the client area.
QLineEdit* TdlgWhereCond::AddField(QGridLayout* grid, int row, const QString& caption, const char* name) {
  grid->addWidget(new QLabel(caption, ClientArea()), row, 0);
  auto* edit = new QLineEdit(ClientArea());
  edit->setObjectName(QLatin1String(name));
  edit->setReadOnly(true);
  QPalette palette = edit->palette();
  palette.setColor(QPalette::Text, Qt::gray);
  edit->setPalette(palette);
  edit->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(edit, row, 1);
  return edit;
}

// The condition is both input and result. The column names arrive separated by line feeds, and the
// first one is preselected.
void TdlgWhereCond::Execute(const QString& caption, const QString& owner, const QString& tableName,
                            const QString& columns, const QString& dataType, const QString& aggregation,
                            QString& condition) {
  if (!caption.isEmpty()) setWindowTitle(caption);
  // Owner and table must be in place before cmbColumnChange runs below, because its query reads
  // them from these fields.
  edOwner->setText(owner);
  edTableName->setText(tableName);
  btnAddToFilter->hide();
  btnOk->setText(QStringLiteral("OK"));
  {
    // Refilling the list would otherwise fire the change handler, and with it a query, in the
    // middle of the work. It is called once by hand afterwards.
    const QSignalBlocker block(cmbColumn);
    cmbColumn->clear();
    cmbColumn->addItems(columns.split('\n', Qt::SkipEmptyParts));
    cmbColumn->setCurrentIndex(cmbColumn->count() > 0 ? 0 : -1);
  }
  cmbColumnChange();
  // The grid's form of an aggregation ends with a bracket; "SUM(" is shown as "SUM".
  edAggregation->setText(aggregation.endsWith('(') ? aggregation.chopped(1) : aggregation);
  // Has to follow cmbColumnChange, which writes the same field: the caller's type stands until
  // another column is picked.
  edDataType->setText(dataType);
  edCondition->setText(condition.trimmed());
  // Abort must not return here, or the next line would overwrite the caller's condition after a
  // cancel.
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  condition = edCondition->text();
}

void TdlgWhereCond::FormShow() {
  TdlgAnyModal::FormShow();
  edCondition->setFocus();
  // With the old condition selected, typing replaces it at once.
  edCondition->selectAll();
}

void TdlgWhereCond::cmbColumnChange() {
  // An empty column list leaves no current text, and then no query is run.
  if (cmbColumn->currentText().isEmpty()) return;
  // All three names go into a single arg call, which replaces the markers in one pass, so a "%2"
  // inside a name is not taken for a marker.
  edDataType->setText(framework::SelectValue(
      QStringLiteral("SELECT DATA_TYPE FROM ALL_TAB_COLUMNS WHERE OWNER = %1 AND TABLE_NAME = %2 AND COLUMN_NAME = %3")
          .arg(framework::QuotedLiteral(edOwner->text()), framework::QuotedLiteral(edTableName->text()),
               framework::QuotedLiteral(cmbColumn->currentText()))));
}

// Appends at the end wherever the cursor stands. The blanks on both sides keep the operator apart
// from its neighbours: "1" and "AND" give "1 AND ".
void TdlgWhereCond::ButtonOperatorClick(const QString& caption) {
  edCondition->setText(edCondition->text() + ' ' + caption + ' ');
  edCondition->setFocus();
  edCondition->end(false);
}

void TdlgWhereCond::btnClearConditionClick() { edCondition->clear(); }

void TdlgWhereCond::btnLookupValueClick() {
  QString value;
  EnsureLookupDialog().Execute(value, edOwner->text(), edTableName->text(), cmbColumn->currentText());
  // Rewrites the whole line rather than inserting at the cursor, because an empty value may change
  // the operator already there into a NULL test.
  edCondition->setText(AppendLookupValue(edCondition->text(), edDataType->text(), value, dataaccess::oracleDateMask()));
  edCondition->setFocus();
  edCondition->end(false);
}

// The dialog is a child of the main form, which deletes it. The QPointer turns null when that
// happens, so a later call searches or creates again instead of using a dangling pointer.
TdlgWhereCond& EnsureWhereCondDialog() {
  static QPointer<TdlgWhereCond> dialog;
  if (!dialog) dialog = framework::MainForm().findChild<TdlgWhereCond*>();
  if (!dialog) dialog = new TdlgWhereCond(&framework::MainForm());
  return *dialog;
}

}  // namespace editor
