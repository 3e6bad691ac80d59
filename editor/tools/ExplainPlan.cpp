/*
 * Explains one SQL statement on the main session and shows the resulting plan rows as a tree in a
 * modal dialog. Execute prepares the plan table, runs the explain step and commits; LoadPlan then
 * sets the invisible-index box, and ShowPlan queries the rows back by statement id. FillTree turns
 * ID and PARENT_ID into nesting, and FitColumns sets the widths. The captions, bands, hidden
 * columns, sums and widths all follow PlanColumns, where a position equals the tree column number.
 * The PlanTable query stays open while the dialog runs and is closed when Execute ends.
 */
#include "editor/tools/ExplainPlan.h"

#include "components/ColumnStrip.h"
#include "dataaccess/Field.h"
#include "editor/tools/PlanTable.h"
#include "framework/main/AnyMain.h"
#include "framework/settings/Settings.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace editor {

namespace {

// Shared by the numeric cells and the footer sums, so a total is written like the figures above
// it.
const QString kNumberFormat = QStringLiteral("###,###,###,###");
constexpr int kMaxColumnWidth = 200;
constexpr int kMemoColumnWidth = 50;

// Falls back to 1 when no settings object exists. Execute writes the plan under this id and
// LoadPlan asks for it again to find the rows, so the setting must not change in between.
QString StatementIdSetting() {
  const framework::TdlgSettings* settings = framework::TdlgSettings::Instance();
  return settings ? settings->ExplainPlanStatementId() : QStringLiteral("1");
}

QString PlanTableSetting() {
  const framework::TdlgSettings* settings = framework::TdlgSettings::Instance();
  return settings ? settings->PlanTableName() : QStringLiteral("PLAN_TABLE");
}

dataaccess::Session& MainSession() { return framework::MainForm().OraSession; }

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setReadOnly(true);
  return edit;
}

bool IsNumeric(const dataaccess::Field& field) {
  using dataaccess::FieldKind;
  const FieldKind kind = field.kind();
  return kind == FieldKind::SmallInt || kind == FieldKind::Integer || kind == FieldKind::LargeInt ||
         kind == FieldKind::Float || kind == FieldKind::Bcd;
}

}  // namespace

// The order matters: an entry's position is its tree column, and FillTree keeps its field indexes
// and sums under the same position. Entry 0 also carries the nesting and the step's icon. An entry
// whose field is not in the opened result only has its column hidden, so columns that some plan
// tables lack can be listed.
const QList<TdlgExplainPlan::TPlanColumn>& TdlgExplainPlan::PlanColumns() {
  static const QList<TPlanColumn> columns = {
      {"Statement", "Operation", "OPERATION", false, false},
      {"Statement", "Options", "OPTIONS", false, false},
      {"Statement", "Object Name", "OBJECT_NAME", false, false},
      {"Statement", "Optimizer", "OPTIMIZER", false, false},
      {"Statement", "Position", "POSITION", false, false},
      {"Costs", "Cost", "COST", true, false},
      {"Costs", "Time", "TIME", false, false},
      {"Costs", "Bytes", "BYTES", true, false},
      {"Costs", "Rows", "CARDINALITY", true, false},
      {"Costs", "CPU cost", "CPU_COST", true, false},
      {"Costs", "I/O cost", "IO_COST", true, false},
      {"Costs", "Temp Space", "TEMP_SPACE", true, false},
      {"Object", "Instance #", "OBJECT_INSTANCE", false, false},
      {"Object", "Alias", "OBJECT_ALIAS", false, false},
      {"Object", "Owner", "OBJECT_OWNER", false, false},
      {"Object", "DB Link", "OBJECT_NODE", false, false},
      {"Object", "Type", "OBJECT_TYPE", false, false},
      {"Object", "Query Block", "QBLOCK_NAME", false, false},
      {"Partition", "ID", "PARTITION_ID", false, false},
      {"Partition", "Start", "PARTITION_START", false, false},
      {"Partition", "Stop", "PARTITION_STOP", false, false},
      {"Other", "Tag", "OTHER_TAG", false, false},
      {"Other", "Other", "OTHER", false, false},
      {"Other", "XML", "OTHER_XML", false, true},
      {"Etc", "Remarks", "REMARKS", false, false},
      {"Etc", "Search columns", "SEARCH_COLUMNS", false, false},
      {"Etc", "Depth", "DEPTH", false, false},
      {"Etc", "Distribution method", "DISTRIBUTION", false, false},
      {"Etc", "Access Predicates", "ACCESS_PREDICATES", false, false},
      {"Etc", "Filter Predicates", "FILTER_PREDICATES", false, false},
      {"Etc", "Projection", "PROJECTION", false, true},
  };
  return columns;
}

TdlgExplainPlan::TdlgExplainPlan(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgExplainPlan"));
  setWindowTitle(QStringLiteral("Explain Plan"));
  setSizeGripEnabled(true);
  resize(1032, 494);
  auto* column = new QVBoxLayout(ClientArea());
  BuildHeader(column);
  BuildTree(column);

  btnPrint = new QPushButton(QStringLiteral("Print plan ..."), plOkCancelBar);
  btnPrint->setObjectName(QStringLiteral("btnPrint"));
  // The cast is unchecked, so the button bar must keep a QHBoxLayout. Position 0 puts the print
  // button ahead of the buttons already there.
  static_cast<QHBoxLayout*>(plOkCancelBar->layout())->insertWidget(0, btnPrint);
  connect(btnPrint, &QPushButton::clicked, this, [this] { mnuPrintPlanClick(); });

  PlanTable.setSession(&MainSession());
  PlanTable.readOnly = true;
  PlanTable.setSql(PlanTableQueryLines());
  PlanTable.afterOpen = [](dataaccess::DataSet& data) {
    for (int i = 0; i < data.fieldCount(); ++i)
      if (IsNumeric(data.field(i))) data.field(i).displayFormat = kNumberFormat;
  };
  FormCreate();
}

TdlgExplainPlan::~TdlgExplainPlan() = default;

void TdlgExplainPlan::BuildHeader(QVBoxLayout* column) {
  auto* header = new QWidget(ClientArea());
  header->setObjectName(QStringLiteral("plHeader"));
  auto* grid = new QGridLayout(header);
  grid->setContentsMargins(0, 0, 0, 0);
  edStatementId = ReadOnlyEdit(header, "edStatementId");
  edPlanId = ReadOnlyEdit(header, "edPlanId");
  edTimestamp = ReadOnlyEdit(header, "edTimestamp");
  edOptimizerMode = ReadOnlyEdit(header, "edOptimizerMode");
  QPalette grey = edOptimizerMode->palette();
  grey.setColor(QPalette::Text, Qt::gray);
  edOptimizerMode->setPalette(grey);
  lblPlanId = new QLabel(QStringLiteral("Plan-ID"), header);
  lblPlanId->setObjectName(QStringLiteral("lblPlanId"));
  grid->addWidget(new QLabel(QStringLiteral("Statement-ID"), header), 0, 0);
  grid->addWidget(edStatementId, 0, 1);
  grid->addWidget(lblPlanId, 0, 2);
  grid->addWidget(edPlanId, 0, 3);
  grid->addWidget(new QLabel(QStringLiteral("Timestamp"), header), 0, 4);
  grid->addWidget(edTimestamp, 0, 5);
  grid->addWidget(new QLabel(QStringLiteral("Session Optimizer Mode"), header), 1, 0);
  grid->addWidget(edOptimizerMode, 1, 1);
  cbUseInvisibleIndexes = new QCheckBox(QStringLiteral("Optimizer Use Invisible Indexes"), header);
  cbUseInvisibleIndexes->setObjectName(QStringLiteral("cbUseInvisibleIndexes"));
  cbUseInvisibleIndexes->setToolTip(QStringLiteral("session parameter"));
  cbUseInvisibleIndexes->setTristate(true);
  grid->addWidget(cbUseInvisibleIndexes, 1, 2, 1, 4);
  grid->setColumnStretch(5, 1);
  // The clicked signal comes from the user's clicks and not from setCheckState, so filling the box
  // in LoadPlan does not alter the session.
  connect(cbUseInvisibleIndexes, &QCheckBox::clicked, this,
          [this] { cbUseInvisibleIndexesPropertiesEditValueChanged(); });
  column->addWidget(header);
}

void TdlgExplainPlan::BuildTree(QVBoxLayout* column) {
  TreePlan = new QTreeWidget(ClientArea());
  TreePlan->setObjectName(QStringLiteral("TreePlan"));
  TreePlan->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TreePlan->setUniformRowHeights(true);
  TreePlan->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  QStringList captions;
  QMap<QString, QList<int>> bands;
  // A QMap iterates in key order, so the order in which the bands first appear is kept apart.
  // Without it Costs would come before Statement.
  QStringList bandOrder;
  for (int i = 0; i < PlanColumns().size(); ++i) {
    const TPlanColumn& c = PlanColumns()[i];
    captions << QLatin1String(c.caption);
    if (!bands.contains(QLatin1String(c.band))) bandOrder << QLatin1String(c.band);
    bands[QLatin1String(c.band)] << i;
  }
  TreePlan->setHeaderLabels(captions);
  TreePlanBands = new components::TColumnStrip(TreePlan->header(), ClientArea());
  TreePlanBands->setObjectName(QStringLiteral("TreePlanBands"));
  QList<components::TColumnStrip::TSpan> spans;
  for (const QString& band : bandOrder) spans.append({band, bands[band], Qt::AlignCenter});
  TreePlanBands->SetSpans(spans);
  TreePlanFooter = new components::TColumnStrip(TreePlan->header(), ClientArea());
  TreePlanFooter->setObjectName(QStringLiteral("TreePlanFooter"));

  pmTreePlan = new QMenu(TreePlan);
  pmTreePlan->addAction(QStringLiteral("&Print ..."), this, [this] { mnuPrintPlanClick(); });
  TreePlan->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(TreePlan, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmTreePlan->popup(TreePlan->viewport()->mapToGlobal(at)); });
  column->addWidget(TreePlanBands);
  column->addWidget(TreePlan, 1);
  column->addWidget(TreePlanFooter);
  column->setSpacing(0);
}

// The dialog is reused, so each call replaces the statement and the plan of the call before. An
// exception while preparing or explaining leaves before the dialog is shown.
void TdlgExplainPlan::Execute(const QString& sqlText) {
  m_sqlText = sqlText;
  dataaccess::Session& session = MainSession();
  try {
    // Reading this view needs a privilege that ordinary users may lack. A failure costs only this
    // one field, and the explaining goes on.
    edOptimizerMode->setText(
        framework::SelectValue(QStringLiteral("SELECT VALUE FROM SYS.V_$PARAMETER WHERE NAME = 'optimizer_mode'")));
  } catch (const std::exception&) {
    edOptimizerMode->setText(QStringLiteral("undecipherable"));
  }
  session.commit();
  const QString statementId = StatementIdSetting(), planTable = PlanTableSetting();
  {
    framework::THourglass hourglass;
    PreparePlanTable(session, statementId, planTable);
    ExplainStatement(session, statementId, planTable, sqlText);
  }
  // Makes the plan rows permanent, so the rollback on Cancel no longer reaches them.
  session.commit();
  // Closes the query on every way out: after OK, when LoadPlan throws and when the abort is
  // raised.
  struct TClose {
    dataaccess::Query& query;
    ~TClose() { query.close(); }
  } close{PlanTable};
  LoadPlan();
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
}

void TdlgExplainPlan::LoadPlan() {
  const bool v11 = framework::IsOracle11OrLater();
  const QSignalBlocker block(cbUseInvisibleIndexes);
  cbUseInvisibleIndexes->setEnabled(v11);
  // Grey is the starting value and remains for servers before 11 and for an answer other than TRUE
  // or FALSE.
  Qt::CheckState state = Qt::PartiallyChecked;
  if (v11) {
    const QString value =
        framework::GetInitParameter(QStringLiteral("optimizer_use_invisible_indexes")).toString().toUpper();
    if (value == QLatin1String("TRUE")) state = Qt::Checked;
    else if (value == QLatin1String("FALSE")) state = Qt::Unchecked;
  }
  cbUseInvisibleIndexes->setCheckState(state);
  ShowPlan(StatementIdSetting(), PlanTableSetting());
}

void TdlgExplainPlan::ShowPlan(const QString& statementId, const QString& planTable) {
  PlanTable.close();
  // A table name cannot be a bind parameter, so it enters the SQL text as a macro, after passing
  // through PlanTableIdentifier. The statement id is an ordinary parameter.
  PlanTable.macroByName(QStringLiteral("plan_table")).setValue(PlanTableIdentifier(planTable));
  PlanTable.paramByName(QStringLiteral("STATEMENT_ID")).setString(statementId);
  // Cleared and disabled before the query is opened, so a failed open does not leave the former
  // plan's id on show.
  edPlanId->clear();
  edPlanId->setEnabled(false);
  lblPlanId->setEnabled(false);
  {
    framework::THourglass hourglass;
    PlanTable.open();
    PlanTable.fetchAll();
  }
  const bool hasPlanId = PlanTable.findField(QStringLiteral("PLAN_ID")) != nullptr;
  edPlanId->setEnabled(hasPlanId);
  lblPlanId->setEnabled(hasPlanId);
  PlanTable.first();
  // Reads from the first row, where the cursor stands now. An absent field or an empty result
  // gives an empty text.
  const auto headerValue = [this](const char* name) {
    const dataaccess::Field* field = PlanTable.findField(QLatin1String(name));
    return field && !PlanTable.isEmpty() ? field->asString() : QString();
  };
  edStatementId->setText(headerValue("STATEMENT_ID"));
  if (hasPlanId) edPlanId->setText(headerValue("PLAN_ID"));
  edTimestamp->setText(headerValue("TIMESTAMP"));
  for (int i = 0; i < PlanColumns().size(); ++i)
    TreePlan->setColumnHidden(i, !PlanTable.findField(QLatin1String(PlanColumns()[i].field)));
  FillTree();
  // Expanded before the widths are fitted, because the tree measures the rows it has laid out and
  // collapsed steps would not count.
  TreePlan->expandAll();
  FitColumns();
}

// Builds the tree in one pass, with byId leading from a step's ID to its item. With the rows ID 0
// without parent, ID 1 with parent 0 and ID 2 with parent 1, step 2 lands below step 1. A parent
// has to come before its children: a step whose parent is not in the map yet becomes a top-level
// item.
void TdlgExplainPlan::FillTree() {
  TreePlan->clear();
  QMap<QString, QTreeWidgetItem*> byId;
  // The field index for each tree column, looked up once before the loop; -1 marks a column that
  // the result does not have.
  QList<int> fieldOf;
  for (const TPlanColumn& c : PlanColumns()) {
    const dataaccess::Field* field = PlanTable.findField(QLatin1String(c.field));
    fieldOf << (field ? field->index() : -1);
  }
  QList<double> sums(PlanColumns().size(), 0.0);
  const dataaccess::Field& id = PlanTable.fieldByName(QStringLiteral("ID"));
  const dataaccess::Field& parent = PlanTable.fieldByName(QStringLiteral("PARENT_ID"));
  const dataaccess::Field* image = PlanTable.findField(QStringLiteral("IMAGE_INDEX"));
  for (PlanTable.first(); !PlanTable.eof(); PlanTable.next()) {
    // The root is the step without a parent; every other step hangs below its parent's item.
    QTreeWidgetItem* above = parent.isNull() ? nullptr : byId.value(parent.asString());
    auto* item = above ? new QTreeWidgetItem(above) : new QTreeWidgetItem(TreePlan);
    byId.insert(id.asString(), item);
    for (int i = 0; i < fieldOf.size(); ++i) {
      if (fieldOf[i] < 0) continue;
      const dataaccess::Field& field = PlanTable.field(fieldOf[i]);
      item->setText(i, field.displayText());
      if (IsNumeric(field)) item->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
      // Nulls are left out of the sum: cells of 5, null and 3 give 8.
      if (PlanColumns()[i].summed && !field.isNull()) sums[i] += field.asFloat();
    }
    if (image) item->setIcon(0, PlanStepIcon(int(image->asInteger())));
  }
  QList<components::TColumnStrip::TSpan> footer;
  for (int i = 0; i < sums.size(); ++i) {
    // Only summed columns present in the result get a total, and the span of the single column i
    // puts it below its own figures.
    if (!PlanColumns()[i].summed || fieldOf[i] < 0) continue;
    footer.append({dataaccess::FormatNumber(sums[i], kNumberFormat), {i}, Qt::AlignRight | Qt::AlignVCenter});
  }
  TreePlanFooter->SetSpans(footer);
}

// The limits apply in order: fit to the content, narrow the memo columns, then cap. A content
// width of 340 becomes 200, one of 120 stays, and a memo column ends at 50 whatever its text.
void TdlgExplainPlan::FitColumns() {
  for (int i = 0; i < PlanColumns().size(); ++i) {
    TreePlan->resizeColumnToContents(i);
    if (PlanColumns()[i].memo) TreePlan->setColumnWidth(i, kMemoColumnWidth);
    TreePlan->setColumnWidth(i, std::min(kMaxColumnWidth, TreePlan->columnWidth(i)));
  }
}

// Clicks take a tristate box from off to grey to on and back to off. The promotion below therefore
// turns a click on an unticked box straight into on, and grey is never sent to the server. The
// plan on show is not explained again, so it still reflects the setting it was made with.
void TdlgExplainPlan::cbUseInvisibleIndexesPropertiesEditValueChanged() {
  // A click on the grey box ticks it; the user's choice is on or off.
  if (cbUseInvisibleIndexes->checkState() == Qt::PartiallyChecked) cbUseInvisibleIndexes->setCheckState(Qt::Checked);
  framework::AlterSessionSet(QStringLiteral("optimizer_use_invisible_indexes"),
                             cbUseInvisibleIndexes->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void TdlgExplainPlan::mnuPrintPlanClick() {
  framework::MainForm().PrintDBTreeList(TreePlan, QStringLiteral("Execution plan"));
}

void TdlgExplainPlan::btnOkClick() {
  MainSession().commit();
  TdlgAnyModal::btnOkClick();
}

// Reaches only work done on the session since the last commit in Execute; the explained rows are
// already permanent.
void TdlgExplainPlan::btnCancelClick() {
  MainSession().rollback();
  TdlgAnyModal::btnCancelClick();
}

// The QPointer turns null when the dialog is destroyed, so no dangling address is returned. A
// dialog already hanging below the main form is taken next, and only if there is none is a new one
// made, owned by the main form.
TdlgExplainPlan& EnsureExplainPlanDialog() {
  static QPointer<TdlgExplainPlan> dialog;
  if (!dialog) dialog = framework::MainForm().findChild<TdlgExplainPlan*>();
  if (!dialog) dialog = new TdlgExplainPlan(&framework::MainForm());
  return *dialog;
}

// ---- pictures ----

QIcon PlanStepIcon(int imageIndex) {
  // Table access (1-4) brown, index scans (5-6) green, sorts (7-8) blue, joins (9) purple,
  // statements (10-13) grey; each with a letter for its variant.
  struct TPicture {
    QColor colour;
    const char* letter;
  };
  static const TPicture pictures[] = {
      {QColor(160, 160, 160), ""}, {QColor(150, 90, 40), "F"},  {QColor(150, 90, 40), "R"}, {QColor(150, 90, 40), "C"},
      {QColor(150, 90, 40), "H"},  {QColor(40, 130, 60), "U"},  {QColor(40, 130, 60), "R"}, {QColor(40, 80, 170), "U"},
      {QColor(40, 80, 170), "O"},  {QColor(120, 50, 150), "N"}, {QColor(90, 90, 90), "S"},  {QColor(90, 90, 90), "I"},
      {QColor(90, 90, 90), "U"},   {QColor(90, 90, 90), "D"},
  };
  // Numbers outside the table are pulled to its ends, -1 to 0 and 20 to 13. The upper bound has to
  // follow the table's length, now 14 entries.
  const TPicture& picture = pictures[std::clamp(imageIndex, 0, 13)];
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(picture.colour);
  painter.setPen(Qt::NoPen);
  painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
  QFont font = painter.font();
  font.setPixelSize(10);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QLatin1String(picture.letter));
  return QIcon(pixmap);
}

}  // namespace editor
