#pragma once
// TEST DOUBLE: a statement compiler that hands the text to SQLite unchanged apart from turning
// ":name" placeholders into SQLite parameters. It lets the OCI and session tests run queries and
// DML before the Oracle SQL translator exists; it has no Oracle semantics at all.
#include "localdb/engine/Statement.h"

namespace localdbtest {

class PassthroughCompiler : public localdb::StatementCompiler {
public:
  std::unique_ptr<localdb::PreparedStatement> Compile(localdb::Session& session, std::string_view text) override;
};

// Session and account commands as the server compiles them, the passthrough for everything else.
std::unique_ptr<localdb::StatementCompiler> MakeTestCompiler();

}  // namespace localdbtest
