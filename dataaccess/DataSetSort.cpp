// DataSet: the local sort of the cached rows by field names.
#include "dataaccess/DataSet.h"
#include "dataaccess/Errors.h"
#include "dataaccess/OraValues.h"

#include <algorithm>
#include <tuple>

namespace dataaccess {

namespace {
struct SortKey {
  int field;
  bool descending;
  bool dates;  // a date field: it holds a day Qt's calendar lacks as that day's text
};

// Nulls first; values of one field compare by their type, dates by their fields.
int CompareValues(const QVariant& a, const QVariant& b, bool dates) {
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
  if (dates) {
    if (const auto x = DateFieldsOf(a), y = DateFieldsOf(b); x && y) {
      const auto key = [](const DateFields& f) { return std::tie(f.year, f.month, f.day, f.hour, f.minute, f.second); };
      return key(*x) < key(*y) ? -1 : (key(*y) < key(*x) ? 1 : 0);
    }
  }
  const QPartialOrdering order = QVariant::compare(a, b);
  if (order == QPartialOrdering::Less) return -1;
  if (order == QPartialOrdering::Greater) return 1;
  if (order == QPartialOrdering::Equivalent) return 0;
  return a.toString().compare(b.toString());
}
}  // namespace

void DataSet::setIndexFieldNames(const QString& names) {
  m_indexFieldNames = names;
  if (m_state == DataSetState::Browse) applyLocalSort();
}

void DataSet::applyLocalSort() {
  if (m_indexFieldNames.trimmed().isEmpty() || m_state != DataSetState::Browse) return;
  std::vector<SortKey> keys;
  for (const QString& part : m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    QString name = part.trimmed();
    const bool descending = name.endsWith(QStringLiteral(" DESC"), Qt::CaseInsensitive);
    if (descending) name = name.left(name.size() - 5).trimmed();
    const Field& field = fieldByName(name);
    keys.push_back({field.index(), descending, field.kind() == FieldKind::DateTime});
  }
  fetchAll();
  std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& a, const Row& b) {
    for (const SortKey& key : keys) {
      const int order = CompareValues(a[size_t(key.field)], b[size_t(key.field)], key.dates);
      if (order != 0) return key.descending ? order > 0 : order < 0;
    }
    return false;
  });
  restartView();
}

}  // namespace dataaccess
