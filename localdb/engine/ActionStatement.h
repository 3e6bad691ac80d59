#pragma once
// A prepared statement whose execution is one action on the session: no binds, no columns
// (DDL, session and account commands).
#include <functional>
#include <utility>

#include "localdb/engine/Statement.h"

namespace localdb {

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

}  // namespace localdb
