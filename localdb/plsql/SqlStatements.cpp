// SQL inside PL/SQL run through the SqlRunner, its text made by EmbeddedSql: SELECT INTO, cursors
// and their attributes, EXECUTE IMMEDIATE.
#include <algorithm>
#include <cmath>

#include "localdb/plsql/EmbeddedSql.h"
#include "localdb/plsql/SqlStatements.h"
#include "localdb/values/Representation.h"
#include "sqllang/AstDml.h"
#include "sqllang/Lexer.h"
#include "sqllang/ScriptSplitter.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;

namespace {

// The pointer leads into the statement's own syntax tree, so it holds only as long as the
// statement does. Statements of other kinds, and DML written without the clause, give null.
const ReturningClause* ReturningOf(const Statement& statement) {
  switch (statement.type) {
    case StatementType::Insert:
      return As<InsertStatement>(statement).returning ? &*As<InsertStatement>(statement).returning : nullptr;
    case StatementType::Update:
      return As<UpdateStatement>(statement).returning ? &*As<UpdateStatement>(statement).returning : nullptr;
    case StatementType::Delete:
      return As<DeleteStatement>(statement).returning ? &*As<DeleteStatement>(statement).returning : nullptr;
    default: return nullptr;
  }
}

}  // namespace

// Defaulted here, where CursorRows is a complete type: destroying or replacing the rows a cursor
// holds needs its definition.
CursorState::CursorState() = default;
CursorState::~CursorState() = default;
CursorState::CursorState(CursorState&&) noexcept = default;
CursorState& CursorState::operator=(CursorState&&) noexcept = default;

void SqlStatements::RowRecord(const std::vector<ColumnDescription>& cols, const std::vector<Value>& row,
                              RowShape& shape, Datum& into) {
  // The type is built once and kept in shape, so later rows of the query share one type pointer. A
  // row of another width makes it anew.
  if (!shape.type || shape.isDate.size() != row.size()) {
    auto type = std::make_shared<TypeInfo>();
    type->kind = TypeInfo::Kind::Record;
    shape.isDate.assign(row.size(), false);
    for (size_t i = 0; i < row.size(); ++i) {
      // A value without a column description is named by position, from C1.
      std::string name = i < cols.size() ? cols[i].name : "C" + std::to_string(i + 1);
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      type->fields.emplace_back(name, TypeInfo::Any());
      // Values are handed to Datum::FromValue with this flag, since the row itself does not tell a
      // date column from others; timestamps are marked too.
      shape.isDate[i] =
          i < cols.size() && (cols[i].type.type == OraType::Date || cols[i].type.type == OraType::Timestamp);
    }
    shape.type = std::move(type);
  }
  // Types are compared by pointer, not by their fields: a record made from this very shape keeps
  // its storage, while an equal-looking one from another shape is replaced.
  if (!into.IsRecord() || into.AsRecord().type != shape.type)
    into = Datum::Of(Record{shape.type, std::vector<Datum>(row.size())});
  std::vector<Datum>& values = into.AsRecord().values;
  for (size_t i = 0; i < row.size(); ++i) values[i] = Datum::FromValue(row[i], shape.isDate[i]);
}

// The shape lasts for this call only, so each record gets a type of its own; readers of many rows
// should keep a RowShape and use the other overload.
Datum SqlStatements::RowRecord(const std::vector<ColumnDescription>& cols, const std::vector<Value>& row) {
  RowShape shape;
  Datum record;
  RowRecord(cols, row, shape, record);
  return record;
}

// Tries a lone target as a whole record first: an untyped one takes the row's record, a typed one
// is filled field by field. Otherwise targets and columns are paired one to one.
void SqlStatements::AssignRow(const IntoClause& into, const std::vector<ColumnDescription>& cols,
                              const std::vector<Value>& row, RowShape* shape) {
  RowShape once;
  Datum record;
  RowRecord(cols, row, shape ? *shape : once, record);
  if (into.targets.size() == 1) {
    Target t;
    bool resolved = ResolveTarget(*into.targets[0], t) && t.datum;
    // One column into an untyped variable that holds no record is a plain scalar assignment and
    // falls through to the loop at the end. Host binds do so too.
    if (resolved && t.type->kind == TypeInfo::Kind::Any && t.bindName.empty() &&
        (row.size() > 1 || t.datum->IsRecord())) {
      *t.datum = std::move(record);  // a %ROWTYPE variable takes the row as it comes
      return;
    }
    // Fields are matched by position, not name, and each value is converted to the field's
    // declared type. The shorter side ends the copy: three columns into a two-field record fill
    // both fields and drop the third value.
    if (resolved && t.datum->IsRecord()) {
      Record& dst = t.datum->AsRecord();
      const Record& src = record.AsRecord();
      for (size_t i = 0; i < dst.values.size() && i < src.values.size(); ++i)
        dst.values[i] = Convert(src.values[i], dst.type->fields[i].second);
      return;
    }
  }
  if (into.targets.size() != row.size()) throw PlsqlError(6550, ora::PlsText(394));
  // Targets are assigned left to right, so an error at a later one leaves the earlier ones
  // changed.
  for (size_t i = 0; i < row.size(); ++i) Assign(*into.targets[i], record.AsRecord().values[i]);
}

void SqlStatements::RunSql(const SqlStmt& s) {
  // The words are held by reference because their memo is filled by the run below and lets the
  // next run of this statement skip the lookup by text.
  EmbeddedSql::Words& words = embeddedSql_.Text(*s.statement, s.into ? &*s.into : nullptr, {}, SqlPlace());
  SqlOutcome outcome;
  // Making the binds is inside the try as well, so a ServerError from either step reaches PL/SQL
  // handlers as a PlsqlError.
  try {
    const BindValues& binds = embeddedSql_.StatementBinds(words);
    outcome = runner_.Run(words.sql, binds, words.memo);
  } catch (const ServerError& e) {
    throw Convert(e);
  }
  if (!s.into) {
    // The attributes are set before RETURNING INTO assigns, so they describe this statement even
    // if an assignment throws.
    sqlRowCount_ = outcome.rowsAffected;
    sqlFound_ = outcome.rowsAffected > 0;
    const ReturnedRows* returned = outcome.statement ? outcome.statement->Returned() : nullptr;
    if (const ReturningClause* returning = ReturningOf(*s.statement); returning && returned)
      ReturningInto(*returning, *returned);
    return;
  }
  if (s.into->bulkCollect) {
    // A limit of -1 reads all rows. Finding none is no error for BULK COLLECT; it only makes
    // SQL%FOUND false.
    sqlRowCount_ = BulkInto(s.into->targets, outcome.columns, outcome.cursor.get(), -1);
    sqlFound_ = sqlRowCount_ > 0;
    return;
  }
  std::vector<Value> row, extra;
  if (!outcome.cursor || !outcome.cursor->Next(row)) {
    // Set before the throw, so a NO_DATA_FOUND handler reads SQL%ROWCOUNT as 0 and SQL%NOTFOUND as
    // true.
    sqlRowCount_ = 0, sqlFound_ = 0;
    throw PlsqlError(1403);
  }
  // The second row is asked for before anything is assigned, so ORA-01422 leaves the targets as
  // they were.
  if (outcome.cursor->Next(extra)) throw PlsqlError(1422);
  sqlRowCount_ = 1, sqlFound_ = 1;
  AssignRow(*s.into, outcome.columns, row);
}

// The USING values of dynamic SQL by placeholder name. A PL/SQL block takes one argument per
// distinct name, in order of first appearance; a SQL statement one per placeholder, by position
// whatever the names (a name written twice is made two in sql). names: the placeholder each
// argument went to, then the returning placeholders (the last `returning` ones, bound by a
// RETURNING INTO clause). ORA-01008 for too few arguments, ORA-01006 for too many.
BindValues SqlStatements::DynamicBinds(std::string& sql, const std::vector<UsingArg>& args,
                                       std::vector<std::string>* names, size_t returning) {
  const bool plsql = sqllang::StartsPlsqlUnit(sql);
  std::vector<Token> placeholders;
  for (const Token& t : Tokenize(sql))
    if (t.kind == TokenKind::Bind) placeholders.push_back(t);
  std::vector<std::string> slots;  // the names, each once, in order
  bool repeated = false;
  for (const Token& t : placeholders) {
    std::string name = NormalizeBindName(t.text);
    if (std::find(slots.begin(), slots.end(), name) == slots.end()) slots.push_back(std::move(name));
    else repeated = true;
  }
  // With a repeated name every placeholder is renamed, not just the repeats: "VALUES (:a, :b, :a)"
  // becomes "VALUES (:LDB_USING1, :LDB_USING2, :LDB_USING3)" and takes three arguments. In a block
  // the same names make two slots.
  if (repeated && !plsql) {
    std::string text;
    size_t copied = 0;
    slots.clear();
    for (const Token& t : placeholders) {
      slots.push_back("LDB_USING" + std::to_string(slots.size() + 1));
      // Token offsets refer to the unchanged sql, so the new text is built aside and replaces it
      // only after the last placeholder.
      text.append(sql, copied, t.begin - copied).append(":").append(slots.back());
      copied = t.End();
    }
    sql = text.append(sql, copied, std::string::npos);
  }
  if (slots.size() > args.size() + returning) throw PlsqlError(1008);
  if (slots.size() < args.size() + returning) throw PlsqlError(1006);
  BindValues binds;
  for (size_t i = 0; i < slots.size(); ++i)
    binds[slots[i]] = i >= args.size() || args[i].mode == ParamMode::Out ? Value() : Eval(*args[i].value).ToValue();
  if (names) *names = std::move(slots);
  return binds;
}

void SqlStatements::RunExecuteImmediate(const ExecuteImmediateStmt& s) {
  std::string sql = ToText(Eval(*s.text));
  // DDL takes no binds: a colon in it belongs to its text (:NEW and :OLD in a trigger's body).
  const StatementKind kind = StatementKindOf(sql);
  const bool ddl = kind == StatementKind::Create || kind == StatementKind::Alter || kind == StatementKind::Drop;
  if (ddl && !s.usingArgs.empty()) throw PlsqlError(1027);
  std::vector<std::string> names;
  const size_t returning = s.returningInto ? s.returningInto->targets.size() : 0;
  // For DDL names stays empty, so DynamicOutputs finds no USING argument to write.
  BindValues binds = ddl ? BindValues() : DynamicBinds(sql, s.usingArgs, &names, returning);
  // A SQL statement may come with a final ";"; a PL/SQL text keeps its own.
  const bool plsql = sqllang::StartsPlsqlUnit(sql);
  // Blanks and semicolons go in any mix: "DELETE FROM t ; " ends as "DELETE FROM t", while "END; "
  // loses only its blank.
  while (!sql.empty() && ((!plsql && sql.back() == ';') || std::isspace(static_cast<unsigned char>(sql.back()))))
    sql.pop_back();
  SqlOutcome outcome;
  try {
    // Runs without a memo, as the text may differ each time this statement is executed.
    outcome = runner_.Run(sql, binds);
  } catch (const ServerError& e) {
    throw Convert(e);
  }
  DynamicOutputs(s, names, outcome);
  sqlRowCount_ = outcome.rowsAffected;
  sqlFound_ = outcome.rowsAffected > 0;
  if (!s.into) return;
  if (s.into->bulkCollect) {
    sqlRowCount_ = BulkInto(s.into->targets, outcome.columns, outcome.cursor.get(), -1);
    sqlFound_ = sqlRowCount_ > 0;
    return;
  }
  std::vector<Value> row, extra;
  if (!outcome.cursor || !outcome.cursor->Next(row)) throw PlsqlError(1403);
  if (outcome.cursor->Next(extra)) throw PlsqlError(1422);
  AssignRow(*s.into, outcome.columns, row);
}

// OUT and IN OUT arguments of EXECUTE IMMEDIATE take what a block left in their placeholders, or
// what a statement's RETURNING clause returned into them; a RETURNING INTO clause takes the latter.
void SqlStatements::DynamicOutputs(const ExecuteImmediateStmt& s, const std::vector<std::string>& names,
                                   const SqlOutcome& outcome) {
  const BindValues* out = outcome.statement ? outcome.statement->OutBinds() : nullptr;
  const ReturnedRows* returned = outcome.statement ? outcome.statement->Returned() : nullptr;
  if (s.returningInto) {
    // ORA-06547: a RETURNING INTO clause needs a statement that returns rows through RETURNING.
    if (!returned) throw PlsqlError(6547);
    ReturningInto(s.returningInto->targets, s.returningInto->bulkCollect, *returned);
  }
  // Names past the USING arguments belong to the RETURNING INTO clause, whose targets were
  // assigned above.
  for (size_t i = 0; i < names.size() && i < s.usingArgs.size(); ++i) {
    if (s.usingArgs[i].mode == ParamMode::In) continue;
    Value v;
    if (out) {
      if (auto found = out->find(names[i]); found != out->end()) v = found->second;
    } else if (returned) {
      const auto at = std::find(returned->binds.begin(), returned->binds.end(), names[i]);
      if (at == returned->binds.end()) continue;  // an OUT argument SQL does not write keeps its value
      if (returned->rows.size() > 1) throw PlsqlError(1422);
      // When no row was affected v stays NULL, and that NULL is assigned to the argument.
      if (!returned->rows.empty()) v = returned->rows.front()[static_cast<size_t>(at - returned->binds.begin())];
    } else {
      continue;
    }
    // No column description comes with these values, so text is marked as a date by its stored
    // form.
    Assign(*s.usingArgs[i].value, Datum::FromValue(v, v.IsText() && DetectStoredKind(v.AsText()) != StoredKind::Other));
  }
}

// Searches the current frame's scopes from the innermost outwards by the last part of the name, so
// an inner cursor hides an outer one. It throws when none matches and never returns null, which
// the callers rely on.
CursorState* SqlStatements::FindCursor(const Expr& e) {
  std::string name;
  if (auto c = TryAs<ColumnRefExpr>(&e)) name = c->parts.back().name;
  if (auto f = TryAs<FunctionCallExpr>(&e)) name = f->name.back().name;
  for (Scope* s = stack_.back().scope; s; s = s->parent) {
    auto it = s->cursors.find(name);
    if (it != s->cursors.end()) return &it->second;
  }
  Undeclared(name);
}

void SqlStatements::RunOpen(const OpenStmt& s) {
  CursorState* c = FindCursor(*s.cursor);
  if (!c->decl) throw PlsqlError(6550, ora::PlsText(382));
  if (c->rows) throw PlsqlError(6511);
  // The state changes only once the query has opened: if that throws, the cursor stays closed. A
  // found of -1 makes %FOUND and %NOTFOUND NULL until the first fetch.
  c->rows = OpenDeclared(*c, *s.cursor);
  c->rowCount = 0;
  c->found = -1;
}

std::unique_ptr<CursorRows> SqlStatements::OpenDeclared(const CursorState& c, const Expr& cursor) {
  // The query sees the cursor's parameters as variables of a scope of their own.
  Scope params;
  params.serial = frame_.NewScopeSerial();
  params.parent = stack_.back().scope;
  if (auto call = TryAs<FunctionCallExpr>(&cursor))
    for (size_t i = 0; i < call->args.size() && i < c.decl->params.size(); ++i)
      params.Add(c.decl->params[i].name.name, TypeInfo::Any()).value = Eval(*call->args[i].value);
  Scope* saved = stack_.back().scope;
  stack_.back().scope = &params;
  // Puts the caller's scope back on an exception too. Being declared after params, it is destroyed
  // first, so the frame is never left pointing at a dead scope.
  ScopeRestore restore{stack_, stack_.size() - 1, saved};
  return OpenQuery(*c.decl->query, {});
}

void SqlStatements::RunFetch(const FetchStmt& s) {
  CursorState* c = FindCursor(*s.cursor);
  if (!c->rows) throw PlsqlError(1001);
  CursorRows& rows = *c->rows;
  if (s.into.bulkCollect) {
    int64_t limit = -1;
    if (s.limit) {
      Datum n = ToNumber(Eval(*s.limit));
      // NULL and anything below 1 are refused before rounding, so 0.5 is an error while 2.5 asks
      // for 3 rows.
      if (n.IsNull() || n.AsDouble() < 1) throw ValueError("");
      limit = std::llround(n.AsDouble());
    }
    const int64_t fetched = BulkInto(s.into.targets, rows.outcome.columns, rows.outcome.cursor.get(), limit);
    c->rowCount += fetched;
    // %NOTFOUND turns true once a fetch returns fewer rows than it asked for.
    c->found = limit >= 0 && fetched == limit;
    return;
  }
  if (rows.outcome.cursor && rows.outcome.cursor->Next(rows.row)) {
    ++c->rowCount;
    c->found = 1;
    // The cursor's own shape is passed, so the record type is made at the first fetch and reused
    // by later ones.
    AssignRow(s.into, rows.outcome.columns, rows.row, &rows.shape);
  } else {
    // Fetching past the end raises nothing: the targets and %ROWCOUNT keep their values.
    c->found = 0;
  }
}

Datum SqlStatements::CursorAttribute(const AttributeExpr& e) {
  const auto* base = TryAs<ColumnRefExpr>(e.base.get());
  const std::string& a = e.attribute;
  // The bare name SQL means the implicit cursor, which is never open between statements; its
  // %FOUND and %NOTFOUND are NULL until a statement has set them.
  if (base && base->parts.size() == 1 && base->parts[0].name == "SQL") {
    if (a == "ROWCOUNT") return Datum::Int(sqlRowCount_);
    if (a == "ISOPEN") return Datum::Bool(false);
    if (sqlFound_ < 0) return Datum();
    // One comparison serves both attributes: with sqlFound_ at 0, FOUND gives true == false, so
    // false, and NOTFOUND gives false == false, so true.
    return Datum::Bool((a == "FOUND") == (sqlFound_ == 1));
  }
  CursorState* c = FindCursor(*e.base);
  // Answered before the check below, as %ISOPEN is the one attribute a closed cursor may be asked
  // for; the others raise ORA-01001.
  if (a == "ISOPEN") return Datum::Bool(c->rows != nullptr);
  if (!c->rows) throw PlsqlError(1001);
  if (a == "ROWCOUNT") return Datum::Int(c->rowCount);
  if (c->found < 0) return Datum();
  return Datum::Bool((a == "FOUND") == (c->found == 1));
}

}  // namespace localdb::plsql
