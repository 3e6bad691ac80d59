// The report renderer: pagination of bands over a data set, expressions, cross tables, and the
// files its exports write.
#include "components/ReportExport.h"
#include "components/ReportRenderer.h"
#include "components/Xlsx.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>

namespace {

using namespace components;

// A data set of `rows` rows: ID (1..n), NAME ("name <id>"), AMOUNT (id * 1.5), DEPT (id % 3).
TReportDataSet Numbers(int rows) {
  TReportDataSet data;
  data.fieldNames = {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("AMOUNT"), QStringLiteral("DEPT")};
  data.rowCount = rows;
  // Rows are 0-based and IDs 1-based: row 1 gives ID 2, "name 2", 3.0 and DEPT 2. The types matter
  // as much as the values, since the tests check that an ID stays a qint64 and that a sum of
  // AMOUNT is a double.
  data.value = [](int row, int field) -> QVariant {
    switch (field) {
      case 0: return qint64(row + 1);
      case 1: return QStringLiteral("name %1").arg(row + 1);
      case 2: return (row + 1) * 1.5;
      default: return qint64((row + 1) % 3);
    }
  };
  return data;
}

// The box starts at the top of its band, and `left` counts from the page's left margin, so a cell
// at 0 is printed at MmToReportPx(10). The tests find the first column by that position.
TReportText Cell(const QString& memo, double left, double width = 100) {
  TReportText text;
  text.bounds = QRectF(left, 0, width, 20);
  text.memo = memo;
  return text;
}

// A title, a column header, one master-data row per record and a footer, on a portrait page.
TReport ListReport(int rows) {
  // Tests reach the bands by their index, so the order of the AddBand calls counts: 0 is the
  // title, 1 the header, 2 the master data and 3 the footer.
  TReport report;
  report.data = Numbers(rows);
  TReportPage& page = report.AddPage();
  page.orientation = QPageLayout::Portrait;
  page.AddBand(TReportBandKind::ReportTitle, QStringLiteral("ReportTitle1"), 0, 50)
      .texts.push_back(Cell(QStringLiteral("The title"), 0, 300));
  page.AddBand(TReportBandKind::Header, QStringLiteral("Header1"), 60, 20)
      .texts.push_back(Cell(QStringLiteral("Id"), 0));
  TReportBand& master = page.AddBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"), 100, 20);
  master.texts.push_back(Cell(report.FieldExpression(QStringLiteral("ID")), 0));
  master.texts.push_back(Cell(report.FieldExpression(QStringLiteral("NAME")), 100));
  // The second argument of SUM is the name of the band whose rows are added up, so it must match
  // the name given to the master band above. With 120 rows the footer shows 7260.
  page.AddBand(TReportBandKind::Footer, QStringLiteral("Footer1"), 140, 20)
      .texts.push_back(Cell(QStringLiteral("[SUM(<DefaultDataSet.\"ID\">,MasterData1)]"), 0));
  return report;
}

QStringList TextsOf(const TPreparedPage& page) {
  QStringList texts;
  for (const TPreparedText& text : page.texts) texts << text.text;
  return texts;
}

TEST(ReportRendererTest, RowsFlowOverPagesWithTheHeaderOnEachAndTheTitleOnlyOnTheFirst) {
  // About 1047 px of height are usable. Page 1 loses 70 px to title and header and takes 48 rows,
  // page 2 loses 20 px and takes 51, and the last 21 rows and the footer go on page 3. Another row
  // count may change the number of pages expected below.
  const int rows = 120;
  const TReport report = ListReport(rows);
  const std::vector<TPreparedPage> pages = PrepareReport(report);
  // A4 portrait, 10 mm margins: (1122.5 - 2 * 37.8) px hold the title, and 20 px per band.
  ASSERT_EQ(pages.size(), 3u);
  const double bottom = pages[0].sizePx.height() - MmToReportPx(10);
  QStringList ids;
  for (size_t p = 0; p < pages.size(); ++p) {
    const QStringList texts = TextsOf(pages[p]);
    EXPECT_EQ(texts.count(QStringLiteral("The title")), p == 0 ? 1 : 0) << p;
    EXPECT_EQ(texts.count(QStringLiteral("Id")), 1) << p;
    EXPECT_EQ(pages[p].texts.front().rect.top(), MmToReportPx(10)) << "every page starts at its top margin";
    // No text may run into the bottom margin; the 0.01 allows for rounding in the sums of band
    // heights. The texts at the left margin, apart from the two headings, are the IDs and the
    // footer's sum, which also stands at left 0.
    for (const TPreparedText& text : pages[p].texts) {
      EXPECT_LE(text.rect.bottom(), bottom + 0.01) << text.text.toStdString();
      if (text.rect.left() == MmToReportPx(10) && text.text != QLatin1String("Id") &&
          text.text != QLatin1String("The title"))
        ids << text.text;
    }
  }
  // Every row once, in order, and the footer's total after the last row.
  QStringList expected;
  for (int i = 1; i <= rows; ++i) expected << QString::number(i);
  // The sum of 1 to n is n * (n + 1) / 2, here 120 * 121 / 2 = 7260.
  expected << QString::number(rows * (rows + 1) / 2);
  EXPECT_EQ(ids, expected);
}

TEST(ReportRendererTest, ExpressionsAreFilledIn) {
  struct TCase {
    const char* memo;
    const char* text;
  };
  const TCase cases[] = {
      {"[DefaultDataSet.\"NAME\"]", "name 2"},                  // the current row (the second)
      {"<[DefaultDataSet.\"ID\"]>", "<2>"},                     // inside other text
      {"[SUM(<DefaultDataSet.\"ID\">,MasterData1)]", "6"},      // whole numbers stay whole
      {"[SUM(<DefaultDataSet.\"AMOUNT\">,MasterData1)]", "9"},  // 1.5 + 3 + 4.5
      {"Page [<Page#>] of [TotalPages#]", "Page 1 of 1"},
      {"[unknown] and [", "[unknown] and ["},  // no expression: as written
      {"[DefaultDataSet.\"A]B\"]", nullptr},   // a field the data lacks
  };
  // Each memo gets a report of its own with a single master band, so the prepared page holds just
  // one text per row and texts[1] belongs to the second row.
  for (const TCase& c : cases) {
    TReport report;
    report.data = Numbers(3);
    TReportPage& page = report.AddPage();
    page.AddBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"), 0, 20)
        .texts.push_back(Cell(QString::fromUtf8(c.memo), 0, 300));
    // A null text marks a memo that must be refused: it names a field that the data set does not
    // have. A bracketed word that is no expression, as in the case before it, is printed unchanged
    // instead.
    if (!c.text) {
      EXPECT_THROW(PrepareReport(report), platform::EErrorMessage) << c.memo;
      continue;
    }
    const std::vector<TPreparedPage> pages = PrepareReport(report);
    ASSERT_EQ(pages[0].texts.size(), 3u) << c.memo;
    // The sums are read on the second of three rows and must already cover the whole band: 1 + 2 +
    // 3 = 6, where a running total would give 3.
    EXPECT_EQ(pages[0].texts[1].text, QString::fromUtf8(c.text)) << c.memo;
  }
}

TEST(ReportRendererTest, TotalsAndFieldsKeepTheirValuesForTypedExports) {
  TReport report = ListReport(4);
  // bands[3] is the footer from ListReport. Over four rows the amounts are 1.5 + 3 + 4.5 + 6 = 15,
  // and the value must remain a double although it is a whole number.
  report.pages[0].bands[3].texts[0].memo = QStringLiteral("[SUM(<DefaultDataSet.\"AMOUNT\">,MasterData1)]");
  const std::vector<TPreparedPage> pages = PrepareReport(report);
  const TPreparedText& total = pages[0].texts.back();
  EXPECT_EQ(total.value.typeId(), QMetaType::Double);
  EXPECT_DOUBLE_EQ(total.value.toDouble(), 15.0);
  // Title and header come first in the page's texts, so index 2 is the first cell of the first
  // row.
  EXPECT_EQ(pages[0].texts[2].value.typeId(), QMetaType::LongLong) << "the first row's ID";
  EXPECT_EQ(pages[0].texts[0].value, QVariant(QStringLiteral("The title")));
}

TEST(ReportRendererTest, PageFooterNumbersEveryPage) {
  TReport report = ListReport(150);
  // The designed top of 500 does not decide where this band is printed: it must end at the bottom
  // margin of each page, as footerTop works out below.
  TReportBand& footer = report.pages[0].AddBand(TReportBandKind::PageFooter, QStringLiteral("PageFooter1"), 500, 20);
  footer.texts.push_back(Cell(QStringLiteral("Page [<Page#>] of [TotalPages#]"), 0, 200));
  const std::vector<TPreparedPage> pages = PrepareReport(report);
  ASSERT_GE(pages.size(), 3u);
  const double footerTop = pages[0].sizePx.height() - MmToReportPx(10) - 20;
  for (size_t p = 0; p < pages.size(); ++p) {
    // The number of pages is known only after all rows are laid out, so a right total on page 1
    // shows that it is filled in with the final count.
    const QString expected = QStringLiteral("Page %1 of %2").arg(p + 1).arg(pages.size());
    const auto it = std::find_if(pages[p].texts.begin(), pages[p].texts.end(),
                                 [&](const TPreparedText& t) { return t.text == expected; });
    ASSERT_NE(it, pages[p].texts.end()) << expected.toStdString();
    EXPECT_DOUBLE_EQ(it->rect.top(), footerTop);
    // The footer text found above is left out by its address; the other texts must end above the
    // footer, so the rows have to leave its 20 px free.
    for (const TPreparedText& text : pages[p].texts)
      if (&text != &*it) {
        EXPECT_LE(text.rect.bottom(), footerTop + 0.01) << "no row runs into the page footer";
      }
  }
}

TEST(ReportRendererTest, StretchingBandsGrowWithTheirLongestTextAndChildBandsFollowEachRow) {
  TReport report;
  report.data = Numbers(2);
  // Only the name in row 0 is replaced. The other values come from a fresh Numbers(2), because
  // calling report.data.value from here would make the function call itself without end.
  report.data.value = [](int row, int field) -> QVariant {
    if (field == 1 && row == 0)
      return QStringLiteral("a long text that has to wrap over several lines in its narrow cell");
    return Numbers(2).value(row, field);
  };
  TReportPage& page = report.AddPage();
  TReportBand& master = page.AddBand(TReportBandKind::MasterData, QStringLiteral("MasterData1"), 0, 20);
  master.stretch = true;
  // The child band is tied to its master by name, so this must equal the name passed to AddBand
  // for it below.
  master.child = QStringLiteral("Child1");
  TReportText id = Cell(report.FieldExpression(QStringLiteral("ID")), 0, 60);
  // The ID alone would fit in 20 px; this flag makes its box take the height that the wrapped name
  // gives the row.
  id.stretchToMaxHeight = true;
  master.texts.push_back(id);
  master.texts.push_back(Cell(report.FieldExpression(QStringLiteral("NAME")), 60, 80));
  TReportBand& child = page.AddBand(TReportBandKind::Child, QStringLiteral("Child1"), 40, 30);
  child.lines.push_back({QPointF(0, 5), 100, Qt::gray, Qt::DotLine});

  const std::vector<TPreparedPage> pages = PrepareReport(report);
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<TPreparedText>& texts = pages[0].texts;
  // Two rows of two cells make four texts: indexes 0 and 1 are the first row, 2 and 3 the second.
  // The child band adds only its line, once per row.
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_GT(texts[1].rect.height(), 40) << "the long name wraps";
  EXPECT_DOUBLE_EQ(texts[0].rect.height(), texts[1].rect.height()) << "the ID cell is as high as the row";
  ASSERT_EQ(pages[0].lines.size(), 2u);
  EXPECT_DOUBLE_EQ(pages[0].lines[0].line.y1(), texts[1].rect.bottom() + 5) << "the child band follows the grown row";
  // The line lies 5 px below the top of the 30 px child band, so y1 - 5 + 30 is the child's
  // bottom. If the first row ended at 118, the line would be at 123 and the second row would start
  // at 148.
  EXPECT_DOUBLE_EQ(texts[2].rect.top(), pages[0].lines[0].line.y1() - 5 + 30) << "the next row follows the child band";
  EXPECT_DOUBLE_EQ(texts[3].rect.height(), 20) << "a short row keeps the band's height";
}

TEST(ReportRendererTest, AWordWiderThanItsTextObjectBreaksInsideTheWord) {
  TReportText text;
  text.bounds = QRectF(0, 0, 40, 20);
  // The long name has no space to wrap at, so it can only become higher than "FI" in a 40 px box
  // by being broken between its letters.
  EXPECT_GT(ReportTextHeight(text, QStringLiteral("FI_ACCOUNTANT_CLERK")),
            ReportTextHeight(text, QStringLiteral("FI")));
  EXPECT_GT(ReportTextHeight(text, QStringLiteral("a\nb")), ReportTextHeight(text, QStringLiteral("ab")))
      << "a line break starts a new line";
}

TEST(ReportRendererTest, CrossGridOrdersValuesAndTotalsCells) {
  TReportDataSet data;
  data.fieldNames = {QStringLiteral("COL"), QStringLiteral("ROW"), QStringLiteral("CELL")};
  const QList<QList<QVariant>> rows = {
      {qint64(10), QStringLiteral("b"), qint64(1)}, {qint64(2), QStringLiteral("a"), qint64(2)},
      {qint64(10), QStringLiteral("b"), qint64(3)}, {qint64(2), QStringLiteral("b"), 0.5},
      {qint64(2), QVariant(), qint64(7)},           {qint64(10), QStringLiteral("a"), QVariant()},
  };
  data.rowCount = int(rows.size());
  // The records are captured by value, so the function does not depend on the local list staying
  // alive.
  data.value = [rows](int row, int field) { return rows[row][field]; };
  const TCrossGrid grid = BuildCrossGrid(
      data, {QStringLiteral("X"), {}, QStringLiteral("COL"), QStringLiteral("ROW"), QStringLiteral("CELL")});
  // Sorted as texts, 10 would come before 2.
  EXPECT_EQ(grid.columns, (QList<QVariant>{qint64(2), qint64(10)})) << "numbers by size, not as texts";
  ASSERT_EQ(grid.rows.size(), 3);
  EXPECT_EQ(grid.rows[0], QVariant(QStringLiteral("a")));
  EXPECT_EQ(grid.rows[1], QVariant(QStringLiteral("b")));
  EXPECT_TRUE(grid.rows[2].isNull()) << "null sorts last";
  EXPECT_EQ(grid.cells[0][0], QVariant(qint64(2)));
  // The pair (a, 10) has one record and its value is null: the cell must stay null and not become
  // 0.
  EXPECT_TRUE(grid.cells[0][1].isNull()) << "only a null value";
  EXPECT_DOUBLE_EQ(grid.cells[1][0].toDouble(), 0.5);
  // Two records share the pair (b, 10), so the cell holds 1 + 3 = 4, still as a qint64.
  EXPECT_EQ(grid.cells[1][1], QVariant(qint64(4)));
  EXPECT_EQ(grid.cells[2][0], QVariant(qint64(7)));

  TReportDataSet texts = data;
  // Column and row value are 1 in all six records, so they fall into one cell with the texts y, x,
  // y, x, y, x. Texts cannot be summed: the cell lists each different one once, in order of first
  // appearance, which gives "y, x".
  texts.value = [](int row, int field) -> QVariant {
    return field == 2 ? QVariant(row % 2 ? QStringLiteral("x") : QStringLiteral("y")) : QVariant(qint64(1));
  };
  EXPECT_EQ(
      BuildCrossGrid(texts, {{}, {}, QStringLiteral("COL"), QStringLiteral("ROW"), QStringLiteral("CELL")}).cells[0][0],
      QVariant(QStringLiteral("y, x")));
  EXPECT_THROW(BuildCrossGrid(data, {{}, {}, QStringLiteral("COL"), QStringLiteral("NONE"), QStringLiteral("CELL")}),
               platform::EErrorMessage);
}

TEST(ReportRendererTest, WideCrossTablesContinueOnFurtherPagesWithTheRowValuesRepeated) {
  TReport report;
  report.data.fieldNames = {QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("V")};
  report.data.rowCount = 60 * 40;  // 60 columns and 40 rows
  // The record number runs through the columns first: record 61 is "column 01" in row 1. The zero
  // padding makes the order of the names as texts the same as their order by number.
  report.data.value = [](int row, int field) -> QVariant {
    if (field == 0) return QStringLiteral("column %1").arg(row % 60, 2, 10, QLatin1Char('0'));
    if (field == 1) return qint64(row / 60);
    return qint64(1);
  };
  TReportPage& page = report.AddPage();
  page.crosses.push_back({QStringLiteral("Cross1"), QRectF(30, 150, 300, 100), QStringLiteral("C"), QStringLiteral("R"),
                          QStringLiteral("V")});
  const std::vector<TPreparedPage> pages = PrepareReport(report);
  ASSERT_GT(pages.size(), 2u);
  int cells = 0;
  QSet<QString> columns;
  for (const TPreparedPage& p : pages) {
    const double right = p.sizePx.width() - MmToReportPx(10);
    EXPECT_EQ(p.texts.front().text, QStringLiteral("R")) << "each page starts with the heading row";
    for (const TPreparedText& text : p.texts) {
      EXPECT_LE(text.rect.right(), right + 0.01);
      if (text.text.startsWith(QLatin1String("column"))) columns << text.text;
      // The row value 1 is printed as "1" too. It stands no further right than the table's left
      // edge at 30 px, so the strict comparison counts only the real cells.
      if (text.text == QLatin1String("1") && text.rect.left() > MmToReportPx(10) + 30) ++cells;
    }
  }
  // Column headings are printed again where the rows go on to another page, so they are gathered
  // in a set before counting.
  EXPECT_EQ(columns.size(), 60);
  EXPECT_EQ(cells, 60 * 40) << "every cell printed once";
}

// A new fixture is made for each test, so each one writes into its own temporary folder, which is
// deleted afterwards. The 120 rows fill three pages, and several tests rely on that number.
class ReportExportTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  // A file that cannot be opened reads as empty, so a missing export shows up as a failed check on
  // its content.
  static QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  std::vector<TPreparedPage> pages = PrepareReport(ListReport(120));
};

TEST_F(ReportExportTest, PdfHasOnePagePerReportPage) {
  ExportReport(TReportExportFormat::Pdf, pages, Path("r.pdf"), QStringLiteral("List"));
  const QByteArray pdf = Read(Path("r.pdf"));
  ASSERT_TRUE(pdf.startsWith("%PDF"));
  // The [^s] keeps out "/Type /Pages", the node of the page tree, which is not a page itself.
  // Latin-1 maps each byte to one character, so the binary parts of the file do no harm to the
  // search.
  const qsizetype pageObjects =
      QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")));
  EXPECT_EQ(pageObjects, qsizetype(pages.size()));
}

TEST_F(ReportExportTest, ImagesAreOnePerPageNumberedFromTheSecond) {
  const QStringList files = ExportReport(TReportExportFormat::Image, pages, Path("r.png"));
  EXPECT_EQ(files, (QStringList{Path("r.png"), Path("r-2.png"), Path("r-3.png")}));
  const QImage first(Path("r.png"));
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(first.width(), int(std::ceil(pages[0].sizePx.width() * 2))) << "twice the report's resolution";
  // Something is drawn: not every pixel is white.
  bool inked = false;
  // Looking at every third pixel in both directions is quicker and still meets the strokes of the
  // texts at this size.
  for (int y = 0; y < first.height() && !inked; y += 3)
    for (int x = 0; x < first.width() && !inked; x += 3) inked = first.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(inked);
}

TEST_F(ReportExportTest, TextPlacesEachTextAtItsColumn) {
  ExportReport(TReportExportFormat::Text, pages, Path("r.txt"));
  const QString text = QString::fromUtf8(Read(Path("r.txt")));
  // Form feeds stand between pages, so three pages have two.
  EXPECT_EQ(text.count(QLatin1Char('\f')), 2);
  const QStringList lines = text.split(QLatin1Char('\n'));
  EXPECT_TRUE(lines.contains(QStringLiteral("The title")));
  // ID at column 0, NAME 100 px (about 14 characters) further right.
  const qsizetype row = lines.indexOf(QStringLiteral("7             name 7"));
  EXPECT_GE(row, 0) << text.left(400).toStdString();
  EXPECT_TRUE(lines.contains(QStringLiteral("7260")));
}

TEST_F(ReportExportTest, HtmlEscapesTextsAndKeepsPages) {
  TReport report = ListReport(2);
  // The title is the only text with markup in it, so a raw <b> anywhere in the file could only
  // come from a missing escape.
  report.pages[0].bands[0].texts[0].memo = QStringLiteral("Q&A <b>");
  ExportReport(TReportExportFormat::Html, PrepareReport(report), Path("r.html"), QStringLiteral("Q&A"));
  const QString html = QString::fromUtf8(Read(Path("r.html")));
  EXPECT_TRUE(html.contains(QLatin1String("<title>Q&amp;A</title>")));
  EXPECT_TRUE(html.contains(QLatin1String(">Q&amp;A &lt;b&gt;</div>")));
  EXPECT_FALSE(html.contains(QLatin1String("<b>")));
  EXPECT_EQ(html.count(QLatin1String("class=\"page\"")), 1);
}

TEST_F(ReportExportTest, XlsxPutsPagesBelowEachOtherWithTypedCells) {
  ExportReport(TReportExportFormat::Xlsx, pages, Path("r.xlsx"));
  const QList<QStringList> rows = ReadXlsxFirstSheet(Path("r.xlsx"));
  // The title, then per page a header row, and the rows, and at the end the total.
  ASSERT_EQ(rows.size(), 1 + 3 + 120 + 1);
  EXPECT_EQ(rows[0], QStringList{QStringLiteral("The title")});
  EXPECT_EQ(rows[1], QStringList{QStringLiteral("Id")});
  EXPECT_EQ(rows[2], (QStringList{QStringLiteral("1"), QStringLiteral("name 1")}));
  EXPECT_EQ(rows.back(), QStringList{QStringLiteral("7260")});
  // The header band is repeated on each of the three pages, and the sheet keeps these repeats
  // among the data rows.
  EXPECT_EQ(rows.count(QStringList{QStringLiteral("Id")}), 3);
}

TEST_F(ReportExportTest, UnwritablePlacesAndEmptyReportsAreRefused) {
  // The folder "missing" is never created inside the temporary one, so each format has to report
  // that its file cannot be opened.
  const QString nowhere = Path("missing/r");
  for (TReportExportFormat format : {TReportExportFormat::Pdf, TReportExportFormat::Html, TReportExportFormat::Text,
                                     TReportExportFormat::Image, TReportExportFormat::Xlsx})
    EXPECT_THROW(ExportReport(format, pages, nowhere), platform::EErrorMessage) << int(format);
  // This path can be written to, so the refusal comes from the empty list of pages.
  EXPECT_THROW(ExportReport(TReportExportFormat::Text, {}, Path("empty.txt")), platform::EErrorMessage);
}

}  // namespace
