#include "platform/FileLock.h"

#include "platform/RegistryTypes.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {
[[noreturn]] void Fail(const QString& path, int error) {
  throw ERegistryException(
      QStringLiteral("Could not lock \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(error))));
}
}  // namespace

TFileLock::TFileLock(const QString& path) {
  const QByteArray native = QFile::encodeName(path);
  do {
    m_fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  } while (m_fd < 0 && errno == EINTR);
  if (m_fd < 0) Fail(path, errno);
  int result = 0;
  do {
    result = ::flock(m_fd, LOCK_EX);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    const int error = errno;
    ::close(m_fd);
    Fail(path, error);
  }
}

TFileLock::~TFileLock() { ::close(m_fd); }

}  // namespace platform
