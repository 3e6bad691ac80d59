#pragma once
// Runs split script statements on a session and prints what SQL*Plus would: a query's column
// names and rows tab-separated and "N rows selected.", "N rows processed." for DML, the outcome
// ("Session altered.", "User created." ...) for the rest, errors as "ORA-nnnnn: ..." on err.
#include <atomic>
#include <iosfwd>
#include <string_view>
#include <vector>

#include "localdb/engine/Statement.h"
#include "localdb/session/SessionState.h"
#include "localdb/tool/ScriptSplit.h"

namespace localdb {
class Session;
}

namespace localdb::tool {

// Prints the result of one executed statement.
void PrintResult(std::string_view text, const PreparedStatement& statement, ExecuteResult& result,
                 const NlsSettings& nls, std::ostream& out);

// Runs every statement (a failure does not stop the script) until stop, when given, is set; the
// number that failed.
int RunStatements(Session& session, const std::vector<ScriptStatement>& statements, std::ostream& out,
                  std::ostream& err, const std::atomic<bool>* stop = nullptr);

}  // namespace localdb::tool
