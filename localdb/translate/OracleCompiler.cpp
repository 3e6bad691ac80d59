#include "localdb/translate/OracleCompiler.h"

#include "localdb/bridge/BridgeCompiler.h"
#include "localdb/ddl/Constraints.h"
#include "localdb/ddl/Ddl.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/engine/SqliteStatement.h"
#include "localdb/session/Session.h"
#include "localdb/translate/DmlTranslator.h"
#include "localdb/translate/SchemaCatalog.h"
#include "localdb/translate/Translator.h"
#include "sqllang/Lexer.h"
#include "sqllang/Parser.h"

namespace localdb::translate {

namespace {

// The message of a parse error without its "ORA-nnnnn: " prefix.
DbError FromParseError(const sqllang::ParseError& error) {
  std::string message = error.what();
  if (message.rfind("ORA-", 0) == 0 && message.size() > 11) message = message.substr(11);
  return DbError(error.code(), message, static_cast<int>(error.offset()));
}

std::unique_ptr<sqllang::Statement> ParseStatement(std::string_view text) {
  try {
    return sqllang::Parse(text);
  } catch (const sqllang::ParseError& error) {
    throw FromParseError(error);
  }
}

// A statement whose execution is an action carried out on the session.
class ActionStatement : public PreparedStatement {
 public:
  using Action = std::function<void(Session&)>;
  ActionStatement(StatementKind kind, TransactionRole role, Action action)
      : kind_(kind), role_(role), action_(std::move(action)) {}
  StatementKind Kind() const override { return kind_; }
  TransactionRole Role() const override { return role_; }
  const std::vector<std::string>& BindNames() const override { return none_; }
  const std::vector<ColumnDescription>& Columns() const override { return columns_; }
  ExecuteResult Execute(Session& session, const BindValues&) override {
    action_(session);
    return {};
  }

 private:
  StatementKind kind_;
  TransactionRole role_;
  Action action_;
  std::vector<std::string> none_;
  std::vector<ColumnDescription> columns_;
};

// An anonymous block holding SQL statements only: each runs in turn.
class BlockStatement : public PreparedStatement {
 public:
  explicit BlockStatement(std::vector<std::unique_ptr<PreparedStatement>> statements)
      : statements_(std::move(statements)) {
    for (const auto& statement : statements_)
      for (const std::string& name : statement->BindNames())
        if (std::find(binds_.begin(), binds_.end(), name) == binds_.end()) binds_.push_back(name);
  }
  StatementKind Kind() const override { return StatementKind::Begin; }
  TransactionRole Role() const override { return TransactionRole::Dml; }
  const std::vector<std::string>& BindNames() const override { return binds_; }
  const std::vector<ColumnDescription>& Columns() const override { return columns_; }
  ExecuteResult Execute(Session& session, const BindValues& binds) override {
    for (const auto& statement : statements_) {
      ExecuteResult result = statement->Execute(session, binds);
      if (result.cursor) throw DbError(6550, "line 1, column 1:\nPLS-00428: an INTO clause is expected in this SELECT statement");
    }
    return {};
  }

 private:
  std::vector<std::unique_ptr<PreparedStatement>> statements_;
  std::vector<std::string> binds_;
  std::vector<ColumnDescription> columns_;
};

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The SQL statements of "BEGIN stmt; stmt; ... END;" (no declarations, no PL/SQL control flow).
std::unique_ptr<PreparedStatement> CompileBlock(Session& session, std::string_view text) {
  const std::vector<sqllang::Token> tokens = sqllang::Tokenize(text);
  std::vector<std::string_view> pieces;
  size_t begin = std::string_view::npos;
  size_t end = 0;
  bool sawBegin = false;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const sqllang::Token& token = tokens[i];
    if (token.kind == sqllang::TokenKind::EndOfInput) break;
    const std::string word = Upper(token.text);
    if (!sawBegin) {
      if (word != "BEGIN") throw DbError(6550, "line 1, column 1:\nPLS-00103: this block form is not supported yet");
      sawBegin = true;
      begin = token.begin + token.text.size();
      continue;
    }
    if (word == "END" && i + 1 < tokens.size() &&
        (tokens[i + 1].text == ";" || tokens[i + 1].kind == sqllang::TokenKind::EndOfInput)) {
      end = token.begin;
      break;
    }
    if (token.text == ";") {
      pieces.push_back(text.substr(begin, token.begin - begin));
      begin = token.begin + 1;
    }
  }
  std::vector<std::unique_ptr<PreparedStatement>> statements;
  for (std::string_view piece : pieces) {
    if (Upper(piece).find_first_not_of(" \t\r\n") == std::string::npos) continue;
    std::string trimmed(piece);
    trimmed.erase(0, trimmed.find_first_not_of(" \t\r\n"));
    if (Upper(trimmed) == "NULL") continue;
    try {
      statements.push_back(session.Prepare(trimmed));
    } catch (const OraError& e) {
      throw DbError(6550, "line 1, column 1:\nPL/SQL: " + std::string(e.what()));
    }
  }
  (void)end;
  return std::make_unique<BlockStatement>(std::move(statements));
}

StatementKind DdlKind(const sqllang::Statement& statement) {
  switch (statement.type) {
    case sqllang::StatementType::AlterTable: return StatementKind::Alter;
    case sqllang::StatementType::Drop: return StatementKind::Drop;
    case sqllang::StatementType::Truncate:
    case sqllang::StatementType::Rename:
    case sqllang::StatementType::Comment: return StatementKind::Other;
    default: return StatementKind::Create;
  }
}

void EnsureDual(sqlite3* db) {
  SqliteStmt found(db, "SELECT 1 FROM ldb_objects WHERE owner = 'SYS' AND object_name = 'DUAL' AND namespace = 1");
  if (found.Step()) return;
  found.Reset();
  ddl::ExecSql(db, "CREATE TABLE IF NOT EXISTS \"SYS_DUAL\"(\"DUMMY\" VARCHAR2(1)); "
                   "INSERT INTO \"SYS_DUAL\" SELECT 'X' WHERE NOT EXISTS (SELECT 1 FROM \"SYS_DUAL\");"
                   "INSERT OR IGNORE INTO ldb_objects(object_id, owner, object_name, object_type, namespace, "
                   "storage_name, created, last_ddl_time) VALUES (1000, 'SYS', 'DUAL', 'TABLE', 1, 'SYS_DUAL', "
                   "datetime('now'), datetime('now'));"
                   "INSERT OR IGNORE INTO ldb_columns(object_id, column_id, column_name, data_type, data_length, "
                   "char_length, char_used) VALUES (1000, 1, 'DUMMY', 'VARCHAR2', 1, 1, 'B');"
                   "INSERT OR IGNORE INTO ldb_objects(object_id, owner, object_name, object_type, namespace, "
                   "created, last_ddl_time) VALUES (1001, 'PUBLIC', 'DUAL', 'SYNONYM', 1, datetime('now'), "
                   "datetime('now'));"
                   "INSERT OR IGNORE INTO ldb_synonyms(object_id, table_owner, table_name) VALUES (1001, 'SYS', 'DUAL');");
}

}  // namespace

void OracleCompiler::Prepare(Session& session) {
  if (prepared_) return;
  sqlite3* db = session.Connection();
  RegisterEngineFunctions(db, sequences_);
  ddl::ExecSql(db, "PRAGMA case_sensitive_like = ON; PRAGMA recursive_triggers = ON;");
  const bool open = session.InTransaction();
  if (!open) ddl::ExecSql(db, "BEGIN IMMEDIATE");
  try {
    EnsureDual(db);
    if (!open) ddl::ExecSql(db, "COMMIT");
  } catch (...) {
    if (!open) ddl::ExecSql(db, "ROLLBACK");
    throw;
  }
  prepared_ = true;
}

std::unique_ptr<PreparedStatement> OracleCompiler::Compile(Session& session, std::string_view text) {
  Prepare(session);
  std::shared_ptr<sqllang::Statement> statement = ParseStatement(text);
  SchemaCatalog catalog(session.Connection());
  using sqllang::StatementType;
  switch (statement->type) {
    case StatementType::Select: {
      Translator translator(session, catalog, text);
      const sqllang::Query& select = *sqllang::As<sqllang::SelectStatement>(*statement).query;
      const QuerySql query = translator.Query(select, nullptr);
      // FOR UPDATE starts a transaction, whose write lock keeps other sessions from changing rows
      // until it ends (SQLite locks the database rather than rows; OF and WAIT options change nothing).
      const TransactionRole role = select.forUpdate ? TransactionRole::Dml : TransactionRole::None;
      return std::make_unique<SqliteStatement>(session.Connection(), query.text, translator.BindNames(),
                                               StatementKind::Select, role, query.columns);
    }
    case StatementType::Insert:
    case StatementType::Update:
    case StatementType::Delete:
    case StatementType::Merge:
      return CompileDml(session, catalog, *statement, text);
    case StatementType::PlsqlUnit:
      if (sqllang::As<sqllang::PlsqlUnitStatement>(*statement).kind == sqllang::PlsqlKind::AnonymousBlock)
        return CompileBlock(session, text);
      throw DbError(6550, "line 1, column 1:\nPLS-00103: stored PL/SQL units are not supported yet");
    default: break;
  }
  if (ddl::IsSchemaDdl(statement->type)) {
    auto source = std::make_shared<std::string>(text);
    // The tree's spans point into the text: reparse the kept copy so both live together.
    std::shared_ptr<sqllang::Statement> kept = ParseStatement(*source);
    return std::make_unique<ActionStatement>(DdlKind(*kept), TransactionRole::Ddl, [kept, source](Session& s) {
      SchemaCatalog c(s.Connection());
      ddl::ExecuteDdl(s, c, *kept, *source);
    });
  }
  throw DbError(900);
}

std::unique_ptr<StatementCompiler> MakeDefaultCompiler() {
  return std::make_unique<BridgeCompiler>(std::make_unique<OracleCompiler>());
}

}  // namespace localdb::translate
