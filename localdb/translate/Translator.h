#pragma once
// Oracle expressions and queries to SQLite SQL. One Translator serves one statement: it resolves
// names against the catalog (tables, views, synonyms, common table expressions), numbers the
// placeholders (?1..?n in order of first use, one per distinct name) and infers the Oracle type of
// what it translates so that dates, concatenation and division keep Oracle's meaning.
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "localdb/engine/Statement.h"
#include "localdb/plsql/CollectionRows.h"
#include "localdb/translate/SchemaCatalog.h"
#include "sqllang/AstQuery.h"
#include "sqllang/ExprWalk.h"

namespace localdb::translate {

// A translated expression: SQLite SQL and the Oracle type when known.
struct Sql {
  std::string text;
  std::optional<OraType> type;
  ColumnType column;  // full type for column references; type alone otherwise
  bool isColumn = false;
};

// One FROM item visible to expressions.
struct ScopeItem {
  std::string qualifier;  // the alias, or the table name when there is none
  std::string owner;      // the table's owner (for three-part names); empty for derived tables
  std::string sqlAlias;   // how the item is named in the SQLite text
  std::vector<CatalogColumn> columns;
  int64_t objectId = 0;  // tables: for ROWID
  bool hasRowid = false;
  // How the item's columns are named in the SQLite text: the prefix before each name (an item
  // read through a derived table that holds the columns of several items).
  std::string columnPrefix;
  std::string rowidSql;  // the SQLite rowid when it is not sqlAlias.rowid
  // The rows of a collection (ldb_collection): its SQLite columns are c0, c1, ... in the order of columns.
  bool collectionRows = false;
};

// A column of item as the SQLite text names it.
std::string ColumnSql(const ScopeItem& item, const std::string& name);

struct Scope {
  std::vector<ScopeItem> items;
  std::set<std::string> usingColumns;  // columns of USING / NATURAL joins, resolved to the first item
  const Scope* outer = nullptr;
  // Labels of the select list (ORDER BY may name them).
  std::vector<std::string> labels;
  // A query block's select list as SQLite computes it, one per label: ORDER BY by a label or a
  // position sorts a NUMBER column by its sort key.
  std::vector<Sql> labelValues;
};

// The result of a translated query.
struct QuerySql {
  std::string text;
  std::vector<ColumnDescription> columns;
  // The SELECTs of the compound the text is (1 when it is not a chain of set operations).
  int compoundTerms = 1;
  // The type each column's values are known to have; none where a NULL or a bind leaves it open.
  std::vector<std::optional<OraType>> valueTypes;
};

class Translator {
public:
  Translator(Session& session, SchemaCatalog& catalog, std::string_view text);

  Sql Expr(const sqllang::Expr& expr, const Scope& scope);
  Sql Condition(const sqllang::Expr& expr, const Scope& scope) { return Expr(expr, scope); }
  QuerySql Query(const sqllang::Query& query, const Scope* outer);
  // A FROM item for a named relation: the SQLite source ("T12", or a view's translation) and its scope item.
  std::string RelationSource(const sqllang::NamedTable& table, ScopeItem& item);
  // A FROM item TABLE(collection): the SQLite source and its scope item; scope: the items it may read.
  std::string CollectionSource(const sqllang::CollectionTable& rows, const Scope& scope, ScopeItem& item);

  // Placeholder for a bind name, ?n.
  std::string Placeholder(const std::string& name);
  const std::vector<std::string>& BindNames() const { return binds_; }
  // The tables (object ids) the translated SQL reads or changes, through views too.
  void UseTable(int64_t objectId) { tables_.insert(objectId); }
  std::vector<int64_t> Tables() const { return {tables_.begin(), tables_.end()}; }
  const std::set<int64_t>& Views() const { return views_; }
  // A fresh SQLite alias.
  std::string NewAlias();
  // The call that reads sequence ref (s.NEXTVAL or s.CURRVAL) once for each use, without the
  // statement's one-number-a-row rule.
  std::string SequenceCall(const sqllang::ColumnRefExpr& ref);
  Session& session() { return session_; }
  SchemaCatalog& catalog() { return catalog_; }
  std::string_view text() const { return text_; }
  // The rows of from that pass where (translated conditions) and terms (conditions reading
  // ROWNUM) as a derived table alias, with each row's ROWNUM in its column ldb_rownum and the
  // items of scope, which terms read, mapped to it; extraColumns are selected from from beside
  // them. A row's ROWNUM is one more than the number of rows that passed before it, so the rows
  // are walked one by one in the order they come, counting those that pass.
  std::string RownumPassed(const std::string& from, const std::vector<std::string>& where,
                           const std::vector<const sqllang::Expr*>& terms, Scope& scope, const std::string& alias,
                           const std::string& extraColumns);
  // expr with ROWNUM read as the SQL rownum (the ldb_rownum column of RownumPassed's rows).
  Sql ExprWithRownum(const sqllang::Expr& expr, const Scope& scope, const std::string& rownum);
  // Converts value (of valueType) for storing in a column of type target.
  static std::string ForColumn(const Sql& value, const ColumnType& target);
  // The ORDER BY term of a translated value (NUMBERs of every stored form order together).
  static std::string OrderTerm(const Sql& sql);
  // Reads expr as sql wherever it is translated next, until the query block being translated ends.
  void ReadAs(const sqllang::Expr& expr, Sql sql) { computed_[&expr] = std::move(sql); }

private:
  friend class QueryBlockTranslator;
  friend class HierarchyTranslator;
  friend class GroupingTranslator;
  friend class PivotTranslator;
  Sql Column(const sqllang::ColumnRefExpr& ref, const Scope& scope);
  Sql Function(const sqllang::FunctionCallExpr& call, const Scope& scope);
  std::optional<Sql> StoredFunction(const sqllang::FunctionCallExpr& call, const Scope& scope);
  // ldb_call's rights argument: the owner whose rights the statement is compiled with, or NULL.
  std::string RightsArgument() const;
  Sql Binary(const sqllang::BinaryExpr& expr, const Scope& scope);
  // left op right for the comparison operators; the expressions (null for a subquery's column)
  // tell text literals apart.
  Sql Comparison(sqllang::BinaryOp op, const sqllang::Expr* leftExpr, Sql left, const sqllang::Expr* rightExpr,
                 Sql right);
  // x op ANY | SOME | ALL (list or subquery).
  Sql Quantified(const sqllang::QuantifiedExpr& expr, const Scope& scope);
  Sql ArithmeticChain(const sqllang::BinaryExpr& expr, const Scope& scope);
  static Sql Arithmetic(sqllang::BinaryOp op, const Sql& left, const Sql& right);
  Sql Literal(const sqllang::LiteralExpr& literal);
  Sql Pseudo(const sqllang::PseudoColumnExpr& pseudo, const Scope& scope);
  Sql Rownum(int offset);
  Sql Sequence(const sqllang::ColumnRefExpr& ref);
  // How many times the statement's text names NEXTVAL and CURRVAL of the sequence called name.
  std::pair<int, int> SequenceReferences(const std::string& name) const;
  std::string Subquery(const sqllang::Query& query, const Scope& scope);
  std::string Window(const sqllang::OverClause& over, const Scope& scope);
  std::string OrderItems(const std::vector<sqllang::OrderItem>& items, const Scope& scope);
  QuerySql Body(const sqllang::QueryExpr& body, const Scope* outer, const std::vector<sqllang::OrderItem>* order);

  Session& session_;
  SchemaCatalog& catalog_;
  plsql::SchemaTypes schemaTypes_;
  std::string_view text_;
  std::vector<std::string> binds_;
  std::map<std::string, int> bindIndex_;
  // Common table expressions in force, by name: their columns.
  std::map<std::string, std::vector<CatalogColumn>> ctes_;
  int aliasCounter_ = 0;
  std::vector<int64_t> viewChain_;  // the views being expanded, outermost first
  std::set<int64_t> views_;         // every view the statement reads, directly or through others
  std::set<int64_t> tables_;
  // Inside CONNECT BY: the scope PRIOR expressions read (the parent row); LEVEL's SQLite column.
  const Scope* priorScope_ = nullptr;
  std::string levelColumn_;
  // Expressions of a hierarchical query computed while its tree is walked (CONNECT_BY_ROOT x,
  // SYS_CONNECT_BY_PATH, PRIOR x in the select list, CONNECT_BY_ISLEAF): the column that holds each.
  std::map<const sqllang::Expr*, Sql> computed_;
  // Aggregates with KEEP (DENSE_RANK FIRST | LAST ...) of the query block being translated: the
  // column that ranks each row for the call (1 for the rows it keeps).
  std::map<const sqllang::FunctionCallExpr*, std::string> keepRanks_;
  // Where ROWNUM cannot be given its meaning (conditions other than a plain limit): ORA-03001.
  bool rownumRefused_ = false;
  // ROWNUM where the query computes it: in a CONNECT BY condition over one row the LEVEL of the
  // row being connected; in a condition that reads it, the number the row gets if it passes.
  std::string rownumLevel_;
  // Inside TABLE(): stored functions may return collections (elsewhere SQL cannot take their value).
  bool collectionResult_ = false;
  // ORDER SIBLINGS BY of the query being translated, for its hierarchical query block.
  const std::vector<sqllang::OrderItem>* siblings_ = nullptr;
  // A statement taking one sequence number for several references: the token its calls share and
  // the slots handed out, by sequence id.
  int64_t sequenceToken_ = 0;
  std::map<int64_t, int64_t> sequenceSlots_;
};

// Sets a translator field for as long as it lives.
template <typename T>
class Setting {
public:
  Setting(T& field, T value) : field_(field), saved_(std::move(field)) { field_ = std::move(value); }
  ~Setting() { field_ = std::move(saved_); }
  Setting(const Setting&) = delete;
  Setting& operator=(const Setting&) = delete;

private:
  T& field_;
  T saved_;
};

bool IsRownum(const sqllang::Expr* e);
// Whether call is an aggregate function (without OVER: an analytic one is not).
bool IsAggregateCall(const sqllang::FunctionCallExpr& call);
// Whether a condition reads ROWNUM (not counting its subqueries, which have their own).
bool ReadsRownum(const sqllang::Expr* condition);

// The kinds of values that mix: 1 numbers, 2 text, 3 dates and timestamps, 4 and 5 the two
// interval kinds; 0 for the others.
int TypeFamily(OraType type);
// ORA-00932 at the first of values (each with its expression) whose kind is not that of the first
// value of a known type, as the server checks the results of CASE and COALESCE; NULL fits any.
void RequireOneKind(const std::vector<std::pair<const Sql*, const sqllang::Expr*>>& values);
// The results of NVL and DECODE take the kind of the first (values[0]): true when a later one is
// text the first, a number, makes a number (ORA-01722 when it is none); a number and a datetime do
// not mix (ORA-00932).
bool TextToFirstsNumber(const std::vector<std::pair<const Sql*, const sqllang::Expr*>>& values);

using sqllang::VisitExpr;
// The columns of scope's items as a select list ("x AS ldb0_X, ..."), for a derived table alias
// that holds them all; mapped: the items as read from it.
std::string ItemColumns(const Scope& scope, Scope& mapped, const std::string& alias);

// The select-list position an ORDER BY item names by a number (as written, unchecked) or by a
// label; none for any other expression.
std::optional<size_t> NamedPosition(const sqllang::OrderItem& item, const std::vector<std::string>& labels);

// The Oracle label of a select item written as text: upper case outside quotes, blanks removed.
std::string ExpressionLabel(std::string_view source);
// A SQLite string literal.
std::string SqlString(std::string_view text);
// Operands (one at least) joined by an associative operator such as " AND " or " OR " as a
// balanced tree: SQLite nests a long run only as deep as its logarithm.
std::string JoinedRun(const std::vector<std::string>& operands, const char* op);
// A SQLite identifier.
std::string SqlName(std::string_view name);
// The value of column in the one row from gives, NULL when it gives none: a subquery used as a
// value. More than one row is ORA-01427 (SQLite would take the first).
std::string SingleRowValue(const std::string& from, const std::string& column);
// The parts of a dotted name, as written.
std::vector<std::string> Parts(const std::vector<sqllang::Identifier>& name);
std::vector<std::string> Parts(const sqllang::ObjectName& name);

}  // namespace localdb::translate
