/*
 * Drives a script through dataaccess::Script but runs most statements itself on m_query, to get at
 * their rows, counts and times. For each statement the script calls BeforeExecute, which filters
 * the text, prepares it and hands it to PrintQuery or PrintExecute; `omit` then tells the script
 * not to run it again. Failures come back through OnError, which relies on the m_start, m_end and
 * FLastStatement that BeforeExecute stored. In a breakable run AwaitStatement holds each statement
 * until its end is delivered, so the next one does not start early.
 */
#include "editor/run/ScriptRunner.h"

#include "dataaccess/Errors.h"
#include "dataaccess/Session.h"
#include "editor/run/BreakExec.h"
#include "framework/main/AnyMain.h"
#include "framework/core/BasicUtils.h"
#include "framework/core/GenUtils.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace editor {

namespace {

const QString kSqlPlusHint = QStringLiteral("Please remember you cannot run SQL*Plus-specific commands from here.");

TScriptRunner::TContinueAnswer AskWithErrorDialog(const QString& message, const QString& errorLabel) {
  framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
  const framework::TOraErrorLookupHandler lookup = [main](QDialog& box) {
    if (main) main->LookupOraDocumentation(box);
  };
  const int answer =
      framework::OraErrorDialog(message, framework::TMsgDlgType::mtError,
                                framework::mbYes | framework::mbNo | framework::mbAll, lookup, errorLabel);
  if (answer == framework::mrAll) return TScriptRunner::caAll;
  // Any answer other than Yes or All counts as No and so ends the run.
  return answer == framework::mrYes ? TScriptRunner::caYes : TScriptRunner::caNo;
}

QString MessageOf(const std::exception& error) {
  // The program's own exceptions carry a QString; the text of others is read as UTF-8.
  if (const auto* own = dynamic_cast<const platform::Exception*>(&error)) return own->message();
  return QString::fromUtf8(error.what());
}

bool IsLobOrRaw(dataaccess::FieldKind kind) {
  using dataaccess::FieldKind;
  return kind == FieldKind::Blob || kind == FieldKind::OraBlob || kind == FieldKind::VarBytes;
}

}  // namespace

TScriptRunner::TScriptRunner(QObject* parent) : QObject(parent), AskContinue(AskWithErrorDialog) {
  m_script.sqlplusPrefixes = SqlPlusCommandTable();
  m_script.beforeExecute = [this](dataaccess::Script& script, QString& sql, bool& omit, std::exception_ptr& failure) {
    BeforeExecute(script, sql, omit, failure);
  };
  m_script.onError = [this](dataaccess::Script& script, const std::exception& error, const QString& sql,
                            dataaccess::ErrorAction& action) { OnError(script, error, sql, action); };
  m_query.fetchRows = 1000;
  m_query.prefetchRows = 1000;
  m_query.autoCommit = false;
  m_query.macrosEnabled = false;
  // open returns while a background query is still running, so the wait sits in this hook and
  // PrintQuery can go on to read fields and rows. PrintExecute has to wait explicitly.
  m_query.afterOpen = [this](dataaccess::DataSet&) {
    if (m_query.nonBlocking) AwaitStatement();
  };
  m_query.afterExecute = [this](dataaccess::Query&, bool) {
    // Remembered as well as passed to the box, because the end can arrive before AwaitStatement is
    // reached; the flag then keeps the box from opening at all.
    m_runEnded = true;
    if (m_breakBox) m_breakBox->Finish();
  };
}

void TScriptRunner::AwaitStatement() {
  if (!m_breakBox) m_breakBox = new TdlgBreakExec(framework::TfrmAnyMain::Instance());
  AwaitBreakable(m_query, *m_breakBox, m_runEnded, [this] { emit BeforeEvents(); });
}

TScriptRunner::~TScriptRunner() {
  // With a main window as parent, Qt deletes the box and the QPointer turns null. Only a box
  // without a parent is left to delete here.
  if (m_breakBox && !m_breakBox->parent()) delete m_breakBox.data();
}

void TScriptRunner::Run(dataaccess::Session& session, const QString& text) {
  FContinueAll = false;
  FLastStatement.clear();
  // The first statement reports progress at once.
  FNextProgressTime = QDeadlineTimer(0);
  m_breakable = BreakableRuns(&session);
  m_script.setSession(&session);
  m_query.setSession(&session);
  m_script.setText(text);
  m_script.execute();
}

void TScriptRunner::BeforeExecute(dataaccess::Script& script, QString& sql, bool& omit, std::exception_ptr& failure) {
  m_end = script.endPosition();
  // The end is inclusive, hence the + 1: an end of 99 and 20 characters give a start of 80. This
  // needs the length before filtering; if the filter then removes 12 characters, the start moves
  // to 92.
  m_start = m_end - int(sql.size()) + 1;
  const TSqlPlusFilterResult filtered = FilterSqlPlusCommands(sql, Settings, [this](const QString& text) {
    emit ShowOutput();
    emit OutputText(text);
  });
  m_start += filtered.removed;
  FLastStatement = sql;
  emit StatementStarted(m_start, m_end, filtered.commandSeen || filtered.commentSeen);
  ReportProgress(m_start, sql);
  // Nothing but SQL*Plus lines or comments was there, so the script must not send the empty rest
  // to the server.
  if (sql.trimmed().isEmpty()) {
    omit = true;
    emit AfterStatement();
    return;
  }
  m_query.setText(sql);
  m_query.nonBlocking = m_breakable;
  // Cleared before the statement starts, or the end of the previous one would make AwaitStatement
  // skip the box.
  m_runEnded = false;
  bool prepared = true;
  try {
    m_query.prepare();
  } catch (const std::exception&) {
    // Not reported here: `omit` stays as it was, so the script executes the statement itself and
    // any error comes from that run.
    prepared = false;
  }
  // Servers from 8.1.7 to before 9 prepare again on open; other statements run unprepared there.
  if (prepared && ServerVersion >= 817 && ServerVersion < 900 && !m_query.isQuery()) prepared = false;
  try {
    if (prepared && m_query.isQuery()) {
      omit = true;
      PrintQuery();
    } else if (prepared) {
      PrintExecute();
      omit = true;
    }
  } catch (const std::exception&) {
    // Reported by the script as this statement's failure, without running it again.
    omit = false;
    failure = std::current_exception();
  }
  m_query.close();
  m_query.clearSql();
  // A failure caught above gets its AfterStatement from OnError; emitting it here as well would
  // report the end twice.
  if (omit) emit AfterStatement();
}

void TScriptRunner::ReportProgress(int start, const QString& sql) {
  if (!FNextProgressTime.hasExpired()) return;
  // The next deadline is set before events are handled, so the time spent on them counts towards
  // the three seconds.
  FNextProgressTime = QDeadlineTimer(3000);
  QString head = sql.left(80);
  head.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  emit Progress(start, head);
  emit BeforeEvents();
  QCoreApplication::processEvents();
}

void TScriptRunner::AttachLobText() {
  if (!LobFieldGetText) return;
  for (int i = 0; i < m_query.fieldCount(); ++i) {
    dataaccess::Field& field = m_query.field(i);
    if (IsLobOrRaw(field.kind())) field.setTextHandler(LobFieldGetText);
  }
}

void TScriptRunner::PrintQuery() {
  m_query.open();
  // The handlers have to be in place before displayText is read below.
  AttachLobText();
  QStringList names;
  for (int i = 0; i < m_query.fieldCount(); ++i) names.append(m_query.field(i).fieldName());
  emit ShowOutput();
  emit OutputText(QString());
  m_query.fetchAll();
  if (m_query.recordCount() == 0) {
    emit OutputText(QStringLiteral("No rows selected."));
    return;
  }
  // The output is one header line of column names, one line per row, both tab-separated, and an
  // empty line as a separator.
  QStringList lines{names.join(QLatin1Char('\t'))};
  for (m_query.first(); !m_query.eof(); m_query.next()) {
    QStringList values;
    for (int i = 0; i < m_query.fieldCount(); ++i) values.append(m_query.field(i).displayText());
    lines.append(values.join(QLatin1Char('\t')));
  }
  lines.append(QString());
  emit OutputLines(lines);
}

void TScriptRunner::PrintExecute() {
  QElapsedTimer timer;
  timer.start();
  m_query.execute();
  if (m_query.nonBlocking) {
    AwaitStatement();
    // A background run does not throw from execute; its error is kept in the query and raised
    // here, so that BeforeExecute catches it like a direct one.
    if (std::exception_ptr error = m_query.lastError()) std::rethrow_exception(error);
  }
  QString message = FeedbackText(m_query.statementType(), m_query.rowsProcessed());
  // The time is added even when the feedback text is empty, and it includes the wait in the break
  // box.
  if (Settings.timing) message += framework::FormatElapsedTime(timer.elapsed()) + QStringLiteral(" elapsed.");
  if (!message.isEmpty()) emit OutputText(message);
}

QString TScriptRunner::FeedbackText(dataaccess::StatementType type, int rows) const {
  using dataaccess::StatementType;
  // -1 reports always and 0 never. A positive setting is a threshold to be exceeded: with 6, six
  // rows print nothing and seven do.
  const bool report = Settings.feedback == -1 || (Settings.feedback > 0 && rows > Settings.feedback);
  if (!report) return {};
  switch (type) {
    case StatementType::Insert: return QStringLiteral("%1 row(s) inserted. ").arg(rows);
    case StatementType::Update: return QStringLiteral("%1 row(s) updated. ").arg(rows);
    case StatementType::Delete: return QStringLiteral("%1 row(s) deleted. ").arg(rows);
    default: return QStringLiteral("Execution completed. ");
  }
}

void TScriptRunner::OnError(dataaccess::Script& script, const std::exception& error, const QString& sql,
                            dataaccess::ErrorAction& action) {
  emit AfterStatement();
  if (sql.trimmed().isEmpty()) {
    action = dataaccess::ErrorAction::Continue;
    return;
  }
  emit StatementFailed(m_start, m_end);
  emit BeforeEvents();
  QString message = MessageOf(error);
  QString label;
  if (const auto* ora = dynamic_cast<const dataaccess::OraError*>(&error)) {
    // ORA-00900 is "invalid SQL statement", the error a SQL*Plus command gives when it reaches the
    // server. The hint is added only if the statement starts like such a command.
    if (ora->code() == 900) {
      const QString last = FLastStatement.trimmed();
      if (last.isEmpty()) {
        action = dataaccess::ErrorAction::Continue;
        return;
      }
      if (StartsWithSqlPlusCommand(last.left(30).toUpper())) message += QLatin1Char('\n') + kSqlPlusHint;
    }
    // Padded to five digits, so code 942 becomes "ORA-00942".
    label = QStringLiteral("ORA-%1").arg(ora->code(), 5, 10, QLatin1Char('0'));
    QString report = message;
    while (!report.isEmpty() && report.back().isSpace()) report.chop(1);
    emit OracleError(script.errorOffset(), report);
  }
  // Checked only after the signals, so that once All was chosen later failures are still marked
  // and reported, just without the question.
  if (FContinueAll) {
    action = dataaccess::ErrorAction::Continue;
    return;
  }
  const TContinueAnswer answer = AskContinue(message + QStringLiteral("\nContinue with execution?"), label);
  if (answer == caAll) FContinueAll = true;
  action = answer == caNo ? dataaccess::ErrorAction::Abort : dataaccess::ErrorAction::Continue;
}

}  // namespace editor
