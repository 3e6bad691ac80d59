#pragma once
// The main window's scratch query for one-value queries (`qyTemp`): runs a statement on the main
// session and reads the first column of its first row as text.
//
// It works on the session's call interface directly and only as far as one-value queries need
// (text binds, one text column, one row). Once the data-access layer has its query component,
// this becomes a thin wrapper around one.
#include <QList>
#include <QPair>
#include <QString>

namespace dataaccess {
class Session;
}

namespace framework {

class TScratchQuery {
public:
  // Named text binds: (name without the colon, value); an empty value binds NULL.
  using Binds = QList<QPair<QString, QString>>;

  explicit TScratchQuery(dataaccess::Session& session) : m_session(session) {}

  dataaccess::Session& Session() const { return m_session; }

  // The first column of the first row as text; a null QString when there is no row or the value
  // is NULL. Raises the server's OraError (ORA-03114 when the session is not connected).
  QString SelectValue(const QString& sql, const Binds& binds = {}) const;

private:
  dataaccess::Session& m_session;
};

}  // namespace framework
