#pragma once
// The statement components of the debug-session engine: one prepared block per debug package
// call, all on the debug session, with their binds declared once.
#include "dataaccess/Query.h"
#include "dataaccess/SqlStatement.h"

namespace debugger {

struct TdmDebugStatements {
  explicit TdmDebugStatements(dataaccess::Session& session);

  dataaccess::SqlStatement prcAttachSession;
  dataaccess::SqlStatement prcSynchronize;
  dataaccess::SqlStatement prcContinue;
  dataaccess::SqlStatement prcShowSource;
  dataaccess::StoredProcCall prcGetMoreSource;
  dataaccess::SqlStatement prcPrintBacktrace8i;
  dataaccess::StoredProcCall prcPrintBacktrace80;
  dataaccess::SqlStatement prcSetBreakpoint;
  dataaccess::StoredProcCall prcDeleteBreakpoint;
  dataaccess::SqlStatement prcShowBreakpoints8i;
  dataaccess::StoredProcCall prcShowBreakpoints;
  dataaccess::SqlStatement prcGetValue;
  dataaccess::SqlStatement prcGetPckValue;
  dataaccess::SqlStatement prcSetValue;
  dataaccess::SqlStatement prcSetPckValue;
  dataaccess::SqlStatement prcDefaultTimeout;
  dataaccess::SqlStatement prcSelfCheck;
  dataaccess::SqlStatement prcProbeVersion;
  dataaccess::SqlStatement prcDetachSession;
  dataaccess::SqlStatement qyExecuteDbmsOutput;
  dataaccess::Query qyAllSource;
  dataaccess::Query qyAllTriggers;
  // The unit type of a program from the dictionary; its text depends on the namespace.
  dataaccess::Query qyProgramType;
  int programTypeNamespace = -1;
};

// Outputs the caller has given no value start as NULL, so every placeholder is bound.
void ClearOutputs(dataaccess::SqlStatement& statement);
// Runs `statement` with its outputs cleared.
void RunStatement(dataaccess::SqlStatement& statement);

}  // namespace debugger
