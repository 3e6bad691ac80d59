// Small pure routines of the main window: server version, date format, client library choice,
// constraint names in messages.
#include "framework/oracle/ClientLibrarySetup.h"
#include "framework/oracle/ConstraintExplanation.h"
#include "framework/core/DateFormats.h"
#include "framework/oracle/ServerVersion.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace framework;

// The rows pin how the three integers are read. A number counts only when a dot ends it, so
// "8.1.7." yields 7 while "11.1" keeps just the 11 and gives {11, 0, 0}. A leading 0 is taken as
// major version 10, and text that doesn't start with a number gives all zeros. Number() packs the
// parts as decimal places: 11, 1, 0 becomes 1100 + 10 + 0 = 1110.
TEST(ServerVersionTest, ThreeIntegersFromTheVersionText) {
  struct Case {
    const char* text;
    TServerVersion version;
    int number;
  } const cases[] = {
      {"11.1.0.6.0", {11, 1, 0}, 1110},
      {"10.2.0.4.0", {10, 2, 0}, 1020},
      {"0.2.0.1.0", {10, 2, 0}, 1020},
      {"9.2.0.8", {9, 2, 0}, 920},
      {"11.1", {11, 0, 0}, 1100},
      {"8.1.7.", {8, 1, 7}, 817},
      {"", {0, 0, 0}, 0},
      {"x.1.2.3", {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    const TServerVersion version = ParseServerVersion(QString::fromLatin1(c.text));
    EXPECT_EQ(version, c.version) << c.text;
    EXPECT_EQ(version.Number(), c.number) << c.text;
  }
}

// Widening keeps the letter case and position of the year, so "d/M/YY" becomes "d/M/YYYY". A
// format with four year letters or with no year at all comes back unchanged.
TEST(DateFormatTest, TwoDigitYearsBecomeFour) {
  struct Case {
    const char* format;
    const char* widened;
  } const cases[] = {
      {"dd.MM.yy", "dd.MM.yyyy"}, {"dd.MM.yyyy", "dd.MM.yyyy"}, {"M/d/yy", "M/d/yyyy"},
      {"yy-MM-dd", "yyyy-MM-dd"}, {"dd.MM.", "dd.MM."},         {"d/M/YY", "d/M/YYYY"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FourDigitYearFormat(QString::fromLatin1(c.format)), QString::fromLatin1(c.widened)) << c.format;
}

// The order of the checks matters: the built-in library doesn't exist until the middle of the
// test, so the first checks see the fall-through to the homes and the later ones see the built-in
// file win over them.
TEST(ClientLibraryTest, SettingThenBuiltInServerThenFirstHome) {
  const QDir root(testsupport::TestRoot());
  root.mkpath(QStringLiteral("programs"));
  root.mkpath(QStringLiteral("home/lib"));
  const QString programs = root.absoluteFilePath(QStringLiteral("programs"));
  const QString chosen = root.absoluteFilePath(QStringLiteral("chosen.so"));
  const QString homeLibrary = root.absoluteFilePath(QStringLiteral("home/lib/libclntsh.so"));
  const QString missing = root.absoluteFilePath(QStringLiteral("missing.so"));
  // Empty files are enough here, since the choice is expected to depend on the files being there,
  // not on their contents.
  for (const QString& file : {chosen, homeLibrary}) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  EXPECT_EQ(ChooseClientLibrary(chosen, programs, {homeLibrary}), chosen);
  // No built-in library beside the programs yet: the first home that has one.
  EXPECT_EQ(ChooseClientLibrary(missing, programs, {missing, homeLibrary}), homeLibrary);
  // With no setting, no built-in library and no homes, the result is an empty path.
  EXPECT_EQ(ChooseClientLibrary(QString(), programs, {}), QString());

  QFile builtIn(BuiltInClientLibrary(programs));
  ASSERT_TRUE(builtIn.open(QIODevice::WriteOnly));
  builtIn.close();
  EXPECT_EQ(BuiltInClientLibrary(programs), programs + QStringLiteral("/liblocaldboci.so"));
  // A setting of blanks counts as no setting, and a setting that names a missing file is passed
  // over in the same way.
  EXPECT_EQ(ChooseClientLibrary(QStringLiteral("  "), programs, {homeLibrary}), builtIn.fileName());
  EXPECT_EQ(ChooseClientLibrary(missing, programs, {homeLibrary}), builtIn.fileName());
  EXPECT_EQ(ChooseClientLibrary(chosen, programs, {homeLibrary}), chosen);
}

// Owner and name come from the parentheses, split at the dot. A message without parentheses fails,
// and so does one where the closing parenthesis comes before the opening one.
TEST(ConstraintExplanationTest, ConstraintNameIsReadFromTheMessage) {
  QString owner, name;
  ASSERT_TRUE(ConstraintOfMessage(QStringLiteral("ORA-02290: check constraint (SCOTT.CK_SAL) violated"), owner, name));
  EXPECT_EQ(owner, QStringLiteral("SCOTT"));
  EXPECT_EQ(name, QStringLiteral("CK_SAL"));
  EXPECT_FALSE(ConstraintOfMessage(QStringLiteral("ORA-02291: integrity constraint violated"), owner, name));
  EXPECT_FALSE(ConstraintOfMessage(QStringLiteral("ORA-02292: x) and (y"), owner, name));
}
