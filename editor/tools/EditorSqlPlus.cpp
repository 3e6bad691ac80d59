/*
 * Runs an editor frame's text through the external SQL*Plus program and shows what it prints.
 * SqlPlusExecute controls the order: check the session, save the file if wanted, write the script,
 * locate the program, run it, pass on the output. The script is built from SqlPlusConnectLine and
 * SqlPlusScriptLines and holds user and server but not the password, which goes to the program's
 * input. Failures on the way are raised as EErrorMessage, and the busy display is undone by its
 * destructor.
 */
#include "editor/tools/EditorSqlPlus.h"

#include "dataaccess/OciClient.h"
#include "editor/frame/DbmsOutput.h"
#include "editor/run/DosCommands.h"
#include "editor/frame/Editor.h"
#include "framework/core/Hourglass.h"
#include "framework/main/AnyMain.h"
#include "framework/core/PrivateTemp.h"
#include "framework/core/RegUtils.h"
#include "platform/Exceptions.h"
#include "platform/WindowMessages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

namespace editor {

namespace {

// Shorter selections are ignored: with 4 characters selected the whole text runs.
constexpr int kMinSqlPlusSelection = 5;

// The hourglass and "Running SQL*Plus ..." while SQL*Plus runs; both go in every case.
class TSqlPlusBusy {
public:
  TSqlPlusBusy() : m_main(framework::TfrmAnyMain::Instance()) {
    if (m_main) m_main->SetStatusText(QStringLiteral("Running SQL*Plus ..."));
  }
  ~TSqlPlusBusy() {
    if (m_main) m_main->ClearStatusText();
  }
  // A copy would clear the status text a second time, possibly while the run is still going on.
  TSqlPlusBusy(const TSqlPlusBusy&) = delete;
  TSqlPlusBusy& operator=(const TSqlPlusBusy&) = delete;

private:
  framework::THourglass m_hourglass;
  // Turns null if the main window is destroyed during the run, so the destructor does not touch a
  // dead window.
  QPointer<framework::TfrmAnyMain> m_main;
};

// Puts `name` in double quotes when it holds one of the characters in `specials`; a name that
// already starts with a quote is taken as quoted and returned unchanged.
QString QuotedWhen(const QString& name, const QString& specials) {
  if (name.startsWith(QLatin1Char('"'))) return name;
  for (const QChar c : specials)
    if (name.contains(c)) return QLatin1Char('"') + name + QLatin1Char('"');
  return name;
}

void WriteScript(const QString& path, const QStringList& lines) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw platform::EErrorMessage(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
  file.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  // Flushing here brings out a write error while it can still be raised; the close in QFile's
  // destructor could not report it.
  if (!file.flush()) throw platform::EErrorMessage(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

}  // namespace

QString SqlPlusConnectLine(const QString& user, const QString& server, dataaccess::ConnectMode mode) {
  // Unquoted, a "/" would start the password and an "@" the server name. The server is checked for
  // blanks only, so a form like host/service stays as it is.
  QString logon = QuotedWhen(user, QStringLiteral(" /@"));
  if (!server.isEmpty()) logon += QLatin1Char('@') + QuotedWhen(server, QStringLiteral(" "));
  // "connect / AS SYSDBA" logs on through the operating system account. An ordinary user "scott"
  // on "orcl" gives "connect scott@orcl".
  if (logon.isEmpty() && mode != dataaccess::ConnectMode::Normal) logon = QStringLiteral("/");
  QString line = QStringLiteral("connect ") + logon;
  switch (mode) {
    case dataaccess::ConnectMode::SysOper: return line + QStringLiteral(" AS SYSOPER");
    case dataaccess::ConnectMode::SysDba: return line + QStringLiteral(" AS SYSDBA");
    case dataaccess::ConnectMode::SysAsm: return line + QStringLiteral(" AS SYSASM");
    case dataaccess::ConnectMode::Normal: break;
  }
  return line;
}

QStringList SqlPlusScriptLines(const QString& connectLine, const QString& text) {
  // The connect line has to come first, because SQL*Plus is started with /nolog and has no session
  // until then. The sqlerror rule follows it and so governs the statements of the text, ending the
  // run at the first one that fails.
  QStringList lines = {connectLine, QStringLiteral("set serveroutput on size 20000"),
                       QStringLiteral("whenever sqlerror exit")};
  QString body = text;
  // Folded before the split so that no line keeps a trailing CR.
  body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  lines << body.split(QLatin1Char('\n'));
  // Ends SQL*Plus after the script instead of returning to its prompt.
  lines << QStringLiteral("Exit;");
  return lines;
}

QString SqlPlusScriptName(const QDateTime& time) {
  // The single h leaves out the leading zero, so 09:07:02 ends the name in 90702 and 10:07:02 in
  // 100702. Names therefore differ in length and do not sort by time, and two calls within one
  // second give the same name.
  return time.toString(QStringLiteral("yyyyMMddhmmss")) + QStringLiteral(".sql");
}

QString FindSqlPlus(const QString& clientFolder) {
  // An empty folder must be skipped, since QDir would take it as the working directory and could
  // pick up a sqlplus from there.
  if (!clientFolder.isEmpty()) {
    const QFileInfo beside(QDir(clientFolder).filePath(QStringLiteral("sqlplus")));
    if (beside.isFile() && beside.isExecutable()) return beside.absoluteFilePath();
  }
  return QStandardPaths::findExecutable(QStringLiteral("sqlplus"));
}

namespace {

QString TextToRun(const TfraEditor& frame) {
  const QString selected = frame.GetSelText();
  // The length is tested before trimming, so trailing white space counts towards the minimum.
  if (selected.size() < kMinSqlPlusSelection) return frame.GetText();
  qsizetype end = selected.size();
  while (end > 0 && selected.at(end - 1).isSpace()) --end;
  return selected.left(end);
}

}  // namespace

void SqlPlusExecute(TfraEditor& frame, dataaccess::Session& session) {
  TfrmDbmsOutput* output = EnsureDbmsOutputForm();
  if (!session.connected() || session.direct())
    throw platform::EErrorMessage(
        QStringLiteral("This requires an active SQL*Net connection. It does not work unconnected or with a direct "
                       "TCP/IP connection."));
  // Created after the connection check, so a refused call shows no busy display; it lasts to the
  // end of the function, also when a later step throws.
  const TSqlPlusBusy busy;
  // Saves only a frame that has a real file name, and does so even when just a selection is run.
  // The setting counts as on when it is absent.
  if (framework::ReadRegBool(QStringLiteral("Shared"), QStringLiteral("Editor"),
                             QStringLiteral("Save Before Execution"), true) &&
      !frame.FileName().isEmpty() && frame.FileName() != TfraEditor::NoName())
    frame.SaveIfModified();
  // Has to stay in scope until RunDosCommand returns, because SQL*Plus opens the script by its
  // path.
  const framework::TPrivateTempFile script(SqlPlusScriptName(QDateTime::currentDateTime()));
  const QString connectLine = SqlPlusConnectLine(session.username(), session.server(), session.connectMode());
  WriteScript(script.Path(), SqlPlusScriptLines(connectLine, TextToRun(frame)));
  const QString program = FindSqlPlus(dataaccess::OciClient::instance().libraryFolder());
  if (program.isEmpty())
    throw platform::EErrorMessage(
        QStringLiteral("SQL*Plus was not found: there is no sqlplus beside the Oracle client library and none on the "
                       "search path."));
  // SQL*Plus asks for the password when it runs the connect line; a "/" logon asks for none,
  // and a password nobody asks for must not reach a prompt of the script.
  QByteArray input;
  // The line feed completes the answer to the password prompt, as the Enter key would.
  if (!session.username().isEmpty() && !session.password().isEmpty()) input = session.password().toUtf8() + '\n';
  QString text;
  // Neither the user nor the password appears among the arguments; the logon happens inside the
  // script.
  RunDosCommand(program, {QStringLiteral("/nolog"), QLatin1Char('@') + script.Path()}, -1, input, text);
  input.fill('\0');
  // Without an output window the script has still run, and only its printed text is dropped.
  if (!output) return;
  output->AddText(text, true);
  platform::SendMessage(output, platform::WM_SHOWDBMSOUTPUT);
}

}  // namespace editor
