#pragma once
// The statement compiler of localdb: parses Oracle SQL with sqllang, resolves names against the
// catalog and translates queries and DML to SQLite SQL; DDL runs through the DDL executor;
// anonymous blocks made only of SQL statements run them in order.
#include <memory>
#include <set>

#include "localdb/ddl/DeferredConstraints.h"
#include "localdb/engine/Statement.h"
#include "localdb/translate/EngineFunctions.h"
#include "localdb/translate/SchemaCatalog.h"

namespace localdb::compiler {

class OracleCompiler : public StatementCompiler {
public:
  std::unique_ptr<PreparedStatement> Compile(Session& session, std::string_view text) override;
  // A deferred constraint still violated fails the COMMIT.
  void BeforeCommit(Session& session) override;
  void AfterCommit(Session& session) override;
  // Numbers taken from sequences stay taken.
  void AfterRollback(Session& session, bool whole) override;
  bool CompileUnit(Session& session, int64_t objectId) override;

private:
  void Prepare(Session& session);
  bool prepared_ = false;
  translate::SequenceState sequences_;
  // Shared with the SET CONSTRAINTS statements compiled, which may outlive the compiler.
  std::shared_ptr<ddl::DeferredConstraints> deferred_ = std::make_shared<ddl::DeferredConstraints>();
  // The catalog look-ups kept prepared on the session's connection. The session destroys its
  // compiler before it closes the connection.
  std::unique_ptr<translate::CatalogStatements> lookups_;
  // The units being compiled again, each once: units that use each other end the recursion.
  std::set<int64_t> compiling_;
};

// COMMIT, ROLLBACK, SAVEPOINT, ALTER SESSION and the account statements (users, profiles, GRANT,
// REVOKE) as OracleCompiler compiles them; nothing for other statements. For a compiler that
// stands in for OracleCompiler (the tests' passthrough of SQLite SQL).
std::unique_ptr<PreparedStatement> CompileSessionCommand(std::string_view text);

// The compiler sessions use.
std::unique_ptr<StatementCompiler> MakeDefaultCompiler();

}  // namespace localdb::compiler
