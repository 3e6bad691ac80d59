#pragma once
// Runs a script statement by statement: splits the text, lets the caller see, replace, omit or
// report each statement first, and handles failures as the error handler decides.
#include "dataaccess/ScriptSplitter.h"
#include "dataaccess/SessionBound.h"
#include "dataaccess/SqlCommand.h"

#include <exception>
#include <functional>

namespace dataaccess {

enum class ErrorAction { Abort, Fail, Exception, Continue };

class Script : public SessionBound {
public:
  Script() = default;
  explicit Script(Session* session) { setSession(session); }
  ~Script() { releaseServerState(); }

  QString text() const { return m_text; }
  void setText(const QString& text) { m_text = text; }
  // SQL*Plus command beginnings with their trailing blank ("SET ", "PROMPT ", ...).
  QStringList sqlplusPrefixes;

  // Splits and runs the text; statements run blocking on the calling thread, macros off,
  // parameters never bound, queries executed without fetching.
  void execute();

  // The current statement's first and last character in the text.
  int statementStart() const { return m_start; }
  int endPosition() const { return m_end; }
  // After a failure: the first character of the text actually executed.
  int errorOffset() const { return m_errorOffset; }
  // The server's error position within the executed statement text.
  int lastParseErrorOffset() const { return m_parseErrorOffset; }

  // `sql` in: the statement; out: the text to run. `omit`: skip it. `failure`: the caller ran it
  // and it failed; it is reported as this statement's failure without running it again.
  std::function<void(Script&, QString& sql, bool& omit, std::exception_ptr& failure)> beforeExecute;
  // `action` is preset to Exception. Without a handler a failure is raised (Fail).
  std::function<void(Script&, const std::exception& error, const QString& sql, ErrorAction& action)> onError;
  // Shows an error for ErrorAction::Exception (the application's error display).
  std::function<void(const std::exception&)> errorDisplay;

protected:
  void releaseServerState() noexcept override { m_command.unprepare(); }

private:
  // false when the script must end.
  bool runStatement(const ScriptStatement& statement);
  bool handleFailure(const std::exception_ptr& failure, const QString& sql);

  QString m_text;
  SqlCommand m_command;
  int m_start = 0;
  int m_end = 0;
  int m_errorOffset = 0;
  int m_parseErrorOffset = 0;
};

}  // namespace dataaccess
