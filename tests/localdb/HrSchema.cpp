#include "tests/localdb/HrSchema.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "localdb/engine/DbError.h"
#include "localdb/compiler/OracleCompiler.h"
#include "sqllang/ScriptSplitter.h"

namespace localdbtest {

using namespace localdb;

SessionOptions CompilerOptions() {
  SessionOptions options;
  options.makeCompiler = [] { return compiler::MakeDefaultCompiler(); };
  return options;
}

std::vector<ScriptStatement> ServerStatements(std::string_view script) {
  std::vector<ScriptStatement> statements;
  for (const sqllang::ScriptItem& item : sqllang::SplitScript(script))
    if (item.kind != sqllang::ScriptItem::Kind::SqlPlusCommand)
      statements.push_back({std::string(item.text), item.line});
  return statements;
}

std::string ReadHrFixture(const std::string& name) {
  const char* root = std::getenv("BM_SOURCE_DIR");
  std::ifstream in(std::string(root ? root : ".") + "/tests/fixtures/hr/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void RunHrScript(Session& session, const std::string& name) {
  for (const ScriptStatement& statement : ServerStatements(ReadHrFixture(name))) {
    try {
      session.Execute(statement.text);
    } catch (const ServerError& e) {
      ADD_FAILURE() << name << " line " << statement.line << ": " << e.what();
    }
  }
}

ConnectTarget CreateHrDatabase(const std::string& service) {
  const ConnectTarget target = EnsureDatabase(service);
  auto system = Logon(target, "SYSTEM", kSystemPassword, ConnectMode::Normal, CompilerOptions());
  {
    Session::Call call(*system);
    system->Execute("CREATE USER hr IDENTIFIED BY Hr_test_1");
    for (const ScriptStatement& grant : ServerStatements(ReadHrFixture("hr_grants.sql"))) system->Execute(grant.text);
    system->End();
  }
  auto hr = LogonHr(target);
  Session::Call call(*hr);
  for (const char* script : {"hr_create.sql", "hr_populate.sql"}) RunHrScript(*hr, script);
  hr->End();
  return target;
}

std::unique_ptr<Session> LogonHr(const ConnectTarget& target) {
  return Logon(target, "hr", "Hr_test_1", ConnectMode::Normal, CompilerOptions());
}

std::string Cell(const Value& value) {
  if (value.IsNull()) return "NULL";
  if (value.IsInteger()) return std::to_string(value.AsInteger());
  if (value.IsLongNumber()) return FormatNumber(value.ToNumber());
  if (value.IsReal()) {
    std::ostringstream out;
    out << value.AsReal();
    return out.str();
  }
  return value.IsText() ? value.AsText() : "<blob>";
}

std::string RowsOf(Session& session, const std::string& sql, const BindValues& binds) {
  ExecuteResult result = session.Execute(sql, binds);
  std::string text;
  std::vector<Value> row;
  while (result.cursor && result.cursor->Next(row)) {
    if (!text.empty()) text += ";";
    for (size_t i = 0; i < row.size(); ++i) text += (i ? "," : "") + Cell(row[i]);
  }
  return text;
}

std::string Outcome(Session& session, const std::string& text) {
  Session::Call call(session);
  std::string outcome;
  try {
    outcome = RowsOf(session, text);
    if (outcome.empty()) outcome = "ok";
  } catch (const ServerError& e) {
    char code[16];
    std::snprintf(code, sizeof code, "ORA-%05d", e.Code());
    outcome = code;
    if (ErrorOffset(e) != 0) outcome += "@" + std::to_string(ErrorOffset(e));
    const std::string message = e.Message();
    if (auto pls = message.find("PLS-"); pls != std::string::npos) outcome += " " + message.substr(pls, 9);
  }
  session.Rollback();
  return outcome;
}

std::string HrSessionTest::BlockOutput(const std::string& block, bool linesBeforeError) {
  session_->Output().Enable(0);
  std::string error;
  try {
    session_->Execute(block);
  } catch (const localdb::ServerError& e) {
    error = e.what();
    if (error.rfind("ORA-06550", 0) == 0 && error.find("PLS-") != std::string::npos)
      error = "ORA-06550: " + error.substr(error.find("PLS-"));
    error = error.substr(0, error.find('\n'));
  }
  std::string line, lines;
  while (session_->Output().GetLine(line)) lines += (lines.empty() ? "" : "|") + line;
  if (error.empty()) return lines;
  if (!linesBeforeError || lines.empty()) return error;
  return lines + "|" + error;
}

}  // namespace localdbtest
