// Bulk binds and cursor variables: BULK COLLECT INTO (SELECT, FETCH ... LIMIT, RETURNING),
// RETURNING INTO, FORALL with SQL%BULK_ROWCOUNT, and OPEN cursor-variable FOR a static or
// dynamic query.
#include <cmath>

#include "localdb/plsql/SqlStatements.h"
#include "localdb/plsql/ReadAheadRows.h"
#include "sqllang/Parser.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;
using Kind = TypeInfo::Kind;

namespace {

// A dynamic statement that parses as anything but a query; one that does not parse is left to the
// run to refuse.
bool IsOtherThanQuery(const std::string& sql) {
  try {
    return sqllang::Parse(sql)->type != StatementType::Select;
  } catch (const sqllang::ParseError&) {
    return false;
  }
}

// The answer goes to Datum::FromValue as its second argument wherever this file turns a result
// column into a Datum, so DATE and TIMESTAMP columns are treated alike.
bool IsDateColumn(const ColumnDescription& c) {
  return c.type.type == OraType::Date || c.type.type == OraType::Timestamp;
}

// The rows a DML statement returned, read as a cursor.
class ListedRows : public RowCursor {
public:
  // Keeps only a reference, so the row list must outlive the cursor; ReturningInto reads it to the
  // end while its own argument is still in scope.
  explicit ListedRows(const std::vector<std::vector<Value>>& rows) : rows_(rows) {}
  bool Next(std::vector<Value>& row) override {
    if (next_ >= rows_.size()) return false;
    row = rows_[next_++];
    return true;
  }

private:
  const std::vector<std::vector<Value>>& rows_;
  size_t next_ = 0;
};

}  // namespace

// Fills the target collections from a cursor and returns the number of rows stored. A negative
// limit means all rows, and a null cursor counts as one without rows.
int64_t SqlStatements::BulkInto(const std::vector<ExprPtr>& targets, const std::vector<ColumnDescription>& cols,
                                RowCursor* rows, int64_t limit) {
  std::vector<Collection*> collections;
  for (const ExprPtr& target : targets) {
    Target t;
    if (!ResolveTarget(*target, t) || !t.datum || !t.datum->IsCollection()) throw PlsqlError(6550, ora::PlsText(497));
    Collection& c = t.datum->AsCollection();
    // Emptying comes before the first row is read, so a query or fetch that finds nothing leaves
    // an initialized, empty collection and not the elements of an earlier run.
    c.initialized = true;
    c.byInt.clear();
    c.byText.clear();
    collections.push_back(&c);
  }
  // One collection of records takes whole rows; else one collection per column.
  const bool wholeRows =
      collections.size() == 1 && (cols.size() > 1 || collections[0]->type->element->kind == Kind::Record);
  // Two targets need exactly two columns. A single target with three columns takes whole rows
  // instead, and a single target of scalars with one column passes here as one collection per
  // column.
  if (!wholeRows && collections.size() != cols.size()) throw PlsqlError(6550, ora::PlsText(394));
  TypePtr rowType;
  // The element type is no record although there are several columns, so a record type is made up
  // from the column names. Its fields take any type, and all rows of this call share it.
  if (wholeRows && collections[0]->type->element->kind != Kind::Record) {
    auto type = std::make_shared<TypeInfo>();
    type->kind = Kind::Record;
    for (const ColumnDescription& c : cols) type->fields.emplace_back(c.name, TypeInfo::Any());
    rowType = type;
  }
  int64_t n = 0;
  std::vector<Value> row;
  // The collections filled count against the PL/SQL memory limit row by row (ORA-04030).
  size_t bytes = 0;
  // The key is n, captured by reference, so the loop must raise n before it adds a row's values;
  // that makes the keys run from 1. The byte count runs on across all the collections filled in
  // this call.
  auto add = [&](Collection& c, Datum value) {
    bytes += ElementsBytes(1) + DeepBytes(value);
    eval_.CheckMemory(bytes);
    c.byInt[n] = std::move(value);
  };
  // The limit is tested before Next, so no row is taken from the cursor and then lost. With a
  // limit of 2 the third test stops at n = 2, and the third row is still there for the next FETCH.
  while ((limit < 0 || n < limit) && rows && rows->Next(row)) {
    ++n;
    if (!wholeRows) {
      for (size_t i = 0; i < collections.size(); ++i)
        add(*collections[i], Convert(Datum::FromValue(row[i], IsDateColumn(cols[i])), collections[i]->type->element));
      continue;
    }
    const TypePtr& element = rowType ? rowType : collections[0]->type->element;
    // The field count is compared row by row, so a record of the wrong shape raises nothing when
    // the query returns no rows.
    if (element->fields.size() != row.size()) throw PlsqlError(6550, ora::PlsText(394));
    Record r{element, {}};
    for (size_t i = 0; i < row.size(); ++i)
      r.values.push_back(Convert(Datum::FromValue(row[i], IsDateColumn(cols[i])), element->fields[i].second));
    add(*collections[0], Datum::Of(std::move(r)));
  }
  return n;
}

void SqlStatements::ReturningInto(const ReturningClause& returning, const ReturnedRows& returned) {
  ReturningInto(returning.into, returning.bulkCollect, returned);
}

// The single-row and the bulk form share this entry. The column descriptions built here carry
// types only, which is enough for the date test and for BulkInto's count of columns.
void SqlStatements::ReturningInto(const std::vector<sqllang::ExprPtr>& into, bool bulk, const ReturnedRows& returned) {
  std::vector<ColumnDescription> cols(returned.types.size());
  for (size_t i = 0; i < cols.size(); ++i) cols[i].type = returned.types[i];
  if (bulk) {
    ListedRows rows(returned.rows);
    BulkInto(into, cols, &rows, -1);
    return;
  }
  // No row leaves the targets as they were. (A statement whose targets are all binds has already
  // refused more than one row and a count that differs.)
  if (returned.rows.empty()) return;
  // Raised before the first assignment, so too many rows leave every target unchanged.
  if (returned.rows.size() > 1) throw PlsqlError(1422);
  const std::vector<Value>& row = returned.rows.front();
  if (into.size() != row.size()) throw PlsqlError(6550, ora::PlsText(394));
  for (size_t i = 0; i < row.size(); ++i) Assign(*into[i], Datum::FromValue(row[i], IsDateColumn(cols[i])));
}

// Settles which cursor is meant before anything runs: a host bind gets its rows through
// hostCursors_, any other cursor through its CursorState. A cursor that has a declaration of its
// own is refused, because only a cursor variable can take a new query.
void SqlStatements::RunOpenFor(const OpenForStmt& s) {
  const auto* hostBind = TryAs<BindExpr>(s.cursor.get());
  if (hostBind && !hostCursors_) throw PlsqlError(6550, ora::PlsText(382));
  CursorState* c = hostBind ? nullptr : FindCursor(*s.cursor);
  if (c && c->decl) throw PlsqlError(6550, ora::PlsText(382));
  std::unique_ptr<CursorRows> rows;
  if (s.query) {
    rows = OpenQuery(*s.query, {});
  } else {
    std::string sql = ToText(Eval(*s.dynamicText));
    // Only a query opens a cursor: anything else is refused before it runs.
    if (IsOtherThanQuery(sql)) throw PlsqlError(6539);
    BindValues binds = DynamicBinds(sql, s.usingArgs);
    rows = std::make_unique<CursorRows>();
    try {
      rows->outcome = runner_.Run(sql, binds);
    } catch (const ServerError& e) {
      throw Convert(e);
    }
    // Text that did not parse got past the check above, so a run that yields no cursor is refused
    // here with the same error.
    if (!rows->outcome.cursor) throw PlsqlError(6539);
    rows->outcome.cursor = std::make_unique<ReadAheadRows>(session_, std::move(rows->outcome.cursor));
  }
  if (hostBind) {
    // The host's cursor variable: its rows go to the client, which fetches them after the block.
    auto opened = std::make_shared<OpenedCursor>();
    opened->columns = rows->outcome.columns;
    opened->rows = std::move(rows->outcome.cursor);
    opened->keep = rows->outcome.statement;
    (*hostCursors_)[hostBind->name] = std::move(opened);
    return;
  }
  // A cursor variable opened again leaves its previous query.
  c->rows = std::move(rows);
  // The counters belong to the query just replaced. They start over, with -1 standing for no fetch
  // so far.
  c->rowCount = 0;
  c->found = -1;
}

// Lists all index values first, then runs the statement once for each with the index variable set,
// and at the end publishes the row counts per index and in total.
void SqlStatements::RunForAll(const ForAllStmt& s) {
  std::vector<int64_t> indices;
  if (s.bounds == ForAllStmt::Bounds::Range) {
    // Bounds are rounded to whole numbers, so 1.5 to 3.2 runs for 2 and 3. A low bound above the
    // high one gives no iterations and a total of 0.
    Datum lo = ToNumber(Eval(*s.low)), hi = ToNumber(Eval(*s.high));
    if (lo.IsNull() || hi.IsNull()) throw ValueError("");
    for (int64_t i = std::llround(lo.AsDouble()), end = std::llround(hi.AsDouble()); i <= end; ++i)
      indices.push_back(i);
  } else {
    Datum coll = Eval(*s.collection);
    if (!coll.IsCollection()) throw PlsqlError(6550, ora::PlsText(382));
    // For a collection holding 10 at key 2 and 7 at key 5, INDICES OF runs for 2 and 5, while
    // VALUES OF runs for 10 and 7.
    for (const auto& [key, value] : coll.AsCollection().byInt)
      indices.push_back(s.bounds == ForAllStmt::Bounds::IndicesOf ? key : std::llround(ToNumber(value).AsDouble()));
  }
  Scope scope;
  scope.serial = frame_.NewScopeSerial();
  scope.parent = stack_.back().scope;
  Variable& index = scope.Add(s.index.name, TypeInfo::Scalar(Kind::Integer, "PLS_INTEGER"));
  index.constant = true;
  Scope* saved = stack_.back().scope;
  stack_.back().scope = &scope;
  // Declared after the scope it replaces, so on any way out the frame gets its old scope back
  // before the temporary one is destroyed.
  ScopeRestore restore{stack_, stack_.size() - 1, saved};
  std::map<int64_t, int64_t> counts;
  int64_t total = 0;
  bulkExceptions_.clear();
  int64_t iteration = 0;
  for (int64_t i : indices) {
    index.value = Datum::Int(i);
    // The position is counted from 1 and is not the index value. When FORALL 5 .. 7 fails at 6,
    // the error is noted with position 2, while its row count of 0 is kept under key 6.
    ++iteration;
    try {
      if (s.statement->kind == StmtKind::Sql) RunSql(As<SqlStmt>(*s.statement));
      else RunExecuteImmediate(As<ExecuteImmediateStmt>(*s.statement));
    } catch (const ServerError& e) {
      // SAVE EXCEPTIONS: the failed iteration is noted and the others still run.
      if (!s.saveExceptions) throw;
      bulkExceptions_.emplace_back(iteration, e.Code());
      counts[i] = 0;
      continue;
    }
    counts[i] = sqlRowCount_;
    total += sqlRowCount_;
  }
  // The counts are published before the error for saved exceptions is raised, so a handler can
  // still read them for the iterations that succeeded.
  bulkRowCounts_ = std::move(counts);
  sqlRowCount_ = total;
  sqlFound_ = total > 0;
  if (!bulkExceptions_.empty()) throw PlsqlError(24381);
}

// Recognizes SQL%BULK_EXCEPTIONS.COUNT and SQL%BULK_EXCEPTIONS(i).ERROR_INDEX or .ERROR_CODE. Any
// other shape returns false without evaluating anything, so the caller can go on to try it as
// something else.
bool SqlStatements::BulkException(const Expr& e, Datum& result) {
  const auto* member = TryAs<MemberExpr>(&e);
  if (!member) return false;
  auto isBulkExceptions = [](const Expr* x) {
    const auto* attr = TryAs<AttributeExpr>(x);
    const auto* base = attr ? TryAs<ColumnRefExpr>(attr->base.get()) : nullptr;
    return base && base->parts.size() == 1 && base->parts[0].name == "SQL" && attr->attribute == "BULK_EXCEPTIONS";
  };
  if (isBulkExceptions(member->base.get())) {
    if (member->member.name != "COUNT") throw PlsqlError(6550, ora::PlsText(302, {member->member.name}));
    result = Datum::Int(static_cast<int64_t>(bulkExceptions_.size()));
    return true;
  }
  const auto* apply = TryAs<ApplyExpr>(member->base.get());
  if (!apply || apply->args.size() != 1 || !isBulkExceptions(apply->base.get())) return false;
  const Datum i = ToNumber(Eval(*apply->args[0].value));
  if (i.IsNull()) throw ValueError("NULL index table key value");
  const int64_t n = std::llround(i.AsDouble());
  // Subscripts run from 1 to the number of errors noted by the last FORALL; the vector starts at
  // 0, hence the n - 1 below.
  if (n < 1 || n > static_cast<int64_t>(bulkExceptions_.size())) throw PlsqlError(1403);
  const auto& [position, code] = bulkExceptions_[static_cast<size_t>(n - 1)];
  if (member->member.name == "ERROR_INDEX") result = Datum::Int(position);
  else if (member->member.name == "ERROR_CODE") result = Datum::Int(code);
  else throw PlsqlError(6550, ora::PlsText(302, {member->member.name}));
  return true;
}

// Looks up by index value, not by position: after FORALL 5 .. 7 the first count is at 5, and
// asking for 1 raises 1403.
Datum SqlStatements::BulkRowCount(const Expr& index) {
  Datum i = ToNumber(Eval(index));
  if (i.IsNull()) throw ValueError("NULL index table key value");
  auto it = bulkRowCounts_.find(std::llround(i.AsDouble()));
  if (it == bulkRowCounts_.end()) throw PlsqlError(1403);
  return Datum::Int(it->second);
}

}  // namespace localdb::plsql
