// The one table of Oracle's messages: templates filled as the server fills them, codes read back.
#include <gtest/gtest.h>

#include "oraerrors/OraErrors.h"

namespace {

struct Filled {
  int code;
  std::initializer_list<std::string_view> args;
  const char* text;
};

TEST(OraErrors, FillTemplatesAsTheServerDoes) {
  const Filled cases[] = {
      {942, {}, "ORA-00942: table or view does not exist"},
      {904, {"\"NAME\""}, "ORA-00904: \"NAME\": invalid identifier"},
      // Arguments not given stay empty, as SQLERRM shows a bare code.
      {904, {}, "ORA-00904: : invalid identifier"},
      {1, {}, "ORA-00001: unique constraint (.) violated"},
      {2291, {"HR", "EMP_DEPT_FK"}, "ORA-02291: integrity constraint (HR.EMP_DEPT_FK) violated - parent key not found"},
      {12899,
       {"\"HR\".\"T\".\"C\"", "12", "10"},
       "ORA-12899: value too large for column \"HR\".\"T\".\"C\" (actual: 12, maximum: 10)"},
      // An argument is inserted as it stands, even one that looks like a template.
      {4043, {"%s"}, "ORA-04043: object %s does not exist"},
      // A detail the server adds after the message, or nothing.
      {6502,
       {": character string buffer too small"},
       "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
      {6502, {}, "ORA-06502: PL/SQL: numeric or value error"},
      // Extra arguments are dropped.
      {1403, {"x"}, "ORA-01403: no data found"},
  };
  for (const Filled& c : cases) EXPECT_EQ(ora::ErrorText(c.code, c.args), c.text) << c.code;
}

// The compiler's messages have their own table and prefix: PLS-00904 is not ORA-00904.
TEST(OraErrors, CompilerMessagesHaveTheirOwnTable) {
  EXPECT_EQ(ora::PlsText(306, {"F"}), "PLS-00306: wrong number or types of arguments in call to 'F'");
  EXPECT_EQ(ora::PlsText(382), "PLS-00382: expression is of wrong type");
  EXPECT_EQ(ora::PlsText(905, {"HR.P"}), "PLS-00905: object HR.P is invalid");
  EXPECT_EQ(ora::PlsTemplate(904), "");
  EXPECT_EQ(ora::PlsTemplate(99999), "");
  EXPECT_NE(ora::PlsTemplate(201), ora::MessageTemplate(201));
}

TEST(OraErrors, UnknownCodeHasNoMessage) {
  EXPECT_EQ(ora::MessageTemplate(99999), "");
  EXPECT_EQ(ora::MessageTemplate(-1), "");
  EXPECT_EQ(ora::ErrorText(7), "ORA-00007: ");
}

TEST(OraErrors, ReadsTheCodeBack) {
  EXPECT_EQ(ora::ParseErrorCode("ORA-01722: invalid number"), 1722);
  EXPECT_EQ(ora::ParseErrorCode(ora::ErrorText(ora::kValueTooLarge)), 12899);
  for (const char* text : {"no error", "ORA-1722: invalid number", "ORA-0172x: x", "ORA-01722 invalid", ""})
    EXPECT_EQ(ora::ParseErrorCode(text), std::nullopt) << text;
}

}  // namespace
