#include "framework/oracle/OneValueQuery.h"

#include "dataaccess/Query.h"

namespace framework {

namespace {

// Leaves the query closed and unprepared on every path.
class QueryReset {
public:
  explicit QueryReset(dataaccess::Query& query) : m_query(query) {}
  ~QueryReset() {
    m_query.close();
    try {
      m_query.unprepare();
    } catch (...) {
      // A statement that cannot be released now is released with the session.
    }
  }
  QueryReset(const QueryReset&) = delete;
  QueryReset& operator=(const QueryReset&) = delete;

private:
  dataaccess::Query& m_query;
};

// The longest part of a large value that is read.
constexpr qint64 kLargeValueBytes = 65535;

// A LONG value: its leading text; the field's text when the read fails.
QString MemoText(const dataaccess::Field& field) {
  if (field.isNull()) return {};
  try {
    return LargeValueText(field);
  } catch (...) {
    return field.text();
  }
}

}  // namespace

QString LargeValueText(const dataaccess::Field& field) {
  QByteArray bytes = field.asBytes(kLargeValueBytes);
  const qsizetype zero = bytes.indexOf('\0');
  if (zero >= 0) bytes.truncate(zero);
  return QString::fromUtf8(bytes);
}

QString SelectFirstValue(dataaccess::Query& query, const QString& sql, const QStringList& values,
                         const QString& displayFormat) {
  QueryReset reset(query);
  query.close();
  query.clearSql();
  query.addLine(sql);
  const int count = std::min(query.paramCount(), int(values.size()));
  for (int i = 0; i < count; ++i) {
    dataaccess::Param& param = query.param(i);
    if (values[i].isEmpty()) param.clear();
    else param.setString(values[i]);
  }
  query.open();
  if (query.isEmpty() || query.fieldCount() == 0) return {};
  dataaccess::Field& field = query.field(0);
  if (field.kind() == dataaccess::FieldKind::Memo) return MemoText(field);
  if (!displayFormat.isEmpty() && field.kind() == dataaccess::FieldKind::Float && !field.isNull()) {
    field.displayFormat = displayFormat;
    return field.textOf(field.value(), true);
  }
  return field.isNull() ? QString() : field.text();
}

}  // namespace framework
