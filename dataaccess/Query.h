#pragma once
// A query (or any statement) with its result rows: prepare, open, fetch in steps or all at once,
// macros, parameters, a server-side ORDER BY override and rows posted back through generated DML.
#include "dataaccess/DataSet.h"
#include "dataaccess/SqlCommand.h"

#include <QMap>
#include <QStringList>
#include <chrono>
#include <exception>
#include <memory>

namespace dataaccess {

class Macro {
public:
  explicit Macro(QString name) : m_name(std::move(name)) {}
  const QString& name() const { return m_name; }
  QString value() const { return m_value; }
  void setValue(const QString& value) { m_value = value, m_set = true; }
  bool isSet() const { return m_set; }

private:
  QString m_name;
  QString m_value;
  bool m_set = false;
};

class Query : public DataSet {
public:
  Query() = default;
  explicit Query(Session* session) { setSession(session); }
  ~Query();

  // ---- text ----
  QString text() const { return m_command.text(); }
  void setText(const QString& text);
  QStringList sql() const { return text().split(QLatin1Char('\n')); }
  void setSql(const QStringList& lines) { setText(lines.join(QLatin1Char('\n'))); }
  void addLine(const QString& line) { setText(text().isEmpty() ? line : text() + QLatin1Char('\n') + line); }
  void clearSql() { setText(QString()); }

  // ---- parameters and macros ----
  int paramCount() { return m_command.params().count(); }
  Param& param(int index) { return m_command.params().at(index); }
  Param& paramByName(const QString& name) { return m_command.params().byName(name); }
  Param* findParam(const QString& name) { return m_command.params().find(name); }
  void declareParam(const QString& name, ParamType type, int size = 0) { m_command.params().declare(name, type, size); }
  std::vector<Macro*> macros();
  Macro* findMacro(const QString& name);
  Macro& macroByName(const QString& name);  // raises "Macro '<name>' not found"
  bool macrosEnabled = true;

  // ---- preparation and execution ----
  void prepare();
  void unprepare();
  bool isPrepared() const { return m_command.isPrepared(); }
  bool autoPrepare = true;
  StatementType statementType() const { return m_command.type(); }
  bool isQuery() const { return statementType() == StatementType::Select; }
  std::vector<FieldDef> fieldDefs();
  // Closes the data set and makes fields from the server's description of the text: columns of
  // unsupported types get none, hidden ones only with showHiddenFields. They survive close/open
  // and ORDER BY changes until the text changes. A failure is dropped, leaving the text
  // unprepared. Returns whether fields were made; without any, open() makes default fields.
  bool recreateFields();
  // Runs any statement; a query is executed without fetching and stays closed.
  void execute();
  int rowsProcessed() const { return m_rowsProcessed; }
  void refresh();
  bool autoCommit = false;
  int fetchRows = 100;
  int prefetchRows = 0;

  // ---- background runs ----
  // open() prepares and describes on the calling thread, then executes and fetches the first rows
  // on the session's worker (state Executing) and calls afterOpen at once; execute() returns at once.
  // afterExecute is posted to the calling thread when the run ends. A failure known when afterOpen
  // returns is raised by open() after afterExecute(false); a later one goes to afterExecute(false)
  // and the session's asynchronous-error hook.
  bool nonBlocking = false;
  bool isExecuting() const;
  // Waits at most `limit` for the background run to end; true when none is executing then.
  bool waitForRun(std::chrono::milliseconds limit) const;
  // Interrupts the background run (it fails with ORA-01013) and returns once it has ended.
  void breakExec();
  // The failure of the last background run, if any.
  std::exception_ptr lastError() const { return m_lastError; }

  // ---- server-side sort: select-list positions such as "3, 1 DESC"; empty restores the text's ----
  void setOrderBy(const QString& list) { m_orderBy = list; }
  QString orderBy() const { return m_orderBy; }
  // The text sent to the server: macros expanded, the ORDER BY override applied.
  QString sentText() const;

  // ---- row editing ----
  QString updatingTable;
  QString keyFields;
  bool canModify() const override;

  std::function<void(Query&, bool success)> afterExecute;

protected:
  void doOpen() override;
  void doClose() noexcept override;
  bool fetchStep() override;
  void postRow(const Row* old, RowValues& row) override;
  void deleteRow(const Row& row) override;
  void releaseServerState() noexcept override;
  void applyMasterValues(const DataSet& master) override;
  void awaitExecution() override;
  void openEnded() override;

private:
  ExpandedText expanded() const;
  void prepareIn(SessionCall& call);
  std::vector<FieldDef> describeIn(SessionCall& call);
  struct DmlValue {
    QString name;
    QVariant value;
    FieldKind kind;
  };
  int runDml(SessionCall& call, const QString& sql, const std::vector<DmlValue>& values);
  QString keyCondition(const Row& row, std::vector<DmlValue>& values) const;
  QString quotedTable() const;
  void rebuildMacros();
  // QueryRun.cpp
  void openInBackground(Session& session);
  void executeInBackground(Session& session);
  void startRun(Session& session, bool isOpen, std::function<void(SessionCall&, struct QueryRun&)> work);
  void settleRun();
  void endRun() noexcept;

  SqlCommand m_command;
  std::vector<std::unique_ptr<Macro>> m_macros;
  bool m_macrosDirty = true;
  QString m_orderBy;
  int m_rowsProcessed = -1;
  bool m_cursorOpen = false;
  std::shared_ptr<struct QueryRun> m_run;
  std::exception_ptr m_lastError;
};

}  // namespace dataaccess
