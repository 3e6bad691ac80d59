#include "platform/RegistryStore.h"

#include "platform/FileLock.h"
#include "platform/RegistryFormat.h"
#include "platform/RegistryProblems.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

TRegistryStore::TRegistryStore(TRootKey root, QString folder) : m_root(root), m_folder(std::move(folder)) {}

QString TRegistryStore::DefaultFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Brenmoor/registry");
}

QString TRegistryStore::FileName(TRootKey root) {
  return root == TRootKey::CurrentUser ? QStringLiteral("user.reg") : QStringLiteral("machine.reg");
}

QString TRegistryStore::FilePath() const { return QDir(m_folder).filePath(FileName(m_root)); }

TRegHive TRegistryStore::Load() const {
  QByteArray bytes;
  if (!ReadFile(bytes)) return TRegHive();
  try {
    return ParseRegText(bytes, m_root);
  } catch (const ERegFormat&) {
    // Looked at again under the lock: only then may the file be moved aside.
  }
  QString message;
  try {
    TFileLock lock(LockPath());
    if (!ReadFile(bytes)) return TRegHive();
    try {
      return ParseRegText(bytes, m_root);
    } catch (const ERegFormat& fault) {
      message = SetAside(fault.message());
    }
  } catch (const ERegistryException& failure) {
    message = failure.message();
  }
  TRegistryProblems::Report(message);
  return TRegHive();
}

void TRegistryStore::Update(const Change& change) const {
  EnsureFolder();
  TFileLock lock(LockPath());
  TRegHive hive;
  QByteArray bytes;
  if (ReadFile(bytes)) {
    try {
      hive = ParseRegText(bytes, m_root);
    } catch (const ERegFormat& fault) {
      TRegistryProblems::Report(SetAside(fault.message()));
    }
  }
  if (change(hive)) WriteFile(hive);
}

void TRegistryStore::EnsureFolder() const {
  if (QFileInfo(m_folder).isDir()) return;
  if (!QDir().mkpath(m_folder)) {
    throw ERegistryException(QStringLiteral("Could not create the settings folder \"%1\"").arg(m_folder));
  }
  QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

bool TRegistryStore::ReadFile(QByteArray& bytes) const {
  // Opened by the system call, whose error tells a missing file from an unreadable one at the
  // moment of opening (another program may create the file at any time).
  const QString path = FilePath();
  int fd = -1;
  do {
    fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return false;
  QFile file;
  if (fd < 0 || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
    const QString reason = fd < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
    if (fd >= 0) ::close(fd);
    throw ERegistryException(QStringLiteral("Could not read the settings file \"%1\": %2").arg(path, reason));
  }
  bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    throw ERegistryException(
        QStringLiteral("Could not read the settings file \"%1\": %2").arg(path, file.errorString()));
  }
  return true;
}

void TRegistryStore::WriteFile(const TRegHive& hive) const {
  QSaveFile file(FilePath());
  const QByteArray text = FormatRegText(hive, m_root);
  if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
    throw ERegistryException(
        QStringLiteral("Could not write the settings file \"%1\": %2").arg(file.fileName(), file.errorString()));
  }
}

QString TRegistryStore::SetAside(const QString& fault) const {
  const QString path = FilePath();
  const QString base =
      path + QStringLiteral(".bad-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString target = base;
  // QFile::rename never replaces an existing file, so an earlier damaged copy is kept too.
  for (int n = 2; !QFile::rename(path, target); ++n) {
    if (!QFile::exists(target) || n > 1000) {
      throw ERegistryException(QStringLiteral("The settings file \"%1\" is damaged (%2) and could not be moved aside. "
                                              "Its settings are not used, and nothing is saved to it until it is "
                                              "repaired or removed.")
                                   .arg(path, fault));
    }
    target = base + QStringLiteral("-%1").arg(n);
  }
  return QStringLiteral(
             "The settings file \"%1\" is damaged (%2). It was moved aside to \"%3\"; the settings "
             "in it are not used.")
      .arg(path, fault, target);
}

}  // namespace platform
