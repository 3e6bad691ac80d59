// PL/SQL declarations: types as written, variables, constants, exceptions, cursors, TYPE and
// SUBTYPE definitions, pragmas, parameters and subprogram headings and bodies.
#include "sqllang/PlsqlGrammar.h"

#include "sqllang/Keywords.h"

namespace sqllang::plsql::detail {
namespace {

// Type words the SQL data type parser reads (with their length, precision or qualifiers).
bool IsSqlTypeWord(const Token& token) {
  static constexpr std::string_view kWords[] = {
      "VARCHAR2",     "VARCHAR",       "NVARCHAR2", "CHAR",    "CHARACTER", "NCHAR",   "RAW",   "UROWID",
      "BINARY_FLOAT", "BINARY_DOUBLE", "DATE",      "CLOB",    "NCLOB",     "BLOB",    "BFILE", "ROWID",
      "XMLTYPE",      "NUMBER",        "NUMERIC",   "DECIMAL", "DEC",       "INTEGER", "INT",   "SMALLINT",
      "FLOAT",        "REAL",          "DOUBLE",    "LONG",    "TIMESTAMP", "INTERVAL"};
  for (std::string_view word : kWords) {
    if (token.IsWord(word)) return true;
  }
  return false;
}

// Character types PL/SQL allows without a length (parameters, RETURN types).
std::optional<TypeId> UnsizedCharType(const Token& token) {
  if (token.IsWord("VARCHAR2") || token.IsWord("VARCHAR")) return TypeId::Varchar2;
  if (token.IsWord("NVARCHAR2")) return TypeId::NVarchar2;
  if (token.IsWord("RAW")) return TypeId::Raw;
  return std::nullopt;
}

bool IsNameToken(const Token& token) {
  return token.kind == TokenKind::Word || token.kind == TokenKind::QuotedIdentifier;
}

}  // namespace

// name%TYPE, name%ROWTYPE, a SQL type, or a PL/SQL or declared type name.
TypeRef Grammar::ParseTypeRef() {
  TypeRef type;
  Begin(type);
  std::size_t ahead = 0;
  while (IsNameToken(cur_.Peek(ahead)) && cur_.IsOp(Op::Dot, ahead + 1)) ahead += 2;
  const bool anchored = IsNameToken(cur_.Peek(ahead)) && cur_.IsOp(Op::Percent, ahead + 1) &&
                        (cur_.IsWord("TYPE", ahead + 2) || cur_.IsWord("ROWTYPE", ahead + 2));
  if (anchored) {
    for (std::size_t i = 0; i <= ahead; i += 2) {
      type.name.push_back(cur_.MakeIdentifier(cur_.Take()));
      if (i < ahead) cur_.Take();
    }
    cur_.Take();
    type.kind = cur_.Take().IsWord("TYPE") ? TypeRef::Kind::Anchored : TypeRef::Kind::RowType;
  } else if (auto unsized = UnsizedCharType(cur_.Peek()); unsized && !cur_.IsOp(Op::LParen, 1)) {
    cur_.Take();
    type.sqlType.id = *unsized;
    type.sqlType.span = cur_.SpanFrom(type.span.begin);
  } else if (IsSqlTypeWord(cur_.Peek()) && !cur_.IsOp(Op::Dot, 1)) {
    type.sqlType = p_.ParseDataType();
  } else if (!ParseNamedType(type)) {
    Fail(expect::kType);
  }
  Finish(type);
  return type;
}

// BOOLEAN, PLS_INTEGER, STRING(n), SYS_REFCURSOR, pkg.type, schema.pkg.type ...
bool Grammar::ParseNamedType(TypeRef& type) {
  if (!AtName()) return false;
  type.kind = TypeRef::Kind::Named;
  type.name = ParseDottedName();
  if (cur_.AcceptOp(Op::LParen)) {
    if (cur_.Peek().kind != TokenKind::Number) Fail("<an integer>");
    type.length = std::atoi(std::string(cur_.Take().text).c_str());
    if (cur_.AcceptOp(Op::Comma)) p_.ParseAdditive();
    ExpectOp(Op::RParen, ")");
  }
  if (cur_.AcceptWord("RANGE")) {  // SUBTYPE s IS PLS_INTEGER RANGE 1..10
    p_.ParseAdditive();
    ExpectOp(Op::DotDot, "..");
    p_.ParseAdditive();
  }
  return true;
}

ExprPtr Grammar::ParseDefault() {
  if (cur_.AcceptOp(Op::Assign) || cur_.AcceptWord("DEFAULT")) return Expression();
  return nullptr;
}

std::vector<Parameter> Grammar::ParseParameters() {
  std::vector<Parameter> params;
  if (!cur_.AcceptOp(Op::LParen)) return params;
  do {
    params.push_back(ParseParameter());
  } while (cur_.AcceptOp(Op::Comma));
  ExpectOp(Op::RParen, ", )");
  return params;
}

// name [IN | OUT | IN OUT] [NOCOPY] type [:= | DEFAULT value]
Parameter Grammar::ParseParameter() {
  Parameter param;
  Begin(param);
  param.name = ExpectName();
  if (cur_.AcceptWord("IN")) param.mode = cur_.AcceptWord("OUT") ? ParamMode::InOut : ParamMode::In;
  else if (cur_.AcceptWord("OUT")) param.mode = ParamMode::Out;
  param.nocopy = cur_.AcceptWord("NOCOPY");
  param.type = ParseTypeRef();
  param.defaultValue = ParseDefault();
  Finish(param);
  return param;
}

// Declarations up to BEGIN or END.
DeclList Grammar::ParseDeclarations(bool packageSpec) {
  DeclList list;
  while (!cur_.IsWord("BEGIN") && !cur_.IsWord("END")) {
    const std::uint32_t begin = cur_.Peek().begin;
    DeclPtr decl = ParseDeclaration(packageSpec);
    decl->span.begin = begin;
    decl->line = lines_.Position(begin).line;
    Finish(*decl);
    list.push_back(std::move(decl));
  }
  return list;
}

DeclPtr Grammar::ParseDeclaration(bool packageSpec) {
  TokenCursor::DepthGuard guard(cur_);
  if (cur_.IsWord("TYPE")) return ParseTypeDecl();
  if (cur_.IsWord("SUBTYPE")) return ParseSubtypeDecl();
  if (cur_.IsWord("CURSOR")) return ParseCursorDecl();
  if (cur_.IsWord("PRAGMA")) return ParsePragma();
  if (cur_.IsWord("PROCEDURE") || cur_.IsWord("FUNCTION")) return ParseSubprogram(packageSpec);
  if (AtName()) return ParseVariableOrException();
  Fail(expect::kDeclaration);
}

// name EXCEPTION;  or  name [CONSTANT] type [NOT NULL] [:= | DEFAULT value];
DeclPtr Grammar::ParseVariableOrException() {
  Identifier name = ExpectName();
  if (cur_.AcceptWord("EXCEPTION")) {
    auto decl = Start<ExceptionDecl>();
    decl->name = std::move(name);
    ExpectSemicolon();
    return decl;
  }
  auto decl = Start<VariableDecl>();
  decl->name = std::move(name);
  decl->constant = cur_.AcceptWord("CONSTANT");
  decl->type = ParseTypeRef();
  if (cur_.AcceptWord("NOT")) {
    ExpectWord("NULL", "null");
    decl->notNull = true;
  }
  decl->defaultValue = ParseDefault();
  if (decl->constant && !decl->defaultValue) Fail(":= default");
  ExpectSemicolon();
  return decl;
}

// TYPE t IS RECORD (...) | TABLE OF ... | VARRAY (n) OF ... | REF CURSOR [RETURN type];
DeclPtr Grammar::ParseTypeDecl() {
  auto decl = Start<TypeDecl>();
  cur_.Take();
  decl->name = ExpectName();
  if (!cur_.AcceptWord("IS")) ExpectWord("AS", "is");
  if (cur_.AcceptWord("RECORD")) {
    decl->def = TypeDefKind::Record;
    ExpectOp(Op::LParen, "(");
    do {
      decl->fields.push_back(ParseField());
    } while (cur_.AcceptOp(Op::Comma));
    ExpectOp(Op::RParen, ", )");
  } else if (cur_.IsWord("REF")) {
    cur_.Take();
    ExpectWord("CURSOR", "cursor");
    decl->def = TypeDefKind::RefCursor;
    if (cur_.AcceptWord("RETURN")) decl->element = ParseTypeRef();
  } else {
    ParseCollectionType(*decl);
  }
  ExpectSemicolon();
  return decl;
}

void Grammar::ParseCollectionType(TypeDecl& decl) {
  if (cur_.AcceptWord("TABLE")) {
    decl.def = TypeDefKind::NestedTable;
  } else if (cur_.AcceptWord("VARRAY") || (cur_.AcceptWord("VARYING") && cur_.AcceptWord("ARRAY"))) {
    decl.def = TypeDefKind::Varray;
    ExpectOp(Op::LParen, "(");
    if (cur_.Peek().kind != TokenKind::Number) Fail("<an integer>");
    decl.limit = std::string(cur_.Take().text);
    ExpectOp(Op::RParen, ")");
  } else {
    Fail("array record ref table varray varying");
  }
  ExpectWord("OF", "of");
  decl.element = ParseTypeRef();
  if (cur_.AcceptWord("NOT")) {
    ExpectWord("NULL", "null");
    decl.elementNotNull = true;
  }
  if (decl.def == TypeDefKind::NestedTable && cur_.AcceptWord("INDEX")) {
    ExpectWord("BY", "by");
    decl.def = TypeDefKind::IndexBy;
    decl.indexBy = ParseTypeRef();
  }
}

RecordField Grammar::ParseField() {
  RecordField field;
  Begin(field);
  field.name = ExpectName();
  field.type = ParseTypeRef();
  if (cur_.AcceptWord("NOT")) {
    ExpectWord("NULL", "null");
    field.notNull = true;
  }
  field.defaultValue = ParseDefault();
  Finish(field);
  return field;
}

DeclPtr Grammar::ParseSubtypeDecl() {
  auto decl = Start<TypeDecl>();
  cur_.Take();
  decl->def = TypeDefKind::Subtype;
  decl->name = ExpectName();
  ExpectWord("IS", "is");
  decl->element = ParseTypeRef();
  if (cur_.AcceptWord("NOT")) {
    ExpectWord("NULL", "null");
    decl->elementNotNull = true;
  }
  ExpectSemicolon();
  return decl;
}

// CURSOR c [(params)] [RETURN type] [IS query];
DeclPtr Grammar::ParseCursorDecl() {
  auto decl = Start<CursorDecl>();
  cur_.Take();
  decl->name = ExpectName();
  decl->params = ParseParameters();
  if (cur_.AcceptWord("RETURN")) decl->returnType = ParseTypeRef();
  if (cur_.AcceptWord("IS")) decl->query = ParseQueryHere();
  else if (!decl->returnType) Fail("( is return");
  ExpectSemicolon();
  return decl;
}

DeclPtr Grammar::ParsePragma() {
  auto decl = Start<PragmaDecl>();
  cur_.Take();
  decl->name = ExpectName();
  static constexpr std::pair<std::string_view, PragmaKind> kPragmas[] = {
      {"AUTONOMOUS_TRANSACTION", PragmaKind::AutonomousTransaction},
      {"EXCEPTION_INIT", PragmaKind::ExceptionInit},
      {"SERIALLY_REUSABLE", PragmaKind::SeriallyReusable},
      {"RESTRICT_REFERENCES", PragmaKind::RestrictReferences},
      {"INLINE", PragmaKind::Inline},
  };
  for (const auto& [name, kind] : kPragmas) {
    if (decl->name.name == name) decl->pragma = kind;
  }
  if (cur_.AcceptOp(Op::LParen)) {
    do {
      if (cur_.IsWord("DEFAULT")) {  // RESTRICT_REFERENCES(DEFAULT, ...)
        auto ref = std::make_unique<ColumnRefExpr>();
        ref->span = {cur_.Peek().begin, cur_.Peek().End()};
        ref->parts.push_back(cur_.MakeIdentifier(cur_.Take()));
        decl->args.push_back(std::move(ref));
      } else {
        decl->args.push_back(Expression());
      }
    } while (cur_.AcceptOp(Op::Comma));
    ExpectOp(Op::RParen, ", )");
  }
  ExpectSemicolon();
  return decl;
}

// PROCEDURE|FUNCTION name [(params)] [RETURN type] [options]
SubprogramHeading Grammar::ParseHeading(bool standalone) {
  SubprogramHeading heading;
  Begin(heading);
  heading.isFunction = cur_.Take().IsWord("FUNCTION");
  Name name = ParseDottedName();
  heading.name = name.back();
  heading.params = ParseParameters();
  if (heading.isFunction) {
    ExpectWord("RETURN", "( return");
    if (cur_.IsWord("SELF") && cur_.IsWord("AS", 1) && cur_.IsWord("RESULT", 2)) {
      TypeRef self;
      Begin(self);
      self.kind = TypeRef::Kind::Named;
      self.name.push_back(cur_.MakeIdentifier(cur_.Take()));
      cur_.Take();
      cur_.Take();
      Finish(self);
      heading.returnType = std::move(self);
    } else {
      heading.returnType = ParseTypeRef();
    }
  }
  ParseHeadingOptions(heading, standalone);
  Finish(heading);
  return heading;
}

void Grammar::ParseHeadingOptions(SubprogramHeading& heading, bool standalone) {
  for (;;) {
    if (cur_.AcceptWord("DETERMINISTIC")) {
      heading.deterministic = true;
    } else if (cur_.AcceptWord("PIPELINED")) {
      heading.pipelined = true;
    } else if (cur_.AcceptWord("PARALLEL_ENABLE")) {
      heading.parallelEnable = true;
      if (cur_.IsOp(Op::LParen)) cur_.SkipParenthesised();
    } else if (cur_.AcceptWord("RESULT_CACHE")) {
      heading.resultCache = true;
      if (cur_.AcceptWord("RELIES_ON")) cur_.SkipParenthesised();
    } else if (standalone && cur_.IsWord("AUTHID")) {
      heading.authId = ParseAuthId();
    } else {
      return;
    }
  }
}

std::optional<AuthId> Grammar::ParseAuthId() {
  if (!cur_.AcceptWord("AUTHID")) return std::nullopt;
  if (cur_.AcceptWord("DEFINER")) return AuthId::Definer;
  ExpectWord("CURRENT_USER", "current_user definer");
  return AuthId::CurrentUser;
}

// After the heading: ";" (a declaration) or IS|AS [declarations] BEGIN ... END [name]; or an
// external body (LANGUAGE ... / EXTERNAL ...;), which has no PL/SQL to parse.
void Grammar::ParseSubprogramRest(SubprogramDecl& decl, bool declarationOnly) {
  if (cur_.AcceptOp(Op::Semicolon)) return;
  if (declarationOnly) Fail(";");
  if (!cur_.AcceptWord("IS") && !cur_.AcceptWord("AS")) Fail("; is as");
  if (cur_.IsWord("LANGUAGE") || cur_.IsWord("EXTERNAL")) {
    while (!cur_.AtEnd() && !cur_.IsOp(Op::Semicolon)) cur_.Take();
    ExpectSemicolon();
    return;
  }
  decl.body = std::make_unique<Block>();
  Begin(*decl.body);
  decl.body->declarations = ParseDeclarations(false);
  if (!cur_.IsWord("BEGIN")) Fail(expect::kDeclaration);
  decl.body->beginLine = lines_.Position(cur_.Peek().begin).line;
  TokenCursor::DepthGuard guard(cur_);
  cur_.Take();
  decl.body->statements = ParseStatements();
  ParseHandlers(*decl.body);
  ExpectWord("END", "end exception");
  decl.endName = ParseEndName(&decl.heading.name);
  decl.body->endName = decl.endName;
  Finish(*decl.body);
  ExpectSemicolon();
}

DeclPtr Grammar::ParseSubprogram(bool packageSpec) {
  auto decl = Start<SubprogramDecl>();
  decl->heading = ParseHeading(false);
  ParseSubprogramRest(*decl, packageSpec);
  return decl;
}

}  // namespace sqllang::plsql::detail
