#pragma once
// Summaries of a grid's columns: the footer under the rows and each group's footer show, per
// column, any of count, sum, minimum, maximum and average over the rows they cover. Values are
// read through ValueRole (the cell's value with numbers as numbers); a model without that role
// is read through its display texts, numbers parsed from them. NULL cells (NullRole) take no part
// in sum, minimum, maximum and average; count counts the records.
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <span>

class QAbstractItemModel;

namespace components {

enum class TSummaryKind { None, Sum, Min, Max, Count, Average };

struct TGridSummary {
  int column = 0;
  TSummaryKind kind = TSummaryKind::Count;
  bool operator==(const TGridSummary&) const = default;
};

// "Sum", "Min", "Max", "Count", "Average"; "None" for none.
QString SummaryKindCaption(TSummaryKind kind);

// The text of a summary's value in its column (a numeric column's display format, say); null
// texts and a missing formatter leave the value's plain text.
using TSummaryFormatter = std::function<QString(int column, const QVariant& value)>;

// The rows a summary covers: `rows` (source rows) or, when empty, rows 0 to `count` - 1.
struct TSummaryRows {
  std::span<const int> rows;
  int count = 0;
  int size() const { return rows.empty() ? count : int(rows.size()); }
  int at(int i) const { return rows.empty() ? i : rows[size_t(i)]; }
};

// The value of one summary over `rows` of `column`: an integer for a count, a double for sum and
// average, the smallest or largest value for minimum and maximum; null when no value takes part.
QVariant SummaryValue(const QAbstractItemModel& model, const TSummaryRows& rows, int column, TSummaryKind kind);

// The lines of `column`'s summaries among `summaries` (in their order), each as "Caption: value".
QString ColumnSummaryText(const QAbstractItemModel& model, const TSummaryRows& rows,
                          const QList<TGridSummary>& summaries, int column, const TSummaryFormatter& formatter);

// Whether the column holds numbers: its first non-NULL value among the first 100 rows is one.
bool ColumnIsNumeric(const QAbstractItemModel& model, int column);

}  // namespace components
