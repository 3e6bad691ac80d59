/*
 * Runs a query on the main form's Oracle session and hands back its result as text, read to the
 * end before the function returns. QueryColumn is built on QueryRows and keeps the first text of
 * each row.
 */
#include "erdiagram/ddl/DdlQueries.h"

#include "dataaccess/Field.h"
#include "dataaccess/Param.h"
#include "dataaccess/Query.h"
#include "framework/main/UtilsOracleCursor.h"

namespace erdiagram {

QList<QStringList> QueryRows(const QString& sql, const QStringList& binds) {
  const framework::THourglass hourglass;
  dataaccess::Query query(&framework::MainForm().OraSession);
  query.macrosEnabled = false;
  query.setText(sql);
  // The shorter list sets the limit: with two parameters and one bind value only parameter 0 is
  // set, and surplus values are ignored.
  for (int i = 0; i < std::min(query.paramCount(), int(binds.size())); ++i) {
    dataaccess::Param& param = query.param(i);
    param.dataType = dataaccess::ParamType::String;
    param.setString(binds[i]);
  }
  query.open();
  QList<QStringList> rows;
  for (query.first(); !query.eof(); query.next()) {
    QStringList row;
    for (int c = 0; c < query.fieldCount(); ++c)
      row.append(query.field(c).isNull() ? QString() : query.field(c).text());
    rows.append(row);
  }
  return rows;
}

QStringList QueryColumn(const QString& sql, const QStringList& binds) {
  QStringList values;
  for (const QStringList& row : QueryRows(sql, binds)) values.append(row.value(0));
  return values;
}

}  // namespace erdiagram
