// Bad PL/SQL: the PLS error, its line and column in the unit's numbering, and how Parse()
// reports it (ORA-06550 for anonymous blocks; a CREATE still parses and carries the errors).
#include <gtest/gtest.h>

#include "sqllang/Parser.h"
#include "sqllang/PlsqlParse.h"

namespace sqllang {
namespace {

struct BadUnit {
  const char* text;
  int number;  // PLS-nnnnn
  std::uint32_t line;
  std::uint32_t column;
  const char* symbol;  // the symbol PLS-00103 names (ignored for other numbers)
};

class BadUnits : public ::testing::TestWithParam<BadUnit> {};

TEST_P(BadUnits, ReportPlsErrorAtLineAndColumn) {
  const BadUnit& c = GetParam();
  const plsql::ParseResult result = plsql::ParseUnit(c.text);
  ASSERT_FALSE(result.errors.empty()) << c.text;
  const plsql::CompileError& error = result.errors.front();
  EXPECT_EQ(error.number, c.number) << error.text;
  EXPECT_EQ(error.line, c.line) << error.text;
  EXPECT_EQ(error.position, c.column) << error.text;
  char prefix[16];
  std::snprintf(prefix, sizeof prefix, "PLS-%05d: ", c.number);
  EXPECT_EQ(error.text.rfind(prefix, 0), 0u) << error.text;
  if (c.number == 103) {
    EXPECT_NE(error.text.find("Encountered the symbol \"" + std::string(c.symbol) + "\" when expecting"),
              std::string::npos)
        << error.text;
  }
  if (result.kind == PlsqlKind::AnonymousBlock) {
    try {
      Parse(c.text);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const ParseError& e) {
      EXPECT_EQ(e.code(), 6550);
      EXPECT_EQ(e.offset(), error.offset);
      const std::string expected =
          "ORA-06550: line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ":\n" + error.text;
      EXPECT_EQ(std::string(e.what()).substr(0, expected.size()), expected);
    }
  } else {
    auto stmt = Parse(c.text);  // the object is created anyway (INVALID)
    const auto& unit = As<PlsqlUnitStatement>(*stmt);
    ASSERT_FALSE(unit.errors.empty());
    EXPECT_EQ(unit.errors.front().text, error.text);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, BadUnits,
    ::testing::Values(BadUnit{"begin null end;", 103, 1, 12, "END"}, BadUnit{"begin\n  x := 1\nend;", 103, 3, 1, "END"},
                      BadUnit{"begin end;", 103, 1, 7, "END"}, BadUnit{"begin null; end", 103, 1, 16, "end-of-file"},
                      BadUnit{"begin x + 1; end;", 103, 1, 9, "+"},
                      BadUnit{"begin\n  if x then null; end;\nend;", 103, 2, 22, ";"},
                      BadUnit{"declare\n  v number\nbegin null; end;", 103, 3, 1, "BEGIN"},
                      BadUnit{"declare\n  c constant number;\nbegin null; end;", 103, 2, 20, ";"},
                      BadUnit{"begin\n  for i in 1..10 loop null; end;\nend;", 103, 2, 32, ";"},
                      BadUnit{"begin\n  x := ;\nend;", 103, 2, 8, ";"},
                      BadUnit{"begin\n  select a into from t;\nend;", 103, 2, 17, "FROM"},
                      BadUnit{"begin\n  update t set a = 1 where;\nend;", 103, 2, 27, ";"},
                      BadUnit{"begin\n  exception when others then null;\nend;", 103, 2, 3, "EXCEPTION"},
                      BadUnit{"begin\n  null;\nexception\n  when then null;\nend;", 103, 4, 8, "THEN"},
                      BadUnit{"begin\n  x := 'open\nend;", 103, 2, 8, "end-of-file"},
                      BadUnit{"begin x := 1; end; select 1 from dual", 103, 1, 20, "SELECT"},
                      BadUnit{"begin\n  case x when 1 then null; end;\nend;", 103, 2, 31, ";"},
                      BadUnit{"begin\n  raise_application_error(-20001, 'x';\nend;", 103, 2, 38, ";"},
                      BadUnit{"declare\n  x number;\nbegin\n  select 1 from dual;\nend;", 428, 4, 3, ""},
                      // CREATE: lines count from the unit keyword, columns on its line from that keyword.
                      BadUnit{"CREATE OR REPLACE PROCEDURE p IS\nBEGIN\n  x := ;\nEND;", 103, 3, 8, ";"},
                      BadUnit{"create or replace procedure p is begin null end;", 103, 1, 27, "END"},
                      BadUnit{"CREATE OR REPLACE PROCEDURE p IS BEGIN NULL; END q;", 113, 1, 32, ""},
                      BadUnit{"CREATE FUNCTION f RETURN NUMBER AS\nBEGIN\n  RETURN 1\nEND;", 103, 4, 1, "END"},
                      BadUnit{"CREATE PACKAGE pk AS\n  PROCEDURE p IS BEGIN NULL; END;\nEND;", 103, 2, 15, "IS"},
                      BadUnit{"CREATE PACKAGE BODY pk AS\n  x NUMBER;\nEND other;", 113, 3, 5, ""},
                      BadUnit{"CREATE TRIGGER t BEFOR INSERT ON x BEGIN NULL; END;", 103, 1, 11, "BEFOR"},
                      BadUnit{"CREATE TRIGGER t BEFORE INSERT ON x FOR EACH ROW\nBEGIN\n  :new.a = 1;\nEND;", 103, 3,
                              10, "="},
                      BadUnit{"CREATE TYPE t AS OBJECT (a NUMBER,)", 103, 1, 28, ")"}));

TEST(PlsqlErrors, MessageNamesTheSymbolAndWrapsTheExpectedList) {
  const plsql::ParseResult result = plsql::ParseUnit("begin\n  dbms_output.put_line('a')\nend;");
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].text,
            "PLS-00103: Encountered the symbol \"END\" when expecting one of the following:\n\n   := . ( @ % ;");
  const plsql::ParseResult statement = plsql::ParseUnit("begin\n  end;");
  ASSERT_EQ(statement.errors.size(), 1u);
  for (std::size_t start = 0, end; start < statement.errors[0].text.size(); start = end + 1) {
    end = statement.errors[0].text.find('\n', start);
    if (end == std::string::npos) end = statement.errors[0].text.size();
    if (start > 0 && end > start) {
      EXPECT_LE(end - start, 73u);  // "   " + at most 70
    }
  }
}

TEST(PlsqlErrors, CreateWithErrorsStillParsesAndKeepsCollectedErrors) {
  auto stmt = Parse("CREATE OR REPLACE PACKAGE BODY hr.pk IS\n  PROCEDURE p IS BEGIN NULL; END r;\nEND pk;");
  const auto& unit = As<PlsqlUnitStatement>(*stmt);
  EXPECT_EQ(unit.name->name.name, "PK");
  ASSERT_TRUE(unit.unit);  // a mismatched END name does not stop the parse
  ASSERT_EQ(unit.errors.size(), 1u);
  EXPECT_EQ(unit.errors[0].text, "PLS-00113: END identifier 'R' must match 'P' at line 2, column 13");
  EXPECT_EQ(unit.errors[0].line, 2u);
  EXPECT_EQ(unit.errors[0].position, 34u);
}

TEST(PlsqlErrors, DeepNestingIsAnErrorNotACrash) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "begin ";
  const plsql::ParseResult result = plsql::ParseUnit(text);
  ASSERT_EQ(result.errors.size(), 1u);
  EXPECT_EQ(result.errors[0].number, 123);
  std::string loops = "begin ";
  for (int i = 0; i < 5000; ++i) loops += "loop if x then ";
  EXPECT_FALSE(plsql::ParseUnit(loops).errors.empty());
}

}  // namespace
}  // namespace sqllang
