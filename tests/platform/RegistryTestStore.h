#pragma once
// A fresh, empty settings store for one test: the XDG configuration folder points at a new
// folder for the object's lifetime, and reports about damaged files are recorded, not shown.
#include "platform/RegistryProblems.h"
#include "platform/RegistryStore.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

namespace registrytest {

class TTestStore {
public:
  TTestStore()
      : m_dir(testsupport::TestRoot() + QStringLiteral("/config-XXXXXX")),
        m_previous(qgetenv("XDG_CONFIG_HOME")),
        m_reporter([this](const QString& message) { reports.append(message); }) {
    if (!m_dir.isValid()) throw std::runtime_error("cannot create a test configuration folder");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.path()));
  }
  ~TTestStore() { qputenv("XDG_CONFIG_HOME", m_previous); }
  TTestStore(const TTestStore&) = delete;
  TTestStore& operator=(const TTestStore&) = delete;

  QString ConfigHome() const { return m_dir.path(); }
  QString Folder() const { return platform::TRegistryStore::DefaultFolder(); }
  QString FilePath(platform::TRootKey root = platform::TRootKey::CurrentUser) const {
    return QDir(Folder()).filePath(platform::TRegistryStore::FileName(root));
  }
  bool FileExists(platform::TRootKey root = platform::TRootKey::CurrentUser) const {
    return QFile::exists(FilePath(root));
  }

  QByteArray ReadFile(platform::TRootKey root = platform::TRootKey::CurrentUser) const {
    QFile file(FilePath(root));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }
  void WriteFile(const QByteArray& bytes, platform::TRootKey root = platform::TRootKey::CurrentUser) const {
    QDir().mkpath(Folder());
    QFile file(FilePath(root));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
      throw std::runtime_error("cannot write the test hive file");
    }
  }
  // Files beside the hive file that hold a damaged copy of it.
  QStringList BadCopies(platform::TRootKey root = platform::TRootKey::CurrentUser) const {
    return QDir(Folder()).entryList({platform::TRegistryStore::FileName(root) + QStringLiteral(".bad-*")}, QDir::Files,
                                    QDir::Name);
  }

  QStringList reports;

private:
  QTemporaryDir m_dir;
  QByteArray m_previous;
  platform::TRegistryProblems::Override m_reporter;
};

}  // namespace registrytest
