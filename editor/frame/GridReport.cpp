/*
 * Turns the visible fields of an open data set into a report model and shows the prepared pages in
 * a preview. Execute runs the dialog, lets BuildReport bind the rows and pick one of three layout
 * builders, prepares the pages and only then opens the preview. The builders share `frxReport` and
 * read their options straight from the dialog's controls. The rows are bound to the model only
 * while it is built and prepared, so the preview works from finished pages. Display formats pass
 * through FormatOfField into the model and come back through ReportValueText when values are
 * turned into text.
 */
#include "editor/frame/GridReport.h"

#include "components/ReportPreview.h"
#include "dataaccess/DataSet.h"
#include "dataaccess/Field.h"
#include "framework/main/AnyMain.h"
#include "framework/transfer/DataExchange.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPrinter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace editor {

namespace {

using components::TReportBand;
using components::TReportBandKind;
using components::TReportFormat;
using components::TReportPage;
using components::TReportText;

constexpr double kGapX = 3;
constexpr double kGapY = 2;

// Decides which columns get a SUM in the table footer; a field of a kind not listed here leaves
// its footer cell out.
bool HasTotals(const dataaccess::Field& field) {
  using dataaccess::FieldKind;
  switch (field.kind()) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::Float: return true;
    default: return false;
  }
}

bool IsDateTimeField(const dataaccess::Field& field) {
  return field.kind() == dataaccess::FieldKind::DateTime || field.kind() == dataaccess::FieldKind::OraTimestamp;
}

// The display format of a field's value; `dateDefault` for date fields without a format of their own.
TReportFormat FormatOfField(const dataaccess::Field& field, const QString& dateDefault = {}) {
  if (dataaccess::IsNumericKind(field.kind()) && !field.displayFormat.isEmpty())
    return {TReportFormat::TKind::Number, field.displayFormat};
  // Without a `dateDefault` the format string stays empty, and ReportValueText then falls back to
  // DateTimeText.
  if (IsDateTimeField(field))  // the field's format is Qt's; the default is a display mask
    return {TReportFormat::TKind::DateTime,
            field.displayFormat.isEmpty() ? QtDateTimeMask(dateDefault) : field.displayFormat};
  return {};
}

// The mask drops the vertical bits, so a field that sets only a vertical alignment, or none, is
// shown at the left.
Qt::Alignment HorizontalAlignment(const dataaccess::Field& field) {
  const Qt::Alignment align = field.alignment & Qt::AlignHorizontal_Mask;
  return align ? align : Qt::AlignLeft;
}

QString LabelOf(const dataaccess::Field& field) {
  return field.displayLabel.isEmpty() ? field.fieldName() : field.displayLabel;
}

TReportText Text(const QString& name, const QRectF& bounds, const QString& memo) {
  TReportText text;
  text.name = name;
  text.bounds = bounds;
  text.memo = memo;
  text.gapX = kGapX;
  text.gapY = kGapY;
  return text;
}

// Values as the result window shows them: numbers and dates in a display format when one is set.
QString ReportValueText(const QVariant& value, const TReportFormat& format) {
  // A value that cannot be read as a number falls through to the rules below instead of being
  // forced into the number format.
  if (format.kind == TReportFormat::TKind::Number && !format.formatString.isEmpty()) {
    if (const std::optional<double> number = components::ReportNumber(value))
      return dataaccess::FormatNumber(*number, format.formatString);
  }
  if (value.typeId() == QMetaType::QDateTime) {
    if (format.kind == TReportFormat::TKind::DateTime && !format.formatString.isEmpty())
      return value.toDateTime().toString(format.formatString);
    return dataaccess::DateTimeText(value.toDateTime());
  }
  if (value.typeId() == QMetaType::Double) return dataaccess::FloatText(value.toDouble());
  return framework::ExchangeText(value);
}

}  // namespace

// Rewrites the mask run by run: "dd.mm.yyyy hh:nn" becomes "dd.MM.yyyy HH:mm". Case in the input
// does not matter, since each run is compared in lower case, but it does in the result, where Qt
// reads "M" as month and "m" as minute. An empty mask gives an empty result.
QString QtDateTimeMask(const QString& mask) {
  QString result;
  QChar previous;  // the last letter of a date or time part
  for (qsizetype i = 0; i < mask.size();) {
    const QChar c = mask[i].toLower();
    if (mask[i] == QLatin1Char('"') || mask[i] == QLatin1Char('\'')) {  // quoted text stays as it is
      // Without a closing quote the rest of the mask counts as literal and the loop ends. Qt
      // quotes literals with apostrophes, so one inside the text is doubled: "o'clock" in double
      // quotes becomes 'o''clock'.
      const qsizetype end = mask.indexOf(mask[i], i + 1);
      const QString literal = mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
      result +=
          QLatin1Char('\'') + QString(literal).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
      i = end < 0 ? mask.size() : end + 1;
      continue;
    }
    qsizetype run = 1;
    while (i + run < mask.size() && mask[i + run].toLower() == c) ++run;
    // Stays null for a character that is no date or time part, which sends the run to the plain
    // copy below.
    QChar letter;
    if (c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('s') || c == QLatin1Char('z')) letter = c;
    else if (c == QLatin1Char('h')) letter = QLatin1Char('H');
    else if (c == QLatin1Char('n')) letter = QLatin1Char('m');
    else if (c == QLatin1Char('m')) letter = previous == QLatin1Char('h') ? QLatin1Char('m') : QLatin1Char('M');
    if (letter.isNull()) {
      result += mask.mid(i, run).replace(QLatin1Char('\''), QStringLiteral("''"));
    } else {
      result += QString(run, letter);
      // Set only for real parts, so a separator such as the colon in "hh:mm" does not hide the
      // hour from the "m" after it.
      previous = c;
    }
    i += run;
  }
  return result;
}

TdlgGridReport::TdlgGridReport(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgGridReport"));
  setWindowTitle(QStringLiteral("Report"));
  resize(364, 304);
  auto* column = new QVBoxLayout(ClientArea());
  auto* form = new QFormLayout();
  edReportTitle = new QLineEdit(ClientArea());
  edReportTitle->setObjectName(QStringLiteral("edReportTitle"));
  form->addRow(QStringLiteral("Report Title"), edReportTitle);
  cmbOrientation = new QComboBox(ClientArea());
  cmbOrientation->setObjectName(QStringLiteral("cmbOrientation"));
  cmbOrientation->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
  cmbOrientation->setCurrentIndex(1);
  form->addRow(QStringLiteral("Paper Orientation"), cmbOrientation);
  column->addLayout(form);

  rgLayout = new QGroupBox(QStringLiteral("Report layout"), ClientArea());
  rgLayout->setObjectName(QStringLiteral("rgLayout"));
  rgLayoutButtons = new QButtonGroup(rgLayout);
  auto* items = new QVBoxLayout(rgLayout);
  const QStringList captions{QStringLiteral("Table"), QStringLiteral("Card"), QStringLiteral("Cross table")};
  for (int i = 0; i < captions.size(); ++i) {
    auto* item = new QRadioButton(captions[i], rgLayout);
    // The button ids follow the order of the captions and must equal the TLayout values, because
    // Layout() casts the checked id and SetLayout() looks a button up by it.
    rgLayoutButtons->addButton(item, i);
    items->addWidget(item);
  }
  column->addWidget(rgLayout);

  auto* options = new QGroupBox(QStringLiteral("Options"), ClientArea());
  auto* optionsForm = new QFormLayout(options);
  edHeaderLines = new QSpinBox(options);
  edHeaderLines->setObjectName(QStringLiteral("edHeaderLines"));
  edHeaderLines->setRange(1, 10);
  optionsForm->addRow(QStringLiteral("Number of Lines in Column Header"), edHeaderLines);
  cbCreateSummaries = new QCheckBox(QStringLiteral("Footer with Totals"), options);
  cbCreateSummaries->setObjectName(QStringLiteral("cbCreateSummaries"));
  optionsForm->addRow(cbCreateSummaries);
  column->addWidget(options);
  column->addStretch(1);

  SetLayout(rlTable);
  // The renderer calls this for the text of a value, so it has to be set before a report is
  // prepared.
  frxReport.formatValue = ReportValueText;
  FormCreate();
}

TdlgGridReport::~TdlgGridReport() = default;

// checkedId() is -1 when no button is checked; the lower bound of 0 turns that into rlTable.
TdlgGridReport::TLayout TdlgGridReport::Layout() const {
  return static_cast<TLayout>(std::max(0, rgLayoutButtons->checkedId()));
}

void TdlgGridReport::SetLayout(TLayout layout) { rgLayoutButtons->button(layout)->setChecked(true); }

QPageLayout::Orientation TdlgGridReport::Orientation() const {
  return cmbOrientation->currentIndex() == 0 ? QPageLayout::Portrait : QPageLayout::Landscape;
}

void TdlgGridReport::FormShow() {
  TdlgAnyModal::FormShow();
  // With the proposed title focused and selected, typing replaces it at once.
  edReportTitle->setFocus();
  edReportTitle->selectAll();
}

void TdlgGridReport::Execute(dataaccess::DataSet& query, int headerLines, const QString& title) {
  edReportTitle->setText(title);
  // The spin box clamps to its range of 1 to 10, so a caller's 0 becomes 1 and a 15 becomes 10.
  edHeaderLines->setValue(headerLines);
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) platform::Abort();
  // Declared outside the block because the pages must outlive the binding to the query and the
  // hourglass, both of which end before the preview opens.
  std::vector<components::TPreparedPage> pages;
  {
    const framework::THourglass hourglass;
    struct TUnbind {  // the kept report must not reach the query after this, also on failure
      components::TReport& report;
      ~TUnbind() { report.data = {}; }
    } unbind{frxReport};
    BuildReport(query);
    // Has to happen inside the block: it reads the rows through `frxReport.data`, which `unbind`
    // empties at the closing brace.
    pages = components::PrepareReport(frxReport);
  }
  components::TReportPreview preview(std::move(pages), edReportTitle->text(), framework::TfrmAnyMain::Instance());
  preview.resize(1000, 760);
  platform::ModalSeam::Exec(preview);
}

// Clears the former report first, since the dialog and its model are reused between calls. The
// field pointers are borrowed from `query` and serve only during this call; hidden fields get no
// place in any layout. The row data stays bound afterwards, and it is Execute that releases it.
void TdlgGridReport::BuildReport(dataaccess::DataSet& query) {
  const framework::TExchangeTable table = framework::TableOfDataSet(query);
  frxReport.Clear();
  frxReport.data = {};
  for (const framework::TExchangeColumn& column : table.columns) frxReport.data.fieldNames << column.name;
  frxReport.data.rowCount = table.rowCount;
  frxReport.data.value = table.value;
  QList<const dataaccess::Field*> fields;
  for (int i = 0; i < query.fieldCount(); ++i)
    if (query.field(i).visible) fields << &query.field(i);
  switch (Layout()) {
    case rlTable: BuildTableReport(fields); break;
    case rlCard: BuildCardReport(fields); break;
    case rlCrossTable: BuildCrossTableReport(fields); break;
  }
}

// A page of the dialog's orientation with margins of 10 mm, one of them 20 mm (the top one when
// `widenTop`, else the left one); `titled` adds the report-title band.
TReportPage& TdlgGridReport::AddReportPage(bool titled, bool widenTop) {
  TReportPage& page = frxReport.AddPage();
  page.orientation = Orientation();
  page.marginsMm = QMarginsF(widenTop ? 10 : 20, widenTop ? 20 : 10, 10, 10);
  if (titled) {
    TReportBand& band = page.AddBand(TReportBandKind::ReportTitle, QStringLiteral("ReportTitle1"), 0, 50);
    band.stretch = true;  // a title taller than its object shows whole
    // Uses the page's width and margins, so orientation and margins are assigned before this
    // point.
    const double width = page.WidthPx() - page.MarginsPx().left() - page.MarginsPx().right();
    TReportText title = Text(QStringLiteral("Title"), QRectF(0, 10, width, 30), edReportTitle->text());
    title.font.setPointSize(20);
    title.font.setBold(true);
    title.hAlign = Qt::AlignHCenter;
    band.texts.push_back(std::move(title));
  }
  return page;
}

// Places the fields from left to right, each with a caption in the header band, a cell in the data
// band and, if asked for, a total in the footer band. When a column no longer fits, a new page
// with its own three bands takes the rest. Without fields the report keeps one page with a title
// and empty bands.
void TdlgGridReport::BuildTableReport(const QList<const dataaccess::Field*>& fields) {
  const bool landscape = Orientation() == QPageLayout::Landscape;
  // Each header line adds 17 to the height. Two lines give 34, which puts the data band at 134 and
  // the footer at 174 in addBands.
  const int headerHeight = 17 * edHeaderLines->value();
  TReportPage* page = nullptr;
  size_t header = 0, master = 0, footer = 0;  // band positions on the current page
  double left = 0;
  const auto addBands = [&](double headerTop) {
    // The page count makes band names unique, as in MasterData1 and MasterData2; the totals need
    // this because their expression names the data band to sum over.
    const int number = int(frxReport.pages.size());
    page->AddBand(TReportBandKind::Header, QStringLiteral("Header%1").arg(number), headerTop, headerHeight);
    TReportBand& data =
        page->AddBand(TReportBandKind::MasterData, QStringLiteral("MasterData%1").arg(number), headerHeight + 100, 20);
    data.dataBound = true;
    data.stretch = true;
    page->AddBand(TReportBandKind::Footer, QStringLiteral("Footer%1").arg(number), headerHeight + 140, 20);
    // Counts back from the end, so the three bands must be added in the order header, data,
    // footer. On the titled first page there are four bands, giving 3, 2 and 1; on a later page
    // the positions are 2, 1 and 0.
    footer = page->bands.size() - 1;
    master = footer - 1;
    header = footer - 2;
  };
  page = &AddReportPage(true, landscape);
  addBands(30);
  for (const dataaccess::Field* field : fields) {
    const QMarginsF margins = page->MarginsPx();
    const double sides = margins.left() + margins.right();
    // Seven units for each character of display width, at least 25 and otherwise no wider than the
    // printable area: 10 characters give 70, while 2 give 14 and so 25.
    double width = std::max(25.0, std::min(7.0 * field->displayWidth, page->WidthPx() - sides));
    // The test on `left` keeps a page's first column where it is, so no page is left without
    // columns. On a page 1000 wide with margins of 100 together, a column of 70 at 850 would need
    // 1020 and moves on.
    if (left > 0 && page->WidthPx() < left + width + sides) {
      // The columns go on on a page of their own, beside the first.
      page = &frxReport.AddPage();
      page->orientation = Orientation();
      page->marginsMm = QMarginsF(landscape ? 20 : 50, landscape ? 50 : 20, 20, 20);
      addBands(80);
      left = 0;
      // Computed again because the new page has other margins, and so another upper limit.
      width = std::max(25.0, std::min(7.0 * field->displayWidth,
                                      page->WidthPx() - page->MarginsPx().left() - page->MarginsPx().right()));
    }
    TReportText caption = Text(QStringLiteral("Header_%1").arg(field->fieldName()),
                               QRectF(left, 0, width, headerHeight), LabelOf(*field));
    caption.font.setBold(true);
    caption.color = Qt::white;
    caption.fill = QColor(0x00, 0x00, 0x80);
    caption.frame = true;
    page->bands[header].texts.push_back(std::move(caption));

    TReportText cell = Text(QStringLiteral("Data_%1").arg(field->fieldName()), QRectF(left, 0, width, 20),
                            frxReport.FieldExpression(field->fieldName()));
    cell.dataField = field->fieldName();
    cell.frame = true;
    cell.stretchToMaxHeight = true;
    cell.hAlign = HorizontalAlignment(*field);
    cell.format = FormatOfField(*field);
    // Copied, not moved, because the total below still reads the cell's alignment.
    page->bands[master].texts.push_back(cell);

    if (cbCreateSummaries->isChecked() && HasTotals(*field)) {
      // For a field AMOUNT on the second page, with "Data" as the user name, this gives
      // [SUM(<Data."AMOUNT">,MasterData2)]. The three values go into one arg() call, so a "%"
      // sequence inside a field name is not replaced again.
      TReportText total = Text(QStringLiteral("Total_%1").arg(field->fieldName()), QRectF(left, 0, width, 20),
                               QStringLiteral("[SUM(<%1.\"%2\">,%3)]")
                                   .arg(frxReport.data.userName, field->fieldName(), page->bands[master].name));
      total.font.setBold(true);
      total.hAlign = cell.hAlign;
      total.format = FormatOfField(*field);
      total.frame = true;
      page->bands[footer].texts.push_back(std::move(total));
    }
    left += width;
  }
}

// Prints each record as a chain of bands, one below the other: the data band names the first
// child, each child names the next, and a separator closes the card. Three fields give
// MasterData1, Child1, Child2, Child3 and Child4, the last being the separator.
void TdlgGridReport::BuildCardReport(const QList<const dataaccess::Field*>& fields) {
  const QPrinter printer;
  TReportPage& page = AddReportPage(true, printer.pageLayout().orientation() == QPageLayout::Landscape);
  page.AddBand(TReportBandKind::Header, QStringLiteral("Header1"), 50, 20);
  TReportBand& master = page.AddBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"), 70, 20);
  master.dataBound = true;
  master.stretch = true;
  master.printIfDetailEmpty = true;
  const double paperWidth = page.WidthPx();
  QString previous = master.name;
  double top = 110;
  double lastTop = top;
  for (int i = 0; i < fields.size(); ++i) {
    const dataaccess::Field& field = *fields[i];
    const QString name = QStringLiteral("Child%1").arg(i + 1);
    // Links the chain by name before the new band exists. The earlier band is looked up again each
    // time, so no reference has to survive an AddBand call.
    page.Band(previous)->child = name;
    TReportBand& band = page.AddBand(TReportBandKind::Child, name, top, 20);
    band.stretch = true;
    TReportText label = Text(QStringLiteral("Label_%1").arg(field.fieldName()), QRectF(0, 0, 200, 20), LabelOf(field));
    label.stretchToMaxHeight = true;
    band.texts.push_back(std::move(label));
    // Starts where the 200 wide label ends and stops at `paperWidth - 120`, the same right edge as
    // the line drawn above the field.
    TReportText value = Text(QStringLiteral("Value_%1").arg(field.fieldName()), QRectF(200, 0, paperWidth - 320, 20),
                             frxReport.FieldExpression(field.fieldName()));
    value.dataField = field.fieldName();
    value.stretchToMaxHeight = true;
    // A date field without its own format is shown down to the minute here, whereas the table
    // layout passes no default.
    value.format = FormatOfField(field, QStringLiteral("dd.mm.yyyy hh:nn"));
    band.texts.push_back(std::move(value));
    const bool firstField = field.index() == 0;
    band.lines.push_back(
        {QPointF(0, 1.5), paperWidth - 120, QColor(Qt::lightGray), firstField ? Qt::SolidLine : Qt::DotLine});
    previous = name;
    // Remembers the top of the last field's band for the footer. With three fields the tops are
    // 110, 130 and 150, so the separator lies at 170 and, being 40 high, ends at 210, which is
    // `lastTop + 60`.
    lastTop = top;
    top += 20;
  }
  const QString separatorName = QStringLiteral("Child%1").arg(fields.size() + 1);
  page.Band(previous)->child = separatorName;
  TReportBand& separator = page.AddBand(TReportBandKind::Child, separatorName, top, 40);
  separator.lines.push_back({QPointF(0, 20), paperWidth - 120, QColor(Qt::lightGray), Qt::SolidLine});

  // In this layout the totals check box adds a page footer with page numbers; no sums are built.
  if (cbCreateSummaries->isChecked()) {
    TReportBand& footer = page.AddBand(TReportBandKind::PageFooter, QStringLiteral("PageFooter1"), lastTop + 60, 20);
    footer.stretch = true;
    TReportText pages = Text(QStringLiteral("PageNumbers"), QRectF(0, 0, paperWidth - 190, 20),
                             QStringLiteral("Page [<Page#>] of [TotalPages#]"));
    pages.hAlign = Qt::AlignRight;
    footer.texts.push_back(std::move(pages));
  }
}

void TdlgGridReport::BuildCrossTableReport(const QList<const dataaccess::Field*>& fields) {
  // Counts visible fields only, so hiding a column can bring a result set below the limit. Fields
  // after the third are ignored.
  if (fields.size() < 3)
    throw platform::EErrorMessage(QStringLiteral(
        "A cross table needs at least three columns: the first gives its columns, the second its rows and the third its cells."));
  TReportPage& page = AddReportPage(true, Orientation() == QPageLayout::Landscape);
  components::TReportCross cross;
  cross.name = QStringLiteral("Cross1");
  cross.bounds = QRectF(30, 150, 300, 100);
  cross.columnField = fields[0]->fieldName();
  cross.rowField = fields[1]->fieldName();
  cross.cellField = fields[2]->fieldName();
  page.crosses.push_back(std::move(cross));
}

// The main window, as parent, may destroy the dialog; the QPointer then turns null and the next
// call makes a new one. Between calls the same dialog keeps its orientation, layout and totals
// choice, as Execute sets only the title and the header lines.
TdlgGridReport& EnsureGridReportDialog() {
  static QPointer<TdlgGridReport> dialog;
  if (!dialog) dialog = new TdlgGridReport(framework::TfrmAnyMain::Instance());
  return *dialog;
}

}  // namespace editor
