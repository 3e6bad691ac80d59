/*
 * Checks how temporary files are named and protected on disk. CreatePrivateTempFile puts an empty
 * file into the folder from PrivateTempDir and, when a name is taken, tries the next number in the
 * way NumberedFileName builds it. The tests read the real permission bits back from the file
 * system and expect exact numbers, so no tmp_clash file may be there beforehand.
 */
#include "framework/core/PrivateTemp.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace framework;

namespace {

mode_t ModeOf(const QString& path) {
  struct stat info {};
  // lstat looks at the entry itself, so a link would not be mistaken for the file it points to.
  EXPECT_EQ(lstat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  return info.st_mode & 0777;
}

TEST(PrivateTemp, NumbersGoBeforeTheExtension) {
  // Number 0 means the plain name. Otherwise the number goes before the last dot, so "a.b.xls"
  // becomes "a.b-1.xls"; a leading dot does not start an extension.
  EXPECT_EQ(NumberedFileName(QStringLiteral("RelmapTemp.DGR"), 0), QStringLiteral("RelmapTemp.DGR"));
  EXPECT_EQ(NumberedFileName(QStringLiteral("RelmapTemp.DGR"), 2), QStringLiteral("RelmapTemp-2.DGR"));
  EXPECT_EQ(NumberedFileName(QStringLiteral("a.b.xls"), 1), QStringLiteral("a.b-1.xls"));
  EXPECT_EQ(NumberedFileName(QStringLiteral("noext"), 1), QStringLiteral("noext-1"));
  EXPECT_EQ(NumberedFileName(QStringLiteral(".hidden"), 3), QStringLiteral(".hidden-3"));
}

TEST(PrivateTemp, FolderIsPrivateAndBelowTheRuntimeFolder) {
  const QString folder = PrivateTempDir();
  EXPECT_TRUE(folder.startsWith(QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR")))) << folder.toStdString();
  EXPECT_EQ(ModeOf(folder), 0700u);
  // A folder loosened by someone is tightened again.
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadOther | QFileDevice::ExeOther);
  // Asking for the folder again is what repairs its mode, and the path stays the same.
  EXPECT_EQ(PrivateTempDir(), folder);
  EXPECT_EQ(ModeOf(folder), 0700u);
}

TEST(PrivateTemp, TakenNamesGetNumbersAndFilesAreTheUsersOnly) {
  const QString first = CreatePrivateTempFile(QStringLiteral("tmp_clash.xml"));
  const QString second = CreatePrivateTempFile(QStringLiteral("tmp_clash.xml"));
  const QString third = CreatePrivateTempFile(QStringLiteral("tmp_clash.xml"));
  EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("tmp_clash.xml"));
  EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("tmp_clash-1.xml"));
  EXPECT_EQ(QFileInfo(third).fileName(), QStringLiteral("tmp_clash-2.xml"));
  for (const QString& path : {first, second, third}) {
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(QFileInfo(path).size(), 0);
  }
  // A link planted under the next name is never followed or reused.
  const QString target = QDir(PrivateTempDir()).filePath(QStringLiteral("target"));
  // The link's target does not exist. A check that follows links would take the name for free, and
  // opening it would create the target.
  ASSERT_TRUE(QFile::link(target, QDir(PrivateTempDir()).filePath(QStringLiteral("tmp_clash-3.xml"))));
  const QString fourth = CreatePrivateTempFile(QStringLiteral("tmp_clash.xml"));
  // The link counts as taken, so number 3 is skipped.
  EXPECT_EQ(QFileInfo(fourth).fileName(), QStringLiteral("tmp_clash-4.xml"));
  EXPECT_FALSE(QFileInfo::exists(target));
}

TEST(PrivateTemp, RefusesNamesWithFolders) {
  // The name must be a plain file name; the null string and ".." are refused along with names that
  // contain a slash.
  for (const QString& name :
       {QStringLiteral("../escape.sql"), QStringLiteral("a/b.sql"), QString(), QStringLiteral("..")})
    EXPECT_THROW(CreatePrivateTempFile(name), platform::EErrorMessage) << name.toStdString();
}

}  // namespace
