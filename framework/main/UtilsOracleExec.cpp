// The statement runners of UtilsOracle: each runs on the main session's own command object and
// ends with the main window's after-statement hook, also on failure.
#include "dataaccess/Errors.h"
#include "dataaccess/SqlStatement.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"

#include <QDebug>

namespace framework {

namespace {

// Runs the main window's after-statement hook when it goes out of scope.
class TAfterStatement {
public:
  explicit TAfterStatement(TfrmAnyMain& form) : m_form(form) {}
  ~TAfterStatement() {
    try {
      m_form.UpdateTransactionState();
    } catch (...) {
      // The hook must not raise; a failure here must not hide the statement's own outcome.
    }
  }
  TAfterStatement(const TAfterStatement&) = delete;
  TAfterStatement& operator=(const TAfterStatement&) = delete;

private:
  TfrmAnyMain& m_form;
};

// Line ends (CR LF, lone CR) become LF; every other character stays, so literals keep their tabs.
QString NormalizedLineEnds(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

// The session's command object, blocking and with the text's own parameters only.
dataaccess::SqlStatement& Command(TfrmAnyMain& form, const QString& sql) {
  dataaccess::SqlStatement& command = form.OraSession.command();
  command.nonBlocking = false;
  command.setText(sql);
  return command;
}

void Run(const QString& sql, bool dropCompileErrors) {
  const THourglass hourglass;
  TfrmAnyMain& form = MainForm();
  const TAfterStatement after(form);
  try {
    Command(form, NormalizedLineEnds(sql)).execute();
  } catch (const dataaccess::OraError& error) {
    if (!dropCompileErrors || error.code() != 24344) throw;
  }
}

}  // namespace

void ExecSql(const QString& sql) { Run(sql, true); }

void ExecSqlQuiet(const QString& sql) { Run(sql, false); }

QString StatementOfLines(const QStringList& lines) {
  QString text = lines.join(QLatin1Char('\n'));
  qsizetype end = text.size();
  while (end > 0 && (text[end - 1] == QLatin1Char(' ') || text[end - 1] == QLatin1Char('\n') ||
                     text[end - 1] == QLatin1Char('\r')))
    --end;
  text.truncate(end);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('/'))) text.chop(1);
  return text;
}

void ExecuteStatementLines(const QStringList& lines) { Run(StatementOfLines(lines), false); }

void AlterSessionSet(const QString& name, const QString& value, bool force) {
  if (!force) {
    const QVariant current = GetInitParameter(name);
    if (current.isValid() && current.toString() == value) return;
  }
  ExecSql(QStringLiteral("ALTER SESSION SET ") + name + QStringLiteral(" = ") + value);
}

void SetApplicationInfo(const QString& module, const QString& action) {
  TfrmAnyMain& form = MainForm();
  if (!form.OraSession.connected() || !IsOracle73OrLater(form.ServerVersion())) return;
  const QString sql = module.isEmpty()
                          ? QStringLiteral("begin dbms_application_info.set_action(") + QuotedLiteral(action) +
                                QStringLiteral("); end;")
                          : QStringLiteral("begin dbms_application_info.set_module(") + QuotedLiteral(module) +
                                QStringLiteral(", ") + QuotedLiteral(action) + QStringLiteral("); end;");
  try {
    ExecSqlQuiet(sql);
  } catch (...) {
    form.ExceptionHandler().Handle(std::current_exception());
  }
}

void AddWarningSettingCat(const QString& category, const QString& value) {
  TfrmAnyMain& form = MainForm();
  if (!IsOracle10OrLater(form.ServerVersion())) return;
  dataaccess::SqlStatement& command =
      Command(form, QStringLiteral("begin dbms_warning.add_warning_setting_cat( :1, :2, :3); end;"));
  const QString values[3] = {category, value, QStringLiteral("SESSION")};
  for (int i = 0; i < 3; ++i) command.param(i).setString(values[i]);
#ifndef NDEBUG
  qDebug().noquote() << "add_warning_setting_cat" << category << value;
#endif
  command.execute();
}

}  // namespace framework
