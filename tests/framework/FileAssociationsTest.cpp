// Registration of the programs' file types with the desktop, in the test's private XDG folders.
#include "framework/core/BasicUtils.h"
#include "framework/core/FileAssociations.h"
#include "framework/core/KeyFile.h"
#include "framework/core/RegUtils.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace framework;

namespace {

QString Applications() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
}
// This list lies under the configuration folder, unlike the desktop entries and MIME packages,
// which lie under the data folder.
QString MimeAppsList() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}
// The path of the desktop entry that registration writes for a program, so its existence tells
// whether the program was registered.
QString EntryOf(const QString& program) { return Applications() + '/' + DesktopEntryId(program); }
QString MimeOf(const char* extension) { return MimeTypeOfExtension(QLatin1String(extension)); }
QString MimePackages() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/mime/packages");
}

// Missing folders are created and an existing file is replaced. ASSERT_TRUE returns from the
// function it stands in, so this helper has to be void, and a failure ends the helper but not the
// test that called it.
void WriteFile(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
}

// A stand-in for the system's MIME database in a private XDG data folder: the compiled glob list
// of a few types that claim extensions of the script list.
const char* const kSystemGlobs =
    "# stand-in\n"
    "50:image/openraster:*.ora\n"
    "50:text/css:*.css\n"
    "50:text/plain:*.txt\n"
    "50:text/x-log:*.log\n"
    "50:image/x-rle:*.rle\n";

// Gives each test an empty desktop: no entries, no packages, no defaults, and a system MIME
// database that knows only the types in kSystemGlobs. A test then writes what should already be
// there, calls RegisterFileAssociations() and reads the resulting files back.
class FileAssociationsTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Saved so that TearDown() can put it back. Pointing the variable at the private folder keeps
    // the types installed on the machine out of the results.
    dataDirs = qgetenv("XDG_DATA_DIRS");
    systemShare = testsupport::TestRoot() + QStringLiteral("/system-share");
    QDir(systemShare).removeRecursively();
    WriteFile(systemShare + QStringLiteral("/mime/globs2"), QString::fromLatin1(kSystemGlobs));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(systemShare));
    // Cleared here as well as in TearDown(), so files left by a run that broke off cannot affect
    // this one.
    QDir(MimePackages()).removeRecursively();
    QDir(Applications()).removeRecursively();
    QFile::remove(MimeAppsList());
    // Only paths are formed; nothing is created at them, so registration has to work without the
    // program files.
    programs = testsupport::TestRoot() + QStringLiteral("/programs");
    scrivo = programs + QStringLiteral("/Scrivo");
    relmap = programs + QStringLiteral("/Relmap");
  }
  void TearDown() override {
    QDir(Applications()).removeRecursively();
    QDir(MimePackages()).removeRecursively();
    QFile::remove(MimeAppsList());
    qputenv("XDG_DATA_DIRS", dataDirs);
  }
  // Appends one line of weight, type and pattern, such as 50:application/sql:*.sql. Call it before
  // registering, because the types already claimed decide what is registered.
  void AddSystemGlob(const QString& type, const QString& extension) {
    QFile globs(systemShare + QStringLiteral("/mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::Append));
    globs.write(QStringLiteral("50:%1:*.%2\n").arg(type, extension).toUtf8());
  }
  NoDesktopTools noTools;
  QByteArray dataDirs;
  QString systemShare, programs, scrivo, relmap;
};

}  // namespace

TEST_F(FileAssociationsTest, RunsOncePerProgramVersion) {
  // Each test passes a form name of its own. The record of a finished registration is stored under
  // that name, so sharing one would make a later test's call do nothing.
  RegisterFileAssociations(QStringLiteral("frmOnce"), programs, QStringLiteral("8.1.4"));
  EXPECT_EQ(TKeyFile(EntryOf(scrivo)).Value(QStringLiteral("Desktop Entry"), QStringLiteral("Name")),
            QStringLiteral("SQL Editor"));
  EXPECT_EQ(TKeyFile(EntryOf(relmap)).Value(QStringLiteral("Desktop Entry"), QStringLiteral("Name")),
            QStringLiteral("ER Diagrammer"));
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("SQL"), true), scrivo);
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("DGR"), true), relmap);
  // The record has the version in its name, so a new version finds no record and registers again.
  EXPECT_TRUE(ReadRegBool(QStringLiteral("frmOnce"), QStringLiteral("FileExtensionsRegistered"),
                          QStringLiteral("V.8.1.4"), false));

  // The same version again leaves the desktop alone.
  QDir(Applications()).removeRecursively();
  RegisterFileAssociations(QStringLiteral("frmOnce"), programs, QStringLiteral("8.1.4"));
  // The folder was deleted just before, so the missing entry proves that the second call wrote
  // nothing.
  EXPECT_FALSE(QFile::exists(EntryOf(scrivo)));

  // A new version registers once more.
  RegisterFileAssociations(QStringLiteral("frmOnce"), programs, QStringLiteral("8.1.5"));
  EXPECT_TRUE(QFile::exists(EntryOf(scrivo)));
  EXPECT_TRUE(QFile::exists(EntryOf(relmap)));
}

TEST_F(FileAssociationsTest, AnotherEditorKeepsItsScriptsAndScrivoIsStillOffered) {
  const QString sqlMime = MimeOf("sql");
  // The rival is set up completely before registration: an entry that names its program, and below
  // it the default that points to the entry. The %f stands for the file to open and is not part of
  // the program path that GetAssociatedProgram() returns.
  WriteFile(Applications() + QStringLiteral("/other-editor.desktop"),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Other\nExec=/opt/other/editor %f\n"));
  WriteFile(MimeAppsList(), QStringLiteral("[Default Applications]\n%1=other-editor.desktop;\n").arg(sqlMime));

  RegisterFileAssociations(QStringLiteral("frmOther"), programs, QStringLiteral("1"));

  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("SQL"), true), QStringLiteral("/opt/other/editor"));
  EXPECT_EQ(TKeyFile(EntryOf(scrivo)).Value(QStringLiteral("Desktop Entry"), QStringLiteral("Name")),
            QStringLiteral("SQL Editor"));
  const TKeyFile apps(MimeAppsList());
  // The script editor is added as a further choice both for the type that has another default and
  // for one that has none.
  EXPECT_TRUE(apps.Value(QStringLiteral("Added Associations"), sqlMime).contains(DesktopEntryId(scrivo)));
  EXPECT_TRUE(apps.Value(QStringLiteral("Added Associations"), MimeOf("pkb")).contains(DesktopEntryId(scrivo)));
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("DGR"), true), relmap);
  // The count of unclaimed types in the test of the system's types relies on this 40.
  EXPECT_EQ(ScriptExtensions().size(), 40);
}

TEST_F(FileAssociationsTest, DiagramsOfAProgramOfAnotherNameStayWithIt) {
  WriteFile(Applications() + QStringLiteral("/diagrams.desktop"),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Diagrams\nExec=/opt/diagrams/draw %f\n"));
  WriteFile(MimeAppsList(), QStringLiteral("[Default Applications]\n%1=diagrams.desktop;\n").arg(MimeOf("dgr")));
  RegisterFileAssociations(QStringLiteral("frmDiagrams"), programs, QStringLiteral("1"));
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("DGR"), true), QStringLiteral("/opt/diagrams/draw"));
  // Diagrams are treated differently from scripts: when another program holds them, the diagram
  // program is not even offered and gets no entry.
  EXPECT_FALSE(QFile::exists(EntryOf(relmap)));
}

namespace {

// The types and glob patterns a MIME package defines.
struct TPackage {
  // Patterns are kept in lower case, whatever the file has, so they can be compared with a
  // lower-case list.
  QStringList types, globs;
};
// A file that cannot be opened gives an empty package. The expressions expect `type` and `pattern`
// to be the first attribute of their element.
TPackage ReadPackage(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromUtf8(file.readAll());
  TPackage package;
  static const QRegularExpression kType(QStringLiteral("<mime-type type=\"([^\"]+)\""));
  static const QRegularExpression kGlob(QStringLiteral("<glob pattern=\"([^\"]+)\""));
  for (const auto& m : kType.globalMatch(text)) package.types << m.captured(1);
  for (const auto& m : kGlob.globalMatch(text)) package.globs << m.captured(1).toLower();
  return package;
}

}  // namespace

TEST_F(FileAssociationsTest, TypesOfTheSystemAreOfferedNeverRedefinedAndFormerPackagesGo) {
  // In the other tests no system type claims the sql extension and the editor becomes its default;
  // here the system knows it, which changes the outcome checked at the end.
  AddSystemGlob(QStringLiteral("application/sql"), QStringLiteral("sql"));
  // What an earlier version wrote: the system's types redefined as text, beside a package of
  // another program that must stay.
  WriteFile(MimePackages() + QStringLiteral("/brenmoor-ora-text.xml"),
            QStringLiteral("<mime-info><mime-type type=\"image/openraster\"><sub-class-of type=\"text/plain\"/>"
                           "<glob pattern=\"*.ORA\"/></mime-type></mime-info>\n"));
  WriteFile(MimePackages() + QStringLiteral("/brenmoor-sql.xml"),
            QStringLiteral("<mime-info><mime-type type=\"application/sql\"><comment>SQL Script</comment>"
                           "<glob pattern=\"*.SQL\"/></mime-type></mime-info>\n"));
  WriteFile(MimePackages() + QStringLiteral("/other-program.xml"),
            QStringLiteral("<mime-info><mime-type type=\"text/css\"/></mime-info>\n"));
  // ... and a desktop entry that offered Scrivo for an image and an e-book type.
  AddSystemGlob(QStringLiteral("application/x-mobipocket-ebook"), QStringLiteral("prc"));
  // The old entry mixes two types that must disappear from it with text/plain, which must still be
  // offered afterwards.
  WriteFile(EntryOf(scrivo), QStringLiteral("[Desktop Entry]\nType=Application\nName=SQL Editor\n"
                                            "MimeType=image/openraster;application/x-mobipocket-ebook;text/plain;\n"));

  RegisterFileAssociations(QStringLiteral("frmTypes"), programs, QStringLiteral("1"));

  // The five types of kSystemGlobs and the two added above, in the same order as the patterns that
  // follow.
  const QStringList claimed = {"image/openraster",
                               "text/css",
                               "text/plain",
                               "text/x-log",
                               "image/x-rle",
                               "application/sql",
                               "application/x-mobipocket-ebook"};
  const QStringList claimedGlobs = {"*.ora", "*.css", "*.txt", "*.log", "*.rle", "*.sql", "*.prc"};
  EXPECT_FALSE(QFile::exists(MimePackages() + QStringLiteral("/brenmoor-ora-text.xml")));
  EXPECT_TRUE(QFile::exists(MimePackages() + QStringLiteral("/other-program.xml")));
  // No package of ours defines a type of the system or claims one of its extensions.
  int ownTypes = 0;
  // The name filter leaves out the other program's package, which may define a system type.
  for (const QString& name : QDir(MimePackages()).entryList({QStringLiteral("brenmoor-*.xml")}, QDir::Files)) {
    const TPackage package = ReadPackage(MimePackages() + '/' + name);
    for (const QString& type : package.types) {
      EXPECT_TRUE(type.startsWith(QStringLiteral("application/x-brenmoor-")))
          << name.toStdString() << " " << type.toStdString();
      ++ownTypes;
    }
    for (const QString& glob : package.globs) EXPECT_FALSE(claimedGlobs.contains(glob)) << name.toStdString();
  }
  // Of the 40 script extensions 7 belong to system types, which leaves 33, and the diagram type
  // makes 34.
  EXPECT_EQ(ownTypes, 40 - 7 + 1) << "the unclaimed script extensions and the diagrams";
  // value(0) gives an empty string if the package is missing or defines no type, so the comparison
  // fails without an index error.
  const QString pkb = ReadPackage(MimePackages() + QStringLiteral("/brenmoor-pkb.xml")).types.value(0);
  EXPECT_EQ(pkb, QStringLiteral("application/x-brenmoor-pkb"));

  // Scrivo is offered for the system's text and SQL types in its desktop entry, never for the
  // types of other formats that share an extension with a script, and is the default of none.
  const QStringList offered = TKeyFile(EntryOf(scrivo))
                                  .Value(QStringLiteral("Desktop Entry"), QStringLiteral("MimeType"))
                                  .split(';', Qt::SkipEmptyParts);
  // These hold text or SQL, so the editor can open them although the system defines the types.
  for (const char* type : {"text/plain", "text/x-log", "application/sql"})
    EXPECT_TRUE(offered.contains(QLatin1String(type))) << type;
  // These share only an extension with a script; two of them stood in the old entry and must have
  // been taken out.
  for (const char* type : {"image/openraster", "text/css", "image/x-rle", "application/x-mobipocket-ebook"})
    EXPECT_FALSE(offered.contains(QLatin1String(type))) << type;
  EXPECT_TRUE(offered.contains(QStringLiteral("application/x-brenmoor-pkb")));
  const TKeyFile apps(MimeAppsList());
  // Being offered in the desktop entry is all a system type gets: the user's list of defaults and
  // additions names none of the seven.
  for (const QString& type : claimed) {
    EXPECT_EQ(apps.Value(QStringLiteral("Default Applications"), type), QString()) << type.toStdString();
    EXPECT_EQ(apps.Value(QStringLiteral("Added Associations"), type), QString()) << type.toStdString();
  }
  // With no default set for the system's SQL type there is no program to report, while the
  // diagrams, which have a type of their own, still get theirs.
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("SQL"), true), QString());
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("DGR"), true), relmap);
}
