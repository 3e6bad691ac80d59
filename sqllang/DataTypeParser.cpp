// Data types of column definitions and CAST.
#include <charconv>

#include "sqllang/ExprParser.h"

namespace sqllang {

// The TypeId value is used directly as the index, so kNames must list its names in the enum's
// order: value 4 yields "NUMBER". A type added to TypeId needs its name inserted here at the same
// position.
const char* TypeName(TypeId id) {
  static constexpr const char* kNames[] = {"VARCHAR2",
                                           "NVARCHAR2",
                                           "CHAR",
                                           "NCHAR",
                                           "NUMBER",
                                           "FLOAT",
                                           "BINARY_FLOAT",
                                           "BINARY_DOUBLE",
                                           "DATE",
                                           "TIMESTAMP",
                                           "TIMESTAMP WITH TIME ZONE",
                                           "TIMESTAMP WITH LOCAL TIME ZONE",
                                           "INTERVAL YEAR TO MONTH",
                                           "INTERVAL DAY TO SECOND",
                                           "RAW",
                                           "LONG",
                                           "LONG RAW",
                                           "CLOB",
                                           "NCLOB",
                                           "BLOB",
                                           "BFILE",
                                           "ROWID",
                                           "UROWID",
                                           "XMLTYPE",
                                           ""};
  return kNames[static_cast<int>(id)];
}

}  // namespace sqllang

namespace sqllang::detail {
namespace {

// Maps one spelling to a type; several spellings may share a TypeId, as VARCHAR and VARCHAR2 do
// below.
struct TypeWord {
  std::string_view word;
  TypeId id;
};

// Types that end with their one word: ParseDataType takes no length or precision for them, so a
// following parenthesis is left to the caller.
constexpr TypeWord kSimpleTypes[] = {
    {"BINARY_FLOAT", TypeId::BinaryFloat},
    {"BINARY_DOUBLE", TypeId::BinaryDouble},
    {"DATE", TypeId::Date},
    {"CLOB", TypeId::Clob},
    {"NCLOB", TypeId::NClob},
    {"BLOB", TypeId::Blob},
    {"BFILE", TypeId::BFile},
    {"ROWID", TypeId::Rowid},
    {"XMLTYPE", TypeId::XmlType},
};

// Types that may carry a length in parentheses, read by ParseCharLength. Which of them must have
// one is decided in ParseDataType.
constexpr TypeWord kCharTypes[] = {
    {"VARCHAR2", TypeId::Varchar2}, {"VARCHAR", TypeId::Varchar2}, {"NVARCHAR2", TypeId::NVarchar2},
    {"CHAR", TypeId::Char},         {"CHARACTER", TypeId::Char},   {"NCHAR", TypeId::NChar},
    {"RAW", TypeId::Raw},           {"UROWID", TypeId::URowid},
};

}  // namespace

// Reads one whole number that fits an int. The sign is a separate token, accepted only when
// allowSign is set: "-2" takes the minus, parses 2 and returns -2.
int ExprParser::ParseTypeNumber(bool allowSign) {
  const bool negative = allowSign && cur_.AcceptOp(Op::Minus);
  const Token& token = cur_.Peek();
  int value = 0;
  if (token.kind != TokenKind::Number) cur_.Fail(ora::kMissingRightParen);
  auto [end, error] = std::from_chars(token.text.data(), token.text.data() + token.text.size(), value);
  // The conversion has to use up the whole token: "10.5" stops at the point and fails, and so does
  // a number too large for int.
  if (error != std::errc() || end != token.text.data() + token.text.size()) cur_.Fail(ora::kMissingRightParen);
  cur_.Take();
  return negative ? -value : value;
}

// "(" n [BYTE|CHAR] ")"
void ExprParser::ParseCharLength(DataType& type, bool required) {
  // Without a parenthesis nothing is consumed: VARCHAR2 then fails, while CHAR passes with its
  // precision unset.
  if (!cur_.IsOp(Op::LParen)) {
    if (required) cur_.Fail(ora::kMissingLeftParen);
    return;
  }
  cur_.Take();
  type.precision = ParseTypeNumber();
  // If neither word follows, semantics keeps its initial value, so a length without a unit stays
  // distinct from an explicit one.
  if (cur_.AcceptWord("BYTE")) type.semantics = DataType::Semantics::Byte;
  else if (cur_.AcceptWord("CHAR")) type.semantics = DataType::Semantics::Char;
  cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
}

// NUMBER [( p | * [, s] )]
void ExprParser::ParseNumberPrecision(DataType& type) {
  // A bare NUMBER leaves precision and scale unset, which keeps it apart from NUMBER(10), where
  // only the scale is unset.
  if (!cur_.AcceptOp(Op::LParen)) return;
  // The star has its own flag: NUMBER(*, 2) gives starPrecision, no precision and scale 2.
  if (cur_.AcceptOp(Op::Star)) {
    type.starPrecision = true;
  } else {
    // The position is saved before the number is consumed, so a range error points at the number
    // and not at the token after it.
    const std::uint32_t at = cur_.Peek().begin;
    type.precision = ParseTypeNumber();
    if (*type.precision < 1 || *type.precision > 38) cur_.FailAt(ora::kPrecisionOutOfRange, at);
  }
  if (cur_.AcceptOp(Op::Comma)) {
    const std::uint32_t at = cur_.Peek().begin;
    // Only the scale may be negative: NUMBER(5, -2) stores -2, within the accepted range of -84 to
    // 127.
    type.scale = ParseTypeNumber(true);
    if (*type.scale < -84 || *type.scale > 127) cur_.FailAt(ora::kScaleOutOfRange, at);
  }
  cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
}

// [(n)] [WITH [LOCAL] TIME ZONE]
void ExprParser::ParseTimestampTail(DataType& type) {
  type.id = TypeId::Timestamp;
  if (cur_.AcceptOp(Op::LParen)) {
    type.precision = ParseTypeNumber();
    cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  }
  // Once WITH is taken there is no way back: TIME ZONE must follow, with or without LOCAL, and the
  // id set above is replaced.
  if (!cur_.AcceptWord("WITH")) return;
  type.id = cur_.AcceptWord("LOCAL") ? TypeId::TimestampLtz : TypeId::TimestampTz;
  cur_.ExpectWord("TIME", ora::kMissingKeyword);
  cur_.ExpectWord("ZONE", ora::kMissingKeyword);
}

// INTERVAL YEAR [(p)] TO MONTH | INTERVAL DAY [(p)] TO SECOND [(s)]
void ExprParser::ParseIntervalType(DataType& type) {
  const bool year = cur_.AcceptWord("YEAR");
  if (!year && !cur_.AcceptWord("DAY")) cur_.Fail(ora::kMissingKeyword);
  type.id = year ? TypeId::IntervalYearMonth : TypeId::IntervalDaySecond;
  if (cur_.AcceptOp(Op::LParen)) {
    type.precision = ParseTypeNumber();
    cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  }
  cur_.ExpectWord("TO", ora::kMissingKeyword);
  cur_.ExpectWord(year ? "MONTH" : "SECOND", ora::kMissingKeyword);
  // Only the DAY form has a second precision: INTERVAL DAY(2) TO SECOND(6) stores 2 in precision
  // and 6 in secondsPrecision. After MONTH a parenthesis is left unread.
  if (!year && cur_.AcceptOp(Op::LParen)) {
    type.secondsPrecision = ParseTypeNumber();
    cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
  }
}

// Tries the word tables first, then SYS.XMLTYPE, then the types with a syntax of their own; a word
// that matches none of these and is not reserved becomes a user-defined type.
DataType ExprParser::ParseDataType() {
  DataType type;
  type.span.begin = cur_.Peek().begin;
  const Token& token = cur_.Peek();
  // The span runs up to the cursor, so finish may be called only after the type's last token has
  // been taken.
  auto finish = [&] {
    type.span = cur_.SpanFrom(type.span.begin);
    return type;
  };
  // A quoted name is never compared with the built-in words, so "DATE" in quotes means a user's
  // type.
  if (token.kind == TokenKind::QuotedIdentifier) {
    type.id = TypeId::UserDefined;
    type.userType = cur_.ExpectObjectName(ora::kInvalidDatatype);
    return finish();
  }
  if (token.kind != TokenKind::Word) cur_.Fail(ora::kInvalidDatatype);
  for (const TypeWord& t : kCharTypes) {
    if (!token.IsWord(t.word)) continue;
    cur_.Take();
    type.id = t.id;
    const bool required = t.id == TypeId::Varchar2 || t.id == TypeId::NVarchar2 || t.id == TypeId::Raw;
    ParseCharLength(type, required);
    return finish();
  }
  for (const TypeWord& t : kSimpleTypes) {
    if (!token.IsWord(t.word)) continue;
    cur_.Take();
    type.id = t.id;
    return finish();
  }
  // All three tokens are checked before any is taken, so another name that starts with SYS reaches
  // the branches below untouched.
  if (token.IsWord("SYS") && cur_.IsOp(Op::Dot, 1) && cur_.IsWord("XMLTYPE", 2)) {
    cur_.Take();
    cur_.Take();
    cur_.Take();
    type.id = TypeId::XmlType;
    return finish();
  }
  // The word is consumed before it is examined, so that the branches can parse what follows. They
  // still read token, whose reference must therefore outlive the cursor's advance.
  cur_.Take();
  if (token.IsWord("NUMBER") || token.IsWord("NUMERIC") || token.IsWord("DECIMAL") || token.IsWord("DEC")) {
    type.id = TypeId::Number;
    ParseNumberPrecision(type);
  } else if (token.IsWord("INTEGER") || token.IsWord("INT") || token.IsWord("SMALLINT")) {
    type.id = TypeId::Number;
    // PL/SQL's INTEGER is a subtype of NUMBER, which a declaration may constrain: INTEGER(5).
    if (plsql_ && cur_.IsOp(Op::LParen)) ParseNumberPrecision(type);
    // INTEGER is NUMBER with scale 0 and no precision; PL/SQL's INTEGER(5) gets precision 5 and
    // scale 0, while an explicit scale is kept.
    if (!type.scale) type.scale = 0;
  } else if (token.IsWord("FLOAT")) {
    type.id = TypeId::Float;
    if (cur_.AcceptOp(Op::LParen)) {
      type.precision = ParseTypeNumber();
      cur_.ExpectOp(Op::RParen, ora::kMissingRightParen);
    }
  } else if (token.IsWord("REAL")) {
    type.id = TypeId::Float;
    // REAL and DOUBLE PRECISION are stored as FLOAT with fixed binary precisions, 63 here and 126
    // below.
    type.precision = 63;
  } else if (token.IsWord("DOUBLE")) {
    cur_.ExpectWord("PRECISION", ora::kMissingKeyword);
    type.id = TypeId::Float;
    type.precision = 126;
  } else if (token.IsWord("LONG")) {
    type.id = cur_.AcceptWord("RAW") ? TypeId::LongRaw : TypeId::Long;
  } else if (token.IsWord("TIMESTAMP")) {
    ParseTimestampTail(type);
  } else if (token.IsWord("INTERVAL")) {
    ParseIntervalType(type);
  } else if (!token.reserved) {
    // An object or collection type: whether it exists is for the engine to say.
    type.id = TypeId::UserDefined;
    ObjectName name;
    name.span.begin = token.begin;
    // The first word is already taken, so the name is built by hand. If a dot follows, that word
    // turns out to be the schema and moves over; a second dot is not consumed.
    name.name = cur_.MakeIdentifier(token);
    if (cur_.AcceptOp(Op::Dot)) {
      name.schema = std::move(name.name);
      name.name = cur_.ExpectIdentifier(ora::kInvalidDatatype);
    }
    name.span = cur_.SpanFrom(name.span.begin);
    type.userType = std::move(name);
  } else {
    // FailAt is needed because the cursor has already passed the offending reserved word.
    cur_.FailAt(ora::kInvalidDatatype, token.begin);
  }
  return finish();
}

}  // namespace sqllang::detail
