/*
 * Runs dictionary queries on one session and hands back their rows as texts. Rows keeps a Query
 * object per SQL text in m_queries, binds by position and closes the query after each call, ready
 * for new values.
 */
#include "editor/objects/SessionDictionary.h"

#include "dataaccess/Field.h"
#include "dataaccess/Query.h"
#include "dataaccess/Session.h"

namespace editor {

TSessionDictionary::TSessionDictionary(dataaccess::Session& session, std::function<QString()> schema)
    : m_session(session), m_schema(std::move(schema)) {}

TSessionDictionary::~TSessionDictionary() = default;

std::vector<QStringList> TSessionDictionary::Rows(const QString& sql, const QStringList& binds) {
  std::unique_ptr<dataaccess::Query>& query = m_queries[sql];
  if (!query) {
    query = std::make_unique<dataaccess::Query>(&m_session);
    query->macrosEnabled = false;
    query->readOnly = true;
    query->setText(sql);
  }
  struct TClose {
    dataaccess::Query& query;
    ~TClose() { query.close(); }
  } close{*query};
  // Surplus binds are ignored, but a parameter without a bind keeps the value of an earlier call,
  // so pass one text per parameter. An empty text is bound as NULL.
  const int count = std::min(query->paramCount(), int(binds.size()));
  for (int i = 0; i < count; ++i) {
    if (binds[i].isEmpty()) query->param(i).clear();
    else query->param(i).setString(binds[i]);
  }
  std::vector<QStringList> rows;
  query->open();
  for (query->first(); !query->eof(); query->next()) {
    QStringList row;
    for (int c = 0; c < query->fieldCount(); ++c) {
      const dataaccess::Field& field = query->field(c);
      row << (field.isNull() ? QString() : field.text());
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

QString TSessionDictionary::CurrentSchema() {
  QString schema = m_schema ? m_schema() : QString();
  // The length test stops a lone quote from counting as both opening and closing.
  if (schema.size() >= 2 && schema.startsWith(QLatin1Char('"')) && schema.endsWith(QLatin1Char('"')))
    schema = schema.mid(1, schema.size() - 2);
  return schema;
}

}  // namespace editor
