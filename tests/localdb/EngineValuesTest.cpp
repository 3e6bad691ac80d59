// Pure conversions and parsing: Oracle NUMBER and DATE bytes, number texts, password hashes,
// statement kinds and placeholders, type texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/DbError.h"
#include "localdb/oci/Convert.h"
#include "localdb/storage/PasswordHash.h"
#include "sqllang/Lexer.h"
#include "sqllang/Parser.h"

using namespace localdb;
using namespace localdb::oci;

namespace {

std::string Hex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

struct NumberCase {
  Value value;
  const char* bytes;
  const char* text;
};

TEST(OraNumber, EncodesLikeTheServerAndRoundTrips) {
  const NumberCase cases[] = {
      {Value::Integer(0), "80", "0"},
      {Value::Integer(1), "C1 02", "1"},
      {Value::Integer(100), "C2 02", "100"},
      {Value::Integer(-1), "3E 64 66", "-1"},
      {Value::Real(0.5), "C0 33", ".5"},
      {Value::Real(123.45), "C2 02 18 2E", "123.45"},
      {Value::Real(-123.45), "3D 64 4E 38 66", "-123.45"},
      {Value::Real(0.05), "C0 06", ".05"},
      {Value::Integer(1110), "C2 0C 0B", "1110"},
      {Value::Integer(9223372036854775807), "CA 0A 17 22 49 04 45 37 4E 3B 08", "9223372036854775807"},
  };
  for (const NumberCase& c : cases) {
    const std::string bytes = EncodeOraNumber(c.value);
    EXPECT_EQ(Hex(bytes), c.bytes) << c.text;
    EXPECT_EQ(NumberText(c.value), c.text);
    const Value back = DecodeOraNumber(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EXPECT_EQ(back, c.value.IsReal() ? Value::Number(c.value.AsReal()) : c.value) << c.text;
  }
}

TEST(OraNumber, TextFormsOfLargeAndSmallValues) {
  EXPECT_EQ(NumberText(Value::Real(1e20)), "100000000000000000000");
  EXPECT_EQ(NumberText(Value::Real(-0.25)), "-.25");
  EXPECT_EQ(NumberText(Value::Real(1.5e-7)), ".00000015");
  EXPECT_EQ(ParseNumberText(" 42 "), Value::Integer(42));
  EXPECT_EQ(ParseNumberText("2.5"), Value::Real(2.5));
  EXPECT_THROW(ParseNumberText("12a"), ServerError);
  EXPECT_THROW(ParseNumberText("nan"), ServerError);
}

TEST(OraDate, SevenBytesBothWays) {
  const auto bytes = EncodeDate7("2024-02-29 13:05:09");
  const std::array<unsigned char, 7> expected = {120, 124, 2, 29, 14, 6, 10};
  EXPECT_EQ(bytes, expected);
  EXPECT_EQ(DecodeDate7(bytes.data()), "2024-02-29 13:05:09");
  EXPECT_EQ(DecodeDate7(EncodeDate7("0099-12-31 00:00:00.123456").data()), "0099-12-31 00:00:00");
  const unsigned char invalid[7] = {120, 124, 13, 1, 1, 1, 1};
  EXPECT_THROW(DecodeDate7(invalid), ServerError);
}

TEST(OraDate, FormatsByNlsMasks) {
  EXPECT_EQ(FormatDateText("2013-06-17 08:30:05", "DD-MON-RR", NlsSettings{}), "17-JUN-13");
  EXPECT_EQ(FormatDateText("2013-06-17 20:30:05", "YYYY_Mon_DD_HH24:MI:SS", NlsSettings{}), "2013_Jun_17_20:30:05");
  EXPECT_EQ(FormatDateText("2013-06-15 20:30:05", "DY HH12 AM", NlsSettings{}), "SAT 08 PM");
}

TEST(PasswordHash, MatchesPublishedPbkdf2Sha256Vectors) {
  // P = "password", S = "salt" (hex 73616c74), 32-byte keys.
  EXPECT_TRUE(VerifyPassword(
      "password", "pbkdf2-sha256$1$73616c74$120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"));
  EXPECT_TRUE(VerifyPassword(
      "password", "pbkdf2-sha256$2$73616c74$ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"));
  EXPECT_TRUE(VerifyPassword(
      "password", "pbkdf2-sha256$4096$73616c74$c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
  EXPECT_FALSE(VerifyPassword(
      "Password", "pbkdf2-sha256$4096$73616c74$c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"));
  EXPECT_FALSE(VerifyPassword("password", "pbkdf2-sha256$x$73616c74$c5e4"));
}

TEST(PasswordHash, SaltsEveryHashAndNeverStoresThePassword) {
  const std::string a = HashPassword("tiger", 1000);
  const std::string b = HashPassword("tiger", 1000);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find("tiger"), std::string::npos);
  EXPECT_TRUE(VerifyPassword("tiger", a));
  EXPECT_FALSE(VerifyPassword("TIGER", a));
}

TEST(SqlTokens, StatementKindFromFirstKeyword) {
  const std::pair<const char*, StatementKind> cases[] = {
      {"  -- note\n/* c */ select 1 from dual", StatementKind::Select},
      {"WITH x AS (SELECT 1 FROM dual) SELECT * FROM x", StatementKind::Select},
      {"(select 1 from dual)", StatementKind::Select},
      {"insert into t values (1)", StatementKind::Insert},
      {"Update t set a = 1", StatementKind::Update},
      {"DELETE t", StatementKind::Delete},
      {"merge into t using s on (1=1)", StatementKind::Merge},
      {"create table t (a number)", StatementKind::Create},
      {"drop table t", StatementKind::Drop},
      {"alter session set nls_date_format = 'YYYY'", StatementKind::Alter},
      {"begin null; end;", StatementKind::Begin},
      {"declare x number; begin null; end;", StatementKind::Declare},
      {"call p()", StatementKind::Call},
      {"commit", StatementKind::Other},
      {"", StatementKind::Other},
  };
  for (const auto& [text, kind] : cases) EXPECT_EQ(StatementKindOf(text), kind) << text;
}

// The distinct bind names of a text in order of first use, as the compilers take them: sqllang's
// Bind tokens under NormalizeBindName.
std::vector<std::string> PlaceholderNames(std::string_view text) {
  std::vector<std::string> names;
  for (const sqllang::Token& token : sqllang::Tokenize(text)) {
    if (token.kind != sqllang::TokenKind::Bind) continue;
    std::string name = NormalizeBindName(token.text);
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
  }
  return names;
}

TEST(SqlTokens, PlaceholdersOutsideLiteralsAndComments) {
  EXPECT_EQ(PlaceholderNames("SELECT ':no', q'[:no]' FROM t /* :no */ WHERE a = :Owner AND b = :owner -- :no\n"
                             "AND c = :line# AND d = :1 AND e := 1 AND f = :\"Mixed\""),
            (std::vector<std::string>{"OWNER", "LINE#", "1", "Mixed"}));
  try {
    sqllang::Parse("select 'open from dual");
    ADD_FAILURE() << "an unterminated literal parsed";
  } catch (const sqllang::ParseError& error) {
    EXPECT_EQ(error.code(), 1756);
  }
}

TEST(ColumnTypes, ParsesOracleTypeTexts) {
  const auto v = ParseColumnType("VARCHAR2 (30 CHAR)");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, OraType::Varchar2);
  EXPECT_EQ(v->charLength, 30);
  EXPECT_TRUE(v->charUsed);
  const auto n = ParseColumnType("number(8,2)");
  ASSERT_TRUE(n);
  EXPECT_EQ(n->precision, 8);
  EXPECT_EQ(n->scale, 2);
  EXPECT_EQ(FormatColumnType(*n), "NUMBER(8,2)");
  EXPECT_EQ(FormatColumnType(*ParseColumnType("NUMBER(6)")), "NUMBER(6)");
  EXPECT_EQ(FormatColumnType(*ParseColumnType("NUMBER")), "NUMBER");
  EXPECT_EQ(ParseColumnType("LONG RAW")->type, OraType::LongRaw);
  EXPECT_EQ(ParseColumnType("CHAR(2)")->size, 2);
  EXPECT_FALSE(ParseColumnType("MLSLABEL"));
}

}  // namespace
