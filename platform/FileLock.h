#pragma once
// An exclusive lock on a lock file, held for the object's lifetime. The lock belongs to the
// open file, so the system releases it when a process ends in any way.
#include <QString>

namespace platform {

class TFileLock {
public:
  // Creates the lock file when missing and waits until the lock is free; raises
  // ERegistryException when the file cannot be opened or locked.
  explicit TFileLock(const QString& path);
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

private:
  int m_fd = -1;
};

}  // namespace platform
