#include "localdb/tool/ScriptRunner.h"

#include <optional>
#include <ostream>

#include "localdb/engine/DbError.h"
#include "localdb/engine/SqlTokens.h"
#include "localdb/oci/Convert.h"
#include "localdb/session/Session.h"

namespace localdb::tool {

namespace {

std::string Capitalised(std::string word) {
  for (size_t i = 1; i < word.size(); ++i) word[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(word[i])));
  return word;
}

// SQL*Plus's feedback for statements that return no rows.
std::string Outcome(std::string_view text, const PreparedStatement& statement, int64_t rows) {
  switch (statement.Kind()) {
    case StatementKind::Insert:
    case StatementKind::Update:
    case StatementKind::Delete:
    case StatementKind::Merge:
      return std::to_string(rows) + (rows == 1 ? " row processed." : " rows processed.");
    case StatementKind::Begin:
    case StatementKind::Declare:
    case StatementKind::Call:
      return "PL/SQL procedure successfully completed.";
    default:
      break;
  }
  std::vector<SqlToken> tokens = TokenizeSql(text);
  auto word = [&](size_t i) { return i < tokens.size() ? tokens[i].text : std::string(); };
  const std::string verb = word(0);
  if (verb == "COMMIT") return "Commit complete.";
  if (verb == "ROLLBACK") return "Rollback complete.";
  if (verb == "SAVEPOINT") return "Savepoint created.";
  if (verb == "GRANT") return "Grant succeeded.";
  if (verb == "REVOKE") return "Revoke succeeded.";
  if (verb == "COMMENT") return "Comment created.";
  size_t objectAt = 1;
  while (objectAt < tokens.size() && (word(objectAt) == "OR" || word(objectAt) == "REPLACE" ||
                                      word(objectAt) == "UNIQUE" || word(objectAt) == "BITMAP" ||
                                      word(objectAt) == "PUBLIC" || word(objectAt) == "GLOBAL" ||
                                      word(objectAt) == "TEMPORARY"))
    ++objectAt;
  const std::string object = Capitalised(word(objectAt));
  if (verb == "CREATE") return object + " created.";
  if (verb == "ALTER") return object + " altered.";
  if (verb == "DROP") return object + " dropped.";
  return "Statement processed.";
}

// Brings the session's DBMS_OUTPUT in line with the script's SET SERVEROUTPUT, through the
// package as SQL*Plus does.
void ApplyServerOutput(Session& session, const std::optional<size_t>& wanted, std::optional<size_t>& applied) {
  if (wanted == applied) return;
  std::unique_ptr<PreparedStatement> call =
      session.Prepare(wanted ? "BEGIN DBMS_OUTPUT.ENABLE(:BUFFER_SIZE); END;" : "BEGIN DBMS_OUTPUT.DISABLE; END;");
  BindValues binds;
  if (wanted) binds["BUFFER_SIZE"] = *wanted ? Value::Integer(static_cast<int64_t>(*wanted)) : Value::Null();
  session.Run(*call, binds);
  applied = wanted;
}

// Prints and removes the complete lines the statement put into the buffer.
void PrintServerOutput(Session& session, std::ostream& out) {
  for (std::string line; session.Output().GetLine(line);) out << line << "\n";
}

}  // namespace

void PrintResult(std::string_view text, const PreparedStatement& statement, ExecuteResult& result,
                 const NlsSettings& nls, std::ostream& out) {
  if (!result.cursor) {
    out << Outcome(text, statement, result.rowsAffected) << "\n";
    return;
  }
  const auto& columns = statement.Columns();
  for (size_t i = 0; i < columns.size(); ++i) out << (i ? "\t" : "") << columns[i].name;
  out << "\n";
  int64_t count = 0;
  std::vector<Value> row;
  while (result.cursor->Next(row)) {
    for (size_t i = 0; i < row.size(); ++i)
      out << (i ? "\t" : "") << oci::DisplayText(row[i], columns[i].type, nls);
    out << "\n";
    ++count;
  }
  out << count << (count == 1 ? " row selected." : " rows selected.") << "\n";
}

int RunStatements(Session& session, const std::vector<ScriptStatement>& statements, std::ostream& out,
                  std::ostream& err, const std::atomic<bool>* stop) {
  int failed = 0;
  std::optional<size_t> serverOutput;
  for (const ScriptStatement& statement : statements) {
    if (stop && *stop) break;
    Session::Call call(session);
    try {
      ApplyServerOutput(session, statement.serverOutput, serverOutput);
      std::unique_ptr<PreparedStatement> prepared = session.Prepare(statement.text);
      ExecuteResult result = session.Run(*prepared, {});
      // The lines come before a block's feedback and after a query's rows.
      if (!result.cursor && serverOutput) PrintServerOutput(session, out);
      PrintResult(statement.text, *prepared, result, session.Nls(), out);
    } catch (const OraError& e) {
      ++failed;
      err << "ERROR at line " << statement.line << ":\n" << e.what() << "\n";
    }
    if (serverOutput) PrintServerOutput(session, out);
  }
  return failed;
}

}  // namespace localdb::tool
