// Attach, logon, logoff, password change, versions, commit, rollback, break.
#include <cstdlib>
#include <cstring>

#include "localdb/engine/Sqlite.h"
#include "localdb/oci/Guard.h"
#include "localdb/session/Logon.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"

using namespace localdb;
using namespace localdb::oci;

namespace {

// Takes a client from a connect string to a live session and handles the calls that act on the
// session as a whole. Attaching stores a resolved target on the server handle; beginning a session
// logs on to that target with the name and password already on the session handle. The session
// handle then shares ownership of the session, while the server handle keeps only a weak
// reference. Calls that use the session's connection open a Session::Call first, but a break does
// not, because it has to reach a session that is busy.
std::filesystem::path FolderOf(const OCIEnv* env) { return DatabaseFolder(env->config.databaseFolder); }

// The name-resolution folder: TNS_ADMIN when the client set it, else localdb's own.
std::filesystem::path TnsAdminOf(const OCIEnv* env) {
  // A TNS_ADMIN that is set but empty counts as not set.
  const char* tnsAdmin = std::getenv("TNS_ADMIN");
  return tnsAdmin && *tnsAdmin ? std::filesystem::path(tnsAdmin) : TnsAdminFolder(FolderOf(env));
}

// The modes are bits, so several may be set at once; the first match in this order wins, and
// SYSASM is tested before SYSDBA and SYSOPER.
ConnectMode ModeOf(ub4 mode) {
  if (mode & OCI_SYSASM) return ConnectMode::SysAsm;
  if (mode & OCI_SYSDBA) return ConnectMode::SysDba;
  if (mode & OCI_SYSOPER) return ConnectMode::SysOper;
  return ConnectMode::Normal;
}

// The length is explicit, so the client's text needs no terminator; a null pointer gives an empty
// string whatever the length.
std::string Text(const OraText* text, ub4 length) {
  return text ? std::string(reinterpret_cast<const char*>(text), length) : std::string();
}

// Throws ORA-03114 unless OCIServerAttach has stored a target that OCIServerDetach has not yet
// cleared. The reference points into the server handle, so it must not be used after a detach.
const ConnectTarget& AttachedTarget(OCISvcCtx* svc) {
  if (!As<OCIServer>(svc->server, OCI_HTYPE_SERVER) || !svc->server->target) throw DbError(3114);
  return *svc->server->target;
}

// Begins the session; in the password's grace period the logon succeeds with ORA-28002 as
// information on the error handle.
sword BeginSession(OCISvcCtx* svc, OCIError* err, OCISession* user, ConnectMode mode) {
  // Checked before anything else, so a missing attach fails with the handles unchanged.
  const ConnectTarget& target = AttachedTarget(svc);
  std::shared_ptr<Session> session = Logon(target, user->user, user->password, mode, svc->env->config.sessionOptions);
  // Clearing a string only resets its length, so the characters are overwritten first.
  std::fill(user->password.begin(), user->password.end(), '\0');
  user->password.clear();
  // Has to be read before the move below, which leaves the local pointer null.
  const std::optional<int> graceDays = session->PasswordExpiresWithinDays();
  user->session = std::move(session);
  svc->userSession = user;
  svc->server->session = user->session;
  // The error handle holds one message, so a warning from opening the session takes precedence
  // over the grace-period notice.
  if (const std::optional<DbError>& warning = user->session->OpenWarning()) {
    SetError(err, *warning);
    return OCI_SUCCESS_WITH_INFO;
  }
  if (!graceDays) return OCI_SUCCESS;
  SetError(err, DbError(28002, {std::to_string(*graceDays)}));
  return OCI_SUCCESS_WITH_INFO;
}

}  // namespace

extern "C" {

// A zero or negative length means an empty connect string, and dblink is then not read. The
// resolved target stays on the handle for BeginSession and OCIPasswordChange.
sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4) {
  if (!As<OCIServer>(srvhp, OCI_HTYPE_SERVER)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    const std::string connect = dblink_len > 0 ? Text(dblink, static_cast<ub4>(dblink_len)) : std::string();
    srvhp->target = ResolveConnectString(connect, FolderOf(srvhp->env), TnsAdminOf(srvhp->env));
    return OCI_SUCCESS;
  });
}

// Forgets the target only; a session already begun is not ended here, but a later logon through
// this handle fails with ORA-03114.
sword OCIServerDetach(OCIServer* srvhp, OCIError* errhp, ub4) {
  if (!As<OCIServer>(srvhp, OCI_HTYPE_SERVER)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    srvhp->target.reset();
    return OCI_SUCCESS;
  });
}

sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode) {
  if (!As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX) || !As<OCISession>(usrhp, OCI_HTYPE_SESSION)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    // External (operating-system) authentication has no accounts to map to yet.
    if (credt == OCI_CRED_EXT) throw DbError(1017);
    return BeginSession(svchp, errhp, usrhp, ModeOf(mode));
  });
}

// A null session handle means the one the service context last logged on with.
sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4) {
  if (!As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX)) return OCI_INVALID_HANDLE;
  OCISession* user = usrhp ? usrhp : svchp->userSession;
  if (!As<OCISession>(user, OCI_HTYPE_SESSION)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    // Moving the session out of the handle makes a second end a harmless success, and makes
    // SessionOf throw ORA-01012 from here on.
    std::shared_ptr<Session> session = std::move(user->session);
    if (!session) return OCI_SUCCESS;
    session->Break();  // a call still running on another thread ends first
    // Opened after the break, not before: waiting here first would mean waiting for the very call
    // the break is meant to cut short. The local shared pointer keeps the session alive until this
    // Call has closed.
    Session::Call call(*session);
    session->End();
    return OCI_SUCCESS;
  });
}

// Works in two ways. With OCI_AUTH there is no session yet, so the password is changed at the
// attached target and a session is then begun. Without it, the caller must already be logged on,
// and that session simply continues.
sword OCIPasswordChange(OCISvcCtx* svchp, OCIError* errhp, const OraText* user_name, ub4 usernm_len,
                        const OraText* opasswd, ub4 opasswd_len, const OraText* npasswd, ub4 npasswd_len, ub4 mode) {
  if (!As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    const std::string user = Text(user_name, usernm_len);
    const std::string oldPassword = Text(opasswd, opasswd_len);
    const std::string newPassword = Text(npasswd, npasswd_len);
    const SessionOptions& options = svchp->env->config.sessionOptions;
    if (mode & OCI_AUTH) {
      // Change the password of an account that could not log on, then begin its session.
      OCISession* usr = svchp->userSession;
      if (!As<OCISession>(usr, OCI_HTYPE_SESSION)) throw DbError(1012);
      ChangePasswordAt(AttachedTarget(svchp), user, oldPassword, newPassword, options);
      // BeginSession reads the name and password from the session handle, so both are replaced
      // with the new credentials first.
      usr->user = user;
      usr->password = newPassword;
      return BeginSession(svchp, errhp, usr, ConnectMode::Normal);
    }
    Session& session = SessionOf(svchp);
    Session::Call call(session);
    try {
      ChangePasswordAt(AttachedTarget(svchp), user, oldPassword, newPassword, options);
    } catch (const ServerError& e) {
      // Inside a live session a refused old password is reported as ORA-28008 rather than as a
      // failed logon; other errors pass through unchanged.
      if (e.Code() == 1017) throw DbError(28008);
      throw;
    }
    return OCI_SUCCESS;
  });
}

sword OCIServerVersion(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype) {
  auto* svc = As<OCISvcCtx>(hndlp, OCI_HTYPE_SVCCTX);
  if (!svc || hndltype != OCI_HTYPE_SVCCTX || !bufp || bufsz == 0) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    Session& session = SessionOf(svc);
    Session::Call call(session);
    const std::string banner = "localdb Release " + DatabaseVersion(session.Connection()) + " - Production";
    // One byte is kept for the terminator: a 10-byte buffer receives "localdb R" and a null. A
    // size of zero was refused above, since the subtraction would wrap around.
    const size_t n = std::min<size_t>(banner.size(), bufsz - 1);
    std::memcpy(bufp, banner.data(), n);
    bufp[n] = '\0';
    return OCI_SUCCESS;
  });
}

sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4) {
  if (!As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    Session& session = SessionOf(svchp);
    Session::Call call(session);
    session.Commit();
    return OCI_SUCCESS;
  });
}

sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4) {
  if (!As<OCISvcCtx>(svchp, OCI_HTYPE_SVCCTX)) return OCI_INVALID_HANDLE;
  return Guarded(errhp, [&]() -> sword {
    Session& session = SessionOf(svchp);
    Session::Call call(session);
    session.Rollback();
    return OCI_SUCCESS;
  });
}

// Accepts a service context or a server handle. It takes its own shared pointer, so the session
// cannot be destroyed during the break even if another thread ends it, and it opens no
// Session::Call because the running call holds one.
sword OCIBreak(void* hndlp, OCIError* errhp) {
  std::shared_ptr<Session> session;
  if (auto* svc = As<OCISvcCtx>(hndlp, OCI_HTYPE_SVCCTX)) {
    if (auto* user = As<OCISession>(svc->userSession, OCI_HTYPE_SESSION)) session = user->session;
  } else if (auto* server = As<OCIServer>(hndlp, OCI_HTYPE_SERVER)) {
    session = server->session.lock();
  } else {
    return OCI_INVALID_HANDLE;
  }
  return Guarded(errhp, [&]() -> sword {
    // With no session there is nothing to interrupt, which counts as success.
    if (session) session->Break();
    return OCI_SUCCESS;
  });
}

sword OCIReset(void* hndlp, OCIError* errhp) {
  if (!As<OCISvcCtx>(hndlp, OCI_HTYPE_SVCCTX) && !As<OCIServer>(hndlp, OCI_HTYPE_SERVER)) return OCI_INVALID_HANDLE;
  // An interrupted call has already ended with ORA-01013; nothing is left to clean up.
  return Guarded(errhp, [] { return OCI_SUCCESS; });
}

}  // extern "C"
