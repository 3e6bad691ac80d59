// The result window's grid report on the built-in server: the dialog's choices, the table, card
// and cross-table layouts built on the result set, and the preview they open.
#include "components/ReportPreview.h"
#include "dataaccess/Query.h"
#include "editor/frame/Editor.h"
#include "editor/frame/GridReport.h"
#include "editor/frame/SqlQuery.h"
#include "framework/core/RegUtils.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/DialogScript.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace {

using components::TPreparedPage;
using components::TReportBandKind;
using editor::TdlgGridReport;

// Runs the result window's report command against a small table on a real session and checks both
// the design the dialog builds and the pages the preview shows. SetUp creates five rows and opens
// the result window; Execute fills it and RunReport answers the two dialogs in turn and hands back
// the prepared pages. The tests then look up texts by name in the design or compare the printed
// texts, lines and totals. A last test, without the fixture, checks how date display masks are
// translated.
class GridReportTest : public ScrivoLocalDbTest {
protected:
  void SetUp() override {
    ScrivoLocalDbTest::SetUp();
    Run(
        QStringLiteral("CREATE TABLE rep_t (id NUMBER(6), code VARCHAR2(2), descr VARCHAR2(200), amount NUMBER(8,2), "
                       "exact NUMBER, hired DATE)"));
    // Row 3, for example, is 3, 'c1', 'row 3', 30.75, 3 and 3 March 2020. The day is written as 0
    // followed by the counter, so the counter must stay a single digit.
    for (int i = 1; i <= 5; ++i)
      Run(QStringLiteral("INSERT INTO rep_t VALUES (%1, 'c%2', 'row %1', %1 * 10.25, %1, "
                         "TO_DATE('2020-03-0%1 05:06:07', 'YYYY-MM-DD HH24:MI:SS'))")
              .arg(i)
              .arg(i % 2));
    form->OraSession.commit();
    result = editor::EnsureSqlQueryForm();
    ASSERT_NE(result, nullptr);
    // Numbers without a precision come as exact decimals (the BCD kind).
    framework::WriteRegBool(QStringLiteral("Shared"), QStringLiteral("Data Contents"),
                            QStringLiteral("LongNumbersAsString"), true);
  }

  void Run(const QString& sql) {
    dataaccess::Query query(&form->OraSession);
    query.setText(sql);
    query.execute();
  }

  void Execute(const QString& sql) {
    int position = -1;
    result->Execute(sql, position);
  }

  // Runs "Report ..." with the dialog set up by `setup` and answered OK; returns the pages the
  // preview shows.
  std::vector<TPreparedPage> RunReport(const std::function<void(TdlgGridReport&)>& setup) {
    std::vector<TPreparedPage> pages;
    // The dialogs are answered in the order they are expected here: first the report dialog, then
    // the preview. Both handlers run while the action is being triggered, so they may fill the
    // local pages by reference.
    testsupport::DialogScript script;
    script
        .Expect(QStringLiteral("Report"),
                [&](QDialog& dialog) {
                  auto& report = static_cast<TdlgGridReport&>(dialog);
                  // Read before setup runs, so this is the title the dialog proposes and not one
                  // that a test enters.
                  shownTitle = report.edReportTitle->text();
                  setup(report);
                  report.btnOk->click();
                  return int(QDialog::Accepted);
                })
        .Expect(QString(), [&](QDialog& dialog) {
          auto* preview = qobject_cast<components::TReportPreview*>(&dialog);
          // A wrong dialog is described in the failure and the pages stay empty; the handler still
          // answers, so the run can go on.
          EXPECT_NE(preview, nullptr) << testsupport::DescribeDialog(dialog).toStdString();
          if (preview) pages = preview->Pages();
          return int(QDialog::Accepted);
        });
    result->actReport->trigger();
    // A dialog that never appeared stays pending, and the collected errors printed with it tell
    // why the report stopped.
    EXPECT_EQ(script.Pending(), 0) << errors.join(QLatin1Char('\n')).toStdString();
    return pages;
  }

  // Returns the first match, or null if no band holds the name. The pointer leads into the page
  // itself, so it is valid only while that page's bands stay unchanged.
  static const components::TReportText* TextNamed(const components::TReportPage& page, const QString& name) {
    for (const components::TReportBand& band : page.bands)
      for (const components::TReportText& text : band.texts)
        if (text.name == name) return &text;
    return nullptr;
  }

  // Keeps the pages in order and the texts in their order on each page; the cross-table test
  // relies on this to compare cells by position.
  static QStringList Texts(const std::vector<TPreparedPage>& pages) {
    QStringList texts;
    for (const TPreparedPage& page : pages)
      for (const components::TPreparedText& text : page.texts) texts << text.text;
    return texts;
  }

  editor::TfrmSqlQuery* result = nullptr;
  QString shownTitle;
};

TEST_F(GridReportTest, TableReportSpreadsWideColumnsOverPagesAndTotalsOnlyWholeAndFloatColumns) {
  Execute(QStringLiteral("SELECT id, code, descr, amount, exact, hired FROM rep_t ORDER BY id"));
  result->SqlQuery.field(1).displayWidth = 2;  // the window shows at least 8; the report takes what the field says
  const std::vector<TPreparedPage> pages = RunReport([](TdlgGridReport& report) {
    report.cmbOrientation->setCurrentIndex(1);  // landscape
    report.SetLayout(TdlgGridReport::rlTable);
    report.edHeaderLines->setValue(3);
    report.cbCreateSummaries->setChecked(true);
  });
  EXPECT_EQ(shownTitle, QStringLiteral("rep_t")) << "the FROM table is the default title";
  // The design is read from the dialog after the run, which shows the layout itself, while the
  // pages returned above show the printed outcome.
  const TdlgGridReport& report = editor::EnsureGridReportDialog();
  const components::TReport& design = report.frxReport;
  // ID and CODE on the first page; DESCR (200 characters) fills a page of its own; the rest beside.
  ASSERT_EQ(design.pages.size(), 3u);
  const components::TReportPage& first = design.pages[0];
  EXPECT_EQ(first.bands[0].kind, TReportBandKind::ReportTitle);
  EXPECT_DOUBLE_EQ(first.bands[1].height, 51) << "three header lines";
  // QMarginsF takes left, top, right and bottom, so the 20 is the top margin.
  EXPECT_EQ(first.marginsMm, QMarginsF(10, 20, 10, 10)) << "landscape widens the top margin";
  ASSERT_NE(TextNamed(first, QStringLiteral("Data_CODE")), nullptr);
  EXPECT_DOUBLE_EQ(TextNamed(first, QStringLiteral("Data_CODE"))->bounds.width(), 25)
      << "two characters are raised to 25";
  const components::TReportPage& second = design.pages[1];
  EXPECT_EQ(second.marginsMm, QMarginsF(20, 50, 20, 20));
  EXPECT_NE(second.bands[0].kind, TReportBandKind::ReportTitle) << "further pages have no title";
  ASSERT_NE(TextNamed(second, QStringLiteral("Data_DESCR")), nullptr);
  // The expected width is the page less its left and right margins, the most a single column can
  // take.
  EXPECT_DOUBLE_EQ(TextNamed(second, QStringLiteral("Data_DESCR"))->bounds.width(),
                   second.WidthPx() - second.MarginsPx().left() - second.MarginsPx().right())
      << "capped by the page";
  ASSERT_NE(TextNamed(design.pages[2], QStringLiteral("Data_AMOUNT")), nullptr);

  // Totals under the whole-number and floating-point columns only.
  QStringList totals;
  // Walks the design in page and band order, so the list must also match the column order. EXACT
  // is numeric too, but it arrives as an exact decimal and gets no total.
  for (const components::TReportPage& page : design.pages)
    for (const components::TReportBand& band : page.bands)
      for (const components::TReportText& text : band.texts)
        if (text.name.startsWith(QLatin1String("Total_"))) totals << text.name;
  EXPECT_EQ(totals, (QStringList{QStringLiteral("Total_ID"), QStringLiteral("Total_AMOUNT")}));

  // Printed: a page per design page, the amounts' total as the server sums them.
  ASSERT_EQ(pages.size(), 3u);
  dataaccess::Query sum(&form->OraSession);
  sum.setText(QStringLiteral("SELECT SUM(amount) FROM rep_t"));
  sum.open();
  // The sum is 10.25 * (1 + 2 + 3 + 4 + 5) = 153.75. This value and the single amounts are exact
  // in binary, so comparing doubles with == works here.
  const double expected = sum.field(0).asFloat();
  bool found = false;
  // AMOUNT is on the third design page, hence pages[2]. The largest single amount is 51.25, so no
  // data row can be mistaken for the total.
  for (const components::TPreparedText& text : pages[2].texts)
    if (text.font.bold() && text.value.typeId() == QMetaType::Double && text.value.toDouble() == expected) found = true;
  EXPECT_TRUE(found) << Texts({pages[2]}).join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(Texts(pages).contains(QStringLiteral("row 3")));
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GridReportTest, CardReportShowsOneCardPerRowWithDatesAndPageNumbers) {
  Execute(QStringLiteral("SELECT id, hired FROM rep_t ORDER BY id"));
  const std::vector<TPreparedPage> pages = RunReport([](TdlgGridReport& report) {
    report.SetLayout(TdlgGridReport::rlCard);
    report.edReportTitle->setText(QStringLiteral("Cards"));
    report.cbCreateSummaries->setChecked(true);
  });
  const QStringList texts = Texts(pages);
  EXPECT_EQ(texts.count(QStringLiteral("ID")), 5) << "a label per card";
  // Dates in the field's display format; without one in "dd.mm.yyyy hh:nn".
  const QDateTime hired(QDate(2020, 3, 2), QTime(5, 6, 7));
  EXPECT_TRUE(texts.contains(hired.toString(result->SqlQuery.field(1).displayFormat)))
      << texts.join(QLatin1Char('|')).toStdString();
  // Cleared only after the check above has used the format. The second run changes nothing in the
  // dialog and prints row 2 without its seconds, as the fallback mask has none.
  result->SqlQuery.field(1).displayFormat.clear();
  EXPECT_TRUE(Texts(RunReport([](TdlgGridReport&) {})).contains(QStringLiteral("02.03.2020 05:06")));
  EXPECT_TRUE(texts.contains(QStringLiteral("Page 1 of %1").arg(pages.size())));
  // The first field's line is solid, the others dotted; a solid separator after each card.
  int solid = 0, dotted = 0;
  // Five cards give five solid ID lines and five solid separators, 10 in all, and five dotted
  // lines for HIRED.
  for (const TPreparedPage& page : pages)
    for (const components::TPreparedLine& line : page.lines) (line.style == Qt::DotLine ? dotted : solid)++;
  EXPECT_EQ(dotted, 5);
  EXPECT_EQ(solid, 10);
}

TEST_F(GridReportTest, CrossTableSumsTheThirdFieldByTheFirstTwo) {
  // Both CODE and ODD come from the remainder of the id by 2, so only two of the four cells
  // receive values and the other two must print empty.
  Execute(QStringLiteral("SELECT code, MOD(id, 2) odd, id FROM rep_t"));
  const std::vector<TPreparedPage> pages =
      RunReport([](TdlgGridReport& report) { report.SetLayout(TdlgGridReport::rlCrossTable); });
  ASSERT_EQ(pages.size(), 1u);
  // Columns c0 and c1; rows 0 and 1; ids 2 + 4 under (c0, 0), 1 + 3 + 5 under (c1, 1).
  const QStringList texts = Texts(pages);
  // Read it as three rows of three cells: the heading, then 0 with 6 and an empty cell, then 1
  // with an empty cell and 9. The query has no ORDER BY and the first row inserted is a c1 row, so
  // the order has to come from the report.
  const QStringList expected{QStringLiteral("ODD"), QStringLiteral("c0"),
                             QStringLiteral("c1"),  QStringLiteral("0"),
                             QStringLiteral("6"),   QString(),
                             QStringLiteral("1"),   QString(),
                             QStringLiteral("9")};
  // The page's first text is left out of the comparison.
  EXPECT_EQ(texts.mid(1), expected) << texts.join(QLatin1Char('|')).toStdString();
}

TEST_F(GridReportTest, CrossTableOfTwoColumnsAndCancelBuildNothing) {
  Execute(QStringLiteral("SELECT code, id FROM rep_t"));
  {
    testsupport::DialogScript script;
    // Only the report dialog is scripted, since two columns leave no third field to sum and no
    // preview is expected.
    script.Expect(QStringLiteral("Report"), [](QDialog& dialog) {
      auto& report = static_cast<TdlgGridReport&>(dialog);
      report.SetLayout(TdlgGridReport::rlCrossTable);
      report.btnOk->click();
      return int(QDialog::Accepted);
    });
    result->actReport->trigger();
    EXPECT_EQ(script.Pending(), 0);
  }
  // The assertion protects the access to errors[0] below.
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QLatin1String("at least three columns"))) << errors[0].toStdString();
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Report"), int(QDialog::Rejected));
    result->actReport->trigger();
    EXPECT_EQ(script.Pending(), 0);
  }
  EXPECT_EQ(errors.size(), 1) << "cancel ends silently";
}

TEST(QtDateTimeMaskTest, DisplayMasksBecomeQtMasks) {
  // In these masks nn is minutes, while mm is months unless it directly follows the hour. Qt
  // separates the two by case, so the letters cannot be mapped one by one. Quoted text moves from
  // double to single quotes.
  const std::pair<const char*, const char*> cases[] = {
      {"dd.mm.yyyy hh:nn", "dd.MM.yyyy HH:mm"},
      {"hh:mm:ss", "HH:mm:ss"},  // minutes right after the hour
      {"yyyy-mm-dd", "yyyy-MM-dd"},
      {"d/m/yy \"at\" h:nn", "d/M/yy 'at' H:mm"},
      {"mmm yyyy", "MMM yyyy"},
  };
  for (const auto& [mask, qt] : cases)
    EXPECT_EQ(editor::QtDateTimeMask(QString::fromUtf8(mask)), QString::fromUtf8(qt)) << mask;
}

}  // namespace
