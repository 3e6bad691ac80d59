// Units and their declarations: what each declares, in the scope it declares it, and the types,
// defaults and subprogram headings it names.
#include "localdb/compile/UnitCheck.h"

#include <algorithm>

#include "localdb/compile/Checker.h"
#include "localdb/engine/DbError.h"
#include "localdb/plsql/PlsqlError.h"
#include "localdb/session/Session.h"
#include "sqllang/AstPlsql.h"

namespace localdb::compile {

using namespace sqllang;
using namespace sqllang::plsql;
using Kind = Declared::Kind;

namespace {

// The PL/SQL and SQL type names STANDARD declares.
bool StandardType(const std::string& n) {
  // Built once, on the first call. The comparison is exact, so names must arrive in upper case.
  static const std::set<std::string, std::less<>> names = {"BOOLEAN",
                                                           "PLS_INTEGER",
                                                           "BINARY_INTEGER",
                                                           "NATURAL",
                                                           "NATURALN",
                                                           "POSITIVE",
                                                           "POSITIVEN",
                                                           "SIGNTYPE",
                                                           "SIMPLE_INTEGER",
                                                           "SIMPLE_FLOAT",
                                                           "SIMPLE_DOUBLE",
                                                           "STRING",
                                                           "VARCHAR2",
                                                           "VARCHAR",
                                                           "SYS_REFCURSOR",
                                                           "REAL",
                                                           "INT",
                                                           "INTEGER",
                                                           "SMALLINT",
                                                           "DEC",
                                                           "DECIMAL",
                                                           "NUMERIC",
                                                           "DOUBLE",
                                                           "FLOAT",
                                                           "NUMBER",
                                                           "CHAR",
                                                           "CHARACTER",
                                                           "LONG",
                                                           "RAW",
                                                           "DATE",
                                                           "TIMESTAMP",
                                                           "CLOB",
                                                           "BLOB",
                                                           "NCHAR",
                                                           "NVARCHAR2",
                                                           "NCLOB",
                                                           "BFILE",
                                                           "ROWID",
                                                           "UROWID",
                                                           "XMLTYPE",
                                                           "ANYDATA",
                                                           "ANYTYPE",
                                                           "BINARY_FLOAT",
                                                           "BINARY_DOUBLE",
                                                           "TIME",
                                                           "INTERVAL",
                                                           "MLSLABEL",
                                                           "RECORD",
                                                           "NUMBER_BASE",
                                                           "CHAR_BASE",
                                                           "DATE_BASE",
                                                           "CLOB_BASE",
                                                           "BLOB_BASE",
                                                           "BFILE_BASE",
                                                           "TIMESTAMP_UNCONSTRAINED",
                                                           "YMINTERVAL_UNCONSTRAINED",
                                                           "DSINTERVAL_UNCONSTRAINED",
                                                           "TIMESTAMP_TZ_UNCONSTRAINED",
                                                           "TIMESTAMP_LTZ_UNCONSTRAINED",
                                                           "TIME_UNCONSTRAINED",
                                                           "TIME_TZ_UNCONSTRAINED",
                                                           "UROWID",
                                                           "REF"};
  return names.count(n) > 0;
}

}  // namespace

// The line table starts from unitBegin, which lets Report turn an offset into a line and column.
// The name lookups live as long as the checker, so their cached answers end with it.
Checker::Checker(Session& session, std::string_view text, std::uint32_t unitBegin, int64_t self)
    : session_(session), text_(text), lines_(text, unitBegin), self_(self), names_(session) {}

// Records the error and returns, so the caller decides whether to go on. Errors stay in the order
// they were reported.
void Checker::Report(std::uint32_t offset, int number, const std::string& text) {
  CompileError error;
  const SourcePosition at = lines_.Position(offset);
  error.offset = offset;
  error.line = at.line;
  error.position = at.column;
  error.number = number;
  error.text = text;
  result_.errors.push_back(std::move(error));
}

// Adds a closing message with no source position, hence line and position 0. It does not stop
// anything by itself; callers return right after it.
void Checker::Terminated() {
  CompileError error;
  error.line = 0;
  error.position = 0;
  error.number = 0;
  error.text = "PL/SQL: Compilation unit analysis terminated";
  result_.errors.push_back(std::move(error));
}

// Unlike Report, this does not return: the Ignored it throws abandons the piece being checked.
// Subprogram catches it for a standalone heading.
void Checker::Fail(std::uint32_t offset, int number, const std::string& text) {
  Report(offset, number, text);
  throw Ignored{};
}

// The entry point for a parsed unit. The kind decides which method walks it, each hanging its own
// scopes below the top one, while labels and GOTO statements are gathered for the whole unit and
// compared at the end.
void Checker::Unit(const sqllang::plsql::Unit& unit) {
  CheckScope top;
  scope_ = &top;
  switch (unit.kind) {
    case PlsqlKind::AnonymousBlock: Block(As<AnonymousBlockUnit>(unit).block); break;
    case PlsqlKind::Procedure:
    case PlsqlKind::Function: Subprogram(As<SubprogramUnit>(unit).subprogram, true); break;
    case PlsqlKind::Package: Package(As<PackageUnit>(unit)); break;
    case PlsqlKind::PackageBody: PackageBody(unit); break;
    case PlsqlKind::Trigger: Trigger(As<TriggerUnit>(unit)); break;
    case PlsqlKind::Type: TypeSpec(unit); break;
    case PlsqlKind::TypeBody: TypeBody(unit); break;
    default: break;
  }
  // The top scope is a local of this method, so the pointer must not outlast it.
  scope_ = nullptr;
  // GOTO targets are compared only now because a jump may go forward to a label that was not yet
  // collected when the statement was met. Each unknown label gives two entries, the error at the
  // label and the ignored statement at the GOTO itself.
  for (const GotoStmt* g : gotos_)
    if (!labels_.count(g->label.name)) {
      Report(g->label.span.begin, 201, ora::PlsText(201, {g->label.name}));
      Report(g->span.begin, 0, "PL/SQL: Statement ignored");
    }
}

// The flag must be set around Declare, which reads it to decide whether a collection type counts
// as local.
void Checker::Package(const PackageUnit& spec) {
  packageSpec_ = true;
  Declare(spec.declarations);
  packageSpec_ = false;
}

// Lookup runs from the body's scope to the specification's and then to the top one, so a name
// declared in the body hides the same name in the specification. Without a usable specification
// nothing in the body is checked, as its names could not be told from undeclared ones.
void Checker::PackageBody(const sqllang::plsql::Unit& unit) {
  const auto& body = As<PackageBodyUnit>(unit).body;
  const std::string& name = unit.name->name.name;
  std::optional<SchemaObject> spec = Specification(unit, "PACKAGE");
  if (!spec) return;
  // The specification's names are the outer scope of the body's.
  CheckScope specScope;
  specScope.parent = scope_;
  // When the specification's source cannot be read, its scope stays empty and the body is still
  // checked.
  if (const PackageMembers* members = names_.Members(*spec)) {
    for (const auto& [sub, overloads] : members->subprograms) specScope.Add(sub, Kind::Other);
    for (const std::string& item : members->items)
      specScope.Add(item, members->constants.count(item) ? Kind::Constant : Kind::Other);
  }
  scope_ = &specScope;
  labels_.insert(name);
  CheckScope bodyScope;
  bodyScope.parent = &specScope;
  scope_ = &bodyScope;
  // Declarations come first, since the statements and handlers look their names up in the scope
  // that Declare fills.
  Declare(body.declarations);
  Statements(body.statements);
  Handlers(body.handlers);
  // Both scopes are locals, so scope_ has to go back to the outer one before they are destroyed.
  scope_ = specScope.parent;
}

// The specification a body belongs to (a PACKAGE or TYPE of the body's name); when there is none
// or it is invalid, the errors the server gives and nothing.
std::optional<SchemaObject> Checker::Specification(const sqllang::plsql::Unit& unit, const char* type) {
  const std::string& name = unit.name->name.name;
  const std::string owner = unit.name->schema ? unit.name->schema->name : session_.CurrentSchema();
  // The owner is passed even when the unit was named without a schema, which keeps Object from
  // falling back to a public synonym.
  std::optional<SchemaObject> spec = names_.Object(&owner, name);
  if (!spec || spec->type != type) {
    Report(unit.name->name.span.begin, 201, ora::PlsText(201, {name}));
    Report(unit.name->name.span.begin, 304, ora::PlsText(304, {name}));
    Terminated();
    return std::nullopt;
  }
  // Recorded before the validity test, so a body that fails because of an invalid specification
  // still lists it among its uses.
  result_.uses.insert(spec->id);
  if (!spec->valid) {
    Report(unit.name->name.span.begin, 905, ora::PlsText(905, {spec->owner + "." + spec->name}));
    Terminated();
    return std::nullopt;
  }
  return spec;
}

// Works like PackageBody with one scope in place of two: the names from the specification go in as
// a layer around the methods, and each method is then checked as a nested subprogram.
void Checker::TypeBody(const sqllang::plsql::Unit& unit) {
  std::optional<SchemaObject> spec = Specification(unit, "TYPE");
  if (!spec) return;
  // The methods see SELF, the type's attributes (without SELF.) and its other methods.
  CheckScope typeScope;
  typeScope.parent = scope_;
  typeScope.Add("SELF", Kind::Variable);
  if (const PackageMembers* members = names_.Members(*spec)) {
    for (const auto& [method, overloads] : members->subprograms) typeScope.Add(method, Kind::Other);
    // Attributes are entered as variables, where PackageBody enters a specification's items as
    // Constant or Other.
    for (const std::string& attribute : members->items) typeScope.Add(attribute, Kind::Variable);
  }
  scope_ = &typeScope;
  for (const DeclPtr& d : As<TypeBodyUnit>(unit).members)
    if (d->kind == DeclKind::Subprogram) Subprogram(As<SubprogramDecl>(*d), false);
  scope_ = typeScope.parent;
}

// Marks the checker as being inside a trigger before any code is looked at, and notes the table as
// a use if it resolves. A table that is not found is not reported here.
void Checker::Trigger(const TriggerUnit& trigger) {
  trigger_ = true;
  const std::string* schema = trigger.table.schema ? &trigger.table.schema->name : nullptr;
  if (std::optional<SchemaObject> table = names_.Object(schema, trigger.table.name.name))
    result_.uses.insert(table->id);
  // A simple trigger is just its one block; the rest applies to compound triggers.
  if (trigger.timing != TriggerTiming::Compound) return Block(trigger.body);
  // A compound trigger's sections see its shared declarations.
  CheckScope shared;
  shared.parent = scope_;
  scope_ = &shared;
  Declare(trigger.body.declarations);
  // Each section opens its own scope below the shared one, so sections see the shared declarations
  // but not each other's.
  for (const TriggerUnit::TimingPoint& point : trigger.points) Block(point.body);
  scope_ = shared.parent;
}

// Works in two passes, first entering names in scope_ and then checking each declaration. The
// caller must have set scope_ to the scope that is to receive the names.
void Checker::Declare(const DeclList& decls) {
  // Every name of the section is in scope before any is checked: a use before its declaration is
  // left to the run rather than reported here.
  for (const DeclPtr& d : decls) {
    switch (d->kind) {
      case DeclKind::Variable: {
        const auto& v = As<VariableDecl>(*d);
        scope_->Add(v.name.name, v.constant ? Kind::Constant : Kind::Variable);
        scope_->names[v.name.name].value = ValueOf(v.type);
        // A variable takes the local collection mark from its type: after TYPE T IS TABLE OF
        // NUMBER, a variable V of type T is marked too, unless this is a package specification.
        // The type must stand earlier in the section to be found with its mark, and a two-part
        // type name is not followed.
        if (v.type.kind == TypeRef::Kind::Named && v.type.name.size() == 1)
          if (const Declared* type = scope_->Find(v.type.name[0].name); type && type->kind == Kind::Type)
            scope_->names[v.name.name].localCollection = type->localCollection;
        break;
      }
      case DeclKind::Exception: scope_->Add(As<ExceptionDecl>(*d).name.name, Kind::Exception); break;
      case DeclKind::Cursor: scope_->Add(As<CursorDecl>(*d).name.name, Kind::Cursor); break;
      case DeclKind::Type: {
        const auto& t = As<TypeDecl>(*d);
        scope_->Add(t.name.name, Kind::Type);
        // Only a package specification's collection types may be used in SQL.
        scope_->names[t.name.name].localCollection =
            !packageSpec_ &&
            (t.def == TypeDefKind::NestedTable || t.def == TypeDefKind::Varray || t.def == TypeDefKind::IndexBy);
        break;
      }
      case DeclKind::Subprogram: {
        // The entry is fetched or created rather than replaced, so a second subprogram of the same
        // name adds an overload to the first.
        Declared& named = scope_->names[As<SubprogramDecl>(*d).heading.name.name];
        named.kind = Kind::Subprogram;
        // The scope holds a pointer into the syntax tree, so the tree must outlive the scope.
        named.overloads.push_back(&As<SubprogramDecl>(*d).heading);
        break;
      }
      case DeclKind::Pragma: break;
    }
  }
  for (const DeclPtr& d : decls) Declaration(*d);
}

void Checker::Declaration(const Decl& d) {
  switch (d.kind) {
    case DeclKind::Variable:
      Guard(d, "Item", [&] {
        const auto& v = As<VariableDecl>(d);
        Type(v.type);
        Expr(v.defaultValue);
        if (v.defaultValue) Assigned(ValueOf(v.type), *v.defaultValue);
      });
      break;
    case DeclKind::Cursor: {
      const auto& c = As<CursorDecl>(d);
      CheckScope params;
      params.parent = scope_;
      // The cursor's scope must be current before Parameters runs, because that adds the names to
      // scope_. It stays current for the query, which can then use the parameters, and is dropped
      // afterwards so that they do not leak into the section.
      scope_ = &params;
      Guard(d, "Item", [&] {
        Parameters(c.params, true);
        if (c.returnType) Type(*c.returnType);
      });
      // The query is guarded apart from the heading and under its own label. A cursor declared
      // without a query has only its heading checked.
      if (c.query)
        Guard(*c.query, "SQL Statement", [&] {
          Query(*c.query, {});
          SqlNames(*c.query, nullptr);
        });
      scope_ = params.parent;
      break;
    }
    case DeclKind::Type:
      Guard(d, "Item", [&] {
        const auto& t = As<TypeDecl>(d);
        for (const RecordField& f : t.fields) {
          Type(f.type);
          Expr(f.defaultValue);
        }
        if (t.element) Type(*t.element);
        if (t.indexBy) Type(*t.indexBy);
      });
      break;
    case DeclKind::Subprogram: Subprogram(As<SubprogramDecl>(d), false); break;
    case DeclKind::Exception:
    case DeclKind::Pragma: break;
  }
}

// All types and defaults are checked before any name is added, so in (A NUMBER, B NUMBER := A) the
// default of B does not see the parameter A.
void Checker::Parameters(const std::vector<Parameter>& params, bool addToScope) {
  for (const Parameter& p : params) {
    Type(p.type);
    Expr(p.defaultValue);
  }
  if (!addToScope) return;
  for (const Parameter& p : params) {
    // Only a plain IN parameter is entered as InParameter; OUT and IN OUT count as ordinary
    // variables.
    scope_->Add(p.name.name, p.mode == ParamMode::In ? Kind::InParameter : Kind::Variable);
    scope_->names[p.name.name].value = ValueOf(p.type);
  }
}

// The heading is checked in the enclosing scope, and only the body sees the parameters. The
// standalone flag is for units created on their own; nested subprograms and methods pass false.
void Checker::Subprogram(const SubprogramDecl& sub, bool standalone) {
  CheckScope params;
  params.parent = scope_;
  auto heading = [&] {
    Parameters(sub.heading.params, false);
    if (sub.heading.returnType) Type(*sub.heading.returnType);
  };
  if (!standalone) {
    Guard(sub, "Item", heading);
  } else {
    // A standalone unit whose heading does not compile is not looked into further.
    try {
      heading();
    } catch (const Ignored&) {
      // The error itself was reported before Ignored was thrown, so only the closing message is
      // added.
      return Terminated();
    }
  }
  // A heading alone, such as a forward declaration or one in a package specification, is done
  // here.
  if (!sub.body) return;
  scope_ = &params;
  for (const Parameter& p : sub.heading.params)
    params.Add(p.name.name, p.mode == ParamMode::In ? Kind::InParameter : Kind::Variable);
  labels_.insert(sub.heading.name.name);
  // The block opens another scope below the parameters, so a local declaration may have the same
  // name as a parameter and hides it.
  Block(*sub.body);
  scope_ = params.parent;
}

// Accepts a type name if its first part can be found, trying the nearest meaning first: declared
// names, STANDARD types, native packages, schema objects, then a schema prefix. For PKG.T with a
// stored package PKG, the package is recorded as a use and T is not looked up here.
void Checker::Type(const TypeRef& type) {
  std::vector<Identifier> parts = type.name;
  if (type.kind == TypeRef::Kind::Sql) {
    // Built-in SQL types need no lookup. A user-defined one is turned into the same list of parts
    // as a PL/SQL name, so both take one path below.
    if (type.sqlType.id != TypeId::UserDefined || !type.sqlType.userType) return;
    if (type.sqlType.userType->schema) parts.push_back(*type.sqlType.userType->schema);
    parts.push_back(type.sqlType.userType->name);
  }
  if (parts.empty()) return;
  const std::string& first = parts[0].name;
  if (scope_->Find(first)) return;
  if (parts.size() == 1 && StandardType(first)) return;
  if (first == "STANDARD" || first == "SYS" || names_.IsNativePackage(first)) return;
  if (std::optional<SchemaObject> object = names_.Object(nullptr, first)) {
    result_.uses.insert(object->id);
    return;
  }
  // A schema prefix is considered only when no object has that name. HR.ADDR_T thus first looks
  // for an object HR, then for the schema HR, and then for ADDR_T in it.
  if (parts.size() > 1 && names_.IsSchema(first)) {
    if (std::optional<SchemaObject> object = names_.Object(&first, parts[1].name)) {
      result_.uses.insert(object->id);
      return;
    }
  }
  Undeclared(parts, parts.size());
}

// Labels go into one set for the whole unit, while names live in a scope that ends with the block.
// Nested blocks chain through parent, so inner code sees outer names but not the reverse.
void Checker::Block(const sqllang::plsql::Block& block) {
  for (const Identifier& label : block.labels) labels_.insert(label.name);
  CheckScope scope;
  scope.parent = scope_;
  scope_ = &scope;
  Declare(block.declarations);
  Statements(block.statements);
  Handlers(block.handlers);
  scope_ = scope.parent;
}

// Uses a fresh checker for each call, so no scope, label or cached lookup carries over from one
// unit to the next.
UnitCheck CheckUnit(Session& session, const sqllang::plsql::Unit& unit, std::string_view text, std::uint32_t unitBegin,
                    int64_t self) {
  Checker checker(session, text, unitBegin, self);
  checker.Unit(unit);
  UnitCheck result = checker.Result();
  // A unit that resolves its own name, as a recursive function may, would otherwise be listed as
  // depending on itself.
  result.uses.erase(self);
  return result;
}

// Returns quietly if the block checks out and throws otherwise. A block that has no unit or
// already carries parse errors is left alone.
void RequireCompiledBlock(Session& session, const PlsqlUnitStatement& block, std::string_view text) {
  if (!block.unit || !block.errors.empty()) return;
  const UnitCheck check = CheckUnit(session, *block.unit, text, 0);
  if (check.errors.empty()) return;
  const ParseError error = BlockCompileError(check.errors);
  const std::string_view message = error.what();
  throw DbError(6550, std::string(message.substr(message.rfind("ORA-06550: ", 0) == 0 ? 11 : 0)));
}

}  // namespace localdb::compile
