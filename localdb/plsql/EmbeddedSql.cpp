// SQL inside PL/SQL: the statement's text with PL/SQL variables turned into binds, run through
// the SqlRunner; SELECT INTO, cursors and their attributes, EXECUTE IMMEDIATE.
#include <algorithm>
#include <cmath>

#include "localdb/engine/SqlTokens.h"
#include "localdb/plsql/Interpreter.h"
#include "localdb/values/Representation.h"
#include "sqllang/AstDml.h"
#include "sqllang/Lexer.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;

namespace {

const ReturningClause* ReturningOf(const Statement& statement) {
  switch (statement.type) {
    case StatementType::Insert: return As<InsertStatement>(statement).returning ? &*As<InsertStatement>(statement).returning : nullptr;
    case StatementType::Update: return As<UpdateStatement>(statement).returning ? &*As<UpdateStatement>(statement).returning : nullptr;
    case StatementType::Delete: return As<DeleteStatement>(statement).returning ? &*As<DeleteStatement>(statement).returning : nullptr;
    default: return nullptr;
  }
}

}  // namespace

Interpreter::SqlWords& Interpreter::WordsOf(const sqllang::Node& statement, bool skip) {
  auto [it, added] = sqlWords_.try_emplace(&statement);
  SqlWords& words = it->second;
  if (!added) return words;
  words.text = text_.substr(statement.span.begin, statement.span.end - statement.span.begin);
  words.tokens = Tokenize(words.text);
  words.upper.resize(words.tokens.size());
  for (size_t i = 0; i < words.tokens.size(); ++i) {
    std::string& word = words.upper[i];
    word = words.tokens[i].text;
    for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // Binds, and words not after a dot, may stand for PL/SQL values; the rest of the text may
    // only be left out (an INTO clause).
    const Token& t = words.tokens[i];
    const bool name = t.kind == TokenKind::Word && !(i > 0 && words.tokens[i - 1].Is(Op::Dot));
    if (i + 1 < words.tokens.size() && (name || t.kind == TokenKind::Bind || skip))
      words.candidates.push_back(static_cast<std::uint32_t>(i));
  }
  return words;
}

Interpreter::SqlWords& Interpreter::SqlText(const sqllang::Node& statement, const sqllang::Node* skip, const BindValues& given) {
  SqlWords& words = WordsOf(statement, skip != nullptr);
  const Scope* scope = stack_.back().scope;
  if (words.serial != 0 && words.scope == scope && scope->serial == words.serial && words.given == given.size() &&
      BindsFound(words))
    return words;
  const std::string_view text = words.text;
  const std::vector<Token>& tokens = words.tokens;
  std::vector<SqlWords::Cut>& cuts = sqlCuts_;
  cuts.clear();
  sqlBinds_.clear();
  // What the words resolve to is kept for the next run in this scope, unless binds or collection
  // elements stand in the text (what those are may change while the scope is the same).
  words.serial = 0;
  words.found.clear();
  bool keep = scope->serial != 0;
  using Held = SqlWords::Found::Held;
  size_t named = given.size();  // the binds named so far (given's and this text's, each name once)
  auto replace = [&](size_t begin, size_t end, const Datum& value) {
    const auto number = static_cast<std::uint32_t>(++named);
    cuts.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), number});
    sqlBinds_.push_back({&PlaceholderName(number), value.ToValue()});
  };
  auto drop = [&](size_t begin, size_t end) {
    cuts.push_back({static_cast<std::uint32_t>(begin), static_cast<std::uint32_t>(end), 0});
  };
  uint32_t skipBegin = skip ? skip->span.begin - statement.span.begin : 0, skipEnd = skip ? skip->span.end - statement.span.begin : 0;
  size_t resume = 0;  // the tokens before it are used up
  for (const std::uint32_t candidate : words.candidates) {
    size_t i = candidate;
    if (i < resume) continue;
    resume = i + 1;
    const Token& t = tokens[i];
    if (skip && t.begin >= skipBegin && t.End() <= skipEnd) {
      drop(t.begin, t.End());
      continue;
    }
    if (t.kind == TokenKind::Bind) {
      keep = false;
      std::string name = NormalizeBindName(t.text);
      if (Datum* row = TriggerRecord(name); row && i + 2 < tokens.size() && tokens[i + 1].Is(Op::Dot)) {
        // :NEW.column and :OLD.column of a trigger become binds of their values.
        const std::string& field = words.upper[i + 2];
        const int f = row->AsRecord().Find(field);
        if (f < 0) throw PlsqlError(6550, "PLS-00049: bad bind variable '" + name + "." + field + "'");
        replace(t.begin, tokens[i + 2].End(), row->AsRecord().values[f]);
        resume = i + 3;
        continue;
      }
      auto it = binds_.find(name);
      if (it == binds_.end()) continue;
      const bool again = given.count(it->first) > 0 ||
                         std::any_of(sqlBinds_.begin(), sqlBinds_.end(), [&](const SqlBind& b) { return *b.name == it->first; });
      if (!again) ++named;
      sqlBinds_.push_back({&it->first, it->second});
      continue;
    }
    if (t.kind != TokenKind::Word || (i > 0 && tokens[i - 1].Is(Op::Dot))) continue;  // (inside the skipped part)
    const std::string& word = words.upper[i];
    if (word == "BULK" && i + 2 < tokens.size() && tokens[i + 1].kind == TokenKind::Word) {
      // RETURNING ... BULK COLLECT INTO: SQL sees a plain RETURNING ... INTO, whose targets (the
      // collections) are no binds.
      drop(t.begin, tokens[i + 2].begin);
      resume = i + 2;
      continue;
    }
    Variable* v = scope->Find(word);
    if (!v) continue;
    if (v->value.IsRecord()) {
      const Record& record = v->value.AsRecord();
      int f = -1;
      if (tokens[i + 1].Is(Op::Dot) && tokens[i + 2].kind == TokenKind::Word) {
        f = record.Find(words.upper[i + 2]);
        if (f >= 0) replace(t.begin, tokens[i + 2].End(), record.values[f]);
        resume = i + 3;
      }
      words.found.push_back({v, record.type, f, Held::Record, f >= 0 ? sqlBinds_.back().name : nullptr});
      continue;
    }
    if (v->value.IsCollection()) {
      if (tokens[i + 1].Is(Op::LParen)) {
        keep = false;
        if (size_t end = ElementReference(tokens, i, *v, replace)) resume = end + 1;
      }
      words.found.push_back({v, nullptr, -1, Held::Collection, nullptr});
      continue;
    }
    replace(t.begin, t.End(), v->value);
    words.found.push_back({v, nullptr, -1, Held::Scalar, sqlBinds_.back().name});
  }
  if (keep) {
    words.scope = scope;
    words.serial = scope->serial;
    words.given = given.size();
  }
  // The text changes only when other parts became binds: most runs reuse the last one.
  if (words.made && cuts == words.cuts) return words;
  words.memo = {};
  words.sql.clear();
  size_t copied = 0;
  for (const SqlWords::Cut& cut : cuts) {
    words.sql.append(text.substr(copied, cut.begin - copied));
    if (cut.bind) words.sql.append(":").append(PlaceholderName(cut.bind));
    copied = cut.end;
  }
  words.sql.append(text.substr(copied));
  words.cuts = cuts;
  words.made = true;
  return words;
}

bool Interpreter::BindsFound(SqlWords& words) {
  using Held = SqlWords::Found::Held;
  sqlBinds_.clear();
  for (const SqlWords::Found& found : words.found) {
    const Datum& value = found.variable->value;
    const Held held = value.IsRecord() ? Held::Record : value.IsCollection() ? Held::Collection : Held::Scalar;
    if (held != found.held || (held == Held::Record && value.AsRecord().type != found.record)) return false;
    if (!found.bind) continue;
    const Datum& bound = found.field >= 0 ? value.AsRecord().values[found.field] : value;
    sqlBinds_.push_back({found.bind, bound.ToValue()});
  }
  return true;
}

const BindValues& Interpreter::StatementBinds(SqlWords& words) {
  bool same = words.bindNames.size() == sqlBinds_.size();
  for (size_t i = 0; same && i < sqlBinds_.size(); ++i) same = words.bindNames[i] == *sqlBinds_[i].name;
  if (!same) {
    words.memo = {};
    words.binds.clear();
    words.bindNames.clear();
    words.slots.clear();
    for (const SqlBind& bind : sqlBinds_) {
      words.bindNames.push_back(*bind.name);
      words.slots.push_back(&words.binds[*bind.name]);
    }
  }
  for (size_t i = 0; i < sqlBinds_.size(); ++i) *words.slots[i] = std::move(sqlBinds_[i].value);
  return words.binds;
}

const std::string& Interpreter::PlaceholderName(std::uint32_t number) {
  while (placeholderNames_.size() < number) placeholderNames_.push_back("PLSQL_B" + std::to_string(placeholderNames_.size() + 1));
  return placeholderNames_[number - 1];
}

// coll(i) and coll(i).field with a variable or number as subscript (FORALL's statements) become
// one bind of the element's value; the index of the last token used, 0 when not of that form.
template <typename Replace>
size_t Interpreter::ElementReference(const std::vector<Token>& tokens, size_t at, Variable& coll, Replace& replace) {
  if (at + 4 >= tokens.size() || !tokens[at + 3].Is(Op::RParen)) return 0;
  const Token& key = tokens[at + 2];
  Datum index;
  if (key.kind == TokenKind::Number) {
    index = ToNumber(Datum::Text(std::string(key.text)));
  } else if (key.kind == TokenKind::Word) {
    std::string name(key.text);
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    Variable* k = stack_.back().scope->Find(name);
    if (!k) return 0;
    index = k->value;
  } else {
    return 0;
  }
  const Datum* element = Element(coll.value, index, false);
  size_t end = at + 3;
  if (element->IsRecord() && end + 2 < tokens.size() && tokens[end + 1].Is(Op::Dot) && tokens[end + 2].kind == TokenKind::Word) {
    std::string field(tokens[end + 2].text);
    for (char& ch : field) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    const int f = element->AsRecord().Find(field);
    if (f < 0) throw PlsqlError(6550, "PLS-00302: component '" + field + "' must be declared");
    element = &element->AsRecord().values[f];
    end += 2;
  }
  replace(tokens[at].begin, tokens[end].End(), *element);
  return end;
}

void Interpreter::RowRecord(const std::vector<ColumnDescription>& cols, const std::vector<Value>& row, RowShape& shape,
                            Datum& into) {
  if (!shape.type || shape.isDate.size() != row.size()) {
    auto type = std::make_shared<TypeInfo>();
    type->kind = TypeInfo::Kind::Record;
    shape.isDate.assign(row.size(), false);
    for (size_t i = 0; i < row.size(); ++i) {
      std::string name = i < cols.size() ? cols[i].name : "C" + std::to_string(i + 1);
      for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      type->fields.emplace_back(name, TypeInfo::Any());
      shape.isDate[i] = i < cols.size() && (cols[i].type.type == OraType::Date || cols[i].type.type == OraType::Timestamp);
    }
    shape.type = std::move(type);
  }
  if (!into.IsRecord() || into.AsRecord().type != shape.type) into = Datum::Of(Record{shape.type, std::vector<Datum>(row.size())});
  std::vector<Datum>& values = into.AsRecord().values;
  for (size_t i = 0; i < row.size(); ++i) values[i] = Datum::FromValue(row[i], shape.isDate[i]);
}

Datum Interpreter::RowRecord(const std::vector<ColumnDescription>& cols, const std::vector<Value>& row) {
  RowShape shape;
  Datum record;
  RowRecord(cols, row, shape, record);
  return record;
}

void Interpreter::AssignRow(const IntoClause& into, const std::vector<ColumnDescription>& cols, const std::vector<Value>& row,
                            RowShape* shape) {
  RowShape once;
  Datum record;
  RowRecord(cols, row, shape ? *shape : once, record);
  if (into.targets.size() == 1) {
    Target t;
    bool resolved = ResolveTarget(*into.targets[0], t) && t.datum;
    if (resolved && t.type->kind == TypeInfo::Kind::Any && t.bindName.empty() && (row.size() > 1 || t.datum->IsRecord())) {
      *t.datum = std::move(record);  // a %ROWTYPE variable takes the row as it comes
      return;
    }
    if (resolved && t.datum->IsRecord()) {
      Record& dst = t.datum->AsRecord();
      const Record& src = record.AsRecord();
      for (size_t i = 0; i < dst.values.size() && i < src.values.size(); ++i) dst.values[i] = Convert(src.values[i], dst.type->fields[i].second);
      return;
    }
  }
  if (into.targets.size() != row.size()) throw PlsqlError(6550, "PLS-00394: wrong number of values in the INTO list of a FETCH statement");
  for (size_t i = 0; i < row.size(); ++i) Assign(*into.targets[i], record.AsRecord().values[i]);
}

std::unique_ptr<CursorRows> Interpreter::OpenQuery(const sqllang::Node& query, BindValues binds) {
  auto rows = std::make_unique<CursorRows>();
  const SqlWords& words = SqlText(query, nullptr, binds);
  for (SqlBind& bind : sqlBinds_) binds.insert_or_assign(*bind.name, std::move(bind.value));
  try {
    rows->outcome = runner_.Run(words.sql, binds);
  } catch (const OraError& e) {
    throw PlsqlError(e.Code(), e.Message());
  }
  return rows;
}

void Interpreter::RunSql(const SqlStmt& s) {
  SqlWords& words = SqlText(*s.statement, s.into ? &*s.into : nullptr, {});
  SqlOutcome outcome;
  try {
    const BindValues& binds = StatementBinds(words);
    outcome = runner_.Run(words.sql, binds, words.memo);
  } catch (const OraError& e) {
    throw PlsqlError(e.Code(), e.Message());
  }
  if (!s.into) {
    sqlRowCount_ = outcome.rowsAffected;
    sqlFound_ = outcome.rowsAffected > 0;
    const ReturnedRows* returned = outcome.statement ? outcome.statement->Returned() : nullptr;
    if (const ReturningClause* returning = ReturningOf(*s.statement); returning && returned)
      ReturningInto(*returning, *returned);
    return;
  }
  if (s.into->bulkCollect) {
    sqlRowCount_ = BulkInto(s.into->targets, outcome.columns, outcome.cursor.get(), -1);
    sqlFound_ = sqlRowCount_ > 0;
    return;
  }
  std::vector<Value> row, extra;
  if (!outcome.cursor || !outcome.cursor->Next(row)) {
    sqlRowCount_ = 0, sqlFound_ = 0;
    throw PlsqlError(1403, "no data found");
  }
  if (outcome.cursor->Next(extra)) throw PlsqlError(1422, "exact fetch returns more than requested number of rows");
  sqlRowCount_ = 1, sqlFound_ = 1;
  AssignRow(*s.into, outcome.columns, row);
}

// The USING values of dynamic SQL by placeholder name. A PL/SQL block takes one argument per
// distinct name, in order of first appearance; a SQL statement one per placeholder, by position
// whatever the names (a name written twice is made two in sql). names: the placeholder each
// argument went to, then the returning placeholders (the last `returning` ones, bound by a
// RETURNING INTO clause). ORA-01008 for too few arguments, ORA-01006 for too many.
BindValues Interpreter::DynamicBinds(std::string& sql, const std::vector<UsingArg>& args, std::vector<std::string>* names,
                                     size_t returning) {
  const bool plsql = IsPlsqlText(sql);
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
  if (repeated && !plsql) {
    std::string text;
    size_t copied = 0;
    slots.clear();
    for (const Token& t : placeholders) {
      slots.push_back("LDB_USING" + std::to_string(slots.size() + 1));
      text.append(sql, copied, t.begin - copied).append(":").append(slots.back());
      copied = t.End();
    }
    sql = text.append(sql, copied, std::string::npos);
  }
  if (slots.size() > args.size() + returning) throw PlsqlError(1008, "not all variables bound");
  if (slots.size() < args.size() + returning) throw PlsqlError(1006, "bind variable does not exist");
  BindValues binds;
  for (size_t i = 0; i < slots.size(); ++i)
    binds[slots[i]] = i >= args.size() || args[i].mode == ParamMode::Out ? Value() : Eval(*args[i].value).ToValue();
  if (names) *names = std::move(slots);
  return binds;
}

void Interpreter::RunExecuteImmediate(const ExecuteImmediateStmt& s) {
  std::string sql = ToText(Eval(*s.text));
  // DDL takes no binds: a colon in it belongs to its text (:NEW and :OLD in a trigger's body).
  const StatementKind kind = StatementKindOf(sql);
  const bool ddl = kind == StatementKind::Create || kind == StatementKind::Alter || kind == StatementKind::Drop;
  if (ddl && !s.usingArgs.empty()) throw PlsqlError(1027, "bind variables not allowed for data definition operations");
  std::vector<std::string> names;
  const size_t returning = s.returningInto ? s.returningInto->targets.size() : 0;
  BindValues binds = ddl ? BindValues() : DynamicBinds(sql, s.usingArgs, &names, returning);
  // A SQL statement may come with a final ";"; a PL/SQL text keeps its own.
  const bool plsql = IsPlsqlText(sql);
  while (!sql.empty() && ((!plsql && sql.back() == ';') || std::isspace(static_cast<unsigned char>(sql.back()))))
    sql.pop_back();
  SqlOutcome outcome;
  try {
    outcome = runner_.Run(sql, binds);
  } catch (const OraError& e) {
    throw PlsqlError(e.Code(), e.Message());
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
  if (!outcome.cursor || !outcome.cursor->Next(row)) throw PlsqlError(1403, "no data found");
  if (outcome.cursor->Next(extra)) throw PlsqlError(1422, "exact fetch returns more than requested number of rows");
  AssignRow(*s.into, outcome.columns, row);
}

// OUT and IN OUT arguments of EXECUTE IMMEDIATE take what a block left in their placeholders, or
// what a statement's RETURNING clause returned into them; a RETURNING INTO clause takes the latter.
void Interpreter::DynamicOutputs(const ExecuteImmediateStmt& s, const std::vector<std::string>& names, const SqlOutcome& outcome) {
  const BindValues* out = outcome.statement ? outcome.statement->OutBinds() : nullptr;
  const ReturnedRows* returned = outcome.statement ? outcome.statement->Returned() : nullptr;
  if (s.returningInto) {
    if (!returned) throw PlsqlError(6547, "RETURNING clause must be used with INSERT, UPDATE, or DELETE statements");
    ReturningInto(s.returningInto->targets, s.returningInto->bulkCollect, *returned);
  }
  for (size_t i = 0; i < names.size() && i < s.usingArgs.size(); ++i) {
    if (s.usingArgs[i].mode == ParamMode::In) continue;
    Value v;
    if (out) {
      if (auto found = out->find(names[i]); found != out->end()) v = found->second;
    } else if (returned) {
      const auto at = std::find(returned->binds.begin(), returned->binds.end(), names[i]);
      if (at == returned->binds.end()) continue;  // an OUT argument SQL does not write keeps its value
      if (returned->rows.size() > 1) throw PlsqlError(1422, "exact fetch returns more than requested number of rows");
      if (!returned->rows.empty()) v = returned->rows.front()[static_cast<size_t>(at - returned->binds.begin())];
    } else {
      continue;
    }
    Assign(*s.usingArgs[i].value, Datum::FromValue(v, v.IsText() && DetectStoredKind(v.AsText()) != StoredKind::Other));
  }
}

CursorState* Interpreter::FindCursor(const Expr& e) {
  std::string name;
  if (auto c = TryAs<ColumnRefExpr>(&e)) name = c->parts.back().name;
  if (auto f = TryAs<FunctionCallExpr>(&e)) name = f->name.back().name;
  for (Scope* s = stack_.back().scope; s; s = s->parent) {
    auto it = s->cursors.find(name);
    if (it != s->cursors.end()) return &it->second;
  }
  Undeclared(name);
}

void Interpreter::RunOpen(const OpenStmt& s) {
  CursorState* c = FindCursor(*s.cursor);
  if (!c->decl) throw PlsqlError(6550, "PLS-00382: expression is of wrong type");
  if (c->rows) throw PlsqlError(6511, "PL/SQL: cursor already open");
  Scope params;
  params.serial = ++scopes_;
  params.parent = stack_.back().scope;
  if (auto call = TryAs<FunctionCallExpr>(s.cursor.get()))
    for (size_t i = 0; i < call->args.size() && i < c->decl->params.size(); ++i)
      params.Add(c->decl->params[i].name.name, TypeInfo::Any()).value = Eval(*call->args[i].value);
  Scope* saved = stack_.back().scope;
  stack_.back().scope = &params;
  try {
    c->rows = OpenQuery(*c->decl->query, {});
  } catch (...) {
    stack_.back().scope = saved;
    throw;
  }
  stack_.back().scope = saved;
  c->rowCount = 0;
  c->found = -1;
}

void Interpreter::RunFetch(const FetchStmt& s) {
  CursorState* c = FindCursor(*s.cursor);
  if (!c->rows) throw PlsqlError(1001, "invalid cursor");
  CursorRows& rows = *c->rows;
  if (s.into.bulkCollect) {
    int64_t limit = -1;
    if (s.limit) {
      Datum n = ToNumber(Eval(*s.limit));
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
    AssignRow(s.into, rows.outcome.columns, rows.row, &rows.shape);
  } else {
    c->found = 0;
  }
}

Datum Interpreter::EvalAttribute(const AttributeExpr& e) {
  const auto* base = TryAs<ColumnRefExpr>(e.base.get());
  const std::string& a = e.attribute;
  if (base && base->parts.size() == 1 && base->parts[0].name == "SQL") {
    if (a == "ROWCOUNT") return Datum::Int(sqlRowCount_);
    if (a == "ISOPEN") return Datum::Bool(false);
    if (sqlFound_ < 0) return Datum();
    return Datum::Bool((a == "FOUND") == (sqlFound_ == 1));
  }
  CursorState* c = FindCursor(*e.base);
  if (a == "ISOPEN") return Datum::Bool(c->rows != nullptr);
  if (!c->rows) throw PlsqlError(1001, "invalid cursor");
  if (a == "ROWCOUNT") return Datum::Int(c->rowCount);
  if (c->found < 0) return Datum();
  return Datum::Bool((a == "FOUND") == (c->found == 1));
}

}  // namespace localdb::plsql
