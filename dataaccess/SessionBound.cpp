#include "dataaccess/SessionBound.h"

#include "dataaccess/Errors.h"

namespace dataaccess {

SessionBound::~SessionBound() {
  if (m_session) m_session->detach(this);
}

void SessionBound::setSession(Session* session) {
  if (session == m_session) return;
  releaseServerState();
  if (m_session) m_session->detach(this);
  m_session = session;
  if (m_session) m_session->attach(this);
}

Session& SessionBound::requireSession() const {
  if (!m_session) throw DataAccessError(QStringLiteral("No session"));
  return *m_session;
}

void SessionBound::sessionDestroyed() noexcept {
  releaseServerState();
  m_session = nullptr;
}

}  // namespace dataaccess
