#include "localdb/compiler/OracleCompiler.h"

#include "localdb/engine/ActionStatement.h"

#include "localdb/plsql/CollectionRows.h"
#include "localdb/plsql/PlsqlBlock.h"
#include "localdb/plsql/SqlCallable.h"

#include "localdb/compile/UnitCheck.h"
#include "localdb/ddl/Constraints.h"
#include "localdb/ddl/Ddl.h"
#include "localdb/ddl/PlsqlDdl.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/engine/SqliteStatement.h"
#include "localdb/session/Session.h"
#include "localdb/dictionary/Dictionary.h"
#include "localdb/translate/AccountStatements.h"
#include "localdb/translate/DmlTranslator.h"
#include "localdb/translate/ExplainPlan.h"
#include "localdb/translate/SchemaCatalog.h"
#include "localdb/translate/SessionStatements.h"
#include "localdb/translate/Translator.h"
#include "sqllang/Lexer.h"
#include "sqllang/Parser.h"

namespace localdb::compiler {

using namespace translate;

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

bool DualRegistered(sqlite3* db) {
  SqliteStmt found(db, "SELECT 1 FROM ldb_objects WHERE owner = 'SYS' AND object_name = 'DUAL' AND namespace = 1");
  return found.Step();
}

void EnsureDual(sqlite3* db) {
  if (DualRegistered(db)) return;
  ddl::ExecSql(db,
               "CREATE TABLE IF NOT EXISTS \"SYS_DUAL\"(\"DUMMY\" VARCHAR2(1)); "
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

// CREATE of a stored unit. With compile errors the unit is kept (INVALID, its errors listed) and the
// statement answers ORA-24344.
std::unique_ptr<PreparedStatement> CompileCreateUnit(std::unique_ptr<sqllang::Statement> parsed,
                                                     std::string_view text) {
  if (sqllang::As<sqllang::PlsqlUnitStatement>(*parsed).kind == sqllang::PlsqlKind::Call)
    throw DbError(6550, {"1", "1", ora::PlsText(103, {"CALL is not supported"})});
  auto source = std::make_shared<std::string>(text);
  std::shared_ptr<sqllang::Statement> kept = ParseStatement(*source);
  return std::make_unique<ActionStatement>(StatementKind::Create, TransactionRole::Ddl, [kept, source](Session& s) {
    SchemaCatalog c(s.Connection());
    if (ddl::CreatePlsqlUnit(s, c, sqllang::As<sqllang::PlsqlUnitStatement>(*kept), *source)) return;
    s.Commit();
    throw DbError(24344);
  });
}

// ALTER TRIGGER .. ENABLE|DISABLE and ALTER <unit> | VIEW .. COMPILE; a compile with errors answers ORA-24344.
std::unique_ptr<PreparedStatement> CompileAlterUnit(std::string_view text) {
  auto source = std::make_shared<std::string>(text);
  std::shared_ptr<sqllang::Statement> kept = ParseStatement(*source);
  return std::make_unique<ActionStatement>(StatementKind::Alter, TransactionRole::Ddl, [kept](Session& s) {
    SchemaCatalog c(s.Connection());
    const auto& alter = sqllang::As<sqllang::AlterObjectStatement>(*kept);
    if (alter.objectType == sqllang::ObjectType::View ? ddl::AlterView(s, c, alter) : ddl::AlterPlsqlUnit(s, c, alter))
      return;
    s.Commit();
    throw DbError(24344);
  });
}

}  // namespace

void OracleCompiler::Prepare(Session& session) {
  if (prepared_) return;
  sqlite3* db = session.Connection();
  lookups_ = std::make_unique<CatalogStatements>(db);
  RegisterEngineFunctions(db, sequences_);
  deferred_->Register(db);
  plsql::RegisterStoredCalls(db, session);
  plsql::RegisterCollectionRows(db);
  ddl::ExecSql(db, "PRAGMA case_sensitive_like = ON; PRAGMA recursive_triggers = ON;");
  CreateSessionPlanTable(db);
  // Only a database that lacks DUAL is written to: a session's first statement is no writer and
  // never waits for another session's transaction.
  if (!DualRegistered(db)) {
    const bool open = session.InTransaction();
    if (!open) ddl::ExecSql(db, "BEGIN IMMEDIATE");
    try {
      EnsureDual(db);
      if (!open) ddl::ExecSql(db, "COMMIT");
    } catch (...) {
      if (!open) ddl::ExecSql(db, "ROLLBACK");
      throw;
    }
  }
  prepared_ = true;
}

std::unique_ptr<PreparedStatement> OracleCompiler::Compile(Session& session, std::string_view text) {
  Prepare(session);
  std::unique_ptr<sqllang::Statement> statement = ParseStatement(text);
  SchemaCatalog catalog(session.Connection(), lookups_.get());
  using sqllang::StatementType;
  switch (statement->type) {
    case StatementType::Select: {
      catalog.RememberLookups();
      Translator translator(session, catalog, text);
      const sqllang::Query& select = *sqllang::As<sqllang::SelectStatement>(*statement).query;
      const QuerySql query = translator.Query(select, nullptr);
      // FOR UPDATE starts a transaction, whose write lock keeps other sessions from changing rows
      // until it ends (SQLite locks the database rather than rows; OF and WAIT options change nothing).
      const TransactionRole role = select.forUpdate ? TransactionRole::Dml : TransactionRole::None;
      auto prepared = std::make_unique<SqliteStatement>(session.Database(), query.text, translator.BindNames(),
                                                        StatementKind::Select, role, query.columns);
      prepared->SetTables(translator.Tables());
      return prepared;
    }
    case StatementType::Insert:
    case StatementType::Update:
    case StatementType::Delete:
    case StatementType::Merge:
      // The compile of DML changes no catalog rows either: the target, which the INSTEAD OF test,
      // the trigger test and the name resolution all look up, is read once.
      catalog.RememberLookups();
      return CompileDml(session, catalog, *statement, text);
    case StatementType::PlsqlUnit:
      if (sqllang::As<sqllang::PlsqlUnitStatement>(*statement).kind == sqllang::PlsqlKind::AnonymousBlock) {
        compile::RequireCompiledBlock(session, sqllang::As<sqllang::PlsqlUnitStatement>(*statement), text);
        return plsql::CompilePlsqlBlock(std::unique_ptr<sqllang::PlsqlUnitStatement>(
                                            static_cast<sqllang::PlsqlUnitStatement*>(statement.release())),
                                        text);
      }
      return CompileCreateUnit(std::move(statement), text);
    case StatementType::ExplainPlan:
      return CompileExplainPlan(session, *this, catalog, sqllang::As<sqllang::ExplainPlanStatement>(*statement), text);
    case StatementType::SetConstraints: {
      std::shared_ptr<sqllang::Statement> kept = std::move(statement);
      return std::make_unique<ActionStatement>(StatementKind::Other, TransactionRole::None,
                                               [kept, deferred = deferred_](Session& s) {
                                                 deferred->Set(s, sqllang::As<sqllang::SetConstraintsStatement>(*kept));
                                               });
    }
    case StatementType::Commit:
    case StatementType::Rollback:
    case StatementType::Savepoint:
    case StatementType::SetTransaction:
    case StatementType::LockTable:
    case StatementType::CreateRole:
    case StatementType::AlterSession: return CompileSessionStatement(std::move(statement));
    case StatementType::CreateUser:
    case StatementType::AlterUser:
    case StatementType::CreateProfile:
    case StatementType::AlterProfile:
    case StatementType::DropProfile: return CompileAccountStatement(*statement);
    case StatementType::Grant:
    case StatementType::Revoke: return CompilePrivilegeStatement(*statement);
    case StatementType::AlterObject:
      if (ddl::IsPlsqlObjectType(sqllang::As<sqllang::AlterObjectStatement>(*statement).objectType) ||
          sqllang::As<sqllang::AlterObjectStatement>(*statement).objectType == sqllang::ObjectType::View)
        return CompileAlterUnit(text);
      break;
    default: break;
  }
  if (ddl::IsSchemaDdl(statement->type)) {
    auto source = std::make_shared<std::string>(text);
    // The tree's spans point into the text: reparse the kept copy so both live together.
    std::shared_ptr<sqllang::Statement> kept = ParseStatement(*source);
    return std::make_unique<ActionStatement>(DdlKind(*kept), TransactionRole::Ddl, [kept, source](Session& s) {
      SchemaCatalog c(s.Connection());
      if (ddl::ExecuteDdl(s, c, *kept, *source)) return;
      s.Commit();
      throw DbError(24344);
    });
  }
  throw DbError(900);
}

bool OracleCompiler::CompileUnit(Session& session, int64_t objectId) {
  if (!compiling_.insert(objectId).second) return false;
  struct Done {
    std::set<int64_t>& compiling;
    int64_t id;
    ~Done() { compiling.erase(id); }
  } done{compiling_, objectId};
  SchemaCatalog catalog(session.Connection());
  if (const std::optional<CatalogObject> object = catalog.FindById(objectId); object && object->type == "VIEW")
    return ddl::CompileView(session, catalog, objectId);
  return ddl::RecompilePlsqlUnit(session, catalog, objectId);
}

void OracleCompiler::BeforeCommit(Session& session) {
  if (prepared_) deferred_->CheckAll(session);
}

void OracleCompiler::AfterCommit(Session& session) {
  deferred_->Clear();
  sequences_.moved.clear();
  if (prepared_) SessionTables(session.Connection(), lookups_.get()).AfterCommit();
}

void OracleCompiler::AfterRollback(Session& session, bool whole) {
  if (!prepared_) return;
  RestoreSequences(session.Connection(), sequences_);
  if (whole) {
    sequences_.moved.clear();  // written outside any transaction: they stand
    deferred_->Clear();
  }
  SessionTables(session.Connection(), lookups_.get()).AfterRollback();
}

namespace {

// Whether text is one of the statements CompileSessionCommand compiles, by its leading words.
bool IsSessionCommand(std::string_view text) {
  sqllang::Lexer lexer(text);
  const sqllang::Token first = lexer.Next();
  const sqllang::Token second = lexer.Next();
  if (first.IsWord("COMMIT") || first.IsWord("ROLLBACK") || first.IsWord("SAVEPOINT") || first.IsWord("GRANT") ||
      first.IsWord("REVOKE"))
    return true;
  if (first.IsWord("ALTER")) return second.IsWord("SESSION") || second.IsWord("USER") || second.IsWord("PROFILE");
  if (first.IsWord("CREATE")) return second.IsWord("USER") || second.IsWord("PROFILE");
  return first.IsWord("DROP") && second.IsWord("PROFILE");
}

}  // namespace

std::unique_ptr<PreparedStatement> CompileSessionCommand(std::string_view text) {
  if (!IsSessionCommand(text)) return nullptr;
  std::shared_ptr<sqllang::Statement> statement = ParseStatement(text);
  if (auto account = CompileAccountStatement(*statement)) return account;
  if (auto privilege = CompilePrivilegeStatement(*statement)) return privilege;
  return CompileSessionStatement(std::move(statement));
}

std::unique_ptr<StatementCompiler> MakeDefaultCompiler() { return std::make_unique<OracleCompiler>(); }

}  // namespace localdb::compiler
