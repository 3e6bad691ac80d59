// Printing a grid or tree list through the main window's component printer.
#include "framework/grid/ComponentPrinter.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/DialogScript.h"

#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>

using namespace framework;
using testsupport::DialogScript;

namespace {

// Row r holds 7000 + r, "NAME" and r, and 100 * r, so row 3 reads 7003, NAME3, 300. The model owns
// its items, the caller owns the model, and a view merely points to it, so the model must outlive
// the printing.
std::unique_ptr<QStandardItemModel> GridModel(int rows) {
  auto model = std::make_unique<QStandardItemModel>(rows, 3);
  model->setHorizontalHeaderLabels({"EMPNO", "ENAME", "SAL"});
  for (int r = 0; r < rows; ++r) {
    model->setItem(r, 0, new QStandardItem(QString::number(7000 + r)));
    model->setItem(r, 1, new QStandardItem(QStringLiteral("NAME%1").arg(r)));
    model->setItem(r, 2, new QStandardItem(QString::number(100 * r)));
  }
  return model;
}

// Renders the preview the dialog would show and returns its page count.
int PreviewPages(QDialog& dialog) {
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  // No page check can pass with -1, so a dialog without a preview widget shows up as a failed
  // expectation.
  if (!preview) return -1;
  // Lays the pages out now; the count read next would otherwise not reflect the report.
  preview->updatePreview();
  return preview->pageCount();
}

}  // namespace

TEST_F(AnyMainTest, GridPreviewIsAnsweredThroughTheSeamAndUnbindsTheLink) {
  auto model = GridModel(5);
  QTableView grid;
  grid.setModel(model.get());
  // A reference to the form's own link, so the lambda sees it as it is during the preview and the
  // last check sees it afterwards.
  TReportLink& link = form->dxComponentPrinter.dxComponentPrinterLinkGrid;

  DialogScript script;
  script.Expect(QStringLiteral("Print Preview"), [&](QDialog& dialog) {
    EXPECT_NE(qobject_cast<QPrintPreviewDialog*>(&dialog), nullptr);
    // The grid is bound to the link while the preview is open and released when PrintGrid returns,
    // so the link keeps no pointer to a view that may be destroyed.
    EXPECT_EQ(link.Component(), &grid);
    EXPECT_EQ(link.ReportTitle, QStringLiteral("Employees"));
    EXPECT_EQ(PreviewPages(dialog), 1);
    auto* printer = qobject_cast<QPrintPreviewDialog*>(&dialog)->printer();
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    return int(QDialog::Accepted);
  });
  form->PrintGrid(&grid, QStringLiteral("Employees"));
  EXPECT_EQ(link.Component(), nullptr);
}

TEST_F(AnyMainTest, LongGridTakesSeveralPagesAndHiddenColumnsAreLeftOut) {
  auto model = GridModel(400);
  QTableView grid;
  grid.setModel(model.get());
  // Column 1 is ENAME, which must be missing from the captions as well as from the rows.
  grid.setColumnHidden(1, true);
  TReportLink& link = form->dxComponentPrinter.dxComponentPrinterLinkGrid;

  DialogScript script;
  script.Expect(QStringLiteral("Print Preview"), [&](QDialog& dialog) {
    EXPECT_EQ(link.Captions(), (QStringList{"EMPNO", "SAL"}));
    EXPECT_EQ(link.Rows().size(), 400);
    EXPECT_EQ(link.Rows().at(3), (QStringList{"7003", "300"}));
    // The exact count depends on fonts and page metrics, so only a lower limit is checked.
    EXPECT_GT(PreviewPages(dialog), 5);
    // Closing the preview without accepting it is no error: PrintGrid returns normally.
    return int(QDialog::Rejected);
  });
  form->PrintGrid(&grid, QStringLiteral("All employees"));
}

TEST_F(AnyMainTest, LinkIsUnboundWhenThePreviewFails) {
  auto model = GridModel(2);
  QTreeView tree;
  tree.setModel(model.get());
  DialogScript script;
  // The exception is thrown from inside the dialog call, in the place where a printer failure
  // would surface. It must reach the caller, and the link must still be unbound on the way out.
  script.Expect(QStringLiteral("Print Preview"),
                [](QDialog&) -> int { throw EErrorMessage(QStringLiteral("No printer")); });
  EXPECT_THROW(form->PrintDBTreeList(&tree, QStringLiteral("Tree")), EErrorMessage);
  EXPECT_EQ(form->dxComponentPrinter.dxComponentPrinterLinkDBTreeList.Component(), nullptr);
}

TEST(ReportLinkTest, TreeListRowsAreIndentedByDepth) {
  QStandardItemModel model;
  model.setHorizontalHeaderLabels({"Object"});
  auto* schema = new QStandardItem(QStringLiteral("SCOTT"));
  auto* table = new QStandardItem(QStringLiteral("EMP"));
  // Builds the chain SCOTT, EMP, EMPNO. Each appendRow hands the item to its parent, and the last
  // one hands the whole branch to the model.
  table->appendRow(new QStandardItem(QStringLiteral("EMPNO")));
  schema->appendRow(table);
  model.appendRow(schema);
  QTreeView tree;
  tree.setModel(&model);
  TReportLink link(QStringLiteral("link"), TReportLink::TKind::TreeList);
  link.SetComponent(&tree);
  // Each level adds four blanks, so EMPNO at depth two gets eight. The tree was never expanded, so
  // collapsed branches are listed too.
  EXPECT_EQ(link.Rows(), (QList<QStringList>{{"SCOTT"}, {"    EMP"}, {"        EMPNO"}}));
}

TEST(ComponentPrinterTest, PaperFollowsTheLocaleSetting) {
  struct Size {
    // Width and height are in millimetres: 210 by 297 is A4 and gives 9. A size without a match,
    // such as 250 by 353 or 0 by 0, gives 0.
    int width, height, setting;
  } const sizes[] = {{216, 279, 1}, {216, 356, 5}, {297, 420, 8}, {210, 297, 9}, {250, 353, 0}, {0, 0, 0}};
  for (const Size& s : sizes) EXPECT_EQ(PaperSettingOfSize(s.width, s.height), s.setting) << s.width;

  struct Case {
    int setting;
    // Setting 3 has no paper of its own here and ends up as Letter, the same as 1.
    QPageSize::PageSizeId paper;
  } const cases[] = {
      {9, QPageSize::A4}, {5, QPageSize::Legal}, {8, QPageSize::A3}, {1, QPageSize::Letter}, {3, QPageSize::Letter}};
  for (const Case& c : cases) {
    TComponentPrinter printer;
    printer.ApplyPaperSetting(c.setting);
    EXPECT_EQ(printer.dxComponentPrinterLinkGrid.PageLayout.pageSize().id(), c.paper) << c.setting;
    EXPECT_EQ(printer.dxComponentPrinterLinkDBTreeList.PageLayout.pageSize().id(), c.paper) << c.setting;
    // ApplyPaperSetting leaves this link alone: it stays Letter even when the other two change to
    // A4.
    EXPECT_EQ(printer.dxComponentPrinterLinkTreeList.PageLayout.pageSize().id(), QPageSize::Letter);
  }
  // Binding a reference to a member of a temporary keeps the whole printer alive to the end of the
  // test.
  const TReportLink& grid = TComponentPrinter().dxComponentPrinterLinkGrid;
  EXPECT_EQ(grid.PageLayout.orientation(), QPageLayout::Landscape);
  // 12.7 mm is half an inch.
  EXPECT_DOUBLE_EQ(grid.PageLayout.margins(QPageLayout::Millimeter).left(), 12.7);
  EXPECT_EQ(grid.TitleFont.family(), QStringLiteral("Times New Roman"));
  EXPECT_TRUE(grid.TitleFont.bold());
}
