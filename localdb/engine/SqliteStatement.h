#pragma once
// A PreparedStatement that runs one SQLite statement: what a compiler produces once it has
// translated an Oracle statement into SQLite SQL. Parameters are written ?1..?n in the SQL, and
// the i-th parameter takes the value of bind name parameterNames[i-1].
#include <memory>
#include <string>
#include <vector>

#include "localdb/engine/Statement.h"

struct sqlite3;

namespace localdb {

class SqliteConnection;
class SqliteStmt;
class StatementPool;

class SqliteStatement : public PreparedStatement {
public:
  // columns: the select list as the compiler resolved it; when empty, a query's columns are
  // described from SQLite (declared column types read as Oracle type texts).
  SqliteStatement(SqliteConnection& connection, std::string sql, std::vector<std::string> parameterNames,
                  StatementKind kind, TransactionRole role, std::vector<ColumnDescription> columns = {});
  ~SqliteStatement() override;

  StatementKind Kind() const override { return kind_; }
  TransactionRole Role() const override { return role_; }
  const std::vector<std::string>& BindNames() const override { return bindNames_; }
  const std::vector<ColumnDescription>& Columns() const override { return columns_; }
  // Also finds the value of each parameter, for the Execute that follows with the same binds.
  void CheckBinds(const BindValues& binds) const override;
  void KeepBinds(const BindValues* binds) override;
  ExecuteResult Execute(Session& session, const BindValues& binds) override;
  std::vector<std::string> EngineSql() const override { return {sql_}; }

  // The prepared SQLite statement kept between executions; a query's cursor holds it while it
  // runs and hands it back when it ends.
  struct Reusable;

protected:
  // What parameter (0-based) is bound to when its bind holds given: derived statements check the
  // value here, and may put a converted one in scratch and answer that.
  virtual const Value& Checked(size_t parameter, const Value& given, Value& scratch) const;

private:
  std::unique_ptr<SqliteStmt> TakeStatement();
  // A prepared statement of sql_: a kept one of the connection's pool when there is one.
  std::unique_ptr<SqliteStmt> NewStatement() const;

  sqlite3* db_;
  std::weak_ptr<StatementPool> pool_;
  std::string sql_;
  std::vector<std::string> parameterNames_;
  std::vector<size_t> byName_;  // indexes of parameterNames_ in name order
  std::vector<std::string> bindNames_;
  StatementKind kind_;
  TransactionRole role_;
  std::vector<ColumnDescription> columns_;
  std::shared_ptr<Reusable> reusable_;
  // The parameters' values CheckBinds found in *checked_; Execute takes them once, when it is
  // given the same binds.
  mutable const BindValues* checked_ = nullptr;
  mutable std::vector<const Value*> found_;
  // The map KeepBinds named, and whether found_ holds the places of every value in it.
  const BindValues* kept_ = nullptr;
  mutable bool foundInKept_ = false;
};

}  // namespace localdb
