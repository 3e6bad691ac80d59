// The contents of a cross table: distinct column and row values and the cell totals.
#include "components/ReportRenderer.h"

#include "platform/Exceptions.h"

#include <QDateTime>
#include <algorithm>

namespace components {

namespace {

// The index returned here is never negative: an unknown field throws, so BuildCrossGrid stops
// before it reads a row.
int CrossFieldIndex(const TReportDataSet& data, const QString& field) {
  const int index = data.FieldIndex(field);
  if (index < 0)
    throw platform::EErrorMessage(
        QStringLiteral("The cross table refers to the field \"%1\", which its data set lacks.").arg(field));
  return index;
}

// Orders values as the server would: numbers by size, dates by time, texts by characters; null
// last.
bool CrossLess(const QVariant& a, const QVariant& b) {
  if (a.isNull() != b.isNull()) return b.isNull();
  // Two nulls count as equal, so all null values share one heading at the end.
  if (a.isNull()) return false;
  const std::optional<double> x = ReportNumber(a), y = ReportNumber(b);
  // Compared as numbers, 9 comes before 10; as texts, "10" would come first.
  if (x && y) return *x < *y;
  if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime) return a.toDateTime() < b.toDateTime();
  return a.toString() < b.toString();
}

// Equality is taken from the order itself, so that DistinctSorted merges just those values that
// PositionOf cannot tell apart.
bool CrossEqual(const QVariant& a, const QVariant& b) { return !CrossLess(a, b) && !CrossLess(b, a); }

QList<QVariant> DistinctSorted(QList<QVariant> values) {
  // The stable sort leaves equal values in row order and unique keeps the first, so a heading
  // shows the value of the earliest data row.
  std::stable_sort(values.begin(), values.end(), CrossLess);
  values.erase(std::unique(values.begin(), values.end(), CrossEqual), values.end());
  return values;
}

// `value` must be one of those `sorted` was made from; for another one the result is merely the
// place where it would be inserted, possibly past the end.
qsizetype PositionOf(const QList<QVariant>& sorted, const QVariant& value) {
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), value, CrossLess);
  return it - sorted.begin();
}

}  // namespace

TCrossGrid BuildCrossGrid(const TReportDataSet& data, const TReportCross& cross) {
  const int columnField = CrossFieldIndex(data, cross.columnField);
  const int rowField = CrossFieldIndex(data, cross.rowField);
  const int cellField = CrossFieldIndex(data, cross.cellField);
  QList<QVariant> columnValues, rowValues;
  for (int row = 0; row < data.rowCount; ++row) {
    columnValues << data.value(row, columnField);
    rowValues << data.value(row, rowField);
  }
  TCrossGrid grid;
  // DistinctSorted works on a copy: the lists here keep one entry per data row, which the second
  // pass below reads by row number.
  grid.columns = DistinctSorted(columnValues);
  grid.rows = DistinctSorted(rowValues);
  // Indexed by row, then column. A pair of values that no data row has keeps a total to which
  // nothing was added.
  std::vector<std::vector<TReportTotal>> cells(size_t(grid.rows.size()),
                                               std::vector<TReportTotal>(size_t(grid.columns.size())));
  for (int row = 0; row < data.rowCount; ++row) {
    const qsizetype r = PositionOf(grid.rows, rowValues[row]);
    const qsizetype c = PositionOf(grid.columns, columnValues[row]);
    cells[size_t(r)][size_t(c)].Add(data.value(row, cellField));
  }
  for (const std::vector<TReportTotal>& line : cells) {
    QList<QVariant> totals;
    for (const TReportTotal& cell : line) totals << cell.Total();
    grid.cells << totals;
  }
  return grid;
}

}  // namespace components
