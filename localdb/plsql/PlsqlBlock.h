#pragma once
// The entry point the statement compiler uses for anonymous PL/SQL blocks.
#include <memory>
#include <string_view>

#include "localdb/engine/Statement.h"
#include "localdb/plsql/Runtime.h"
#include "localdb/plsql/SqlRunner.h"
#include "sqllang/AstPlsql.h"

namespace localdb::plsql {

// A prepared anonymous block. Execute runs it; host binds it assigns (":x := ...", OUT arguments)
// are in OutBinds() afterwards, the IN values updated. Host arrays (SetBindArrays) are index-by
// tables inside the block; OutBindArrays() has them as the block left them.
class PlsqlBlockStatement : public PreparedStatement {
public:
  StatementKind Kind() const override { return kind_; }
  TransactionRole Role() const override { return TransactionRole::Dml; }
  const std::vector<std::string>& BindNames() const override { return bindNames_; }
  const std::vector<ColumnDescription>& Columns() const override { return columns_; }
  ExecuteResult Execute(Session& session, const BindValues& binds) override;
  const BindValues* OutBinds() const override { return &outBinds_; }
  void SetBindArrays(BindArrays arrays) override { arrays_ = std::move(arrays); }
  const BindArrays* OutBindArrays() const override { return &arrays_; }
  OpenedCursors TakeCursors() override { return std::move(cursors_); }

  // runner: null to run SQL through the session's own compiler. hook: the debugger's, or null.
  void SetSqlRunner(SqlRunner* runner) { runner_ = runner; }
  void SetLineHook(LineHook* hook) { hook_ = hook; }

private:
  friend std::unique_ptr<PlsqlBlockStatement> CompilePlsqlBlock(std::unique_ptr<sqllang::PlsqlUnitStatement>,
                                                                std::string_view);
  std::unique_ptr<sqllang::PlsqlUnitStatement> unit_;
  std::string text_;
  StatementKind kind_ = StatementKind::Begin;
  std::vector<std::string> bindNames_;
  std::vector<ColumnDescription> columns_;
  BindValues outBinds_;
  BindArrays arrays_;
  OpenedCursors cursors_;
  SqlRunner* runner_ = nullptr;
  LineHook* hook_ = nullptr;
};

// Takes the parsed anonymous block and its text. Compile errors raise ORA-06550 (DbError) here.
std::unique_ptr<PlsqlBlockStatement> CompilePlsqlBlock(std::unique_ptr<sqllang::PlsqlUnitStatement> unit,
                                                       std::string_view text);

}  // namespace localdb::plsql
