// The grid utilities: ORDER BY lists from the grid's sort, record-view editor widths and layout,
// caption word widths, header dressing by colour scheme, view modes from the settings, and the
// themed scroll box's extent.
#include "components/ColumnStrip.h"
#include "components/DataGrid.h"
#include "dataaccess/DataSetModel.h"
#include "dataaccess/DataSource.h"
#include "dataaccess/VirtualTable.h"
#include "framework/grid/DBEditors.h"
#include "framework/main/GridUtils.h"
#include "framework/core/RegUtils.h"
#include "framework/grid/ScrollBox.h"
#include "platform/Exceptions.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <gtest/gtest.h>

namespace {

using dataaccess::FieldKind;

// Returns the message of a platform exception, or an empty string when the action completes. Other
// exception types pass through and fail the test.
QString ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::Exception& e) {
    return e.message();
  }
  return {};
}

// Gives each test a closed table with seven fields and an unsorted grid. The order of the
// definitions matters, because the sort tests address fields by position and the record view test
// expects captions and editors in the same order.
class GridUtilsTable : public ::testing::Test {
protected:
  void SetUp() override {
    table.addFieldDef(QStringLiteral("ID"), FieldKind::Integer);
    table.addFieldDef(QStringLiteral("NAME"), FieldKind::String, 100);
    table.addFieldDef(QStringLiteral("SALARY"), FieldKind::Float);
    table.addFieldDef(QStringLiteral("PHOTO"), FieldKind::Blob);
    table.addFieldDef(QStringLiteral("CODE"), FieldKind::VarBytes, 8);
    table.addFieldDef(QStringLiteral("FLAG"), FieldKind::String, 1);
    table.addFieldDef(QStringLiteral("CITY"), FieldKind::String, 20);
  }
  dataaccess::VirtualTable table;
  components::TDataGrid grid;
};

TEST_F(GridUtilsTable, OrderByListsFieldNumbersInSortOrderAndRefusesLargeValues) {
  QString clause = QStringLiteral("untouched");
  // With the table closed and no sort set, the call reports false and must leave the caller's text
  // alone.
  EXPECT_FALSE(framework::GetOrderByClause(&grid, table, clause));
  EXPECT_EQ(clause, QStringLiteral("untouched"));
  table.open();
  // Sort columns count from 0 while ORDER BY positions count from 1: column 2 becomes 3 and column
  // 0 becomes 1. Only descending order gets a suffix.
  grid.SetSortColumns({{2, Qt::AscendingOrder}, {0, Qt::DescendingOrder}});
  EXPECT_TRUE(framework::GetOrderByClause(&grid, table, clause));
  EXPECT_EQ(clause, QStringLiteral("3, 1 DESC"));
  // Column 3 is PHOTO, the blob field; column 4 below is CODE, the varbytes field.
  grid.SetSortColumns({{3, Qt::AscendingOrder}});
  EXPECT_EQ(ErrorOf([&] { framework::GetOrderByClause(&grid, table, clause); }),
            QStringLiteral("Cannot order by blob field except in memory mode"));
  grid.SetSortColumns({{4, Qt::AscendingOrder}});
  EXPECT_EQ(ErrorOf([&] { framework::GetOrderByClause(&grid, table, clause); }),
            QStringLiteral("Cannot order by varbytes field except in memory mode"));
  // Both refusals threw without touching the clause, so it still holds the last good result.
  EXPECT_EQ(clause, QStringLiteral("3, 1 DESC"));
}

TEST(GridUtilsTest, RecordEditorWidthsFollowTheFieldSize) {
  // The pairs are field size and expected pixels. Width does not grow evenly with size: 15 and 20
  // share 120, 2000 gives 700, and size 0 gives 0.
  const std::pair<int, int> textCases[] = {{100, 400}, {1, 25}, {20, 120}, {10, 88}, {15, 120}, {2000, 700}, {0, 0}};
  for (const auto& [size, width] : textCases) EXPECT_EQ(framework::RecordEditorWidth(size, true), width) << size;
  // The second argument matters: size 1 gives 46 here but 25 in the table above.
  EXPECT_EQ(framework::RecordEditorWidth(1, false), 46);
}

TEST(GridUtilsTest, CaptionWordWidthMeasuresTheWidestWord) {
  // The expected width is measured with the same metrics that are passed in, so the test holds
  // whatever font the machine substitutes.
  const QFontMetrics metrics(QFont(QStringLiteral("DejaVu Sans"), 9));
  const int customer = metrics.horizontalAdvance(QStringLiteral("CUSTOMER"));
  // The underscore separates words, so CUSTOMER is measured without _ID. Five pixels are added and
  // the third argument is the lower limit.
  EXPECT_EQ(framework::GetCaptionWordWidth(metrics, QStringLiteral("CUSTOMER_ID"), 30), std::max(customer + 5, 30));
  EXPECT_EQ(framework::GetCaptionWordWidth(metrics, QStringLiteral("A_B"), 30), 30);
  EXPECT_EQ(framework::GetCaptionWordWidth(metrics, QStringLiteral("X"), 500), 500);
}

TEST_F(GridUtilsTable, RecordViewHasOneBoundEditorPerFieldLaidOutInRows) {
  table.open();
  // A posted row is needed first, so that the editors have a current record to show when they are
  // created.
  table.append();
  table.fieldByName(QStringLiteral("ID")).setValue(7);
  table.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("King"));
  table.post();
  dataaccess::DataSource source(&table);
  framework::TScrollBox box;
  box.resize(800, 200);
  QList<QLabel*> labels;
  QList<framework::TDBEditor*> editors;
  framework::CreateRecordViewEditors(source, &grid, &box, {}, {}, labels, editors);
  ASSERT_EQ(editors.size(), 7);
  QStringList captions;
  for (const QLabel* label : labels) captions << label->text();
  EXPECT_EQ(captions, QStringList({"ID", "NAME", "SALARY", "PHOTO", "CODE", "FLAG", "CITY"}));
  EXPECT_EQ(editors[0]->Text(), QStringLiteral("7"));
  EXPECT_EQ(editors[1]->Text(), QStringLiteral("King"));
  EXPECT_EQ(editors[5]->width(), 25);   // VARCHAR2(1)
  EXPECT_EQ(editors[6]->width(), 120);  // VARCHAR2(20)
  framework::ArrangeRecordViewEditors(&box, editors, labels);
  // The first label fixes the offsets: its editor lies one pixel to the left and 12 below.
  EXPECT_EQ(labels[0]->pos(), QPoint(16, 13));
  EXPECT_EQ(editors[0]->pos(), QPoint(15, 25));
  for (int i = 1; i < labels.size(); ++i) {
    const bool sameRow = labels[i]->y() == labels[i - 1]->y();
    if (sameRow) {
      // Within a row, every editor after the first starts at a multiple of 150, with its label one
      // pixel further right. Only the first editor of a row starts at 15.
      EXPECT_EQ((labels[i]->x() - 1) % 150, 0) << i;
      // An editor that shares a row must end before 752 in this box of width 800; otherwise it
      // belongs on the next row.
      EXPECT_LT(labels[i]->x() - 1 + editors[i]->width(), 752) << i;
    } else {
      EXPECT_EQ(labels[i]->x(), 16) << i;
      // A new row's label lies 28 below the top of the previous editor. After a first row with its
      // label at 13 and editor at 25, the next label is at 53 and its editor at 65.
      EXPECT_EQ(labels[i]->y(), editors[i - 1]->y() + 28) << i;
    }
    EXPECT_EQ(editors[i]->pos(), labels[i]->pos() + QPoint(-1, 12)) << i;
  }
  // A new current row shows in the editors.
  table.append();
  // The value is not posted yet, so the editors must follow the edit buffer and not just stored
  // rows.
  table.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Kochhar"));
  EXPECT_EQ(editors[1]->Text(), QStringLiteral("Kochhar"));
  table.cancel();
  // The editors go while the box, the data source and the table are all still alive.
  qDeleteAll(editors);
}

TEST(GridUtilsTest, HeadersTakeTheSchemesColours) {
  QStandardItemModel model(1, 2);
  model.setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
  QHeaderView header(Qt::Horizontal);
  header.setModel(&model);
  framework::SetupHeader(&header, 3);
  EXPECT_EQ(header.height(), 27);
  EXPECT_TRUE(header.font().bold());
  EXPECT_EQ(header.font().family(), QStringLiteral("Arial"));
  EXPECT_EQ(header.font().pointSize(), 10);
  EXPECT_EQ(header.palette().color(QPalette::Button), QColor(0xEE, 0x66, 0x66));
  EXPECT_EQ(header.palette().color(QPalette::ButtonText), QColor(Qt::white));
  QStandardItemModel empty(1, 1);
  empty.setHorizontalHeaderLabels({QString()});  // without it the section shows its number
  header.setModel(&empty);
  framework::SetupHeader(&header, 0);
  // A header whose only caption is empty shrinks to 9 pixels.
  EXPECT_EQ(header.height(), 9);
}

TEST(GridUtilsTest, ViewModeTakesHeaderHeightFromTheSettingsAndShowsInMemoryParts) {
  components::TDataGrid grid;
  // Both pairs fit 14 pixels per unit plus 6: 3 * 14 + 6 = 48 and 9 * 14 + 6 = 132.
  for (const auto& [setting, height] : {std::pair{3, 48}, std::pair{9, 132}}) {
    framework::WriteRegInteger(QStringLiteral("Shared"), QStringLiteral("Data Contents"),
                               QStringLiteral("Header Height"), setting);
    // The setting is written before this call because the height is taken from the settings when
    // the mode is applied.
    framework::ApplyTableViewMode(&grid, nullptr, false, true);
    EXPECT_EQ(grid.View()->horizontalHeader()->height(), height);
    EXPECT_FALSE(grid.GroupByBoxVisible());
    EXPECT_FALSE(grid.FooterVisible());
  }
  framework::ApplyTableViewMode(&grid, nullptr, true, true);
  EXPECT_TRUE(grid.GroupByBoxVisible());
  EXPECT_TRUE(grid.FooterVisible());
}

TEST(GridUtilsTest, ViewModesStartGroupingAfreshAndABandedViewKeepsItsFirstGroup) {
  QStandardItemModel model(2, 4);
  // before is the grouping set ahead of the mode change and after is what must remain. A plain
  // view drops all grouping, while a banded one keeps the first column, so {2, 0} becomes {2}.
  struct Case {
    bool banded;
    QList<int> before;
    QList<int> after;
  };
  const Case cases[] = {
      {false, {2, 0}, {}},
      {true, {2, 0}, {2}},
      {true, {}, {}},
  };
  for (const Case& c : cases) {
    // A new grid for each case keeps grouping and bands from carrying over.
    components::TDataGrid grid;
    grid.SetModel(&model);
    if (c.banded) grid.SetBands({{QStringLiteral("Key"), {1}, true}, {QStringLiteral("Rest"), {0, 2, 3}, false}});
    framework::SetupGridView(&grid);
    grid.SetGroupByBoxVisible(true);
    grid.SetGroupColumns(c.before);
    if (c.banded) framework::ApplyBandedTableViewMode(&grid, nullptr, true, true);
    else framework::ApplyTableViewMode(&grid, nullptr, true, true);
    EXPECT_EQ(grid.GroupColumns(), c.after) << c.banded;
    EXPECT_EQ(grid.BandStrip()->isHidden(), !c.banded);
    if (c.banded) {
      EXPECT_EQ(grid.BandStrip()->height(), 28);
    }
  }
}

TEST(GridUtilsTest, ScrollBoxBarsFollowTheContentAndScrollingStaysInRange) {
  framework::TScrollBox box;
  box.resize(300, 200);
  // Qt reports a child as visible only when its ancestors are shown, so the checks on the bars
  // need the box on screen.
  box.show();
  auto* far = new QLabel(QStringLiteral("far"), box.Content());
  // The label ends at 500 + 20 = 520, which sets the vertical range. Its right edge at 90 fits in
  // the width of 300, so no horizontal bar is needed.
  far->setGeometry(50, 500, 40, 20);
  box.UpdateScrollBars();
  EXPECT_EQ(box.Range(framework::TScrollBox::sbVertical), 520);
  EXPECT_TRUE(box.ScrollBar(framework::TScrollBox::sbVertical)->isVisible());
  EXPECT_FALSE(box.ScrollBar(framework::TScrollBox::sbHorizontal)->isVisible());
  box.ScrollTo(framework::TScrollBox::sbVertical, 10000);
  // The position is limited to range minus viewport height, 520 - 200 = 320, which moves the label
  // to 500 - 320 = 180.
  EXPECT_EQ(box.Position(framework::TScrollBox::sbVertical), 320);
  EXPECT_EQ(far->y(), 180);
  // The box grows: the content moves back and the bar goes.
  box.resize(300, 600);
  EXPECT_EQ(box.Position(framework::TScrollBox::sbVertical), 0);
  EXPECT_EQ(far->y(), 500);
  EXPECT_FALSE(box.ScrollBar(framework::TScrollBox::sbVertical)->isVisible());
}

}  // namespace
