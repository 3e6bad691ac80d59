#pragma once
// How PL/SQL reaches SQL: one statement at a time, in Oracle SQL text with ":name" placeholders
// for the PL/SQL variables and host binds it uses. The session's statement compiler is the real
// runner (SessionSqlRunner); tests may put anything that speaks the same contract behind it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "localdb/engine/Statement.h"

namespace localdb::plsql {

struct SqlOutcome {
  std::vector<ColumnDescription> columns;        // queries: the select list
  std::unique_ptr<RowCursor> cursor;             // queries: the rows
  int64_t rowsAffected = 0;                      // DML: the row count
  std::shared_ptr<PreparedStatement> statement;  // keeps the cursor's statement alive
};

class SqlRunner {
public:
  // What a runner found for a text and the names of its binds, for the next run of both to start
  // from; the caller clears it when either changes. Its contents are the runner's.
  struct Memo {
    std::shared_ptr<PreparedStatement> statement;  // null: nothing kept
    std::string schema, definer;                   // compiled under
    std::uint64_t generation = 0;
    bool exact = false;  // the binds are those the statement names
  };
  virtual ~SqlRunner() = default;
  // Runs sql (no trailing ";") with binds by normalised placeholder name. Throws ServerError.
  virtual SqlOutcome Run(std::string_view sql, const BindValues& binds) = 0;
  // The same, using and filling memo as the runner sees fit. Every run with memo gives the same
  // binds map, whose entries change only in value while memo is kept.
  virtual SqlOutcome Run(std::string_view sql, const BindValues& binds, Memo&) { return Run(sql, binds); }
};

// Runs through the session's own compiler and transaction rules.
class SessionSqlRunner : public SqlRunner {
public:
  explicit SessionSqlRunner(Session& session) : session_(session) {}
  SqlOutcome Run(std::string_view sql, const BindValues& binds) override;
  // Keeps the statement of DML in memo, with what the session's compiled statements were then.
  SqlOutcome Run(std::string_view sql, const BindValues& binds, Memo& memo) override;

private:
  std::shared_ptr<PreparedStatement> Statement(std::string_view sql);
  SqlOutcome Run(const std::shared_ptr<PreparedStatement>& statement, const BindValues& binds, bool exact);
  static bool Exact(const PreparedStatement& statement, const BindValues& binds);
  // Found by the text as it comes (no copy of it per run).
  struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
  };
  using Prepared = std::unordered_map<std::string, std::shared_ptr<PreparedStatement>, TextHash, std::equal_to<>>;
  Session& session_;
  // Orders schema and rights pairs, also as views (no copy of them per run).
  struct RightsLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
      return std::pair<std::string_view, std::string_view>(a.first, a.second) <
             std::pair<std::string_view, std::string_view>(b.first, b.second);
    }
  };
  // By the schema and rights the text was compiled under (Session::Definer), then by text.
  std::map<std::pair<std::string, std::string>, Prepared, RightsLess> prepared_;
  std::uint64_t generation_ = 0;  // counts the times prepared_ was dropped
};

}  // namespace localdb::plsql
