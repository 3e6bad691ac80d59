#pragma once
// A statement or PL/SQL block run on a session, with declared or discovered parameters. Its text
// is sent as it stands (no macro expansion).
#include "dataaccess/SessionBound.h"
#include "dataaccess/SqlCommand.h"

#include <QStringList>
#include <exception>
#include <functional>

namespace dataaccess {

class SqlStatement : public SessionBound {
public:
  SqlStatement() = default;
  explicit SqlStatement(Session* session) { setSession(session); }
  ~SqlStatement();

  QString text() const { return m_command.text(); }
  void setText(const QString& text) { m_command.setText(text); }
  void setLines(const QStringList& lines) { setText(lines.join(QLatin1Char('\n'))); }

  // ---- parameters ----
  void declareParam(const QString& name, ParamType type, int size = 0,
                    ParamDirection direction = ParamDirection::Unknown, int tableLength = 0) {
    m_command.params().declare(name, type, size, direction, tableLength);
  }
  int paramCount() { return m_command.params().count(); }
  Param& param(int index) { return m_command.params().at(index); }
  Param& paramByName(const QString& name) { return m_command.params().byName(name); }
  Param* findParam(const QString& name) { return m_command.params().find(name); }
  bool paramCheck() const { return m_command.paramCheck(); }
  void setParamCheck(bool on) { m_command.setParamCheck(on); }

  // ---- execution ----
  void prepare();
  void unprepare() { m_command.unprepare(); }
  bool isPrepared() const { return m_command.isPrepared(); }
  StatementType statementType() const { return m_command.type(); }
  void execute();
  // INSERT, UPDATE, DELETE, MERGE: the server's row count; -1 for everything else.
  int rowsProcessed() const { return m_rowsProcessed; }

  bool autoCommit = false;
  // Queued on the session's worker; execute() returns at once and afterExecute is posted.
  bool nonBlocking = false;
  bool isExecuting() const;
  // Waits until a queued or running non-blocking execution has ended.
  void waitForCompletion();
  // The failure of the last non-blocking run, if any.
  std::exception_ptr lastError() const { return m_lastError; }

  // After execution has started: success or failure. Posted for non-blocking runs.
  std::function<void(SqlStatement&, bool success)> afterExecute;

protected:
  void releaseServerState() noexcept override;
  // The text actually sent (StoredProcCall wraps its call).
  virtual QString sentText() const { return m_command.text(); }

private:
  void runBlocking();
  void runInBackground();

  SqlCommand m_command;
  int m_rowsProcessed = -1;
  std::exception_ptr m_lastError;
  std::shared_ptr<struct RunState> m_run;
};

// A call given as text ("SYS.DBMS_OUTPUT.GET_LINES(:LINES, :NUMLINES);"), sent as begin + call + end;.
class StoredProcCall : public SqlStatement {
public:
  using SqlStatement::SqlStatement;
  // The call; the parameters are those of the wrapped block.
  void setCall(const QString& call) { setText(wrap(call)); }
  static QString wrap(const QString& call);
};

}  // namespace dataaccess
