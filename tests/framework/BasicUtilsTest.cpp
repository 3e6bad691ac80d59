/*
 * Checks helpers for command lines, file names, versions, text, widget sizes, system facts and
 * file types by what they return or leave behind. The command-line tests run in a fixture that
 * makes real files and moves the working directory there, so that a bare name such as script.sql
 * exists. The file-type tests register programs and then read back the XML packages, desktop
 * entries and mimeapps.list below the XDG folders, so those folders must be private to the test
 * run.
 */
#include "framework/core/BasicUtils.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace framework;

namespace {

// A folder with files whose names the command-line rule must tell from connect strings.
class CommandLineFiles : public ::testing::Test {
protected:
  void SetUp() override {
    root = QDir(testsupport::TestRoot()).filePath(QStringLiteral("cmdline"));
    // The blank in the folder name is deliberate: it lets a path fall apart into several
    // arguments, as an unquoted one does.
    ASSERT_TRUE(QDir().mkpath(root + "/My Scripts"));
    Touch(root + "/My Scripts/Report Query.SQL");
    Touch(root + "/script.sql");
    previous = QDir::currentPath();
    QDir::setCurrent(root);
  }
  // The working directory belongs to the whole process, so it is put back for the tests that run
  // after this one.
  void TearDown() override { QDir::setCurrent(previous); }
  static void Touch(const QString& path) {
    // Opening for writing creates the file, or empties one left by an earlier run; it is closed
    // when the function returns.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QString root;
  QString previous;
};

struct CommandLineCase {
  QStringList parameters;
  QString connectString;
  QString file;  // relative to the fixture's folder
};

TEST_F(CommandLineFiles, TheConnectStringIsNeverTakenAsAFile) {
  // If root itself has no blank, splitting this gives three arguments: root/My, Scripts/report and
  // query.sql. The function has to join them again, find the file despite the letter case and
  // return the name as the disk spells it.
  const QString spaced = root + "/My Scripts/report query.sql";  // other letter case than on disk
  const std::vector<CommandLineCase> cases = {
      {{}, {}, {}},
      {{QStringLiteral("scott/tiger@orcl")}, QStringLiteral("scott/tiger@orcl"), {}},
      {{QStringLiteral("script.sql"), QStringLiteral("scott/tiger@orcl")},
       QStringLiteral("scott/tiger@orcl"),
       QStringLiteral("script.sql")},
      {{QStringLiteral("script.sql")}, {}, QStringLiteral("script.sql")},
      {{QStringLiteral("sys/pw@db as sysdba")}, QStringLiteral("sys/pw@db as sysdba"), {}},
      {{QStringLiteral("C:\\scripts\\x.sql")}, {}, QStringLiteral("C:\\scripts\\x.sql")},
      {{QStringLiteral("\"script.sql\"")}, {}, QStringLiteral("script.sql")},
      // A path of a file not written yet is no connect string: no user name comes before "/".
      {{QStringLiteral("/home/me/new.sql")}, {}, QStringLiteral("/home/me/new.sql")},
      {{QStringLiteral("./new.sql")}, {}, QStringLiteral("./new.sql")},
      {{QStringLiteral("new.sql")}, {}, QStringLiteral("new.sql")},
      {{QStringLiteral("scott/tiger")}, QStringLiteral("scott/tiger"), {}},
      {{QStringLiteral("/home/me/new.sql"), QStringLiteral("hr@xe")},
       QStringLiteral("hr@xe"),
       QStringLiteral("/home/me/new.sql")},
      // A path with blanks given without quotes arrives in pieces and is still one file.
      {spaced.split(' '), {}, root + "/My Scripts/Report Query.SQL"},
      {(spaced.split(' ') << QStringLiteral("hr@xe")), QStringLiteral("hr@xe"), root + "/My Scripts/Report Query.SQL"},
  };
  for (const CommandLineCase& c : cases) {
    SCOPED_TRACE(c.parameters.join(QStringLiteral(" | ")).toStdString());
    // Both functions get the same list, so each case also proves that an argument claimed by one
    // of them is not claimed by the other.
    EXPECT_EQ(CommandLineConnectStringOf(c.parameters), c.connectString);
    EXPECT_EQ(GetCommandLineFileOf(c.parameters), c.file);
  }
}

TEST_F(CommandLineFiles, ActualFileNameTakesTheLetterCaseOnDisk) {
  EXPECT_EQ(GetActualFileName(root + "/SCRIPT.SQL"), root + "/script.sql");
  EXPECT_EQ(GetActualFileName(root + "/script.sql"), root + "/script.sql");
  // A name that matches nothing on disk comes back as it was given, not empty.
  EXPECT_EQ(GetActualFileName(root + "/missing.sql"), root + "/missing.sql");
  EXPECT_EQ(GetActualFileName(root + "/*.sql"), root + "/*.sql") << "no wildcards";
  // These two names differ only in letter case, so this part needs a file system that tells them
  // apart. The name asked for equals neither of them.
  Touch(root + "/Twin.sql");
  Touch(root + "/TWIN.sql");
  EXPECT_EQ(GetActualFileName(root + "/twin.sql"), root + "/twin.sql") << "two spellings: neither is taken";
}

TEST(VersionNumber, SumsThePartsByTheirWeights) {
  // The weights depend on how many parts there are. Four parts give 8*100000 + 1*10000 + 8*100 + 3
  // = 810803, three give 8*1000 + 1*100 + 4 = 8104, and two give 8*10 + 1 = 81.
  EXPECT_EQ(VersionNumberOf(QStringLiteral("8.1.8.3")), 810803);
  EXPECT_EQ(VersionNumberOf(QStringLiteral("8.1")), 81);
  EXPECT_EQ(VersionNumberOf(QStringLiteral("8.1.4")), 8104);
  // One part that is no number spoils the whole text: the result is the same 5100 as for an empty
  // text, not a sum of the readable parts.
  EXPECT_EQ(VersionNumberOf(QStringLiteral("8.x.4")), 5100);
  EXPECT_EQ(VersionNumberOf(QString()), 5100);
  EXPECT_EQ(GetProgramFileVersion(), QStringLiteral("8.1.4"));
  EXPECT_EQ(GetProgramVersionNumber(), 8104);
}

TEST(VersionValues, OnlyTheRunningProgramCarriesThem) {
  const QString self = QCoreApplication::applicationFilePath();
  EXPECT_EQ(GetFileVersionValue(self, vkFileVersion), QStringLiteral("8.1.4"));
  EXPECT_EQ(GetFileProductVersion(self), QStringLiteral("8.1.4"));
  EXPECT_EQ(GetFileVersionValue(self, vkOriginalFilename), QFileInfo(self).fileName());
  // Value numbers that name nothing give an empty text, and so does a file other than the running
  // program.
  EXPECT_EQ(GetFileVersionValue(self, 0), QString());
  EXPECT_EQ(GetFileVersionValue(self, 11), QString());
  EXPECT_EQ(GetFileVersionValue(QStringLiteral("/bin/sh"), vkFileVersion), QString());
}

TEST(TextRoutines, TrimQuotesStripInitCapAndCommas) {
  // The outer blanks go first and then the quotes, while the blank inside the path stays.
  EXPECT_EQ(TrimQuotes(QStringLiteral("  \"/home/a b/x.sql\" ")), QStringLiteral("/home/a b/x.sql"));
  EXPECT_EQ(TrimQuotes(QStringLiteral("  plain text ")), QStringLiteral("plain text"));
  EXPECT_EQ(StripTrailingChar(QStringLiteral("/a/b///"), '/'), QStringLiteral("/a/b"));
  EXPECT_EQ(StripTrailingChar(QStringLiteral("///"), '/'), QString());
  EXPECT_EQ(CommasToSemicolons(QStringLiteral("a,b,,c")), QStringLiteral("a;b;;c"));
  // An underscore, a blank or a dollar sign starts a new word, but a digit does not: emp2dept
  // becomes Emp2dept, while x$y becomes X$Y.
  EXPECT_EQ(InitCap(QStringLiteral("MY_TABLE name")), QStringLiteral("My_Table Name"));
  EXPECT_EQ(InitCap(QStringLiteral("emp2dept x$y")), QStringLiteral("Emp2dept X$Y"));
}

TEST(TextRoutines, FormatElapsedTimeSwitchesToMinutesAtOneMinute) {
  // The input is in milliseconds: 75500 is one minute and 15500 ms. Seconds are padded to two
  // digits only after a minute count, as in 62:03.004, where 3723004 - 62 * 60000 leaves 3004 ms.
  EXPECT_EQ(FormatElapsedTime(75500), QStringLiteral("1:15.500 mins"));
  EXPECT_EQ(FormatElapsedTime(2250), QStringLiteral("2.250 secs"));
  EXPECT_EQ(FormatElapsedTime(59999), QStringLiteral("59.999 secs"));
  EXPECT_EQ(FormatElapsedTime(60000), QStringLiteral("1:00.000 mins"));
  EXPECT_EQ(FormatElapsedTime(3723004), QStringLiteral("62:03.004 mins")) << "an hour counts as minutes";
}

TEST(SetContainerMinSizes, GrowsPanelsToFreelyPlacedChildrenOnly) {
  QWidget form;
  auto* panel = new QFrame(&form);
  auto* edit = new QLineEdit(panel);
  // The edit ends at 30 + 100 = 130 across and 40 + 20 = 60 down. The expected minimum of 140 by
  // 70 adds 10 on each axis.
  edit->setGeometry(30, 40, 100, 20);
  auto* roomy = new QFrame(&form);
  // The child here needs far less than 500 by 300, which shows that a larger minimum set earlier
  // is kept and not shrunk.
  roomy->setMinimumSize(500, 300);
  (new QLineEdit(roomy))->setGeometry(10, 10, 100, 20);
  auto* laidOut = new QFrame(&form);
  auto* layout = new QVBoxLayout(laidOut);
  auto* managed = new QLineEdit(laidOut);
  layout->addWidget(managed);
  // Set after the layout took the widget, so that its geometry really is 900 wide when the sizes
  // are computed.
  managed->setGeometry(0, 0, 900, 900);

  SetContainerMinSizes(&form);
  EXPECT_EQ(panel->minimumSize(), QSize(140, 70));
  EXPECT_EQ(roomy->minimumSize(), QSize(500, 300));
  EXPECT_LT(laidOut->minimumWidth(), 900) << "children of a layout are not counted";
}

TEST(SyntaxMemoDir, IsCreatedBelowTheDataFolder) {
  const QString folder = CreateSyntaxMemoDir();
  EXPECT_EQ(folder, SyntaxMemoDir());
  EXPECT_EQ(folder, QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + "/Brenmoor8/SyntaxMemo/8.1.4.1/");
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(SystemFacts, MemoryIsCountedIn64Bits) {
  // A 32-bit count of bytes would wrap at 4 GiB, hence the 64-bit type.
  const uint64_t total = GetTotalPhysicalMemory();
  EXPECT_GT(total, 0u);
  EXPECT_LE(GetAvailablePhysicalMemory(), total);
  uint64_t diskTotal = 0, diskFree = 0;
  QString rootPath;
  ASSERT_TRUE(GetDiskSpace(diskTotal, diskFree, rootPath));
  EXPECT_LE(diskFree, diskTotal);
  EXPECT_TRUE(QCoreApplication::applicationDirPath().startsWith(rootPath));
}

}  // namespace

namespace {

// A file that cannot be opened reads as empty text, and a check that some text is absent would
// then pass. The tests below therefore first check for text that must be present in the same file.
QString ReadText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(FileTypes, RegisteringNeverReplacesAnotherProgramsDefaultOrDescription) {
  const QString scrivo = QStringLiteral("/opt/brenmoor apps/Scrivo");
  const QString other = QStringLiteral("/usr/bin/othereditor");
  // The type must be unknown at the start, or the checks below could pass on an association left
  // by an earlier run.
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("bmq"), true), QString());

  // The quotes and the ampersand test the escaping in the XML package, and the blank in the
  // program path tests the quoting in the Exec line.
  RegisterFileType(QStringLiteral("bmq"), QStringLiteral("Query \"file\" & more"), scrivo, QString(), true,
                   QStringLiteral("open"));
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("bmq"), true), scrivo) << "quoted path with a blank";

  RegisterFileType(QStringLiteral("bmq"), QStringLiteral("Other description"), other, QString(), false,
                   QStringLiteral("open"));
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("bmq"), true), scrivo) << "the first program stays the default";

  const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  const QString package = ReadText(data + "/mime/packages/brenmoor-bmq.xml");
  EXPECT_TRUE(package.contains(QStringLiteral("Query &quot;file&quot; &amp; more"))) << package.toStdString();
  EXPECT_FALSE(package.contains(QStringLiteral("Other description")));

  const QString entry = ReadText(data + "/applications/" + DesktopEntryId(scrivo));
  // Without the quotes the Exec line would be split at the blank and name a program /opt/brenmoor.
  // %f is the place where the desktop puts the opened file.
  EXPECT_TRUE(entry.contains(QStringLiteral("Exec=\"/opt/brenmoor apps/Scrivo\" %f"))) << entry.toStdString();
}

TEST(FileTypes, OpenWithEntriesAndApplicationNamesGoToTheDesktopEntry) {
  const QString program = QStringLiteral("/opt/x/Debugger");
  RegisterApplication(program, QStringLiteral("PL/SQL Debugger"));
  AddOpenWithEntry(QStringLiteral("bmp1"), program, false);
  // The last argument makes the difference checked below: with true the package mentions
  // text/plain, with false it does not.
  AddOpenWithEntry(QStringLiteral("bmp2"), program, true);
  AddOpenWithEntry(QStringLiteral("bmp1"), program, false);  // twice: listed once
  const QString data = QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"));
  const QString entry = ReadText(data + "/applications/" + DesktopEntryId(program));
  EXPECT_TRUE(entry.contains(QStringLiteral("Name=PL/SQL Debugger")));
  EXPECT_TRUE(entry.contains(QStringLiteral("MimeType=application/x-brenmoor-bmp1;application/x-brenmoor-bmp2;\n")))
      << entry.toStdString();
  EXPECT_TRUE(ReadText(data + "/mime/packages/brenmoor-bmp2.xml").contains(QStringLiteral("text/plain")));
  const QString bmp1 = ReadText(data + "/mime/packages/brenmoor-bmp1.xml");
  EXPECT_TRUE(bmp1.contains(QStringLiteral("type=\"application/x-brenmoor-bmp1\""))) << bmp1.toStdString();
  EXPECT_FALSE(bmp1.contains(QStringLiteral("text/plain")));
  const QString apps = ReadText(QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/mimeapps.list");
  // The count must be exactly 1: bmp1 was added twice, and the second call may not write a second
  // line.
  EXPECT_EQ(apps.count(QStringLiteral("application/x-brenmoor-bmp1=") + DesktopEntryId(program) + ';'), 1)
      << apps.toStdString();
}

}  // namespace
