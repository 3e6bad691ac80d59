/*
 * Gives the test process a temporary folder tree and points its environment variables there. One
 * QTemporaryDir, held by Root(), owns the tree from setup to teardown. TestRoot reads its path,
 * while ProgramPath and SourcePath depend on variables set outside this code.
 */
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <stdexcept>

namespace testsupport {

namespace {
std::unique_ptr<QTemporaryDir>& Root() {
  static std::unique_ptr<QTemporaryDir> root;
  return root;
}

// Creates missing parents too, and throws on failure so that setup stops. Access is limited to the
// owner, which the XDG standard demands of the runtime folder.
QString MakeFolder(const QString& path) {
  if (!QDir().mkpath(path)) throw std::runtime_error("cannot create test folder " + path.toStdString());
  QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  return path;
}

void Set(const char* name, const QString& value) { qputenv(name, value.toLocal8Bit()); }
}  // namespace

QString TestRoot() { return Root() ? Root()->path() : QString(); }

QString ProgramPath(const QString& name) {
  const QByteArray dir = qgetenv("BM_BIN_DIR");
  return QDir(QString::fromLocal8Bit(dir)).filePath(name);
}

QString SourcePath(const QString& relative) {
  return QDir(QString::fromLocal8Bit(qgetenv("BM_SOURCE_DIR"))).filePath(relative);
}

void SetUpPrivateEnvironment() {
  // The system temporary path is read here, before TMPDIR is redirected into the new root below.
  Root() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/bmtest-XXXXXX"));
  if (!Root()->isValid()) throw std::runtime_error("cannot create the test root folder");
  const QString root = Root()->path();
  Set("HOME", MakeFolder(root + "/home"));
  Set("XDG_CONFIG_HOME", MakeFolder(root + "/home/.config"));
  Set("XDG_DATA_HOME", MakeFolder(root + "/home/.local/share"));
  Set("XDG_CACHE_HOME", MakeFolder(root + "/home/.cache"));
  Set("XDG_STATE_HOME", MakeFolder(root + "/home/.local/state"));
  Set("XDG_RUNTIME_DIR", MakeFolder(root + "/runtime"));
  Set("TMPDIR", MakeFolder(root + "/tmp"));
  // A platform already chosen by the caller is kept.
  if (qgetenv("QT_QPA_PLATFORM").isEmpty()) Set("QT_QPA_PLATFORM", QStringLiteral("offscreen"));
  // Programs started by tests quit on their own once started, unless a test says otherwise.
  qunsetenv("BM_EXIT_AFTER_START");
}

// Destroying the QTemporaryDir deletes the folder with its contents; TestRoot then returns an
// empty string.
void TearDownPrivateEnvironment() { Root().reset(); }

// Call only while a test is running, since GoogleTest has no current test info otherwise.
QString CurrentTestName() {
  return QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
}

}  // namespace testsupport
