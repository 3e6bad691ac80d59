// The debug-session engine: attach, synchronise, continue, source, call stack and breakpoints.
#include "debugger/Debug.h"

#include "debugger/DebugStatements.h"

#include "dataaccess/Field.h"
#include "platform/Exceptions.h"

#include <QLocale>

namespace debugger {

using dataaccess::SqlStatement;

TdmDebug::TdmDebug(dataaccess::Session& session, THooks hooks)
    : m_session(session), m_hooks(std::move(hooks)), m_st(std::make_unique<TdmDebugStatements>(session)) {}

TdmDebug::~TdmDebug() = default;

void TdmDebug::Status(const QString& text) {
  if (m_hooks.StatusText) m_hooks.StatusText(text);
}

void TdmDebug::AttachSession(const QString& debugSessionId) {
  Status(QStringLiteral("Debug session is attaching target session."));
  Runtime.Clear();
  Terminated = Breakpoint = InterpreterDepth = Reason = BreakFlags = 0;
  SqlStatement& s = m_st->prcAttachSession;
  s.paramByName(QStringLiteral("DEBUG_SESSION_ID")).setString(debugSessionId);
  s.paramByName(QStringLiteral("DIAGNOSTICS")).setInt(0);
  RunStatement(s);
}

void TdmDebug::ReadRuntime(SqlStatement& s) {
  auto integer = [&](const char* name) { return int(s.paramByName(QString::fromLatin1(name)).asInteger()); };
  auto text = [&](const char* name) { return s.paramByName(QString::fromLatin1(name)).asString().trimmed(); };
  Runtime.Namespace = integer("program_namespace");
  Runtime.Name = text("program_name");
  Runtime.Owner = text("program_owner");
  Runtime.DbLink = text("program_dblink");
  Runtime.Line = integer("line#");
  Runtime.StackDepth = integer("stackdepth");
  Terminated = integer("terminated");
  Breakpoint = integer("breakpoint");
  InterpreterDepth = integer("interpreterdepth");
  Reason = integer("reason");
}

bool TdmDebug::RunWaiting(SqlStatement& s) {
  if (!m_hooks.RunWaitingCall) {
    RunStatement(s);
    return true;
  }
  ClearOutputs(s);
  if (m_hooks.RunWaitingCall(s)) return true;
  TargetGone();
  return false;
}

void TdmDebug::TargetGone() {
  Runtime.Clear();
  Breakpoint = InterpreterDepth = 0;
  Reason = 25;
  Terminated = 1;
}

void TdmDebug::Synchronize() {
  SqlStatement& s = m_st->prcSynchronize;
  if (!RunWaiting(s)) return;
  const int result = int(s.paramByName(QStringLiteral("sync_result")).asInteger());
  // No event came in time because the target's call has ended without one: no time-out to report.
  constexpr int kTimeout = 31;
  if (result == kTimeout && m_hooks.TargetCallEnded && m_hooks.TargetCallEnded()) return TargetGone();
  ReadRuntime(s);
  CheckResult(result, TCheckMode::ShowOnly);
  ComputeProgramType(Runtime);
}

void TdmDebug::Continue() {
  SqlStatement& s = m_st->prcContinue;
  s.paramByName(QStringLiteral("breakflags")).setInt(BreakFlags);
  s.paramByName(QStringLiteral("program_namespace")).setInt(Runtime.Namespace);
  s.paramByName(QStringLiteral("program_name")).setString(Runtime.Name);
  s.paramByName(QStringLiteral("program_owner")).setString(Runtime.Owner);
  s.paramByName(QStringLiteral("program_dblink")).setString(Runtime.DbLink);
  s.paramByName(QStringLiteral("line#")).setInt(Runtime.Line);
  s.paramByName(QStringLiteral("stackdepth")).setInt(Runtime.StackDepth);
  s.paramByName(QStringLiteral("terminated")).setInt(Terminated);
  s.paramByName(QStringLiteral("breakpoint")).setInt(Breakpoint);
  s.paramByName(QStringLiteral("interpreterdepth")).setInt(InterpreterDepth);
  s.paramByName(QStringLiteral("reason")).setInt(Reason);
  if (!RunWaiting(s)) return;
  ReadRuntime(s);
  CheckResult(int(s.paramByName(QStringLiteral("cont_result")).asInteger()), TCheckMode::ShowOnly);
  ComputeProgramType(Runtime);
}

void TdmDebug::Detach() { RunStatement(m_st->prcDetachSession); }

void TdmDebug::ComputeProgramType(TProgramInfo& program) {
  QString type;
  if (program.Namespace == 3) {
    type = QStringLiteral("TRIGGER");
  } else if (program.Namespace == 0) {
    type = QStringLiteral("CURSOR");
  } else if (program.Namespace == 1 || program.Namespace == 2) {
    dataaccess::Query& q = m_st->qyProgramType;
    if (m_st->programTypeNamespace != program.Namespace) {
      q.close();
      q.setSql(program.Namespace == 2
                   ? QStringList{"SELECT OBJECT_TYPE || ' BODY' FROM ALL_OBJECTS",
                                 "WHERE OWNER = :owner AND OBJECT_NAME = :name",
                                 "AND OBJECT_TYPE IN ('PACKAGE', 'TYPE')"}
                   : QStringList{"SELECT OBJECT_TYPE FROM ALL_OBJECTS", "WHERE OWNER = :owner AND OBJECT_NAME = :name",
                                 "AND OBJECT_TYPE IN ('PROCEDURE', 'FUNCTION', 'PACKAGE', 'TYPE')"});
      m_st->programTypeNamespace = program.Namespace;
    }
    q.close();
    q.paramByName(QStringLiteral("owner")).setString(program.Owner);
    q.paramByName(QStringLiteral("name")).setString(program.Name);
    q.open();
    if (!q.eof()) type = q.field(0).asString();
    q.close();
  }
  program.SetTypeName(type);
}

QString TdmDebug::ShowSource() {
  SqlStatement& s = m_st->prcShowSource;
  s.paramByName(QStringLiteral("first_line")).setInt(1);
  s.paramByName(QStringLiteral("last_line")).setInt(20000);
  s.paramByName(QStringLiteral("window")).setInt(20000);
  s.paramByName(QStringLiteral("buffer")).setString(QString());
  RunStatement(s);
  QString text = s.paramByName(QStringLiteral("buffer")).asString();
  const int pieces = int(s.paramByName(QStringLiteral("pieces")).asInteger());
  for (int piece = 2; piece <= pieces; ++piece) {
    SqlStatement& more = m_st->prcGetMoreSource;
    more.paramByName(QStringLiteral("BUFFER")).setString(QString());
    more.paramByName(QStringLiteral("BUFLEN")).setInt(2000);
    more.paramByName(QStringLiteral("PIECE#")).setInt(piece);
    RunStatement(more);
    text += more.paramByName(QStringLiteral("BUFFER")).asString();
  }
  return text;
}

QString TdmDebug::GetSource(const TProgramInfo& program) {
  if (program.Namespace == 0) return QStringLiteral("CURSOR") + ShowSource();
  QString text;
  dataaccess::Query& q = program.Namespace == 3 ? m_st->qyAllTriggers : m_st->qyAllSource;
  q.close();
  q.paramByName(QStringLiteral("owner")).setString(program.Owner);
  q.paramByName(QStringLiteral("name")).setString(program.Name);
  if (program.Namespace != 3) q.paramByName(QStringLiteral("type")).setString(program.TypeNameUpper());
  q.open();
  struct TClose {
    dataaccess::Query& q;
    ~TClose() { q.close(); }
  } close{q};
  if (program.Namespace == 3) return q.eof() ? QString() : q.field(0).asString();
  for (; !q.eof(); q.next()) text += q.field(0).asString();
  return text;
}

void TdmDebug::GetBacktrace(QStringList& texts, std::vector<TProgramInfo>& programs) {
  if (m_hooks.IsOracle81OrLater && !m_hooks.IsOracle81OrLater()) {
    programs.clear();
    return PrintBacktrace80(texts);
  }
  PrintBacktrace(texts, programs);
}

void TdmDebug::PrintBacktrace(QStringList& texts, std::vector<TProgramInfo>& programs) {
  texts.clear();
  programs.clear();
  SqlStatement& s = m_st->prcPrintBacktrace8i;
  RunStatement(s);
  dataaccess::Param& ns = s.paramByName(QStringLiteral("Namespace"));
  const int first = std::max(1, int(s.paramByName(QStringLiteral("First")).asInteger()));
  const int count = std::min(ns.elementCount(), std::min(50, Runtime.StackDepth - first + 1));
  for (int i = 0; i < count && !ns.elementIsNull(i); ++i) {
    auto element = [&](const char* name) { return s.paramByName(QString::fromLatin1(name)).element(i); };
    TProgramInfo program = TProgramInfo::CreateProgram(
        element("Namespace").toInt(), element("LibunitType").toInt(), element("Owner").toString(),
        element("Name").toString(), element("Dblink").toString(), element("EntrypointName").toString(), first + i,
        element("Line").toInt());
    texts.insert(0, program.DisplayText(true));
    programs.insert(programs.begin(), program);
  }
}

void TdmDebug::PrintBacktrace80(QStringList& texts) {
  SqlStatement& s = m_st->prcPrintBacktrace80;
  s.paramByName(QStringLiteral("LISTING")).setString(QString());
  RunStatement(s);
  texts = s.paramByName(QStringLiteral("LISTING")).asString().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  for (QString& line : texts) line = line.trimmed();
}

int TdmDebug::SetBreakpoint(const TProgramInfo& program, int line) {
  SqlStatement& s = m_st->prcSetBreakpoint;
  s.paramByName(QStringLiteral("program_namespace")).setInt(program.Namespace);
  s.paramByName(QStringLiteral("program_name")).setString(program.Name);
  s.paramByName(QStringLiteral("program_owner")).setString(program.Owner);
  s.paramByName(QStringLiteral("program_dblink")).setString(program.DbLink);
  s.paramByName(QStringLiteral("line#")).setInt(line);
  RunStatement(s);
  const int number = int(s.paramByName(QStringLiteral("breakpoint#")).asInteger());
  CheckResult(int(s.paramByName(QStringLiteral("result")).asInteger()), TCheckMode::Raise);
  return number;
}

void TdmDebug::DeleteBreakpoint(int number) {
  SqlStatement& s = m_st->prcDeleteBreakpoint;
  s.paramByName(QStringLiteral("BREAKPOINT")).setInt(number);
  RunStatement(s);
}

void TdmDebug::GetBreakpoints(QStringList& texts, std::vector<TBreakPointInfo>& breakpoints) {
  texts.clear();
  breakpoints.clear();
  if (m_hooks.IsOracle81OrLater && !m_hooks.IsOracle81OrLater()) return ShowBreakpoints80(texts, breakpoints);
  ShowBreakpoints(texts, breakpoints);
}

void TdmDebug::ShowBreakpoints(QStringList& texts, std::vector<TBreakPointInfo>& breakpoints) {
  SqlStatement& s = m_st->prcShowBreakpoints8i;
  RunStatement(s);
  dataaccess::Param& names = s.paramByName(QStringLiteral("Name"));
  for (int i = 0; i < std::min(50, names.elementCount()); ++i) {
    if (names.elementIsNull(i) || names.element(i).toString().isEmpty()) break;
    auto element = [&](const char* name) { return s.paramByName(QString::fromLatin1(name)).element(i); };
    TBreakPointInfo info(element("Number").toInt(), element("LibunitType").toInt(), element("Owner").toString(),
                         names.element(i).toString(), element("DbLink").toString(), element("Line").toInt(),
                         element("Status").toInt());
    texts << info.DisplayText();
    breakpoints.push_back(info);
  }
}

void TdmDebug::ShowBreakpoints80(QStringList& texts, std::vector<TBreakPointInfo>& breakpoints) {
  SqlStatement& s = m_st->prcShowBreakpoints;
  s.paramByName(QStringLiteral("LISTING")).setString(QString());
  RunStatement(s);
  ParseBreakpointListing(s.paramByName(QStringLiteral("LISTING")).asString(), texts, breakpoints);
}

void TdmDebug::ParseBreakpointListing(const QString& listing, QStringList& texts,
                                      std::vector<TBreakPointInfo>& breakpoints) {
  QString normalized = listing;
  normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  for (const QString& line : normalized.split(QLatin1Char('\n'))) {
    const qsizetype dot = line.indexOf(QLatin1Char('.'));
    const qsizetype comma = line.indexOf(QLatin1Char(','));
    const qsizetype bracket = line.indexOf(QLatin1Char('['));
    if (bracket < 0 || dot < 0 || comma < dot) continue;
    const int number = line.left(dot).trimmed().toInt();
    const QString name = line.mid(dot + 1, comma - dot - 1).trimmed();
    const qsizetype lineStart = comma + 8;
    const int lineNo = lineStart < bracket ? line.mid(lineStart, bracket - lineStart).trimmed().toInt() : 0;
    breakpoints.emplace_back(number, -1, QString(), name, QString(), lineNo, 0);
    texts << line;
  }
}

void TdmDebug::SetDefaultTimeout(int seconds) {
  SqlStatement& s = m_st->prcDefaultTimeout;
  s.paramByName(QStringLiteral("default_timeout")).setInt(seconds);
  RunStatement(s);
}

void TdmDebug::SelfCheck() { RunStatement(m_st->prcSelfCheck); }

void TdmDebug::ProbeVersion() {
  SqlStatement& s = m_st->prcProbeVersion;
  RunStatement(s);
  ProbeVersionText = s.paramByName(QStringLiteral("major")).asString() + QLocale().decimalPoint() +
                     s.paramByName(QStringLiteral("minor")).asString();
}

}  // namespace debugger
