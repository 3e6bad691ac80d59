#pragma once
// The link of a component (statement, data set, script) to its session: registered with the
// session while bound, told when it disconnects or goes away.
#include "dataaccess/Session.h"

namespace dataaccess {

class SessionBound : public SessionComponent {
public:
  Session* session() const { return m_session; }
  void setSession(Session* session);

protected:
  SessionBound() = default;
  ~SessionBound();
  SessionBound(const SessionBound&) = delete;
  SessionBound& operator=(const SessionBound&) = delete;

  // The bound session; raises DataAccessError "No session" when there is none.
  Session& requireSession() const;
  // Close cursors and release statements (the session is disconnecting or being destroyed).
  virtual void releaseServerState() noexcept = 0;

private:
  void sessionClosing() noexcept override { releaseServerState(); }
  void sessionDestroyed() noexcept override;

  Session* m_session = nullptr;
};

}  // namespace dataaccess
