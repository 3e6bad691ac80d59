#pragma once
// One-value queries on a query component: the first column of the first row as text.
#include <QString>
#include <QStringList>

namespace dataaccess {
class Field;
class Query;
}  // namespace dataaccess

namespace framework {

// The first 65535 bytes of a large value (LONG, LONG RAW, LOB) up to the first zero byte, as text;
// empty for NULL. Raises the read's errors.
QString LargeValueText(const dataaccess::Field& field);

// Runs `sql` on `query` and returns the first column of the first row as text: a null QString when
// there is no row or the value is NULL. The parameters, in order of first appearance, take the
// texts of `values` (an empty text binds NULL); parameters beyond `values` stay unbound. A LONG
// column gives at most 65535 bytes, up to the first zero byte. The query is closed and unprepared
// afterwards, also when the statement fails; its errors propagate. With `displayFormat`, a
// floating-point column is shown in that numeric format.
QString SelectFirstValue(dataaccess::Query& query, const QString& sql, const QStringList& values = {},
                         const QString& displayFormat = {});

}  // namespace framework
