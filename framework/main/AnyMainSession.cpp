// The main window's session: the current user, owner prefixes, and what follows a connect.
#include "framework/main/AnyMain.h"

#include "dataaccess/OciClient.h"
#include "framework/core/BasicUtils.h"
#include "framework/main/MainStatusBar.h"
#include "framework/oracle/OneValueQuery.h"
#include "framework/oracle/QuoteIdentifier.h"

namespace framework {

namespace {

// Whether the dictionary statistics were gathered in the last 30 days.
bool DictionaryStatsFresh(dataaccess::Query& query) {
  // Gives the whole days since the newest analysis of the SYS tables whose names end in "$". If
  // none was ever analyzed, max() is null and the text has no number in it.
  const QString days = SelectFirstValue(
      query,
      QStringLiteral(
          "select to_char(trunc(sysdate-max(last_analyzed))) from all_tables where owner = 'SYS' and table_name like "
          "'%$'"));
  bool ok = false;
  const double value = days.toDouble(&ok);
  // The days are already truncated: an age of 30.9 days arrives as 30 and counts as fresh, while
  // 31 does not. Empty or non-numeric text counts as not fresh.
  return !days.isEmpty() && ok && value < 31;
}

}  // namespace

QString TfrmAnyMain::GetCurrentUser() {
  const QString user = OraSession.username();
  if (user.isEmpty()) return SelectFirstValue(qyTemp, QStringLiteral("SELECT USER FROM DUAL"));
  // Drops the first and the last character: "Scott" in quotes has 7 characters, and mid(1, 5)
  // leaves Scott.
  if (user.startsWith('"')) return user.mid(1, user.size() - 2);
  return user;
}

QString TfrmAnyMain::OwnerPrefix(const QString& owner) const { return OwnerPrefixFor(owner, OraSession.username()); }

// The version must be parsed first, because both the client warning and the rule hint depend on
// it. The hint query uses qyTemp, so no other user of qyTemp may be active during a connect.
void TfrmAnyMain::OraSessionAfterConnect() {
  m_serverVersion = ParseServerVersion(OraSession.serverVersion());
  const int serverVersion = m_serverVersion.Number();

  const dataaccess::OciClient& client = dataaccess::OciClient::instance();
  // A direct connection does not go through the client library, so its version does not matter
  // there.
  if (!OraSession.direct() && client.clientVersionNumber() < serverVersion) {
    DontShowAgainWarning(
        QStringLiteral("You are using Oracle client library ") + client.loadedPath() + QStringLiteral(" version ") +
            client.clientVersionText() + QStringLiteral(". ") +
            QStringLiteral("It may not be compatible with the latest features of newer server version ") +
            OraSession.serverVersion() + QStringLiteral(". ") +
            QStringLiteral("It is recommended to connect either with newer client software or use direct TCP/IP ") +
            QStringLiteral("connectivity. Please see Oracle documentation for crosss-compatibility between versions."),
        false, QStringLiteral("HideOCiDllWarning"));
  }

  // 1000 stands for version 10.0.0. A 9.2.0 server gives 920 and takes the hint without a query;
  // an 11.1.0 server gives 1110 and is asked for the age of its statistics.
  if (serverVersion < 1000) {
    m_useRuleHint = true;
  } else {
    try {
      m_useRuleHint = !DictionaryStatsFresh(qyTemp);
    } catch (...) {
      // Failing to read the statistics, for instance for lack of rights, must not break the
      // connect; it counts as stale statistics.
      m_useRuleHint = true;
    }
  }
}

void TfrmAnyMain::OraSessionFailover(int state, bool& retry) {
  switch (state) {
    case foEnd: SetStatusText(QStringLiteral("Failover Ended")); break;
    case foAbort: SetStatusText(QStringLiteral("Failover Aborted")); break;
    case foReauth: SetStatusText(QStringLiteral("Failover reauthenticating")); break;
    case foBegin: SetStatusText(QStringLiteral("Trying to reconnect, please wait...")); break;
    case foError:
      SetStatusText(QStringLiteral("Failover Error. Retrying to connect, please wait... "));
      // Only this state asks the client library to try again; the others leave retry as it came
      // in.
      retry = true;
      break;
    default: SetStatusText(QStringLiteral("Bad Failover")); break;
  }
}

}  // namespace framework
