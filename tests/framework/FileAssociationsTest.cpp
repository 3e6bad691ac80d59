// Registration of the programs' file types with the desktop, in the test's private XDG folders.
#include "framework/BasicUtils.h"
#include "framework/FileAssociations.h"
#include "framework/KeyFile.h"
#include "framework/RegUtils.h"
#include "tests/framework/AnyMainFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace framework;

namespace {

QString Applications() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
}
QString MimeAppsList() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}
QString EntryOf(const QString& program) { return Applications() + '/' + DesktopEntryId(program); }
// The system's type of the extension, or the one the registration makes up for it.
QString MimeOf(const char* extension) {
  const QString known =
      QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + QLatin1String(extension)).value(0).name();
  return known.isEmpty() ? QStringLiteral("application/x-") + QLatin1String(extension) : known;
}


void WriteFile(const QString& path, const QString& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
}

class FileAssociationsTest : public ::testing::Test {
protected:
  void SetUp() override {
    QDir(Applications()).removeRecursively();
    QFile::remove(MimeAppsList());
    programs = testsupport::TestRoot() + QStringLiteral("/programs");
    scrivo = programs + QStringLiteral("/Scrivo");
    relmap = programs + QStringLiteral("/Relmap");
  }
  void TearDown() override {
    QDir(Applications()).removeRecursively();
    QFile::remove(MimeAppsList());
  }
  NoDesktopTools noTools;
  QString programs, scrivo, relmap;
};

}  // namespace

TEST_F(FileAssociationsTest, RunsOncePerProgramVersion) {
  RegisterFileAssociations(QStringLiteral("frmOnce"), programs, QStringLiteral("8.1.4"));
  EXPECT_EQ(TKeyFile(EntryOf(scrivo)).Value(QStringLiteral("Desktop Entry"), QStringLiteral("Name")),
            QStringLiteral("SQL Editor"));
  EXPECT_EQ(TKeyFile(EntryOf(relmap)).Value(QStringLiteral("Desktop Entry"), QStringLiteral("Name")),
            QStringLiteral("ER Diagrammer"));
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("SQL"), true), scrivo);
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("DGR"), true), relmap);
  EXPECT_TRUE(ReadRegBool(QStringLiteral("frmOnce"), QStringLiteral("FileExtensionsRegistered"),
                          QStringLiteral("V.8.1.4"), false));

  // The same version again leaves the desktop alone.
  QDir(Applications()).removeRecursively();
  RegisterFileAssociations(QStringLiteral("frmOnce"), programs, QStringLiteral("8.1.4"));
  EXPECT_FALSE(QFile::exists(EntryOf(scrivo)));

  // A new version registers once more.
  RegisterFileAssociations(QStringLiteral("frmOnce"), programs, QStringLiteral("8.1.5"));
  EXPECT_TRUE(QFile::exists(EntryOf(scrivo)));
  EXPECT_TRUE(QFile::exists(EntryOf(relmap)));
}

TEST_F(FileAssociationsTest, AnotherEditorKeepsItsScriptsAndScrivoIsStillOffered) {
  const QString sqlMime = MimeOf("sql");
  WriteFile(Applications() + QStringLiteral("/other-editor.desktop"),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Other\nExec=/opt/other/editor %f\n"));
  WriteFile(MimeAppsList(), QStringLiteral("[Default Applications]\n%1=other-editor.desktop;\n").arg(sqlMime));

  RegisterFileAssociations(QStringLiteral("frmOther"), programs, QStringLiteral("1"));

  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("SQL"), true), QStringLiteral("/opt/other/editor"));
  EXPECT_EQ(TKeyFile(EntryOf(scrivo)).Value(QStringLiteral("Desktop Entry"), QStringLiteral("Name")),
            QStringLiteral("SQL Editor"));
  const TKeyFile apps(MimeAppsList());
  EXPECT_TRUE(apps.Value(QStringLiteral("Added Associations"), sqlMime).contains(DesktopEntryId(scrivo)));
  EXPECT_TRUE(apps.Value(QStringLiteral("Added Associations"), MimeOf("pkb")).contains(DesktopEntryId(scrivo)));
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("DGR"), true), relmap);
  EXPECT_EQ(ScriptExtensions().size(), 40);
}

TEST_F(FileAssociationsTest, DiagramsOfAProgramOfAnotherNameStayWithIt) {
  WriteFile(Applications() + QStringLiteral("/diagrams.desktop"),
            QStringLiteral("[Desktop Entry]\nType=Application\nName=Diagrams\nExec=/opt/diagrams/draw %f\n"));
  WriteFile(MimeAppsList(), QStringLiteral("[Default Applications]\n%1=diagrams.desktop;\n").arg(MimeOf("dgr")));
  RegisterFileAssociations(QStringLiteral("frmDiagrams"), programs, QStringLiteral("1"));
  EXPECT_EQ(GetAssociatedProgram(QStringLiteral("DGR"), true), QStringLiteral("/opt/diagrams/draw"));
  EXPECT_FALSE(QFile::exists(EntryOf(relmap)));
}
