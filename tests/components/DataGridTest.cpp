// The data grid: multi-column sorting by header clicks with a veto, the filter box and its recent
// filters, cut cell texts, NULL cells, best fit, grouping, and the footer's and group footers'
// summaries.
#include "components/DataGrid.h"
#include "components/GridCellDelegate.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using components::TDataGrid;
using components::TGridSortColumn;

// Keeps the pairs in the order given. The list comparisons below are order-sensitive, so {{2, D},
// {0, A}} does not match the same columns the other way round.
QList<TGridSortColumn> Sort(std::initializer_list<std::pair<int, Qt::SortOrder>> columns) {
  QList<TGridSortColumn> list;
  for (const auto& [column, order] : columns) list.append({column, order});
  return list;
}

TEST(DataGridTest, HeaderClicksBuildTheSortInOrder) {
  TDataGrid grid;
  const auto A = Qt::AscendingOrder, D = Qt::DescendingOrder;
  struct Step {
    int column;
    Qt::KeyboardModifiers modifiers;
    QList<TGridSortColumn> expected;
  };
  // The steps share one grid, so each starts from the sort the step before it left. A plain click
  // replaces the whole sort, or flips the direction if that column is already the only one. Shift
  // appends a column, or flips it in place. Ctrl takes a column out and leaves the others as they
  // are.
  const Step steps[] = {
      {2, Qt::NoModifier, Sort({{2, A}})},
      {2, Qt::NoModifier, Sort({{2, D}})},
      {0, Qt::ShiftModifier, Sort({{2, D}, {0, A}})},
      {0, Qt::ShiftModifier, Sort({{2, D}, {0, D}})},
      {2, Qt::ControlModifier, Sort({{0, D}})},
      {1, Qt::NoModifier, Sort({{1, A}})},
  };
  int calls = 0;
  // A handler that returns normally accepts the change. It runs once per click, removal included,
  // hence six calls for six steps.
  grid.OnSortingChanged = [&](const QList<TGridSortColumn>&) { ++calls; };
  for (const Step& step : steps) {
    grid.HeaderClicked(step.column, step.modifiers);
    EXPECT_EQ(grid.SortColumns(), step.expected) << "after a click on column " << step.column;
  }
  EXPECT_EQ(calls, 6);
}

TEST(DataGridTest, ARefusedSortKeepsTheOldOneAndUnsortableColumnsIgnoreClicks) {
  TDataGrid grid;
  grid.HeaderClicked(1, Qt::NoModifier);
  // The handler vetoes by throwing: the exception passes through HeaderClicked to the caller, and
  // the sort stays as it was. Calling first() needs a non-empty list, which holds here because the
  // plain click proposes a single column.
  grid.OnSortingChanged = [](const QList<TGridSortColumn>& next) {
    if (next.first().column == 3) throw std::runtime_error("Cannot order by blob field except in memory mode");
  };
  EXPECT_THROW(grid.HeaderClicked(3, Qt::NoModifier), std::runtime_error);
  EXPECT_EQ(grid.SortColumns(), Sort({{1, Qt::AscendingOrder}}));
  // The handler throws only for column 3, so an unchanged sort after a click on column 4 comes
  // from the sortable flag and not from a veto.
  grid.SetColumnSortable(4, false);
  grid.HeaderClicked(4, Qt::NoModifier);
  EXPECT_EQ(grid.SortColumns(), Sort({{1, Qt::AscendingOrder}}));
}

TEST(DataGridTest, FiltersJoinTheRecentListNewestFirstAndARefusedOneIsUndone) {
  TDataGrid grid;
  QStringList seen;
  // The handler reads the filter back from the grid, so the new text must already be in place when
  // it is called. It throws before appending to the list, which is why the refused text does not
  // show up in what was seen.
  grid.OnFilterChanged = [&] {
    if (grid.FilterText() == QLatin1String("bad (")) throw std::runtime_error("does not parse");
    seen << (grid.FilterActive() ? grid.FilterText() : QStringLiteral("<off>"));
  };
  grid.ApplyFilter(QStringLiteral("SALARY > 5000"));
  grid.ApplyFilter(QStringLiteral("LAST_NAME LIKE 'K*'"));
  // Applying a known filter again moves it to the front and adds no duplicate: the recent list
  // goes from LAST_NAME, SALARY to SALARY, LAST_NAME.
  grid.ApplyFilter(QStringLiteral("SALARY > 5000"));
  EXPECT_THROW(grid.ApplyFilter(QStringLiteral("bad (")), std::runtime_error);
  EXPECT_EQ(grid.FilterText(), QStringLiteral("SALARY > 5000"));
  EXPECT_TRUE(grid.FilterActive());
  // Clearing calls the handler too, with the filter inactive, which records "<off>". The recent
  // list keeps its two entries.
  grid.ClearFilter();
  EXPECT_FALSE(grid.FilterActive());
  EXPECT_EQ(seen, QStringList({"SALARY > 5000", "LAST_NAME LIKE 'K*'", "SALARY > 5000", "<off>"}));
  EXPECT_EQ(grid.RecentFilters(), QStringList({"SALARY > 5000", "LAST_NAME LIKE 'K*'"}));
}

TEST(DataGridTest, CellsShowAtMostTheirLineCount) {
  using components::TGridCellDelegate;
  struct Case {
    QString text;
    int maxLines;
    QStringList expected;
  };
  // "\r\n", "\n" and a lone "\r" each count as one line break. When lines are cut, the last one
  // kept gets the dots: four lines at a limit of 2 give "a" and "b...". A null text still yields
  // one empty line, not an empty list.
  const Case cases[] = {
      {QStringLiteral("one"), 3, {"one"}},
      {QStringLiteral("a\r\nb\nc"), 3, {"a", "b", "c"}},
      {QStringLiteral("a\nb\nc\nd"), 2, {"a", "b..."}},
      {QStringLiteral("a\rb"), 1, {"a..."}},
      {QString(), 3, {""}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TGridCellDelegate::VisibleLines(c.text, c.maxLines), c.expected) << c.text.toStdString();
}

TEST(DataGridTest, NullCellsAreToldApartAndRowsGrowToTheirLines) {
  QStandardItemModel model(2, 1);
  model.setData(model.index(0, 0), QString());
  // The role marks the cell as NULL; its text alone could not be told from an empty string.
  model.setData(model.index(0, 0), true, components::NullRole);
  model.setData(model.index(1, 0), QStringLiteral("first\nsecond\nthird\nfourth"));
  TDataGrid grid;
  grid.SetModel(&model);
  grid.SetCellMaxLines(3);
  grid.resize(400, 300);
  grid.show();
  grid.View()->FitVisibleRows();
  const QStyleOptionViewItem option;
  // The cast is unchecked, so it relies on the grid having installed a TGridCellDelegate on its
  // view.
  auto* delegate = static_cast<components::TGridCellDelegate*>(grid.View()->itemDelegate());
  const int oneLine = delegate->sizeHint(option, model.index(0, 0)).height();
  const int threeLines = delegate->sizeHint(option, model.index(1, 0)).height();
  // The second cell has four lines but is limited to three. The loose bound avoids depending on
  // the font's exact height or on padding.
  EXPECT_GT(threeLines, 2 * oneLine);
  EXPECT_EQ(grid.View()->rowHeight(1), threeLines + (grid.View()->showGrid() ? 1 : 0));  // and the grid line
  const QFontMetrics metrics(option.font);
  // The cell's own text is empty, so this width has to come from the NULL placeholder.
  EXPECT_GE(delegate->sizeHint(option, model.index(0, 0)).width(),
            metrics.horizontalAdvance(components::TGridCellDelegate::NullText()));
}

TEST(DataGridTest, BestFitMeasuresTheFirstRowsOnlyAndKeepsToTheLimit) {
  QStandardItemModel model(3, 1);
  model.setHorizontalHeaderLabels({QStringLiteral("N")});
  model.setData(model.index(0, 0), QStringLiteral("x"));
  model.setData(model.index(1, 0), QStringLiteral("x"));
  model.setData(model.index(2, 0), QString(200, QLatin1Char('W')));
  TDataGrid grid;
  grid.SetModel(&model);
  // Only rows 0 and 1 are measured, so the 200 letters in row 2 do not widen the column until the
  // next call includes them.
  grid.BestFit(2);
  const int narrow = grid.View()->columnWidth(0);
  grid.BestFit(3);
  const int wide = grid.View()->columnWidth(0);
  EXPECT_LT(narrow, 100);
  EXPECT_GT(wide, 500);
  // The second argument caps the width: the content needs more than 500, so the column ends at
  // exactly 300.
  grid.BestFit(3, 300);
  EXPECT_EQ(grid.View()->columnWidth(0), 300);
}

TEST(DataGridTest, GroupingShowsGroupsInValueOrderWithCountsFootersAndCollapsedGroups) {
  QStandardItemModel model(5, 2);
  model.setHorizontalHeaderLabels({QStringLiteral("DEPT"), QStringLiteral("NAME")});
  const char* rows[][2] = {{"100", "King"}, {"20", "Hartstein"}, {"100", "Kochhar"}, {"", "Grant"}, {"20", "Fay"}};
  for (int row = 0; row < 5; ++row) {
    model.setData(model.index(row, 0), QString::fromLatin1(rows[row][0]));
    model.setData(model.index(row, 1), QString::fromLatin1(rows[row][1]));
  }
  // Grant's department becomes NULL rather than an empty text, which gives it the "(null)" group.
  model.setData(model.index(3, 0), true, components::NullRole);
  TDataGrid grid;
  grid.SetModel(&model);
  grid.SetGroupColumns({0});
  EXPECT_FALSE(grid.Grouped());  // only while the group-by box shows
  EXPECT_EQ(grid.View()->model(), &model);
  grid.SetGroupByBoxVisible(true);
  ASSERT_TRUE(grid.Grouped());
  // Lists what the view shows, top to bottom. Group headers and footers have no source row, so
  // SourceRow is negative and their text is taken; a data row appears as its row number in the
  // source model.
  const auto shown = [&grid] {
    QStringList lines;
    const QAbstractItemModel* view = grid.View()->model();
    for (int row = 0; row < view->rowCount(); ++row) {
      const int source = grid.SourceRow(row);
      lines << (source < 0 ? view->index(row, 0).data().toString().trimmed() : QStringLiteral("row %1").arg(source));
    }
    return lines;
  };
  // The NULL group first, then 20 before 100: numbers go by their value.
  EXPECT_EQ(shown(), QStringList({"- DEPT : (null)  (1)", "row 3", "- DEPT : 20  (2)", "row 1", "row 4",
                                  "- DEPT : 100  (2)", "row 0", "row 2"}));
  // Source row 2 (Kochhar) is the last of the eight lines, at view row 7 counting from 0.
  EXPECT_EQ(grid.ViewRow(2), 7);
  grid.SetGroupFootersVisible(true);
  EXPECT_EQ(shown().mid(0, 3), QStringList({"- DEPT : (null)  (1)", "row 3", "Count: 1"}));
  grid.SetGroupFootersVisible(false);
  // Emits the view's signal directly. The index must come from the model the view shows now; with
  // the footers off again, row 2 is the header of department 20.
  grid.View()->clicked(grid.View()->model()->index(2, 0));  // a click on a group's row collapses it
  EXPECT_EQ(shown(),
            QStringList({"- DEPT : (null)  (1)", "row 3", "+ DEPT : 20  (2)", "- DEPT : 100  (2)", "row 0", "row 2"}));
  // Source row 1 (Hartstein) lies in the collapsed group, so it has no view row.
  EXPECT_EQ(grid.ViewRow(1), -1);
  grid.SetGroupsExpanded(true);
  EXPECT_EQ(shown().size(), 8);
  // Removing the last group column ends the grouping even though the group-by box still shows, and
  // the view goes back to the source model.
  grid.RemoveGroupColumn(0);
  EXPECT_FALSE(grid.Grouped());
  EXPECT_EQ(grid.View()->model(), &model);
}

// Employees of three departments; one salary is NULL.
void FillStaff(QStandardItemModel& model) {
  const char* rows[][3] = {{"50", "Fripp", "8200"},    {"90", "King", "24000"}, {"50", "Weiss", "8000"},
                           {"90", "Kochhar", "17000"}, {"50", "Vollman", ""},   {"10", "Whalen", "4400"}};
  // The size must be set before the cells are filled, because index() gives an invalid index
  // outside the model's rows and columns.
  model.setColumnCount(3);
  model.setRowCount(6);
  model.setHorizontalHeaderLabels({QStringLiteral("DEPT"), QStringLiteral("NAME"), QStringLiteral("SALARY")});
  for (int row = 0; row < 6; ++row)
    for (int column = 0; column < 3; ++column)
      model.setData(model.index(row, column), QString::fromLatin1(rows[row][column]));
  model.setData(model.index(4, 2), true, components::NullRole);
}

TEST(DataGridTest, FooterSummariesSkipNullsAndFollowEdits) {
  using components::TSummaryKind;
  QStandardItemModel model;
  FillStaff(model);
  TDataGrid grid;
  grid.SetModel(&model);
  grid.SetFooterVisible(true);
  // At first the first column counts the records.
  EXPECT_EQ(grid.FooterSummaryText(0), QStringLiteral("Count: 6"));
  EXPECT_EQ(grid.FooterSummaryText(2), QString());
  struct Case {
    TSummaryKind kind;
    const char* expected;
  };
  // The salaries are stored as texts but compared as numbers: as texts, "17000" would be the
  // minimum. The average is 61600 / 5 = 12320, leaving the NULL out of the divisor, while Count
  // takes in all 6 records.
  const Case cases[] = {{TSummaryKind::Sum, "Sum: 61600"},
                        {TSummaryKind::Min, "Min: 4400"},
                        {TSummaryKind::Max, "Max: 24000"},
                        {TSummaryKind::Average, "Average: 12320"},
                        {TSummaryKind::Count, "Count: 6"}};
  for (const Case& c : cases) {
    // Summaries of a column add up, so None first clears the one left by the previous case.
    grid.SetColumnSummary(2, TSummaryKind::None, true);
    grid.SetColumnSummary(2, c.kind, true);
    EXPECT_EQ(grid.FooterSummaryText(2), QString::fromLatin1(c.expected));
  }
  // Several summaries under one column, one line each, in the order they were chosen.
  grid.SetColumnSummary(2, TSummaryKind::None, true);
  grid.SetColumnSummary(2, TSummaryKind::Min, true);
  grid.SetColumnSummary(2, TSummaryKind::Sum, true);
  EXPECT_EQ(grid.FooterSummaryText(2), QStringLiteral("Min: 4400\nSum: 61600"));
  // Texts are compared as texts: "Fripp" is the smallest name.
  grid.SetColumnSummary(1, TSummaryKind::Min, true);
  EXPECT_EQ(grid.FooterSummaryText(1), QStringLiteral("Min: Fripp"));
  // An edited salary is summed up again; the formatter writes the values.
  grid.SetSummaryFormatter([](int column, const QVariant& value) {
    // "%L1" formats with the default locale, so the commas expected below depend on that locale's
    // digit grouping.
    return column == 2 ? QStringLiteral("%L1").arg(value.toDouble(), 0, 'f', 2) : QString();
  });
  // Whalen's salary drops from 4400 to 4000, which is the new minimum and brings the sum to 61600
  // - 400 = 61200.
  model.setData(model.index(5, 2), QStringLiteral("4000"));
  EXPECT_EQ(grid.FooterSummaryText(2), QStringLiteral("Min: 4,000.00\nSum: 61,200.00"));
  // Passing false removes only this kind; the column's Min stays.
  grid.SetColumnSummary(2, TSummaryKind::Sum, false);
  EXPECT_EQ(grid.FooterSummaryText(2), QStringLiteral("Min: 4,000.00"));
}

TEST(DataGridTest, TheFooterMenuOffersSumAndAverageOnlyForNumbers) {
  QStandardItemModel model;
  FillStaff(model);
  TDataGrid grid;
  grid.SetModel(&model);
  // Builds a new menu on each call so that it reflects the current summaries. It has no parent, so
  // the unique_ptr owns it.
  const auto states = [&grid](int column) {
    std::unique_ptr<QMenu> menu(grid.CreateFooterMenu(column, nullptr));
    QStringList lines;
    for (QAction* action : menu->actions())
      lines << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)")) +
                   (action->isChecked() ? QStringLiteral(" *") : QString());
    return lines;
  };
  // Column 0 is ticked at Count from the start, and its department numbers, though stored as
  // texts, allow Sum and Average.
  EXPECT_EQ(states(0), QStringList({"None", "Sum", "Min", "Max", "Count *", "Average"}));
  EXPECT_EQ(states(1), QStringList({"None *", "Sum (off)", "Min", "Max", "Count", "Average (off)"}));
  std::unique_ptr<QMenu> menu(grid.CreateFooterMenu(2, nullptr));
  menu->actions().at(1)->trigger();  // Sum
  // The new summary goes to the end of the list, after the Count that column 0 has by default.
  EXPECT_EQ(grid.Summaries().last(), (components::TGridSummary{2, components::TSummaryKind::Sum}));
  menu.reset(grid.CreateFooterMenu(0, nullptr));
  menu->actions().at(0)->trigger();  // None
  // None clears the summaries of its own column only, so the Sum on column 2 survives.
  EXPECT_EQ(grid.Summaries(), QList<components::TGridSummary>({{2, components::TSummaryKind::Sum}}));
}

TEST(DataGridTest, GroupFootersSumUpTheirOwnRowsUnderTheirColumns) {
  using components::TSummaryKind;
  QStandardItemModel model;
  FillStaff(model);
  TDataGrid grid;
  grid.SetModel(&model);
  grid.SetGroupByBoxVisible(true);
  grid.SetGroupFootersVisible(true);
  grid.SetGroupColumns({0});
  grid.SetColumnSummary(2, TSummaryKind::Sum, true);
  grid.SetColumnSummary(2, TSummaryKind::Max, true);
  // Collects the footer rows only: data rows have a source row, and group headers do not start
  // with "Count". The "Count: n" text is column 0's default summary, so the filter depends on that
  // staying set.
  const auto footers = [&grid] {
    QStringList lines;
    const QAbstractItemModel* view = grid.View()->model();
    for (int row = 0; row < view->rowCount(); ++row) {
      if (grid.SourceRow(row) >= 0 || !view->index(row, 0).data().toString().startsWith(QLatin1String("Count")))
        continue;
      lines << view->index(row, 0).data().toString() + QStringLiteral(" | ") + view->index(row, 2).data().toString();
    }
    return lines;
  };
  // Department 50 sums 8200 + 8000 = 16200 over its two known salaries, yet counts 3 rows because
  // Vollman's NULL is still a record.
  EXPECT_EQ(footers(), QStringList({"Count: 1 | Sum: 4400\nMax: 4400", "Count: 3 | Sum: 16200\nMax: 8200",
                                    "Count: 2 | Sum: 41000\nMax: 24000"}));
  // Footer rows are not spanned: each text stands under its column.
  const int footerRow = 2;
  // Department 10 has a single employee, so its header is row 0, Whalen row 1 and its footer row
  // 2.
  ASSERT_TRUE(grid.View()->model()->index(footerRow, 0).data(components::GroupRowRole).toBool());
  EXPECT_EQ(grid.View()->columnSpan(footerRow, 0), 1);
  model.setData(model.index(1, 2), QStringLiteral("25000"));  // King, department 90
  // The edit was made on the source model, and the group's footer follows it: 25000 + 17000 =
  // 42000.
  EXPECT_EQ(footers().last(), QStringLiteral("Count: 2 | Sum: 42000\nMax: 25000"));
}

}  // namespace
