// Names, elements, assignment targets, collection methods and calls of local subprograms.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "localdb/engine/Sqlite.h"
#include "localdb/plsql/CollectionRows.h"
#include "localdb/plsql/Interpreter.h"
#include "localdb/session/Session.h"
#include "localdb/values/Representation.h"

namespace localdb::plsql {

using namespace sqllang;
using namespace sqllang::plsql;
using Kind = TypeInfo::Kind;

namespace {

// Parameter and return types carry no length or precision: the actual value's own applies.
TypePtr Unconstrained(const TypePtr& type) {
  // Other types are handed back as they are. The three handled below are copied first, because the
  // TypeInfo is shared with whatever declared it. A NUMBER(5,2) parameter thus takes 1.234
  // unrounded, and CHAR becomes VARCHAR2 so that no fixed length applies.
  if (type->kind != Kind::Varchar2 && type->kind != Kind::Char && type->kind != Kind::Number) return type;
  auto copy = std::make_shared<TypeInfo>(*type);
  copy->kind = type->kind == Kind::Char ? Kind::Varchar2 : type->kind;
  copy->length = 0;
  copy->precision = 0;
  copy->hasScale = false;
  return copy;
}

// Follows record fields of parts[i..] from d; stops at the first part that is not a field (an
// object's method may follow). type, when given, follows along.
inline void FollowFields(const std::vector<Identifier>& parts, size_t& i, Datum*& d, TypePtr* type = nullptr) {
  while (i < parts.size() && d->IsRecord()) {
    Record& r = d->AsRecord();
    int f = r.Find(parts[i].name);
    // An unknown name in a plain record is an error at once. In an object it may be a method, so i
    // stays on that part and the caller decides.
    if (f < 0 && r.type->object) return;
    if (f < 0) throw PlsqlError(6550, ora::PlsText(302, {parts[i].name}));
    if (type) *type = r.type->fields[f].second;
    d = &r.values[f];
    ++i;
  }
}

// An attribute of an atomically NULL object: parts[i] names one of type's.
bool NullAttribute(const Datum& d, const TypePtr& type, const std::vector<Identifier>& parts, size_t i) {
  // The type has to come from the declaration, since a NULL datum holds no record to ask. The two
  // callers differ: NameValue reads such an attribute as NULL, ResolveTarget refuses to assign to
  // it.
  if (!d.IsNull() || !type->object || i >= parts.size()) return false;
  return std::any_of(type->fields.begin(), type->fields.end(), [&](const auto& f) { return f.first == parts[i].name; });
}

}  // namespace

void Interpreter::CheckGrowth(const Variable& variable, size_t bytes) {
  // Measuring walks the whole variable: it waits for growth in proportion to the last size found.
  unmeasured_ += bytes;
  // With a limit of 160 MB and a last size of 40 MB, the next measurement waits for 20 MB of
  // growth; while the last size is below 20 MB, 10 MB is enough. The cost of measuring thus stays
  // in proportion to what was added.
  if (unmeasured_ < std::max(session_.PlsqlMemoryLimit() / 16, lastMeasured_ / 2)) return;
  unmeasured_ = 0;
  // The new bytes are added on top because Store calls this before it writes the value into the
  // variable.
  lastMeasured_ = DeepBytes(variable.value) + bytes;
  CheckMemory(lastMeasured_);
}

// Finds the element for a key and returns a pointer into the collection itself, so a caller can
// read or overwrite it in place. With create set, a missing key of an index-by table is added with
// the element type's default value; otherwise it raises 1403.
Datum* Interpreter::Element(Datum& coll, const Datum& key, bool create, std::string_view name) {
  if (!coll.IsCollection()) throw PlsqlError(6550, ora::PlsText(222, {name}));
  Collection& c = coll.AsCollection();
  if (!c.initialized) throw PlsqlError(6531);
  if (key.IsNull()) throw ValueError("NULL index table key value");
  if (c.type->stringKey) {
    std::string k = ToText(key);
    auto it = c.byText.find(k);
    if (it != c.byText.end()) return &it->second;
    if (!create) throw PlsqlError(1403);
    // Checked before the insertion, so a table that would grow past the limit is refused while it
    // is still unchanged.
    CheckMemory(ElementsBytes(c.byText.size() + 1) + k.size());
    // Store counts the element's value but knows nothing of its key, so the key's text is added to
    // the growth here.
    unmeasured_ += k.size();
    return &(c.byText[k] = DefaultFor(c.type->element));
  }
  Datum n = ToNumber(key);
  // A fractional key is rounded, halves away from zero: 2.5 addresses element 3.
  int64_t k = n.IsInt() ? n.AsInt() : static_cast<int64_t>(std::llround(n.AsDouble()));
  // Nested tables and varrays do not grow by subscript. With elements at 1 and 3, reading 4 is
  // beyond the end (6533), while reading 2 falls in a gap and raises 1403 below. A varray
  // subscript above the declared limit is 6532 even when it is also beyond the end.
  if (c.type->kind != Kind::IndexBy) {
    int64_t extent = c.byInt.empty() ? 0 : c.byInt.rbegin()->first;
    if (k < 1 || (c.type->kind == Kind::Varray && k > c.type->limit)) throw PlsqlError(6532);
    if (k > extent) throw PlsqlError(6533);
  }
  auto it = c.byInt.find(k);
  if (it != c.byInt.end()) return &it->second;
  if (!create || c.type->kind != Kind::IndexBy) throw PlsqlError(1403);
  CheckMemory(ElementsBytes(c.byInt.size() + 1));
  return &(c.byInt[k] = DefaultFor(c.type->element));
}

// Turns an expression into a place to write: a datum with its declared type, or the name of a
// plain bind. False means the expression names no such place, and out may then be partly filled.
// Index-by elements on the way are created, as an assignment needs.
bool Interpreter::ResolveTarget(const Expr& e, Target& out) {
  const std::vector<Identifier>* parts = nullptr;
  const std::vector<Argument>* args = nullptr;
  if (auto c = TryAs<ColumnRefExpr>(&e)) parts = &c->parts;
  if (auto f = TryAs<FunctionCallExpr>(&e)) parts = &f->name, args = &f->args;
  if (parts) {
    // Counts the name parts already used up. The lookups get it as well, and FollowFields moves it
    // on past each record field.
    size_t i = 1;
    Variable* v = FindVariable((*parts)[0].name, i);
    if (!v && parts->size() > 1) v = PackageVariable(*parts, i);
    if (!v) return false;
    out.variable = v;
    out.datum = &v->value;
    out.type = v->type;
    FollowFields(*parts, i, out.datum, &out.type);
    if (NullAttribute(*out.datum, out.type, *parts, i)) throw PlsqlError(6530);
    // A part is left that is no field, a method name for example, so this is not something to
    // assign to.
    if (i != parts->size()) return false;
    // An element such as t(i) parses as a function call, so the first argument is the key. The
    // variable stays set to the whole collection, which lets Store test its constant flag and its
    // growth.
    if (args && !args->empty()) {
      out.datum = Element(*out.datum, Eval(*(*args)[0].value), true, parts->back().name);
      out.type = out.type->element ? out.type->element : TypeInfo::Any();
    }
    return true;
  }
  // Trigger rows come first, then the host's tables, then plain binds; BindValue reads in the same
  // order. No variable is set for any of them, so Store's tests on variables do not apply.
  if (auto b = TryAs<BindExpr>(&e)) {
    if (Datum* row = TriggerRecord(b->name)) {
      out.datum = row;
      out.type = row->AsRecord().type;
      return true;
    }
    if (Datum* table = HostTable(b->name)) {
      out.datum = table;
      out.type = table->AsCollection().type;
      return true;
    }
    out.bindName = b->name;
    out.type = TypeInfo::Any();
    return true;
  }
  // The base is resolved first by recursion, so in t(7).f the element at 7 exists, created if need
  // be, before its field f is looked up.
  if (auto m = TryAs<MemberExpr>(&e)) {
    if (!ResolveTarget(*m->base, out) || !out.datum || !out.datum->IsRecord()) return false;
    std::vector<Identifier> one{m->member};
    size_t i = 0;
    FollowFields(one, i, out.datum, &out.type);
    return true;
  }
  // A subscript on something already resolved, as in t(1)(2): each level narrows the datum and its
  // type to one element.
  if (auto a = TryAs<ApplyExpr>(&e)) {
    if (!ResolveTarget(*a->base, out) || !out.datum || a->args.empty()) return false;
    out.datum = Element(*out.datum, Eval(*a->args[0].value), true);
    out.type = out.type->element ? out.type->element : TypeInfo::Any();
    return true;
  }
  return false;
}

// Returns the host's own entry and not a copy, so what Store writes through the pointer reaches
// the host's table. Null means that the name is no host table.
Datum* Interpreter::HostTable(const std::string& name) const {
  if (!hostTables_) return nullptr;
  auto it = hostTables_->find(name);
  return it == hostTables_->end() ? nullptr : &it->second;
}

void Interpreter::Store(Target& t, Datum value) {
  if (!t.bindName.empty()) {
    // A collection's SQL value: its rows (a function's result read by TABLE() in SQL).
    binds_[t.bindName] = value.IsCollection() ? CollectionValue(value) : value.ToValue();
    return;
  }
  // The variable is also set for an element or field, so parts of a constant collection or record
  // are protected as well.
  if (t.variable && t.variable->constant) throw PlsqlError(6550, ora::PlsText(363, {t.variable->name}));
  // Values that need no conversion (a number into an unconstrained NUMBER, ...) go in as they are.
  const TypeInfo::Kind kind = t.type->kind;
  // Only values that already fit skip the conversion. The integer 2147483647 goes straight into a
  // PLS_INTEGER, while 2147483648 takes the way through Convert, as does a number for a NUMBER
  // with a scale.
  const bool asIs =
      kind == Kind::Any || (kind == Kind::Number && !t.type->hasScale && value.IsNumber()) ||
      (kind == Kind::Integer && value.IsInt() && value.AsInt() >= INT32_MIN && value.AsInt() <= INT32_MAX) ||
      (kind == Kind::Boolean && value.IsBool());
  Datum converted = asIs ? std::move(value) : Convert(value, t.type);
  // An element or field: the variable holding it may grow without bound (a collection).
  if (t.variable && t.datum != &t.variable->value)
    CheckGrowth(*t.variable, converted.IsText() ? converted.AsText().size() + sizeof(Datum) : sizeof(Datum));
  // NOT NULL applies to the variable as a whole, so an element or field inside it may still become
  // NULL. Like the checks before it, this one comes ahead of the write, and a refused assignment
  // keeps the old value.
  if (t.variable && t.variable->notNull && converted.IsNull() && t.datum == &t.variable->value) throw ValueError("");
  *t.datum = std::move(converted);
}

// Resolves the target and stores into it. A name that is no variable gets one more chance as a
// variable of a native package, where exactly one part must remain after the package name.
void Interpreter::Assign(const Expr& target, Datum value) {
  Target t;
  if (!ResolveTarget(target, t)) {
    const auto* c = TryAs<ColumnRefExpr>(&target);
    size_t rest = 0;
    NativePackage* package = c ? names_.NativeOf(c->parts, &rest) : nullptr;
    if (package && rest + 1 == c->parts.size() && package->Assign(c->parts[rest].name, value, *this)) return;
    Undeclared(c ? c->parts[0].name : "?");
  }
  Store(t, std::move(value));
}

// Runs a built-in collection method and returns false if m is none, so that the caller can try the
// name as something else. Arguments are evaluated only in the branch that needs them. DELETE,
// EXTEND and TRIM change the collection and leave result untouched.
bool Interpreter::CollectionMethod(Datum& d, const std::string& m, const std::vector<Argument>& args, Datum& result) {
  Collection& c = d.AsCollection();
  auto arg = [&](size_t i) { return Eval(*args[i].value); };
  if (m == "EXISTS") {
    // EXISTS is answered ahead of the initialization check below: for an uninitialized collection
    // it is false, where the other methods raise 6531.
    if (!c.initialized) return result = Datum::Bool(false), true;
    Datum k = arg(0);
    if (k.IsNull()) return result = Datum::Bool(false), true;
    bool has = c.type->stringKey ? c.byText.count(ToText(k)) > 0
                                 : c.byInt.count(static_cast<int64_t>(std::llround(ToNumber(k).AsDouble()))) > 0;
    return result = Datum::Bool(has), true;
  }
  static const char* const methods[] = {"COUNT", "FIRST", "LAST", "NEXT", "PRIOR", "DELETE", "EXTEND", "TRIM", "LIMIT"};
  if (std::find(std::begin(methods), std::end(methods), m) == std::end(methods)) return false;
  if (!c.initialized) throw PlsqlError(6531);
  auto intKey = [&](const std::map<int64_t, Datum>::const_iterator& it) {
    return it == c.byInt.end() ? Datum() : Datum::Int(it->first);
  };
  auto textKey = [&](const std::map<std::string, Datum>::const_iterator& it) {
    return it == c.byText.end() ? Datum() : Datum::Text(it->first);
  };
  if (m == "COUNT") result = Datum::Int(c.Count());
  else if (m == "LIMIT") result = c.type->kind == Kind::Varray ? Datum::Int(c.type->limit) : Datum();
  else if (m == "FIRST") result = c.type->stringKey ? textKey(c.byText.begin()) : intKey(c.byInt.begin());
  else if (m == "LAST")
    result = c.type->stringKey ? (c.byText.empty() ? Datum() : Datum::Text(c.byText.rbegin()->first))
                               : (c.byInt.empty() ? Datum() : Datum::Int(c.byInt.rbegin()->first));
  else if (m == "NEXT" || m == "PRIOR") {
    // The given key need not exist. With keys 2, 5 and 9, NEXT(3) is 5 and NEXT(5) is 9, while
    // PRIOR(3) and PRIOR(5) are both 2. PRIOR(2) and NEXT(9) are NULL.
    Datum k = arg(0);
    bool next = m == "NEXT";
    if (k.IsNull()) result = Datum();
    else if (c.type->stringKey) {
      auto it = next ? c.byText.upper_bound(ToText(k)) : c.byText.lower_bound(ToText(k));
      result = next ? textKey(it) : (it == c.byText.begin() ? Datum() : Datum::Text(std::prev(it)->first));
    } else {
      int64_t key = static_cast<int64_t>(std::llround(ToNumber(k).AsDouble()));
      auto it = next ? c.byInt.upper_bound(key) : c.byInt.lower_bound(key);
      result = next ? intKey(it) : (it == c.byInt.begin() ? Datum() : Datum::Int(std::prev(it)->first));
    }
  } else if (m == "DELETE") {
    // Deleting everything also forgets the slots of deleted elements, unlike the deletion of
    // single keys or ranges below.
    if (args.empty()) c.byInt.clear(), c.byText.clear(), c.deletedExtent = 0;
    else if (c.type->stringKey) {
      auto lo = c.byText.lower_bound(ToText(arg(0)));
      auto hi = args.size() > 1 ? c.byText.upper_bound(ToText(arg(1))) : c.byText.upper_bound(ToText(arg(0)));
      // Bounds in the wrong order must not reach erase, which needs a forward range. With keys a,
      // f and p, DELETE('m', 'c') puts lo at p and hi at f, so nothing is removed.
      if (lo != c.byText.end() && (hi == c.byText.end() || lo->first <= hi->first)) c.byText.erase(lo, hi);
    } else {
      int64_t lo = std::llround(ToNumber(arg(0)).AsDouble()),
              hi = args.size() > 1 ? std::llround(ToNumber(arg(1)).AsDouble()) : lo;
      // The size is noted before the erase, so a deleted last element keeps its slot: after
      // DELETE(3) on elements 1 to 3, EXTEND adds element 4.
      c.deletedExtent = c.InternalSize();
      if (lo <= hi) c.byInt.erase(c.byInt.lower_bound(lo), c.byInt.upper_bound(hi));
    }
  } else if (m == "EXTEND") {
    if (c.type->kind == Kind::IndexBy) throw WrongArguments("EXTEND");
    int64_t n = args.empty() ? 1 : std::llround(ToNumber(arg(0)).AsDouble());
    const int64_t last = c.InternalSize();
    // Tested for the whole count up front, so a varray is either extended by all n elements or not
    // at all.
    if (c.type->kind == Kind::Varray && last + n > c.type->limit) throw PlsqlError(6532);
    // A negative count is taken as 0 here; cast to size_t as it stands, it would become an
    // enormous size.
    CheckMemory(ElementsBytes(c.byInt.size() + static_cast<size_t>(std::max<int64_t>(n, 0))));
    // The element is copied before any new one is inserted. A source element that does not exist
    // raises an error instead of being created.
    Datum copy = args.size() > 1 ? *Element(d, arg(1), false) : DefaultFor(c.type->element);
    for (int64_t i = 1; i <= n; ++i) c.byInt[last + i] = copy;
    if (n > 0) c.deletedExtent = last + n;
  } else if (m == "TRIM") {
    int64_t n = args.empty() ? 1 : std::llround(ToNumber(arg(0)).AsDouble());
    const int64_t size = c.InternalSize();
    if (n > size) throw PlsqlError(6533);
    if (n <= 0) return true;
    // Slots of deleted elements count too. With a size of 3 and element 3 already deleted, TRIM(1)
    // erases nothing but brings the size down to 2.
    c.byInt.erase(c.byInt.upper_bound(size - n), c.byInt.end());
    c.deletedExtent = size - n;
  }
  return true;
}

// Reads a bind by name, and raises 1008 when it is neither a trigger row, a host table nor a bound
// value.
Datum Interpreter::BindValue(const BindExpr& e) {
  if (Datum* row = TriggerRecord(e.name)) return *row;
  if (Datum* table = HostTable(e.name)) return *table;
  auto it = binds_.find(e.name);
  if (it == binds_.end()) throw PlsqlError(1008);
  // A bind comes without a column description, so the form of its text decides the flag that
  // IsDateColumn supplies for query columns.
  return Datum::FromValue(it->second,
                          DetectStoredKind(it->second.IsText() ? it->second.AsText() : "") != StoredKind::Other);
}

Datum Interpreter::PartValue(const Expr& e) {
  // Reading ":table(i)" finds the element; only an assignment creates one.
  if (auto a = TryAs<ApplyExpr>(&e); a && !a->args.empty())
    if (auto b = TryAs<BindExpr>(a->base.get()); b && HostTable(b->name))
      return *Element(*HostTable(b->name), Eval(*a->args[0].value), false, b->name);
  // The SQL% forms are tried before ResolveTarget, which only knows variables, fields, elements
  // and binds.
  if (auto a = TryAs<ApplyExpr>(&e); a && a->args.size() == 1)
    if (auto attr = TryAs<AttributeExpr>(a->base.get()); attr && attr->attribute == "BULK_ROWCOUNT")
      return sql_.BulkRowCount(*a->args[0].value);
  if (Datum bulk; sql_.BulkException(e, bulk)) return bulk;
  Target t;
  if (ResolveTarget(e, t)) return *t.datum;
  throw CompileError(Line(), ora::PlsText(999, {"expression not supported"}));
}

// Evaluates a name without an argument list. Variables come first and hide everything else; then
// follow local subprograms, trigger predicates, stored and static calls, built-ins and finally
// sequences. The order decides what a name means when several kinds share it.
Datum Interpreter::NameValue(const ColumnRefExpr& e) {
  size_t i = 1;
  Variable* found = FindVariable(e.parts[0].name, i);
  // [schema.]package.variable, and the fields of a record it holds
  for (size_t n = 2; !found && e.parts.size() > n && n <= 3; ++n)
    if ((found = PackageMember({e.parts.begin(), e.parts.begin() + static_cast<std::ptrdiff_t>(n)}))) i = n;
  if (Variable* v = found) {
    Datum* d = &v->value;
    TypePtr type = v->type;
    FollowFields(e.parts, i, d, &type);
    if (i == e.parts.size()) return *d;
    // Exactly one part may be left over: a collection method such as t.COUNT, an attribute of a
    // NULL object, which reads as NULL, or an object's method called without parentheses.
    Datum result;
    if (i + 1 == e.parts.size() && d->IsCollection() && CollectionMethod(*d, e.parts[i].name, {}, result))
      return result;
    if (NullAttribute(*d, type, e.parts, i)) return Datum();
    if (i + 1 == e.parts.size() && CallMethod(*d, type, e.parts[i].name, {}, result)) return result;
    throw PlsqlError(6550, ora::PlsText(302, {e.parts[i].name}));
  }
  // Receives the scope that declares the subprogram. CallSubprogram makes it the parent of the new
  // scope, so the body sees the names around its declaration and not those of its caller.
  Scope* where = nullptr;
  if (e.parts.size() == 1)
    if (const auto* overloads = FindSubprogram(e.parts[0].name, &where))
      return CallSubprogram(ChooseOverload(*overloads, {}, *where), where, {});
  Datum result;
  if (TriggerPredicate(e.parts, {}, result)) return result;
  if (CallStored(e.parts, {}, result)) return result;
  if (CallStatic(e.parts, {}, result)) return result;
  if (Builtin(e.parts, {}, result)) return result;
  if (SequenceValue(e, result)) return result;
  Undeclared(e.parts.back().name);
}

// [schema.]sequence.NEXTVAL and .CURRVAL in an expression: the value SQL gives for them.
bool Interpreter::SequenceValue(const ColumnRefExpr& e, Datum& result) {
  const Identifier& last = e.parts.back();
  // A quoted "NEXTVAL" is an ordinary name. False lets NameValue report the name as undeclared.
  if (e.parts.size() < 2 || e.parts.size() > 3 || last.quoted || (last.name != "NEXTVAL" && last.name != "CURRVAL"))
    return false;
  // S.NEXTVAL becomes SELECT "S".NEXTVAL FROM dual, so the runner's SQL handling supplies the
  // sequence value.
  std::string sql = "SELECT ";
  for (size_t i = 0; i + 1 < e.parts.size(); ++i)
    sql += QuoteSqliteIdentifier(e.parts[i].name) + ".";  // Oracle quotes names the same way
  sql += last.name + " FROM dual";
  SqlOutcome outcome;
  try {
    outcome = runner_.Run(sql, {});
  } catch (const ServerError& error) {
    throw Convert(error);
  }
  std::vector<Value> row;
  if (!outcome.cursor || !outcome.cursor->Next(row) || row.empty()) return false;
  result = Datum::FromValue(row[0]);
  return true;
}

// Evaluates a name with arguments. If the first part is a variable, this is an element, a
// collection method or an object's method, and anything else is an error; a variable never falls
// through to a subprogram of the same name.
Datum Interpreter::CallValue(const FunctionCallExpr& e) {
  size_t i = 1;
  if (Variable* v = FindVariable(e.name[0].name, i)) {
    Datum* d = &v->value;
    TypePtr type = v->type;
    FollowFields(e.name, i, d, &type);
    Datum result;
    if (i == e.name.size() && !e.args.empty()) return *Element(*d, Eval(*e.args[0].value), false, e.name.back().name);
    if (i + 1 == e.name.size() && d->IsCollection() && CollectionMethod(*d, e.name[i].name, e.args, result))
      return result;
    if (i + 1 == e.name.size() && CallMethod(*d, type, e.name[i].name, e.args, result)) return result;
    throw PlsqlError(6550, ora::PlsText(302, {e.name.back().name}));
  }
  Datum result;
  // A call found to be a built-in stays one: names resolve the same way each time it runs.
  if (builtinCalls_.count(&e) && Builtin(e.name, e.args, result)) return result;
  // Constructors are tried at two points, with a different last argument: here ahead of the
  // subprograms, and again once local and stored ones have not matched. Moving either attempt
  // changes which meaning wins.
  if (Construct(e.name, e.args, result, false)) return result;
  Scope* where = nullptr;
  if (e.name.size() == 1)
    if (const auto* overloads = FindSubprogram(e.name[0].name, &where))
      return CallSubprogram(ChooseOverload(*overloads, e.args, *where), where, e.args);
  if (TriggerPredicate(e.name, e.args, result)) return result;
  if (CallStored(e.name, e.args, result)) return result;
  if (Construct(e.name, e.args, result, true)) return result;
  if (CallStatic(e.name, e.args, result)) return result;
  if (Builtin(e.name, e.args, result)) {
    // Keyed by the address of the expression node, so the entry serves this one call site, and
    // later runs of it skip the whole search above.
    builtinCalls_.insert(&e);
    return result;
  }
  Undeclared(e.name.back().name);
}

// A call used as a statement: it is evaluated like an expression and its value is dropped.
void Interpreter::RunCall(const Expr& call) {
  if (auto c = TryAs<ColumnRefExpr>(&call)) NameValue(*c);
  else if (auto f = TryAs<FunctionCallExpr>(&call)) CallValue(*f);
  else Eval(call);
}

// Searches from the innermost scope outwards and stops at the first that has the name, so an inner
// declaration hides all outer overloads instead of adding to them.
const std::vector<const SubprogramDecl*>* Interpreter::FindSubprogram(const std::string& name, Scope** where) const {
  for (Scope* s = stack_.back().scope; s; s = s->parent) {
    auto it = s->subprograms.find(name);
    if (it != s->subprograms.end()) {
      *where = s;
      return &it->second;
    }
  }
  return nullptr;
}

// Matches arguments to parameters, fills a new scope, runs the body in a new frame, then copies
// OUT and IN OUT values back and returns the result. A stored unit passes its LoadedUnit, a method
// its object.
Datum Interpreter::CallSubprogram(const SubprogramDecl& sub, Scope* defining, const std::vector<Argument>& args,
                                  LoadedUnit* unit, Datum* self) {
  const auto& params = sub.heading.params;
  // A method's SELF is the object it is called on, whether its heading lists SELF or not.
  const size_t selfParam = self && !params.empty() && params[0].name.name == "SELF" ? 1 : 0;
  // One entry per parameter, null where the call gives nothing. For parameters a, b, c the call
  // p(1, c => 3) fills the first and third, and b then needs a default.
  std::vector<const Expr*> actual(params.size(), nullptr);
  size_t positional = selfParam;
  for (const Argument& a : args) {
    size_t index = positional;
    if (a.name) {
      // The parameter count serves as the mark for not found, which the range check below turns
      // into a wrong-arguments error.
      index = params.size();
      for (size_t p = 0; p < params.size(); ++p)
        if (params[p].name.name == a.name->name) index = p;
    } else {
      ++positional;
    }
    if (index >= params.size()) throw WrongArguments(sub.heading.name.name);
    actual[index] = a.value.get();
  }
  if (!sub.body) throw PlsqlError(6550, ora::PlsText(328, {sub.heading.name.name}));
  Scope scope;
  scope.serial = ++scopes_;
  scope.parent = defining;
  const bool constructor = sub.heading.methodKind == "CONSTRUCTOR";
  Variable* selfVariable = nullptr;
  for (size_t p = 0; p < params.size(); ++p) {
    if (p < selfParam) {
      selfVariable = &scope.Add("SELF", self->AsRecord().type);
      selfVariable->value = *self;
      selfVariable->constant = params[p].mode == ParamMode::In;
      continue;
    }
    TypePtr type = Unconstrained(ResolveType(params[p].type, *defining));
    Variable& v = scope.Add(params[p].name.name, type);
    // An OUT parameter starts from its type's default, and its actual argument is not evaluated
    // here. The others are evaluated before the new frame is pushed, so their names resolve where
    // the call stands.
    if (params[p].mode == ParamMode::Out) v.value = DefaultFor(type);
    else if (actual[p]) v.value = Convert(Eval(*actual[p]), type);
    else if (params[p].defaultValue) v.value = Convert(Eval(*params[p].defaultValue), type);
    else throw WrongArguments(sub.heading.name.name);
    v.constant = params[p].mode == ParamMode::In;
  }
  // An unlisted SELF is added after the parameters, so scope.variables[p] still belongs to
  // params[p] when the values are copied back.
  if (self && !selfVariable) {
    // SELF is IN for a member function, IN OUT for a member procedure and a constructor.
    selfVariable = &scope.Add("SELF", self->AsRecord().type);
    selfVariable->value = *self;
    selfVariable->constant = sub.heading.isFunction && !constructor;
  }
  // Bounds the recursion before it uses up the native stack. It is raised before anything is
  // pushed or counted, so there is nothing to undo.
  if (depth_ >= 1000) throw PlsqlError(6500);
  ++depth_;
  const std::string_view callerText = text_;
  // A stored unit runs with its owner's rights until it returns (or fails); an invoker-rights one
  // with the rights in force here.
  std::optional<Session::DefinerRights> rights;
  if (unit) {
    text_ = unit->text;
    if (!unit->invokerRights) rights.emplace(session_, unit->ref.owner);
  }
  // A local subprogram of a method sees SELF's attributes as the method does.
  stack_.push_back(Frame{unit ? unit->qualified : stack_.back().unit, sub.body->line, &scope,
                         unit ? unit : stack_.back().stored, &sub.heading.name.name,
                         self   ? selfVariable
                         : unit ? nullptr
                                : stack_.back().self});
  Flow flow;
  try {
    flow = RunBlock(*sub.body);
    if (sub.heading.isFunction && flow != Flow::Return) {
      // Reported at the function's END.
      uint32_t end = sub.body->span.end > 0 ? sub.body->span.end - 1 : 0;
      std::string_view before = text_.substr(0, std::min<size_t>(end, text_.size()));
      PlsqlError error(6503, "PL/SQL: Function returned without value");
      stack_.back().line = static_cast<uint32_t>(1 + std::count(before.begin(), before.end(), '\n'));
      RecordLine(error, stack_.back().line);
      throw error;
    }
  } catch (PlsqlError& e) {
    stack_.pop_back();
    text_ = callerText;
    --depth_;
    // Lets the caller's frame record its own line for the same error as it travels up. A failed
    // call never reaches the copying below, so its OUT arguments keep their old values.
    e.lineRecorded = false;
    throw;
  }
  stack_.pop_back();
  text_ = callerText;
  rights.reset();
  --depth_;
  // Runs only after the frame is popped, because the targets are expressions of the caller. OUT
  // parameters for which the call gave no argument are skipped.
  for (size_t p = 0; p < params.size(); ++p)
    if (params[p].mode != ParamMode::In && actual[p]) Assign(*actual[p], scope.variables[p]->value);
  if (selfVariable && !selfVariable->constant) *self = selfVariable->value;
  Datum result = std::move(returnValue_);
  // Cleared so that a later call that returns nothing does not hand out this value again.
  returnValue_ = Datum();
  // A constructor's result is the object it built, whatever its RETURN left behind.
  if (constructor && self) return *self;
  if (sub.heading.isFunction && sub.heading.returnType)
    return Convert(result, Unconstrained(ResolveType(*sub.heading.returnType, *defining)));
  return result;
}

}  // namespace localdb::plsql
