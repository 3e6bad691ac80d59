// The data grid's table view: incremental search in the focused column and the banded view with
// a band frozen at the left edge.
#include "components/ColumnStrip.h"
#include "components/DataGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using components::TDataGrid;

// Last names in column 1, read-only like a result set that is not live; row 5 is NULL.
void FillNames(QStandardItemModel& model) {
  const char* names[] = {"Abel", "Ande", "Atkinson", "Austin", "Baer", "Zlotkey", "Bates"};
  model.setColumnCount(2);
  model.setRowCount(7);
  for (int row = 0; row < 7; ++row) {
    auto* id = new QStandardItem(QString::number(100 + row));
    auto* name = new QStandardItem(QString::fromLatin1(names[row]));
    id->setEditable(false);
    name->setEditable(false);
    model.setItem(row, 0, id);
    model.setItem(row, 1, name);
  }
  model.setData(model.index(5, 1), true, components::NullRole);
}

TEST(GridViewsTest, TypingFindsTheFirstRowFromTheCurrentOneThatStartsWithTheTypedText) {
  struct Case {
    int startRow;
    const char* typed;
    int expectedRow;
    const char* expectedSearch;
  };
  const Case cases[] = {
      {0, "at", 2, "at"},                        // case does not matter
      {0, "AU", 3, "AU"}, {0, "ax", 0, "a"},     // a letter that matches nothing is dropped
      {3, "a", 3, "a"},                          // the current row counts
      {4, "a", 4, ""},                           // nothing below: no search starts
      {0, "ba", 4, "ba"}, {0, "bat", 6, "bat"},  // from Baer on to Bates
      {0, "z", 0, ""},                           // the NULL cell is never found
  };
  for (const Case& c : cases) {
    QStandardItemModel model;
    FillNames(model);
    TDataGrid grid;
    grid.SetModel(&model);
    auto* view = grid.View();
    view->setCurrentIndex(model.index(c.startRow, 1));
    QTest::keyClicks(view, QString::fromLatin1(c.typed));
    EXPECT_EQ(view->currentIndex().row(), c.expectedRow) << c.typed << " from " << c.startRow;
    EXPECT_EQ(view->currentIndex().column(), 1);
    EXPECT_EQ(view->SearchText(), QString::fromLatin1(c.expectedSearch)) << c.typed << " from " << c.startRow;
  }
}

TEST(GridViewsTest, SearchGoesOnWithCtrlArrowsTakesLettersBackAndEndsOnAnyOtherMove) {
  QStandardItemModel model;
  FillNames(model);
  TDataGrid grid;
  grid.SetModel(&model);
  auto* view = grid.View();
  view->setCurrentIndex(model.index(0, 1));
  QTest::keyClick(view, Qt::Key_A);
  EXPECT_EQ(view->SearchIndex(), model.index(0, 1));
  const struct {
    Qt::Key key;
    int expectedRow;
  } steps[] = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 3}, {Qt::Key_Down, 3}, {Qt::Key_Up, 2}};
  for (const auto& step : steps) {
    QTest::keyClick(view, step.key, Qt::ControlModifier);
    EXPECT_EQ(view->currentIndex().row(), step.expectedRow);
    EXPECT_EQ(view->SearchText(), QStringLiteral("a"));
  }
  QTest::keyClicks(view, QStringLiteral("u"));  // "au" from Atkinson on: Austin
  EXPECT_EQ(view->currentIndex().row(), 3);
  QTest::keyClick(view, Qt::Key_Backspace);
  EXPECT_EQ(view->SearchText(), QStringLiteral("a"));
  EXPECT_EQ(view->currentIndex().row(), 3);
  QTest::keyClick(view, Qt::Key_Escape);
  EXPECT_TRUE(view->SearchText().isEmpty());
  EXPECT_FALSE(view->SearchIndex().isValid());
  QTest::keyClick(view, Qt::Key_B);
  ASSERT_EQ(view->currentIndex().row(), 4);
  QTest::keyClick(view, Qt::Key_Up);  // a plain move ends the search
  EXPECT_EQ(view->currentIndex().row(), 3);
  EXPECT_TRUE(view->SearchText().isEmpty());
  // Another column starts afresh: the ids do not start with "b".
  view->setCurrentIndex(model.index(0, 1));
  QTest::keyClick(view, Qt::Key_A);
  view->setCurrentIndex(model.index(0, 0));
  QTest::keyClick(view, Qt::Key_1);
  EXPECT_EQ(view->SearchText(), QStringLiteral("1"));
  EXPECT_EQ(view->currentIndex(), model.index(0, 0));
}

TEST(GridViewsTest, AnEditableCellTakesTheTypingInsteadOfSearching) {
  QStandardItemModel model;
  FillNames(model);
  model.item(0, 1)->setEditable(true);
  TDataGrid grid;
  grid.SetModel(&model);
  grid.resize(400, 300);
  grid.show();
  auto* view = grid.View();
  view->setCurrentIndex(model.index(0, 1));
  QTest::keyClicks(view, QStringLiteral("b"));
  auto* editor = view->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral("b"));
  EXPECT_TRUE(view->SearchText().isEmpty());
}

// Six columns; the key column 3 is in a band frozen at the left.
struct BandedGrid {
  QStandardItemModel model{20, 6};
  TDataGrid grid;
  BandedGrid() {
    model.setHorizontalHeaderLabels({"A", "B", "C", "KEY", "E", "F"});
    for (int row = 0; row < 20; ++row)
      for (int column = 0; column < 6; ++column)
        model.setData(model.index(row, column), QStringLiteral("r%1c%2").arg(row).arg(column));
    grid.SetModel(&model);
    grid.SetBands(
        {{QStringLiteral("Lookup Column"), {3}, true}, {QStringLiteral("Other Columns"), {0, 1, 2, 4, 5}, false}});
    for (int column = 0; column < 6; ++column) grid.View()->setColumnWidth(column, 150);
    grid.resize(500, 300);
    grid.show();
    QCoreApplication::processEvents();
  }
  QList<int> VisualOrder() const {
    QList<int> order;
    const QHeaderView* header = grid.View()->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) order << header->logicalIndex(visual);
    return order;
  }
};

TEST(GridViewsTest, AFixedBandStandsFirstAndStaysAtTheLeftWhileTheRestScroll) {
  BandedGrid banded;
  TDataGrid& grid = banded.grid;
  EXPECT_EQ(banded.VisualOrder(), QList<int>({3, 0, 1, 2, 4, 5}));
  EXPECT_EQ(grid.FixedColumnCount(), 1);
  QTableView* fixed = grid.View()->FixedView();
  ASSERT_NE(fixed, nullptr);
  ASSERT_TRUE(fixed->isVisible());
  for (int column = 0; column < 6; ++column) EXPECT_EQ(fixed->isColumnHidden(column), column != 3) << column;
  const QRect cells = grid.View()->viewport()->geometry();
  EXPECT_EQ(fixed->geometry().left(), cells.left());
  EXPECT_EQ(fixed->width(), 150);

  components::TColumnStrip* strip = grid.BandStrip();
  ASSERT_TRUE(strip->isVisible());
  const int origin = strip->mapFromGlobal(grid.View()->horizontalHeader()->mapToGlobal(QPoint(0, 0))).x();
  EXPECT_EQ(strip->ColumnAt(origin + 10), 3);
  EXPECT_EQ(strip->TextOver(3), QStringLiteral("Lookup Column"));
  EXPECT_EQ(strip->ColumnAt(origin + 160), 0);

  QScrollBar* sideways = grid.View()->horizontalScrollBar();
  sideways->setValue(sideways->maximum());
  QCoreApplication::processEvents();
  ASSERT_GT(sideways->value(), 0);
  EXPECT_EQ(fixed->geometry().left(), cells.left());
  EXPECT_EQ(strip->ColumnAt(origin + 10), 3);   // the caption stays over the frozen column
  EXPECT_NE(strip->ColumnAt(origin + 160), 0);  // the others have scrolled

  // Going to a column that has scrolled under the frozen one brings it out from under it.
  grid.View()->setCurrentIndex(banded.model.index(0, 0));
  grid.View()->scrollTo(banded.model.index(0, 0));
  EXPECT_GE(grid.View()->columnViewportPosition(0), grid.View()->FixedWidth());
  // The frozen column itself never scrolls the rest.
  const int before = sideways->value();
  grid.View()->scrollTo(banded.model.index(0, 3));
  EXPECT_EQ(sideways->value(), before);
}

TEST(GridViewsTest, TheFrozenViewFollowsRowsWidthsANewModelAndGrouping) {
  BandedGrid banded;
  TDataGrid& grid = banded.grid;
  QTableView* fixed = grid.View()->FixedView();
  ASSERT_NE(fixed, nullptr);
  grid.View()->verticalScrollBar()->setValue(5);
  EXPECT_EQ(fixed->verticalScrollBar()->value(), 5);
  EXPECT_EQ(fixed->rowAt(0), grid.View()->rowAt(0));
  grid.View()->setColumnWidth(3, 90);
  EXPECT_EQ(fixed->width(), 90);
  EXPECT_EQ(fixed->selectionModel(), grid.View()->selectionModel());
  // A right click on a frozen cell asks for the grid's menu at the same place.
  grid.View()->setContextMenuPolicy(Qt::CustomContextMenu);
  grid.View()->SyncFixedView();
  QSignalSpy menu(grid.View(), &QWidget::customContextMenuRequested);
  emit fixed->customContextMenuRequested(QPoint(7, 30));
  ASSERT_EQ(menu.size(), 1);
  EXPECT_EQ(menu.front().front().toPoint(), QPoint(7, 30));

  // A new result with the same columns: the bands' order is made again.
  banded.model.clear();
  banded.model.setColumnCount(6);
  banded.model.setRowCount(3);
  EXPECT_EQ(banded.VisualOrder(), QList<int>({3, 0, 1, 2, 4, 5}));
  EXPECT_TRUE(fixed->isVisible());

  grid.SetGroupByBoxVisible(true);
  grid.SetGroupColumns({0});
  EXPECT_EQ(grid.View()->FixedView(), nullptr);  // grouped rows span the row: nothing is frozen
  EXPECT_FALSE(fixed->isVisible());
  grid.SetGroupColumns({});
  EXPECT_NE(grid.View()->FixedView(), nullptr);

  grid.SetBands({});
  EXPECT_FALSE(grid.BandStrip()->isVisible());
  EXPECT_EQ(grid.View()->FixedView(), nullptr);
}

}  // namespace
