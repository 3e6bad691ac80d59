#include "dataaccess/SqlCommand.h"

#include "dataaccess/Errors.h"
#include "oraerrors/OraErrors.h"
#include "dataaccess/Session.h"
#include "sqllang/ScriptSplitter.h"

#include <QLoggingCategory>

namespace dataaccess {

#ifndef NDEBUG
namespace {
Q_LOGGING_CATEGORY(traceCategory, "bm.dataaccess.trace", QtDebugMsg)

const char* DirectionName(ParamDirection direction) {
  switch (direction) {
    case ParamDirection::Input: return "in";
    case ParamDirection::Output: return "out";
    case ParamDirection::InputOutput: return "in/out";
    case ParamDirection::Unknown: break;
  }
  return "unknown";
}
}  // namespace
#endif

void CheckDdlLocally(const QString& text) {
  if (sqllang::StartsPlsqlUnit(text.toUtf8().toStdString())) return;  // its text ends with ";"
  int last = int(text.size()) - 1;
  while (last >= 0 && text[last].unicode() <= 32) --last;
  if (last >= 0 && text[last] == QLatin1Char(';')) throw OraError::fromCode(ora::kInvalidCharacter, last, text);
}

void SqlCommand::setText(const QString& text) {
  unprepare();
  m_text = text;
  m_paramsDirty = true;
}

void SqlCommand::setParamCheck(bool on) {
  m_paramCheck = on;
  m_paramsDirty = true;
}

ParamList& SqlCommand::params() {
  if (m_paramsDirty) {
    m_params.rebuild(m_paramCheck ? ScanParameters(m_text) : QStringList());
    m_paramsDirty = false;
  }
  return m_params;
}

void SqlCommand::unprepare() noexcept {
  m_statement.release();
  m_prepared = false;
  m_type = StatementType::Unknown;
}

void SqlCommand::prepare(SessionCall& call, const QString& sent, const ExpandedText* expansion) {
  unprepare();
  m_ddl = IsDdlText(sent);
  if (m_ddl) CheckDdlLocally(sent);
  m_statement.prepare(call, sent, expansion);
  try {
    if (m_ddl) {
      m_type = StatementType::Other;
    } else {
      m_type = m_statement.type(call);
      if (m_type == StatementType::Unknown) m_type = StatementTypeOfText(sent);
      m_statement.parse(call, m_type == StatementType::Select);
    }
  } catch (...) {
    m_statement.release();
    throw;
  }
  m_prepared = true;
}

int SqlCommand::execute(SessionCall& call, bool autoCommit) {
  const bool query = m_type == StatementType::Select;
  m_statement.bind(call, params().assigned(), m_type == StatementType::PlSqlBlock);
  try {
    m_statement.execute(call, query, autoCommit);
  } catch (...) {
    m_statement.finishBinds(call);
    throw;
  }
  m_statement.readOutputs();
  m_statement.finishBinds(call);
  return CountsRows(m_type) ? int(m_statement.rowCount(call)) : -1;
}

void SqlCommand::trace(const Session& session) {
#ifndef NDEBUG
  if (!session.traceStatements()) return;
  QStringList described;
  for (int i = 0; i < params().count(); ++i) {
    const Param& p = params().at(i);
    described
        << QStringLiteral("%1 %2 %3").arg(p.name()).arg(int(p.dataType)).arg(QLatin1String(DirectionName(p.direction)));
  }
  qCDebug(traceCategory).noquote() << m_text << "| parameters:" << described.join(QStringLiteral(", "));
#else
  Q_UNUSED(session);
#endif
}

}  // namespace dataaccess
