// WHERE CURRENT OF: a FOR UPDATE cursor over one table is read with each row's ROWID, which the
// code does not see among the row's columns; an UPDATE or DELETE ... WHERE CURRENT OF the cursor
// changes the row it fetched last, found by that ROWID.
#include "localdb/engine/Sqlite.h"
#include "localdb/plsql/SqlStatements.h"
#include "localdb/plsql/ReadAheadRows.h"
#include "sqllang/AstDml.h"
#include "sqllang/Lexer.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;

namespace {

// Reads rows with their ROWID as the last column, which it keeps in rowid and takes off the row.
class RowidRows : public RowCursor {
public:
  RowidRows(std::unique_ptr<RowCursor> rows, Value& rowid) : rows_(std::move(rows)), rowid_(rowid) {}
  bool Next(std::vector<Value>& row) override {
    if (!rows_->Next(row) || row.empty()) {
      rowid_ = Value::Null();
      return false;
    }
    rowid_ = std::move(row.back());
    row.pop_back();
    return true;
  }

private:
  std::unique_ptr<RowCursor> rows_;
  Value& rowid_;
};

// The name a FOR UPDATE query of one table gives its table (alias, else name); empty when the
// query is not of that form.
std::string PositionedTable(const Query& q) {
  const Query* query = &q;
  if (!query->forUpdate || !query->with.empty() || !query->body || query->body->kind != QueryExprKind::Block) return {};
  const auto& block = As<QueryBlock>(*query->body);
  if (block.from.size() != 1 || block.from[0]->kind != TableRefKind::Table) return {};
  const auto& table = As<NamedTable>(*block.from[0]);
  return table.alias ? table.alias->name : table.name.name.name;
}

// sql (a query as PositionedTable took it) with ROWID (of its one table) added as its last
// column; empty when its select list cannot be told apart.
std::string WithRowid(std::string_view sql, const std::string& table) {
  const std::vector<Token> tokens = Tokenize(sql);
  const std::string qualifier = QuoteSqliteIdentifier(table);  // Oracle quotes names the same way
  int depth = 0;
  size_t select = tokens.size();
  for (size_t i = 0; i < tokens.size(); ++i) {
    const Token& t = tokens[i];
    if (t.Is(Op::LParen)) ++depth;
    if (t.Is(Op::RParen)) --depth;
    if (depth != 0 || t.kind != TokenKind::Word) continue;
    if (select == tokens.size()) {
      if (!t.IsWord("SELECT")) return {};
      select = i;
      continue;
    }
    if (!t.IsWord("FROM")) continue;
    std::string out(sql.substr(0, t.begin));
    // SELECT * takes no other column: it becomes table.*.
    if (i == select + 2 && tokens[select + 1].Is(Op::Star))
      out = std::string(sql.substr(0, tokens[select + 1].begin)) + qualifier + ".* ";
    return out + ", ROWID " + std::string(sql.substr(t.begin));
  }
  return {};
}

}  // namespace

std::unique_ptr<CursorRows> SqlStatements::OpenQuery(const Query& query, BindValues binds) {
  auto rows = std::make_unique<CursorRows>();
  const EmbeddedSql::Words& words = embeddedSql_.Text(query, nullptr, binds, SqlPlace());
  for (EmbeddedSql::Bind& bind : embeddedSql_.Binds()) binds.insert_or_assign(*bind.name, std::move(bind.value));
  const std::string table = withoutRowid_.count(&query) ? std::string() : PositionedTable(query);
  std::string positioned = table.empty() ? std::string() : WithRowid(words.sql, table);
  bool refused = false;
  if (!positioned.empty()) {
    try {
      rows->outcome = runner_.Run(positioned, binds);
    } catch (const ServerError&) {
      positioned.clear();  // (a view's rows have no ROWID): the query as written says why
      refused = true;
    }
  }
  if (positioned.empty()) {
    try {
      rows->outcome = runner_.Run(words.sql, binds);
    } catch (const ServerError& e) {
      throw Convert(e);
    }
    if (refused) withoutRowid_.insert(&query);
  }
  if (!positioned.empty() && rows->outcome.cursor) {
    rows->positioned = true;
    if (!rows->outcome.columns.empty()) rows->outcome.columns.pop_back();
    rows->outcome.cursor = std::make_unique<RowidRows>(std::move(rows->outcome.cursor), rows->rowid);
  } else if (rows->outcome.cursor) {
    // (Rows read with their ROWID for WHERE CURRENT OF are read one at a time: the ROWID is the
    // last one read's.)
    rows->outcome.cursor = std::make_unique<ReadAheadRows>(session_, std::move(rows->outcome.cursor));
  }
  return rows;
}

Value SqlStatements::CurrentRowid(const std::string& cursor) {
  for (Scope* s = stack_.back().scope; s; s = s->parent) {
    auto it = s->cursors.find(cursor);
    if (it == s->cursors.end()) continue;
    CursorRows* rows = it->second.looping ? it->second.looping : it->second.rows.get();
    if (!rows) throw PlsqlError(1001);
    if (!rows->positioned) {
      // FOR UPDATE over a join or a view names no one row this can find again.
      const CursorDecl* decl = it->second.decl;
      if (decl && decl->query && decl->query->forUpdate) throw PlsqlError(3001);
      throw PlsqlError(6550, ora::PlsText(404, {cursor}));
    }
    return rows->rowid;
  }
  Undeclared(cursor);
}

}  // namespace localdb::plsql
