#pragma once
// Runs a script on a session statement by statement. Before each statement it strips the
// SQL*Plus lines in front (obeying PROMPT, SET FEEDBACK and SET TIMING), runs the statement
// itself so that it can print fetched rows and row counts, and reports each statement's place
// in the script text by signals, so that an editor can mark it. A failed statement is reported
// once and never run a second time; the user decides whether the run goes on. While a statement
// runs (in the background when breakable), the break box keeps the program painting and lets the
// user break the statement; the run goes on one statement at a time.
//
// All positions are 0-based character indexes into the executed text; ends are inclusive.
#include "dataaccess/Query.h"
#include "dataaccess/Script.h"
#include "editor/run/SqlPlusFilter.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QPointer>
#include <functional>

namespace dataaccess {
class Field;
class Session;
}  // namespace dataaccess

namespace editor {

class TdlgBreakExec;

class TScriptRunner : public QObject {
  Q_OBJECT
public:
  // What the error dialog returns: go on, end the run, go on and ask no more.
  enum TContinueAnswer { caYes, caNo, caAll };

  explicit TScriptRunner(QObject* parent = nullptr);
  ~TScriptRunner() override;

  // Runs `text` on `session` and returns when the run has ended (also after No in the error
  // dialog). Errors of the run itself, not of a statement, are raised.
  void Run(dataaccess::Session& session, const QString& text);

  // Kept from run to run; SET FEEDBACK and SET TIMING lines of a script change them.
  TSqlPlusSettings Settings;
  // The server version as major × 100 + minor × 10 + sub; 0 when unknown.
  int ServerVersion = 0;
  // Shows the text of LOB fields other than character LOBs and of RAW fields.
  std::function<void(dataaccess::Field& field, QString& text, bool display)> LobFieldGetText;
  // Asks whether the run goes on after `message`; `errorLabel` is "ORA-nnnnn" or empty. By
  // default the Oracle error dialog with Yes, No and All.
  std::function<TContinueAnswer(const QString& message, const QString& errorLabel)> AskContinue;

  QString LastStatement() const { return FLastStatement; }

signals:
  // A statement is about to run. `stripped`: SQL*Plus lines or comments were cut in front.
  void StatementStarted(int start, int end, bool stripped);
  // The statement that started last has failed.
  void StatementFailed(int start, int end);
  // The server refused the statement that starts at `errorOffset`; comes after StatementFailed
  // and before the question whether to go on.
  void OracleError(int errorOffset, const QString& message);
  // Progress, at most every three seconds: the statement's start and its first characters.
  void Progress(int start, const QString& statementHead);
  // Output for the output window: show it when new output asks for it, append text or lines.
  void ShowOutput();
  void OutputText(const QString& text);
  void OutputLines(const QStringList& lines);
  // A statement has ended (also a failed one).
  void AfterStatement();
  // The run is about to let the program handle events (the progress report, the break box of a
  // slow statement, the question after a failure): what the user sees is to be brought up to
  // date first.
  void BeforeEvents();

private:
  void BeforeExecute(dataaccess::Script& script, QString& sql, bool& omit, std::exception_ptr& failure);
  void OnError(dataaccess::Script& script, const std::exception& error, const QString& sql,
               dataaccess::ErrorAction& action);
  void ReportProgress(int start, const QString& sql);
  // Runs a query and prints its rows.
  void PrintQuery();
  // Runs any other statement and prints its row count and time.
  void PrintExecute();
  QString FeedbackText(dataaccess::StatementType type, int rows) const;
  void AttachLobText();
  // A statement running in the background keeps the break box up until it ends.
  void AwaitStatement();

  dataaccess::Script m_script;
  dataaccess::Query m_query;
  bool FContinueAll = false;
  QString FLastStatement;
  // Progress is reported at most every three seconds (a monotonic clock: cheap to read per statement).
  QDeadlineTimer FNextProgressTime;
  int m_start = 0;
  int m_end = 0;
  QPointer<TdlgBreakExec> m_breakBox;
  bool m_runEnded = false;
  // Whether statements run in the background with the break box; read once per run.
  bool m_breakable = false;
};

}  // namespace editor
