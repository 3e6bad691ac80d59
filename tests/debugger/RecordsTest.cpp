// The debugger's records and the fixed texts of the debug-session engine.
#include "debugger/BrkPoints.h"
#include "debugger/Debug.h"
#include "debugger/EvaluateModify.h"
#include "debugger/ProgramInfo.h"

#include <gtest/gtest.h>

using debugger::TBreakPointInfo;
using debugger::TdmDebug;
using debugger::TProgramInfo;

namespace {

// The text is built from optional parts. The owner is left out if it equals the schema exactly,
// the line is left out if it is 0, and the entry point is added if there is one and it differs
// from the name. With no name, the depth decides: 1 gives "Anonymous", 2 gives "?".
TEST(ProgramInfoTest, DisplayTextShowsOwnerOnlyForOtherSchemasAndEntryPointOnlyWhenItDiffers) {
  struct Case {
    const char* owner;
    const char* name;
    const char* entry;
    int type;
    int depth;
    int line;
    const char* schema;
    const char* expected;
  };
  const Case cases[] = {
      {"HR", "DBG_DEMO", "RUN", 11, 2, 9, "HR", "DBG_DEMO (9) RUN"},
      {"HR", "DBG_DEMO", "RUN", 11, 2, 9, "hr", "HR.DBG_DEMO (9) RUN"},  // exact comparison with the schema
      {"HR", "ADD_JOB", "ADD_JOB", 7, 2, 3, "HR", "ADD_JOB (3)"},
      {"", "", "", 0, 1, 4, "HR", "Anonymous (4)"},
      {"", "", "", 0, 2, 4, "HR", "? (4)"},  // a cursor has no name to show
      {"SYS", "P", "", 7, 2, 0, "HR", "SYS.P"},
  };
  for (const Case& c : cases) {
    // The depth and the line are the last two arguments, in that order. For the first row they are
    // 2 and 9, and the 9 is what appears in parentheses.
    const TProgramInfo p =
        TProgramInfo::CreateProgram(1, c.type, QString::fromLatin1(c.owner), QString::fromLatin1(c.name), QString(),
                                    QString::fromLatin1(c.entry), c.depth, c.line);
    EXPECT_EQ(p.DisplayText(true, QString::fromLatin1(c.schema)), QString::fromLatin1(c.expected)) << c.expected;
  }
}

// SetTypeName accepts the exact upper-case names. Other input, such as "package body" in lower
// case or an empty text, sets the type to -1, which then has an empty type name and the image
// index -1.
TEST(ProgramInfoTest, TypeNamesRoundTripAndUnknownTypesGiveMinusOne) {
  struct Case {
    const char* name;
    int type;
    const char* typeName;
    int image;
  };
  const Case cases[] = {{"PROCEDURE", 7, "Procedure", 17},
                        {"FUNCTION", 8, "Function", 18},
                        {"PACKAGE", 9, "Package", 15},
                        {"PACKAGE BODY", 11, "Package Body", 16},
                        {"TRIGGER", 12, "Trigger", 19},
                        {"TYPE BODY", -1, "", -1},
                        {"", -1, "", -1},
                        {"package body", -1, "", -1}};
  for (const Case& c : cases) {
    TProgramInfo p;
    p.SetTypeName(QString::fromLatin1(c.name));
    EXPECT_EQ(p.LibunitType, c.type) << c.name;
    EXPECT_EQ(p.TypeName(), QString::fromLatin1(c.typeName)) << c.name;
    EXPECT_EQ(p.ImageIndex(), c.image) << c.name;
  }
  // An anonymous block and a cursor are told apart by depth alone. Setting the type to ANONYMOUS
  // puts the depth back from 5 to 1, and raising it to 2 afterwards makes the same record read as
  // "Cursor".
  TProgramInfo anonymous;
  anonymous.StackDepth = 5;
  anonymous.SetTypeName(QStringLiteral("ANONYMOUS"));
  EXPECT_EQ(anonymous.StackDepth, 1);
  EXPECT_EQ(anonymous.TypeNameUpper(), QStringLiteral("ANONYMOUS"));
  anonymous.StackDepth = 2;
  EXPECT_EQ(anonymous.TypeName(), QStringLiteral("Cursor"));
}

// The comparison asks whether two records mean the same source, so line and depth are left out of
// it. A frame can therefore be matched to an open tab wherever the run stands.
TEST(ProgramInfoTest, SameProgramIgnoresPositionButNotTypeOrOwner) {
  const TProgramInfo body =
      TProgramInfo::CreateProgram(2, 11, QStringLiteral(" HR "), QStringLiteral("PKG"), {}, {}, 2, 10);
  TProgramInfo moved = body;
  moved.Line = 30;
  moved.StackDepth = 4;
  EXPECT_EQ(body.Owner, QStringLiteral("HR")) << "texts are trimmed";
  EXPECT_TRUE(TProgramInfo::SameProgram(body, moved));
  // Owner and name stay as they were; the specification differs from the body in namespace and
  // type.
  TProgramInfo spec = body;
  spec.Namespace = 1;
  spec.LibunitType = 9;
  EXPECT_FALSE(TProgramInfo::SameProgram(body, spec));
  TProgramInfo other = body;
  other.Owner = QStringLiteral("SCOTT");
  EXPECT_FALSE(TProgramInfo::SameProgram(body, other));
  TProgramInfo cleared = body;
  // Clear sets the line to 1, the first valid line, and not to 0. Code that reuses a cleared
  // record must set the type itself, since the old one stays.
  cleared.Clear();
  EXPECT_EQ(cleared.LibunitType, 11) << "Clear keeps the type";
  EXPECT_EQ(cleared.Line, 1);
  EXPECT_TRUE(cleared.Name.isEmpty());
}

TEST(BreakPointInfoTest, StatusBitsAndDisplayName) {
  // The status 1 | 4 is 5: bit 1 makes it active and bit 4 disabled, and both can be set at once.
  // IsRemote is false although REMOTE is given and shown after the "@", so the display name does
  // not depend on it.
  const TBreakPointInfo b(3, 11, QStringLiteral("SCOTT "), QStringLiteral(" PKG"), QStringLiteral("REMOTE"), 12, 1 | 4);
  EXPECT_EQ(b.DisplayName(QStringLiteral("HR")), QStringLiteral("SCOTT.PKG@REMOTE"));
  EXPECT_EQ(b.DisplayName(QStringLiteral("SCOTT")), QStringLiteral("PKG@REMOTE"));
  EXPECT_TRUE(b.IsActive());
  EXPECT_FALSE(b.IsActive2());
  EXPECT_TRUE(b.IsDisabled());
  EXPECT_FALSE(b.IsRemote());
}

// A known code gives a fixed text; an unknown one, such as 99, is put into the general message so
// that the number is not lost.
TEST(DebugTextsTest, ErrorAndBreakpointListingTexts) {
  EXPECT_EQ(TdmDebug::ErrorText(3), QStringLiteral("No such variable or parameter"));
  EXPECT_EQ(TdmDebug::ErrorText(31), QStringLiteral("A Timeout occured."));
  EXPECT_EQ(TdmDebug::ErrorText(99), QStringLiteral("Unknown error 99 occured."));
  QStringList texts;
  std::vector<TBreakPointInfo> breakpoints;
  // The input mixes "\r\n" with a single "\r", and both end a line. The middle line has no bracket
  // and adds neither a breakpoint nor a text, so both lists keep the same index for the same
  // entry. The two blanks before each line number are skipped.
  TdmDebug::ParseBreakpointListing(
      QStringLiteral("1. PKG, line#  12 [active]\r\nno bracket here\r2. PROC, line#  4 [x]"), texts, breakpoints);
  ASSERT_EQ(breakpoints.size(), 2u);
  EXPECT_EQ(breakpoints[0].Number, 1);
  EXPECT_EQ(breakpoints[0].Name, QStringLiteral("PKG"));
  EXPECT_EQ(breakpoints[0].Line, 12);
  EXPECT_EQ(breakpoints[1].Name, QStringLiteral("PROC"));
  EXPECT_EQ(breakpoints[1].Line, 4);
  EXPECT_EQ(texts[1], QStringLiteral("2. PROC, line#  4 [x]"));
}

// A package and its body, or same-named units of two schemas, keep their own breakpoints.
TEST(BreakPointInfoTest, BelongsToTheProgramOfTheSameOwnerNameAndType) {
  // The body has an owner, a name and type 11, while the anonymous block has type 0 and neither
  // owner nor name. Each case is tried against both.
  const TProgramInfo body =
      TProgramInfo::CreateProgram(2, 11, QStringLiteral("HR"), QStringLiteral("PKG"), {}, {}, 2, 1);
  const TProgramInfo anonymous = TProgramInfo::CreateProgram(0, 0, {}, {}, {}, {}, 1, 1);
  struct Case {
    int type;
    const char* owner;
    const char* name;
    bool inBody;
    bool inAnonymous;
  };
  const Case cases[] = {
      {11, "HR", "PKG", true, false},     {9, "HR", "PKG", false, false},  // the package specification
      {11, "SCOTT", "PKG", false, false},                                  // another schema's package
      {11, "HR", "OTHER", false, false},  {0, "HR", "<ANONYMOUS>", false, true},
      {-1, "", "PKG", true, false},  // an old server's listing names neither owner nor type
  };
  // Owner, name and type must agree for a stored unit, so changing one of them is enough to lose
  // the match. For type 0 the anonymous block matches although the breakpoint carries an owner and
  // a name and the block has none. For type -1 the name alone decides.
  for (const Case& c : cases) {
    const TBreakPointInfo b(1, c.type, QString::fromLatin1(c.owner), QString::fromLatin1(c.name), {}, 4, 1);
    EXPECT_EQ(debugger::BreakpointInProgram(b, body), c.inBody) << c.owner << "." << c.name << " " << c.type;
    EXPECT_EQ(debugger::BreakpointInProgram(b, anonymous), c.inAnonymous) << c.owner << "." << c.name << " " << c.type;
  }
}

// The value becomes a quoted text with its apostrophes doubled, numbers included: 42 is sent as
// '42'. So "'; x := 1; --" stays one text value and does not end the statement early. An empty
// value or "null" in any case becomes NULL, which means the word itself cannot be assigned as
// text.
TEST(EvaluateModifyTest, AssignmentQuotesTheValueAndSendsNullAndShownDatesAsSuch) {
  struct Case {
    const char* value;
    const char* expected;
  };
  const Case cases[] = {
      {"", "v := NULL;"},
      {"null", "v := NULL;"},
      {"NuLl", "v := NULL;"},
      {"O'Brien", "v := 'O''Brien';"},
      {"'; x := 1; --", "v := '''; x := 1; --';"},
      {"two\nlines", "v := 'two\nlines';"},
      {"42", "v := '42';"},
      {"2026_Dec_17_16:09:23", "v := to_date('2026_Dec_17_16:09:23', 'YYYY_Mon_DD_HH24:MI:SS');"},
      {"2026_Xyz_17_16:09:23", "v := '2026_Xyz_17_16:09:23';"},
      {"2026_Dec_17", "v := '2026_Dec_17';"},
  };
  // A value becomes a to_date call if it has the full form with a real month name and a time.
  // "Xyz" as the month, or a date without a time, does not qualify and is assigned as ordinary
  // text.
  for (const Case& c : cases)
    EXPECT_EQ(debugger::BuildAssignment(QStringLiteral("v"), QString::fromUtf8(c.value)), QString::fromUtf8(c.expected))
        << c.value;
}

}  // namespace
