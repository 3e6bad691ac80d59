#include "dataaccess/Script.h"

#include "dataaccess/Errors.h"

namespace dataaccess {

void Script::execute() {
  m_errorOffset = 0;
  m_parseErrorOffset = 0;
  for (const ScriptStatement& statement : splitScript(m_text, sqlplusPrefixes))
    if (!runStatement(statement)) return;
}

bool Script::runStatement(const ScriptStatement& statement) {
  m_start = statement.start;
  m_end = statement.end;
  const QString original = m_text.mid(statement.start, statement.end - statement.start + 1);
  QString sql = original;
  bool omit = false;
  std::exception_ptr failure;
  if (beforeExecute) beforeExecute(*this, sql, omit, failure);
  m_errorOffset = original.endsWith(sql) ? m_start + int(original.size() - sql.size()) : m_start;
  if (omit && !failure) return true;
  if (!failure) {
    try {
      Session& session = requireSession();
      SessionCall call(session);
      m_command.setParamCheck(false);
      m_command.setText(sql);
      m_command.prepare(call, sql);
      m_command.execute(call, session.autoCommit());
      return true;
    } catch (const OraError& error) {
      m_parseErrorOffset = error.offset();
      failure = std::current_exception();
    } catch (const DataAccessError&) {
      failure = std::current_exception();
    }
  }
  return handleFailure(failure, sql);
}

bool Script::handleFailure(const std::exception_ptr& failure, const QString& sql) {
  ErrorAction action = onError ? ErrorAction::Exception : ErrorAction::Fail;
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    if (onError) onError(*this, error, sql, action);
    switch (action) {
      case ErrorAction::Continue: return true;
      case ErrorAction::Abort: return false;
      case ErrorAction::Exception:
        if (errorDisplay) errorDisplay(error);
        return true;
      case ErrorAction::Fail: break;
    }
  }
  std::rethrow_exception(failure);
}

}  // namespace dataaccess
