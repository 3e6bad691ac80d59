/*
 * Checks the general helpers against fixed expected values: XML escaping, error texts, date
 * parsing, line wrapping, splitting, admin status, capability lists and machine facts. The tests
 * share no state, so they can run in any order. Escaping runs as a table in both directions, while
 * the other helpers get direct calls with edge cases such as empty text, unknown codes and exact
 * width limits. Where a result depends on the machine, as with the temporary folder, only
 * properties that hold on any supported host are asserted.
 */
#include "framework/core/GenUtils.h"

#include <gtest/gtest.h>

using namespace framework;

namespace {

// Each pair is used both ways, so escaped must be exactly what XmlEscape writes, not merely
// something that decodes to plain.
struct EscapeCase {
  QString plain;
  QString escaped;
};

class XmlEscapeTable : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(XmlEscapeTable, EscapesUtf8BytesAndReadsThemBack) {
  const EscapeCase& c = GetParam();
  EXPECT_EQ(XmlEscape(c.plain), c.escaped);
  EXPECT_EQ(XmlUnescape(c.escaped), c.plain);
}

// Escaping works on UTF-8 bytes, not characters: U+00E4 is the bytes C3 A4 and becomes 195 and
// 164, and the euro sign takes three references.
INSTANTIATE_TEST_SUITE_P(Texts, XmlEscapeTable,
                         ::testing::Values(EscapeCase{QStringLiteral("A b&c"), QStringLiteral("A&#32;b&#38;c")},
                                           EscapeCase{QStringLiteral("#+,-.:;_09AZaz"),
                                                      QStringLiteral("#+,-.:;_09AZaz")},
                                           EscapeCase{QStringLiteral("<a href=\"x\"/>'"),
                                                      QStringLiteral("&#60;a&#32;href&#61;&#34;x&#34;&#47;&#62;&#39;")},
                                           EscapeCase{QString(QChar(0xE4)), QStringLiteral("&#195;&#164;")},
                                           EscapeCase{QStringLiteral("\u20AC1"), QStringLiteral("&#226;&#130;&#172;1")},
                                           EscapeCase{QString(), QString()}));

TEST(XmlUnescape, FallsBackToWindows1252ForBytesOfTheOlderPrograms) {
  // Single bytes as the older programs wrote them: 228 is a-umlaut, 128 the euro sign.
  EXPECT_EQ(XmlUnescape(QStringLiteral("M&#228;rz")), QStringLiteral("M\u00E4rz"));
  // 128 and 150 cannot begin a UTF-8 sequence, so these bytes are read as Windows-1252.
  EXPECT_EQ(XmlUnescape(QStringLiteral("&#128;&#150;")), QStringLiteral("\u20AC\u2013"));
  // Values above 255 wrap around.
  EXPECT_EQ(XmlUnescape(QStringLiteral("&#321;")), QStringLiteral("A"));
}

TEST(XmlUnescape, RejectsBrokenReferences) {
  // The three faults are a reference with no digits, one with no closing semicolon, and one with a
  // letter among the digits.
  for (const QString& text : {QStringLiteral("a&#;b"), QStringLiteral("a&#12"), QStringLiteral("&#1x;")})
    EXPECT_THROW(XmlUnescape(text), EErrorMessage) << text.toStdString();
  EXPECT_EQ(XmlUnescape(QStringLiteral("a&b&amp;")), QStringLiteral("a&b&amp;")) << "a plain ampersand is copied";
}

TEST(InOutErrorText, AppendsTheExplanationOnlyForKnownCodes) {
  QString message = QStringLiteral("Cannot open file");
  InOutErrorText(message, 14);
  EXPECT_EQ(message, QStringLiteral("Cannot open file"));
  InOutErrorText(message, 5);
  EXPECT_EQ(message, QStringLiteral("Cannot open file\r\n5 : File access denied"));
  EXPECT_EQ(InOutErrorDescription(102), QStringLiteral("102 : File not assigned"));
  EXPECT_EQ(InOutErrorDescription(162), QStringLiteral("162 : Hardware failure"));
  int known = 0;
  // The sweep pins the size of the table, so adding or dropping an explained code in this range
  // means changing the total below.
  for (int code = -5; code < 300; ++code) known += InOutErrorDescription(code).isEmpty() ? 0 : 1;
  EXPECT_EQ(known, 85);
}

TEST(ParseDateTimeText, AcceptsTheIsoDottedAndDayFirstForms) {
  const QDateTime expected(QDate(2009, 3, 1), QTime(12, 30, 0));
  for (const QString& text : {QStringLiteral("2009-03-01T12:30:00"), QStringLiteral("2009.03.01 12:30:00"),
                              QStringLiteral("01.03.2009 12:30:00"), QStringLiteral("2009-03-01 12:30")})
    EXPECT_EQ(ParseDateTimeText(text), expected) << text.toStdString();
  EXPECT_EQ(ParseDateTimeText(QStringLiteral("2009-03-01")), QDateTime(QDate(2009, 3, 1), QTime(0, 0)));
  EXPECT_TRUE(ParseDateTimeText(QString()).isNull());
}

TEST(ParseDateTimeText, RaisesForTextsOfNeitherForm) {
  // Shape alone is not enough: month 13 and February 30 fit the ISO pattern but are no real dates.
  for (const QString& text : {QStringLiteral("yesterday"), QStringLiteral("2009-13-01"),
                              QStringLiteral("01/03/2009 12:30:00"), QStringLiteral("2009-02-30T10:00:00")})
    EXPECT_THROW(ParseDateTimeText(text), EErrorMessage) << text.toStdString();
}

TEST(AppendWrapped, StartsANewLineOnlyWhenTheWidthIsExceeded) {
  QStringList lines;
  AppendWrapped(lines, QStringLiteral("abc"), 20);
  EXPECT_EQ(lines, QStringList{QStringLiteral("  abc")}) << "an empty list always gets a new line";

  lines = QStringList{QStringLiteral("0123456789")};
  AppendWrapped(lines, QStringLiteral("ABCDEFGH"), 20);  // 10 + 8 + 2 = 20: fits
  EXPECT_EQ(lines, QStringList{QStringLiteral("0123456789ABCDEFGH")});

  lines = QStringList{QStringLiteral("0123456789")};
  // The sum counts the two-space indent even for text joined without it, so 10 + 9 + 2 = 21
  // exceeds 20.
  AppendWrapped(lines, QStringLiteral("ABCDEFGHI"), 20);  // 21: too long
  EXPECT_EQ(lines, (QStringList{QStringLiteral("0123456789"), QStringLiteral("  ABCDEFGHI")}));
}

TEST(SplitString, KeepsEmptyPiecesAndClearsTheList) {
  QStringList list{QStringLiteral("old")};
  SplitString(QStringLiteral("a.b."), '.', list);
  EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QString()}));
  SplitString(QString(), '.', list);
  // Empty input yields one empty piece, not an empty list.
  EXPECT_EQ(list, QStringList{QString()});
}

TEST(AdminStatus, SuperUserAdminGroupsAndOthers) {
  EXPECT_EQ(AdminStatusOf(true, {}), 2);
  EXPECT_EQ(AdminStatusOf(false, {QStringLiteral("users"), QStringLiteral("sudo")}), 1);
  EXPECT_EQ(AdminStatusOf(false, {QStringLiteral("wheel")}), 1);
  // Group names must match whole: "sudoers" does not count as "sudo".
  EXPECT_EQ(AdminStatusOf(false, {QStringLiteral("users"), QStringLiteral("sudoers")}), 0);
  // The real account depends on who runs the tests, so only the lower bound is fixed.
  EXPECT_GE(AdminStatus(), 0);
}

TEST(PrivilegeList, OneLinePerPermittedCapability) {
  // CAP_CHOWN (0) effective, CAP_NET_RAW (13) permitted only; CAP_KILL (5) neither.
  const uint64_t permitted = (1ull << 0) | (1ull << 13);
  const uint64_t effective = (1ull << 0) | (1ull << 5);
  // The permitted mask decides which lines appear and the effective mask only picks the prefix, so
  // bit 5 leaves no trace.
  EXPECT_EQ(PrivilegeListOf(permitted, effective), QStringLiteral("_ON: CAP_CHOWN\r\nOFF: CAP_NET_RAW\r\n"));
  EXPECT_EQ(PrivilegeListOf(0, 0), QString());
}

TEST(MachineFacts, TempDirEndsWithASlashAndUserIsKnown) {
  const QString temp = GetTempDir();
  EXPECT_TRUE(temp.endsWith('/'));
  EXPECT_TRUE(QFileInfo(temp).isDir());
  EXPECT_FALSE(GetWindowsUserName().isEmpty());
  EXPECT_FALSE(GetLocalComputerName().isEmpty());
}

}  // namespace
