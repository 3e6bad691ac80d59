#pragma once
// The data dictionary of a session for completion, Describe and the token hints: each query text
// is prepared once and reused with new bind values, so typing runs no parse on the server.
#include "editor/objects/ObjectResolver.h"

#include <functional>
#include <map>
#include <memory>

namespace dataaccess {
class Query;
class Session;
}  // namespace dataaccess

namespace editor {

class TSessionDictionary : public TDictionary {
public:
  // `schema` gives the current schema as the session stores it (double quotes are removed here).
  TSessionDictionary(dataaccess::Session& session, std::function<QString()> schema);
  ~TSessionDictionary() override;

  std::vector<QStringList> Rows(const QString& sql, const QStringList& binds) override;
  QString CurrentSchema() override;
  dataaccess::Session& Session() const { return m_session; }

private:
  dataaccess::Session& m_session;
  std::function<QString()> m_schema;
  std::map<QString, std::unique_ptr<dataaccess::Query>> m_queries;
};

}  // namespace editor
