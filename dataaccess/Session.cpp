#include "dataaccess/Session.h"

#include "dataaccess/ConnectString.h"
#include "dataaccess/Errors.h"
#include "oraerrors/OraErrors.h"
#include "dataaccess/SessionHandles.h"
#include "dataaccess/SessionWorker.h"
#include "dataaccess/SqlStatement.h"

#include <QLoggingCategory>

#include <QRegularExpression>

namespace dataaccess {

namespace {

constexpr int PasswordExpiredCode = 28001;
constexpr ub4 StatementCacheSize = 20;
constexpr ub4 BannerSize = 1024;

ub4 SessionMode(ConnectMode mode) {
  switch (mode) {
    case ConnectMode::SysOper: return OCI_SYSOPER;
    case ConnectMode::SysDba: return OCI_SYSDBA;
    case ConnectMode::SysAsm: return OCI_SYSASM;
    case ConnectMode::Normal: break;
  }
  return OCI_DEFAULT;
}

}  // namespace

QString VersionFromBanner(const QString& banner) {
  static const QRegularExpression run(QStringLiteral("[0-9.]+"));
  for (auto it = run.globalMatch(banner); it.hasNext();) {
    const QString text = it.next().captured();
    if (text.contains(QLatin1Char('.')) && text.front().isDigit()) return text;
  }
  return {};
}

Session::Session() { OciClient::instance().registerUser(this); }

Session::~Session() {
  try {
    disconnect();
  } catch (...) {
    // A destructor raises nothing; the session ends disconnected regardless.
  }
  m_worker.reset();
  m_command.reset();
  for (SessionComponent* component : std::set(m_components)) component->sessionDestroyed();
  OciClient::instance().unregisterUser(this);
}

void Session::copyConnectionFrom(const Session& other) {
  m_server = other.m_server;
  m_username = other.m_username;
  m_password = other.m_password;
  m_direct = other.m_direct;
  m_connectMode = other.m_connectMode;
}

void Session::connect() {
  disconnect();
  const QString connectString = ConnectStringFor(m_server, m_direct);
  m_lastWarning.reset();
  m_passwordExpired = false;
  std::unique_ptr<SessionHandles> handles = SessionHandles::allocate(OciClient::instance().acquire());
  {
    std::lock_guard guard(m_handlesMutex);
    m_handles = std::move(handles);
  }
  try {
    m_handles->attach(connectString);
    beginSession();
    readServerVersion();
  } catch (const OraError& error) {
    m_passwordExpired = error.code() == PasswordExpiredCode;
    std::exception_ptr ignored;
    m_handles->end(ignored);
    resetHandles();
    throw;
  } catch (...) {
    std::exception_ptr ignored;
    m_handles->end(ignored);
    resetHandles();
    throw;
  }
  m_connected = true;
  if (afterConnect) afterConnect(*this);
}

void Session::beginSession() {
  SessionHandles& h = *m_handles;
  const OciFunctions& oci = h.api();
  const bool external = m_username.isEmpty() && m_password.isEmpty();
  if (!external) h.setCredentials(m_username, m_password);
  const ub4 mode = SessionMode(m_connectMode) | (m_statementCache ? OCI_STMT_CACHE : OCI_DEFAULT);
  OciDiagnostic warning;
  CheckOci(oci, oci.OCISessionBegin(h.service, h.error, h.session, external ? OCI_CRED_EXT : OCI_CRED_RDBMS, mode),
           h.error, "OCISessionBegin", &warning);
  h.begun = true;
  if (warning.code != 0) m_lastWarning = warning;
  h.putSessionOnService();
  if (m_statementCache) {
    ub4 size = StatementCacheSize;
    CheckOci(oci, oci.OCIAttrSet(h.service, OCI_HTYPE_SVCCTX, &size, 0, OCI_ATTR_STMTCACHESIZE, h.error), h.error,
             "OCIAttrSet");
  }
}

void Session::readServerVersion() {
  SessionHandles& h = *m_handles;
  QByteArray buffer(BannerSize, '\0');
  CheckOci(h.api(),
           h.api().OCIServerVersion(h.service, h.error, reinterpret_cast<OraText*>(buffer.data()), BannerSize,
                                    OCI_HTYPE_SVCCTX),
           h.error, "OCIServerVersion");
  m_banner = QString::fromUtf8(buffer.constData());
  m_serverVersion = VersionFromBanner(m_banner);
}

void Session::disconnect() {
  if (!m_handles) return;
  const std::uint64_t ticket = m_callLock.reserve();
  m_cancelBefore = ticket;
  if (m_callLock.isHeld()) breakExecution();
  std::exception_ptr firstError;
  {
    m_callLock.lock(ticket);
    std::lock_guard call(m_callLock, std::adopt_lock);
    closeComponents();
    SessionHandles& h = *m_handles;
    if (m_connected) {
      try {
        CheckOci(h.api(), h.api().OCITransRollback(h.service, h.error, OCI_DEFAULT), h.error, "OCITransRollback");
      } catch (...) {
        firstError = std::current_exception();
      }
    }
    h.end(firstError);
    m_connected = false;
    resetHandles();
    m_breakRequested = false;
  }
  if (firstError) std::rethrow_exception(firstError);
}

void Session::disconnectForLibrarySwitch() noexcept {
  try {
    disconnect();
  } catch (...) {
    // Errors are ignored: the library is switched regardless.
  }
}

void Session::closeComponents() noexcept {
  for (SessionComponent* component : std::set(m_components)) component->sessionClosing();
}

void Session::commit() {
  SessionCall call(*this);
  CheckOci(call.api(), call.api().OCITransCommit(call.service(), call.error(), OCI_DEFAULT), call.error(),
           "OCITransCommit");
}

void Session::rollback() {
  SessionCall call(*this);
  CheckOci(call.api(), call.api().OCITransRollback(call.service(), call.error(), OCI_DEFAULT), call.error(),
           "OCITransRollback");
}

void Session::changePassword(const QString& newPassword) {
  if (!connected()) {
    changeExpiredPassword(newPassword);
    return;
  }
  {
    SessionCall call(*this);
    const QByteArray user = m_username.toUtf8(), oldText = m_password.toUtf8(), newText = newPassword.toUtf8();
    CheckOci(
        call.api(),
        call.api().OCIPasswordChange(call.service(), call.error(), OciText(user), ub4(user.size()), OciText(oldText),
                                     ub4(oldText.size()), OciText(newText), ub4(newText.size()), OCI_DEFAULT),
        call.error(), "OCIPasswordChange");
  }
  m_password = newPassword;
}

void Session::changeExpiredPassword(const QString& newPassword) {
  const QString connectString = ConnectStringFor(m_server, m_direct);
  std::unique_ptr<SessionHandles> handles = SessionHandles::allocate(OciClient::instance().acquire());
  std::exception_ptr ignored;
  try {
    handles->attach(connectString);
    handles->putSessionOnService();
    const OciFunctions& oci = handles->api();
    const QByteArray user = m_username.toUtf8(), oldText = m_password.toUtf8(), newText = newPassword.toUtf8();
    CheckOci(oci,
             oci.OCIPasswordChange(handles->service, handles->error, OciText(user), ub4(user.size()), OciText(oldText),
                                   ub4(oldText.size()), OciText(newText), ub4(newText.size()),
                                   OCI_AUTH | SessionMode(m_connectMode)),
             handles->error, "OCIPasswordChange");
    handles->begun = true;
  } catch (...) {
    handles->end(ignored);
    throw;
  }
  handles->end(ignored);
  m_password = newPassword;
  m_passwordExpired = false;
}

void Session::resetHandles() {
  std::unique_ptr<SessionHandles> old;
  std::lock_guard guard(m_handlesMutex);
  old = std::move(m_handles);
}

void Session::breakExecution() {
  std::lock_guard guard(m_handlesMutex);
  if (!m_callLock.isHeld() || !m_handles) return;
  m_breakRequested = true;
  SessionHandles& h = *m_handles;
  h.api().OCIBreak(h.service, h.breakError);
}

SqlStatement& Session::command() {
  if (!m_command) m_command = std::make_unique<SqlStatement>(this);
  return *m_command;
}

void Session::runInBackground(std::function<void(std::uint64_t)> job) {
  if (!m_worker) m_worker = std::make_unique<SessionWorker>();
  m_worker->post(m_callLock.reserve(), std::move(job));
}

void Session::reportAsyncError(const std::exception_ptr& error) noexcept {
  try {
    if (asyncErrorHook) {
      asyncErrorHook(error);
      return;
    }
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qCDebug(QLoggingCategory("bm.dataaccess.trace")) << "background run failed:" << e.what();
  } catch (...) {
  }
}

void Session::attach(SessionComponent* component) { m_components.insert(component); }

void Session::detach(SessionComponent* component) { m_components.erase(component); }

SessionCall::SessionCall(Session& session) : m_session(session) {
  m_session.m_callLock.lock();
  enter();
}

SessionCall::SessionCall(Session& session, std::uint64_t ticket) : m_session(session) {
  m_session.m_callLock.lock(ticket);
  if (ticket < m_session.m_cancelBefore) {
    m_session.m_callLock.unlock();
    throw OraError::fromCode(ora::kCancelled);
  }
  enter();
}

void SessionCall::enter() {
  if (!m_session.connected()) {
    m_session.m_callLock.unlock();
    throw OraError::notConnected();
  }
}

SessionCall::~SessionCall() {
  if (m_session.m_breakRequested.exchange(false) && m_session.m_handles) {
    SessionHandles& h = *m_session.m_handles;
    h.api().OCIReset(h.service, h.breakError);
  }
  m_session.m_callLock.unlock();
}

const OciFunctions& SessionCall::api() const { return m_session.m_handles->api(); }
OCIEnv* SessionCall::environment() const { return m_session.m_handles->client->environment(); }
OCISvcCtx* SessionCall::service() const { return m_session.m_handles->service; }
OCIError* SessionCall::error() const { return m_session.m_handles->error; }
const std::shared_ptr<const LoadedClient>& SessionCall::client() const { return m_session.m_handles->client; }

}  // namespace dataaccess
