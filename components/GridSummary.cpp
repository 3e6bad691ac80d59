#include "components/GridSummary.h"

#include "components/DataGrid.h"

#include <QAbstractItemModel>
#include <QDateTime>

namespace components {

namespace {

bool IsNumber(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return true;
    default: return false;
  }
}

// The cell's value, numbers as numbers; null for a NULL cell.
QVariant CellValue(const QAbstractItemModel& model, int row, int column) {
  const QModelIndex index = model.index(row, column);
  if (index.data(NullRole).toBool()) return {};
  QVariant value = index.data(ValueRole);
  if (value.isValid()) return value;
  const QString text = index.data(Qt::DisplayRole).toString();
  if (text.isEmpty()) return {};
  bool number = false;
  const double parsed = text.toDouble(&number);
  return number ? QVariant(parsed) : QVariant(text);
}

// Numbers by value, dates by time, anything else by its text.
int Compare(const QVariant& a, const QVariant& b) {
  if (IsNumber(a) && IsNumber(b)) {
    const double x = a.toDouble(), y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.typeId() == QMetaType::QDateTime && b.typeId() == QMetaType::QDateTime)
    return a.toDateTime() < b.toDateTime() ? -1 : (a.toDateTime() > b.toDateTime() ? 1 : 0);
  return QString::localeAwareCompare(a.toString(), b.toString());
}

QString PlainText(const QVariant& value) {
  if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
  if (value.typeId() == QMetaType::QDateTime) return value.toDateTime().toString(Qt::ISODate);
  return value.toString();
}

}  // namespace

QString SummaryKindCaption(TSummaryKind kind) {
  switch (kind) {
    case TSummaryKind::Sum: return QStringLiteral("Sum");
    case TSummaryKind::Min: return QStringLiteral("Min");
    case TSummaryKind::Max: return QStringLiteral("Max");
    case TSummaryKind::Count: return QStringLiteral("Count");
    case TSummaryKind::Average: return QStringLiteral("Average");
    case TSummaryKind::None: break;
  }
  return QStringLiteral("None");
}

QVariant SummaryValue(const QAbstractItemModel& model, const TSummaryRows& rows, int column, TSummaryKind kind) {
  if (kind == TSummaryKind::Count) return rows.size();
  if (kind == TSummaryKind::None || column < 0 || column >= model.columnCount()) return {};
  double sum = 0;
  int numbers = 0;
  QVariant best;
  for (int i = 0; i < rows.size(); ++i) {
    const QVariant value = CellValue(model, rows.at(i), column);
    if (value.isNull()) continue;
    if (kind == TSummaryKind::Sum || kind == TSummaryKind::Average) {
      if (!IsNumber(value)) continue;
      sum += value.toDouble();
      ++numbers;
      continue;
    }
    const int order = best.isNull() ? 0 : Compare(value, best);
    if (best.isNull() || (kind == TSummaryKind::Min ? order < 0 : order > 0)) best = value;
  }
  switch (kind) {
    case TSummaryKind::Sum: return numbers > 0 ? QVariant(sum) : QVariant();
    case TSummaryKind::Average: return numbers > 0 ? QVariant(sum / numbers) : QVariant();
    default: return best;
  }
}

QString ColumnSummaryText(const QAbstractItemModel& model, const TSummaryRows& rows,
                          const QList<TGridSummary>& summaries, int column, const TSummaryFormatter& formatter) {
  QStringList lines;
  for (const TGridSummary& summary : summaries) {
    if (summary.column != column || summary.kind == TSummaryKind::None) continue;
    const QVariant value = SummaryValue(model, rows, column, summary.kind);
    QString text;
    if (summary.kind == TSummaryKind::Count) {
      text = QString::number(value.toInt());
    } else if (!value.isNull()) {
      if (formatter) text = formatter(column, value);
      if (text.isNull()) text = PlainText(value);
    }
    lines << SummaryKindCaption(summary.kind) + QStringLiteral(": ") + text;
  }
  return lines.join(QLatin1Char('\n'));
}

bool ColumnIsNumeric(const QAbstractItemModel& model, int column) {
  const int rows = std::min(model.rowCount(), 100);
  for (int row = 0; row < rows; ++row) {
    const QVariant value = CellValue(model, row, column);
    if (!value.isNull()) return IsNumber(value);
  }
  return false;
}

}  // namespace components
