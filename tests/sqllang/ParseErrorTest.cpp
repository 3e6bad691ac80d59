// Bad statements: Oracle's error code, message and the offset of the offending token.
#include <gtest/gtest.h>

#include <cstring>

#include "sqllang/Parser.h"

namespace sqllang {
namespace {

constexpr int kAtEnd = -1;  // the offset is the length of the text

struct Rejected {
  const char* text;
  int code;
  int offset;
};

class RejectedStatements : public ::testing::TestWithParam<Rejected> {};

TEST_P(RejectedStatements, RaiseOracleErrorAtOffendingToken) {
  const Rejected& c = GetParam();
  const std::size_t expectedOffset = c.offset == kAtEnd ? std::strlen(c.text) : static_cast<std::size_t>(c.offset);
  try {
    Parse(c.text);
    ADD_FAILURE() << "accepted: " << c.text;
  } catch (const ParseError& e) {
    EXPECT_EQ(e.code(), c.code) << c.text << "\n" << e.what();
    EXPECT_EQ(e.offset(), expectedOffset) << c.text << "\n" << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Syntax, RejectedStatements,
    ::testing::Values(
        Rejected{"select * from dual;", 911, 18}, Rejected{"select 1 from dual; select 2 from dual", 911, 18},
        Rejected{"select * from dual ?", 911, 19}, Rejected{"select a b c from t", 923, 11},
        Rejected{"select 1", 923, kAtEnd}, Rejected{"select * from", 903, kAtEnd},
        Rejected{"select * from t where", 936, kAtEnd}, Rejected{"select 'abc from dual", 1756, 7},
        Rejected{"select q'[abc] from dual", 1756, 7}, Rejected{"select \"abc from dual", 1740, 7},
        Rejected{"select \"\" from dual", 1741, 7}, Rejected{"select 1 \"a\"\"b\" from dual", 904, 9},
        Rejected{"select 1 from dual /* x", 1742, 19}, Rejected{"PROMPT hello", 900, 0}, Rejected{"  exec p", 900, 2},
        Rejected{"", 900, 0}, Rejected{"   -- only a comment", 900, 0}, Rejected{"select * from t order 1", 924, 22},
        Rejected{"select count(*) from t group", 924, kAtEnd}, Rejected{"select (1 + 2 from dual", 907, 14},
        Rejected{"select 1 from dual where x = (select 1 from dual", 907, kAtEnd},
        Rejected{"select a from t where a is 1", 908, 27},
        Rejected{"select 1 from dual where a between 1 or 2", 905, 37},
        Rejected{"select a from t where a not 1", 920, 28}, Rejected{"select sum(distinct) from t", 936, 19},
        Rejected{"select aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa from dual", 972, 7},
        Rejected{"select * from a@remote", 2019, 14}, Rejected{"select * from t where exists select", 906, 29},
        Rejected{"with q as select 1 from dual select * from q", 906, 10}, Rejected{"insert t values (1)", 925, 7},
        Rejected{"insert into t (a) (1)", 926, 18}, Rejected{"update t a = 1", 971, 11},
        Rejected{"update t set a 1", 927, 15}, Rejected{"create table t (a varchar2)", 906, 26},
        Rejected{"create table t (a 5)", 902, 18}, Rejected{"create table t (a mlslabel)", 902, 18},
        Rejected{"create table t (a number(39))", 1727, 25}, Rejected{"create table t (select number)", 904, 16},
        Rejected{"create table t (a number) foo", 922, 26}, Rejected{"create table t", 906, kAtEnd},
        Rejected{"create tabl t (a number)", 901, 7}, Rejected{"create index i t (a)", 969, 15},
        Rejected{"create sequence s start with x", 1722, 29}, Rejected{"create user u", 1938, kAtEnd},
        Rejected{"create user u identified by select", 988, 28}, Rejected{"create profile p limit", 922, kAtEnd},
        Rejected{"create profile p password_life_time 1", 922, 17},
        Rejected{"create profile p limit password_life_time", 2377, kAtEnd},
        Rejected{"create profile p limit password_life_time -1", 2377, 42},
        Rejected{"alter profile p limit idle_time 1 /", 2377, kAtEnd}, Rejected{"drop profile p cascade now", 933, 23},
        Rejected{"grant connect to", 987, kAtEnd}, Rejected{"drop tables t", 950, 5}, Rejected{"alter foo", 940, 6},
        Rejected{"alter synonym s compile", 940, 14}, Rejected{"alter trigger t", 922, kAtEnd},
        Rejected{"alter table t foo", 1735, 14}, Rejected{"comment on table t is 5", 1780, 22},
        Rejected{"grant to u", 990, 6}, Rejected{"rename a b", 946, 9}, Rejected{"lock table t in foo mode", 905, 16},
        Rejected{"call 5", 6576, 5}, Rejected{"set echo on", 922, 4}, Rejected{"explain plan for commit", 900, 17}));

TEST(ParseErrors, CarryOracleMessages) {
  auto message = [](const char* text) {
    try {
      Parse(text);
    } catch (const ParseError& e) {
      return std::string(e.what());
    }
    return std::string("accepted");
  };
  EXPECT_EQ(message("select 1 from dual x y"), "ORA-00933: SQL command not properly ended");
  EXPECT_EQ(message("select * from dual;"), "ORA-00911: invalid character");
  EXPECT_EQ(message("create table t (level number)"), "ORA-00904: : invalid identifier");
  EXPECT_EQ(message("select 'x"), "ORA-01756: quoted string not properly terminated");
  EXPECT_EQ(message("select \"a\"\"b\" from dual"), "ORA-00904: \"a\"\"b\": invalid identifier");
  EXPECT_EQ(OracleMessage(904, "\"NAME\""), "ORA-00904: \"NAME\": invalid identifier");
}

TEST(ParseErrors, DeepNestingIsAnErrorNotACrash) {
  for (const char* open : {"(", "- ", "NOT ", "(SELECT ", "CASE WHEN "}) {
    std::string text = "SELECT 1 FROM DUAL WHERE ";
    for (int i = 0; i < 100000; ++i) text += open;
    try {
      Parse(text);
      ADD_FAILURE() << "accepted nesting of " << open;
    } catch (const ParseError& e) {
      EXPECT_EQ(e.code(), 36) << open;
      EXPECT_STREQ(e.what(), "ORA-00036: maximum number of recursive SQL levels (200) exceeded");
    }
  }
}

TEST(ParseErrors, ModerateNestingStillParses) {
  std::string text = "SELECT ";
  for (int i = 0; i < 60; ++i) text += "(";
  text += "1";
  for (int i = 0; i < 60; ++i) text += ")";
  text += " FROM DUAL";
  EXPECT_EQ(Parse(text)->type, StatementType::Select);
}

}  // namespace
}  // namespace sqllang
