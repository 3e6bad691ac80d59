// PL/SQL units: anonymous blocks and CREATE of procedures, functions, packages, package bodies,
// triggers, types and type bodies; the entry points.
#include "sqllang/PlsqlGrammar.h"

#include <algorithm>

namespace sqllang::plsql {

BlockStmt::BlockStmt() : Stmt(kKind) {}
BlockStmt::~BlockStmt() = default;
SubprogramDecl::SubprogramDecl() : Decl(kKind) {}
SubprogramDecl::~SubprogramDecl() = default;

namespace detail {
namespace {

ObjectName ToObjectName(const Name& name) {
  ObjectName object;
  object.name = name.back();
  if (name.size() >= 2) object.schema = name[name.size() - 2];
  object.span = {name.front().span.begin, name.back().span.end};
  return object;
}

}  // namespace

void Grammar::ExpectIsOrAs() {
  if (!cur_.AcceptWord("IS") && !cur_.AcceptWord("AS")) Fail("is as");
}

// END [name]; then the end of the text.
void Grammar::ExpectEnd() {
  ExpectSemicolon();
  if (!cur_.AtEnd()) Fail(expect::kEndOfFile);
}

// The unit's name after its keyword(s), without moving the cursor.
Name Grammar::PeekUnitName() {
  const std::size_t at = cur_.Position();
  cur_.Take();
  if (cur_.IsWord("BODY")) cur_.Take();
  Name name = ParseDottedName();
  if (name.size() > 2) {
    cur_.Seek(at);
    cur_.Take();
    cur_.Take();
    cur_.Take();
    Fail("( ; is as authid");
  }
  cur_.Seek(at);
  return name;
}

UnitPtr Grammar::ParseAnonymous() {
  auto unit = Start<AnonymousBlockUnit>();
  Begin(unit->block);
  unit->block.labels = ParseLabels();
  ParseBlock(unit->block, cur_.IsWord("DECLARE"));
  Finish(unit->block);
  ExpectEnd();
  Finish(*unit);
  return unit;
}

UnitPtr Grammar::ParseCreate(PlsqlKind kind) {
  const Name name = PeekUnitName();
  UnitPtr unit;
  switch (kind) {
    case PlsqlKind::Procedure:
    case PlsqlKind::Function: unit = ParseSubprogramUnit(kind); break;
    case PlsqlKind::Package: unit = ParsePackage(); break;
    case PlsqlKind::PackageBody: unit = ParsePackageBody(); break;
    case PlsqlKind::Trigger: unit = ParseTrigger(); break;
    case PlsqlKind::Type: unit = ParseType(); break;
    case PlsqlKind::TypeBody: unit = ParseTypeBody(); break;
    default: Fail(expect::kStatement);
  }
  unit->name = ToObjectName(name);
  if (!cur_.AtEnd()) Fail(expect::kEndOfFile);
  return unit;
}

UnitPtr Grammar::ParseSubprogramUnit(PlsqlKind kind) {
  auto unit = std::make_unique<SubprogramUnit>(kind);
  Begin(*unit);
  Begin(unit->subprogram);
  unit->subprogram.heading = ParseHeading(true);
  if (!cur_.IsWord("IS") && !cur_.IsWord("AS")) Fail("( is as authid deterministic pipelined");
  ParseSubprogramRest(unit->subprogram, false);
  Finish(unit->subprogram);
  Finish(*unit);
  return unit;
}

UnitPtr Grammar::ParsePackage() {
  auto unit = Start<PackageUnit>();
  cur_.Take();
  const Identifier name = ParseDottedName().back();
  unit->authId = ParseAuthId();
  ExpectIsOrAs();
  unit->declarations = ParseDeclarations(true);
  ExpectWord("END", "end function pragma procedure subtype type cursor <an identifier>");
  unit->endName = ParseEndName(&name);
  ExpectSemicolon();
  Finish(*unit);
  return unit;
}

UnitPtr Grammar::ParsePackageBody() {
  auto unit = Start<PackageBodyUnit>();
  cur_.Take();
  cur_.Take();  // BODY
  const Identifier name = ParseDottedName().back();
  ExpectIsOrAs();
  Begin(unit->body);
  unit->body.declarations = ParseDeclarations(false);
  if (cur_.IsWord("BEGIN")) {
    TokenCursor::DepthGuard guard(cur_);
    unit->body.beginLine = lines_.Position(cur_.Take().begin).line;
    unit->body.statements = ParseStatements();
    ParseHandlers(unit->body);
  }
  ExpectWord("END", "end begin function procedure");
  unit->body.endName = ParseEndName(&name);
  Finish(unit->body);
  ExpectSemicolon();
  Finish(*unit);
  return unit;
}

UnitPtr Grammar::ParseTrigger() {
  auto unit = Start<TriggerUnit>();
  cur_.Take();
  ParseDottedName();
  if (cur_.AcceptWord("BEFORE")) {
    unit->timing = TriggerTiming::Before;
  } else if (cur_.AcceptWord("AFTER")) {
    unit->timing = TriggerTiming::After;
  } else if (cur_.AcceptWord("INSTEAD")) {
    ExpectWord("OF", "of");
    unit->timing = TriggerTiming::InsteadOf;
  } else if (cur_.AcceptWord("FOR")) {
    unit->timing = TriggerTiming::Compound;
  } else {
    Fail("after before for instead");
  }
  ParseTriggerEvents(*unit);
  ParseTriggerOptions(*unit);
  if (unit->timing == TriggerTiming::Compound) {
    ParseCompoundTrigger(*unit);
    Finish(*unit);
    return unit;
  }
  unit->bodyBegin = cur_.Peek().begin;
  unit->bodyLine = lines_.Position(unit->bodyBegin).line;
  Begin(unit->body);
  ParseBlock(unit->body, cur_.IsWord("DECLARE"));
  Finish(unit->body);
  ExpectSemicolon();
  Finish(*unit);
  return unit;
}

bool Grammar::AtTimingPoint() const {
  if (cur_.IsWord("INSTEAD")) return cur_.IsWord("OF", 1);
  return (cur_.IsWord("BEFORE") || cur_.IsWord("AFTER")) && (cur_.IsWord("STATEMENT", 1) || cur_.IsWord("EACH", 1));
}

// COMPOUND TRIGGER declarations {BEFORE|AFTER STATEMENT|EACH ROW IS [declarations] BEGIN ... END
// timing point;} END [name];
void Grammar::ParseCompoundTrigger(TriggerUnit& unit) {
  // The body (ALL_TRIGGERS.TRIGGER_BODY, and line 1 of the trigger's lines) starts at COMPOUND.
  unit.bodyBegin = cur_.Peek().begin;
  unit.bodyLine = lines_.Position(unit.bodyBegin).line;
  ExpectWord("COMPOUND", "compound");
  ExpectWord("TRIGGER", "trigger");
  Begin(unit.body);
  while (!AtTimingPoint() && !cur_.IsWord("END") && !cur_.AtEnd()) {
    const std::uint32_t begin = cur_.Peek().begin;
    DeclPtr decl = ParseDeclaration(false);
    decl->span.begin = begin;
    decl->line = lines_.Position(begin).line;
    Finish(*decl);
    unit.body.declarations.push_back(std::move(decl));
  }
  auto timing = [&](TriggerUnit::TimingPoint& point) {
    if (cur_.AcceptWord("INSTEAD")) {
      ExpectWord("OF", "of");
    } else {
      point.before = cur_.IsWord("BEFORE");
      cur_.Take();
    }
    if (!cur_.AcceptWord("STATEMENT")) {
      ExpectWord("EACH", "each statement");
      ExpectWord("ROW", "row");
      point.row = true;
    }
  };
  if (!AtTimingPoint()) Fail("after before instead");
  while (AtTimingPoint()) {
    TriggerUnit::TimingPoint point;
    Begin(point);
    timing(point);
    ExpectWord("IS", "is");
    Begin(point.body);
    point.body.declarations = ParseDeclarations(false);
    point.body.beginLine = lines_.Position(cur_.Peek().begin).line;
    ExpectWord("BEGIN", "begin");
    point.body.statements = ParseStatements();
    ParseHandlers(point.body);
    ExpectWord("END", "end exception");
    TriggerUnit::TimingPoint closing;
    if (!AtTimingPoint()) Fail("after before instead");
    timing(closing);
    if (closing.before != point.before || closing.row != point.row) Fail(point.before ? "before" : "after");
    Finish(point.body);
    ExpectSemicolon();
    Finish(point);
    unit.points.push_back(std::move(point));
  }
  ExpectWord("END", "end");
  unit.body.endName = ParseEndName(nullptr);
  Finish(unit.body);
  ExpectSemicolon();
}

// INSERT | DELETE | UPDATE [OF col, ...] {OR ...} ON [schema.]table
void Grammar::ParseTriggerEvents(TriggerUnit& unit) {
  do {
    TriggerEvent event;
    Begin(event);
    if (cur_.AcceptWord("INSERT")) {
      event.event = TriggerEvent::Kind::Insert;
    } else if (cur_.AcceptWord("DELETE")) {
      event.event = TriggerEvent::Kind::Delete;
    } else if (cur_.AcceptWord("UPDATE")) {
      event.event = TriggerEvent::Kind::Update;
      if (cur_.AcceptWord("OF")) {
        do {
          event.columns.push_back(ExpectName());
        } while (cur_.AcceptOp(Op::Comma));
      }
    } else {
      Fail("delete insert update");
    }
    Finish(event);
    unit.events.push_back(std::move(event));
  } while (cur_.AcceptWord("OR"));
  ExpectWord("ON", "or on");
  unit.table = ToObjectName(ParseDottedName());
}

// [REFERENCING OLD [AS] o NEW [AS] n] [FOR EACH ROW] [ENABLE|DISABLE] [WHEN (condition)]
void Grammar::ParseTriggerOptions(TriggerUnit& unit) {
  unit.oldName.name = "OLD";
  unit.newName.name = "NEW";
  if (cur_.AcceptWord("REFERENCING")) {
    while (cur_.IsWord("OLD") || cur_.IsWord("NEW") || cur_.IsWord("PARENT")) {
      const bool isOld = cur_.IsWord("OLD");
      const bool isNew = cur_.IsWord("NEW");
      cur_.Take();
      cur_.AcceptWord("AS");
      Identifier alias = ExpectName();
      if (isOld) unit.oldName = std::move(alias);
      else if (isNew) unit.newName = std::move(alias);
    }
  }
  if (cur_.AcceptWord("FOR")) {
    ExpectWord("EACH", "each");
    ExpectWord("ROW", "row");
    unit.forEachRow = true;
  }
  if (cur_.AcceptWord("ENABLE")) unit.enabled = true;
  else if (cur_.AcceptWord("DISABLE")) unit.enabled = false;
  if (cur_.AcceptWord("WHEN")) {
    if (!cur_.IsOp(Op::LParen)) Fail("(");
    unit.when = Expression();
  }
}

UnitPtr Grammar::ParseType() {
  auto unit = Start<TypeUnit>();
  cur_.Take();
  ParseDottedName();
  cur_.AcceptWord("FORCE");
  if (cur_.AcceptWord("OID")) cur_.Take();
  unit->authId = ParseAuthId();
  if (cur_.AcceptOp(Op::Semicolon) || cur_.AtEnd()) {
    unit->spec = TypeSpecKind::Incomplete;
    Finish(*unit);
    return unit;
  }
  if (cur_.AcceptWord("UNDER")) {
    unit->under = ToObjectName(ParseDottedName());
    ParseObjectType(*unit);
  } else {
    ExpectIsOrAs();
    if (cur_.AcceptWord("OBJECT")) {
      ParseObjectType(*unit);
    } else {
      TypeDecl collection;
      ParseCollectionType(collection);
      if (collection.def == TypeDefKind::IndexBy) Fail(";");
      unit->spec = collection.def == TypeDefKind::Varray ? TypeSpecKind::Varray : TypeSpecKind::NestedTable;
      unit->element = std::move(collection.element);
      unit->elementNotNull = collection.elementNotNull;
      unit->limit = std::move(collection.limit);
    }
  }
  cur_.AcceptOp(Op::Semicolon);
  Finish(*unit);
  return unit;
}

// ( attribute type, ..., method specs ) [NOT] FINAL [NOT] INSTANTIABLE
void Grammar::ParseObjectType(TypeUnit& unit) {
  unit.spec = TypeSpecKind::Object;
  ExpectOp(Op::LParen, "(");
  do {
    ParseObjectMember(unit);
  } while (cur_.AcceptOp(Op::Comma));
  ExpectOp(Op::RParen, ", )");
  for (;;) {
    const bool negated = cur_.AcceptWord("NOT");
    if (cur_.AcceptWord("FINAL")) unit.isFinal = !negated;
    else if (cur_.AcceptWord("INSTANTIABLE")) unit.instantiable = !negated;
    else if (negated) Fail("final instantiable");
    else return;
  }
}

void Grammar::ParseObjectMember(TypeUnit& unit) {
  std::string method = ParseMethodKind();
  if (method.empty() && (cur_.IsWord("PROCEDURE") || cur_.IsWord("FUNCTION"))) Fail("member static constructor");
  if (method.empty()) {
    unit.attributes.push_back(ParseField());
    return;
  }
  SubprogramHeading heading = ParseHeading(false);
  heading.methodKind = std::move(method);
  unit.methods.push_back(std::move(heading));
}

// [NOT] OVERRIDING|FINAL|INSTANTIABLE ... then MEMBER | STATIC | CONSTRUCTOR | MAP MEMBER | ORDER MEMBER;
// empty when the next item is no method.
std::string Grammar::ParseMethodKind() {
  while (cur_.IsWord("OVERRIDING") || cur_.IsWord("FINAL") || cur_.IsWord("INSTANTIABLE") ||
         (cur_.IsWord("NOT") &&
          (cur_.IsWord("OVERRIDING", 1) || cur_.IsWord("FINAL", 1) || cur_.IsWord("INSTANTIABLE", 1)))) {
    cur_.Take();
  }
  for (std::string_view kind : {"MEMBER", "STATIC", "CONSTRUCTOR"}) {
    if (cur_.AcceptWord(kind)) return std::string(kind);
  }
  for (std::string_view kind : {"MAP", "ORDER"}) {
    if (!cur_.IsWord(kind) || !cur_.IsWord("MEMBER", 1)) continue;
    cur_.Take();
    cur_.Take();
    return std::string(kind);
  }
  return {};
}

UnitPtr Grammar::ParseTypeBody() {
  auto unit = Start<TypeBodyUnit>();
  cur_.Take();
  cur_.Take();  // BODY
  const Identifier name = ParseDottedName().back();
  ExpectIsOrAs();
  while (!cur_.IsWord("END")) {
    const std::uint32_t begin = cur_.Peek().begin;
    std::string method = ParseMethodKind();
    if (method.empty()) Fail("end member static constructor map order");
    auto decl = Start<SubprogramDecl>();
    decl->heading = ParseHeading(false);
    decl->heading.methodKind = std::move(method);
    ParseSubprogramRest(*decl, false);
    decl->span.begin = begin;
    decl->line = lines_.Position(begin).line;
    Finish(*decl);
    unit->members.push_back(std::move(decl));
  }
  cur_.Take();
  unit->endName = ParseEndName(&name);
  ExpectSemicolon();
  Finish(*unit);
  return unit;
}

ParseResult ParseUnitText(ExprParser& p, PlsqlKind kind, std::uint32_t unitBegin) {
  ParseResult result;
  result.kind = kind;
  const bool wasPlsql = p.plsql();
  p.SetPlsql(true);
  const std::string_view text = p.cursor().text();
  const LineMap lines(text, unitBegin);
  Grammar grammar(p, lines);
  try {
    result.unit = kind == PlsqlKind::AnonymousBlock ? grammar.ParseAnonymous() : grammar.ParseCreate(kind);
  } catch (const SyntaxStop& stop) {
    grammar.errors().push_back(SyntaxError(text, lines, stop));
  } catch (const ParseError& error) {
    grammar.errors().push_back(SyntaxError(text, lines, StopFor(error)));
  }
  p.SetPlsql(wasPlsql);
  result.errors = std::move(grammar.errors());
  std::stable_sort(result.errors.begin(), result.errors.end(),
                   [](const CompileError& a, const CompileError& b) { return a.offset < b.offset; });
  return result;
}

}  // namespace detail

ParseResult ParseUnit(std::string_view text) {
  sqllang::detail::TokenCursor cursor(text);
  sqllang::detail::ExprParser parser(cursor);
  PlsqlKind kind = PlsqlKind::AnonymousBlock;
  std::uint32_t unitBegin = 0;
  if (cursor.AcceptWord("CREATE")) {
    if (cursor.AcceptWord("OR")) cursor.AcceptWord("REPLACE");
    if (!cursor.AcceptWord("EDITIONABLE")) cursor.AcceptWord("NONEDITIONABLE");
    unitBegin = cursor.Peek().begin;
    static constexpr std::pair<std::string_view, PlsqlKind> kUnits[] = {{"PROCEDURE", PlsqlKind::Procedure},
                                                                        {"FUNCTION", PlsqlKind::Function},
                                                                        {"PACKAGE", PlsqlKind::Package},
                                                                        {"TRIGGER", PlsqlKind::Trigger},
                                                                        {"TYPE", PlsqlKind::Type}};
    kind = PlsqlKind::Call;
    for (const auto& [word, unitKind] : kUnits) {
      if (cursor.IsWord(word)) kind = unitKind;
    }
    if (kind == PlsqlKind::Package && cursor.IsWord("BODY", 1)) kind = PlsqlKind::PackageBody;
    if (kind == PlsqlKind::Type && cursor.IsWord("BODY", 1)) kind = PlsqlKind::TypeBody;
  }
  if (kind == PlsqlKind::Call) {  // CREATE of something else: not a PL/SQL unit
    ParseResult result;
    const LineMap lines(text, unitBegin);
    const detail::SyntaxStop stop(unitBegin, "function package procedure trigger type");
    result.errors.push_back(detail::SyntaxError(text, lines, stop));
    return result;
  }
  return detail::ParseUnitText(parser, kind, unitBegin);
}

}  // namespace sqllang::plsql
