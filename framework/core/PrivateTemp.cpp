/*
 * Builds the folder path, makes the folder if needed and checks its owner and mode again on each
 * request, then claims a file name by creating the file itself. CreatePrivateTempFile gets the
 * folder from PrivateTempDir and its candidate names from NumberedFileName. The descriptor is
 * closed at once, so callers get a path to an empty file and open it themselves. Failures surface
 * as EErrorMessage, with the system's error text where a system call failed.
 */
#include "framework/core/PrivateTemp.h"

#include "platform/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {

namespace {

constexpr int kMaxAttempts = 10000;

[[noreturn]] void Fail(const QString& what, const QString& path, int error) {
  throw platform::EErrorMessage(
      QStringLiteral("%1 \"%2\": %3").arg(what, path, QString::fromLocal8Bit(std::strerror(error))));
}

// The folder must be a real folder of ours that nobody else may enter.
void CheckPrivateFolder(const QString& path) {
  struct stat info {};
  // lstat does not follow a symbolic link, so a link under the folder's name fails the directory
  // test below even when it points to a folder.
  if (lstat(QFile::encodeName(path).constData(), &info) != 0) Fail(QStringLiteral("Cannot read"), path, errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
    throw platform::EErrorMessage(
        QStringLiteral("The temporary folder \"%1\" is not the user's own folder.").arg(path));
  // A folder of ours with looser rights is tightened, not refused: mode 0755 has bits in 077 and
  // becomes 0700.
  if ((info.st_mode & 077) != 0 && chmod(QFile::encodeName(path).constData(), 0700) != 0)
    Fail(QStringLiteral("Cannot protect the temporary folder"), path, errno);
}

QString BaseFolder() {
  const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (!runtime.isEmpty()) return runtime;
  return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
}

}  // namespace

QString PrivateTempDir() {
  const QString base = BaseFolder();
  if (base.isEmpty()) throw platform::EErrorMessage(QStringLiteral("No folder for temporary files is available."));
  QDir().mkpath(base);
  const QString folder = base + QStringLiteral("/Brenmoor8-tmp");
  // EEXIST is the normal case after the first use; what exists there is then judged by
  // CheckPrivateFolder.
  if (mkdir(QFile::encodeName(folder).constData(), 0700) != 0 && errno != EEXIST)
    Fail(QStringLiteral("Cannot create the temporary folder"), folder, errno);
  CheckPrivateFolder(folder);
  return folder;
}

QString NumberedFileName(const QString& fileName, int attempt) {
  if (attempt == 0) return fileName;
  const qsizetype dot = fileName.lastIndexOf('.');
  const QString suffix = QStringLiteral("-%1").arg(attempt);
  // A leading dot starts no extension: ".profile" becomes ".profile-1", while "a.tar.gz" becomes
  // "a.tar-1.gz".
  if (dot <= 0) return fileName + suffix;
  return fileName.left(dot) + suffix + fileName.mid(dot);
}

QString CreatePrivateTempFile(const QString& fileName) {
  if (fileName.isEmpty() || fileName.contains('/') || fileName == QLatin1String(".") || fileName == QLatin1String(".."))
    throw platform::EErrorMessage(QStringLiteral("\"%1\" is no valid name for a temporary file.").arg(fileName));
  const QDir folder(PrivateTempDir());
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    const QString path = folder.filePath(NumberedFileName(fileName, attempt));
    const int fd =
        open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      return path;
    }
    // Only a taken name is worth another try; another error would come back for the next number
    // too.
    if (errno != EEXIST) Fail(QStringLiteral("Cannot create the temporary file"), path, errno);
  }
  throw platform::EErrorMessage(QStringLiteral("Too many temporary files named \"%1\".").arg(fileName));
}

TPrivateTempFile::~TPrivateTempFile() { QFile::remove(m_path); }

}  // namespace framework
