#include "localdb/storage/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>
#include <utility>

#include "localdb/engine/DbError.h"

namespace localdb {

namespace {

// Closes a descriptor at the end of its scope.
class FileDescriptor {
public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  // Closes now; false when the close reported an error (a write that did not reach the file).
  bool Close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
  int fd_;
};

[[noreturn]] void FailOn(const std::string& what, const std::filesystem::path& path, int error) {
  throw DbError(1034, ora::Message(1034) + "\ncannot " + what + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

void CreatePrivateFolder(const std::filesystem::path& folder) {
  std::error_code error;
  if (std::filesystem::is_directory(folder, error)) return;
  if (folder.has_parent_path() && folder.parent_path() != folder)
    std::filesystem::create_directories(folder.parent_path(), error);
  // mkdir applies the umask to 0700, which can only leave less; chmod makes it exactly 0700.
  if (::mkdir(folder.c_str(), 0700) != 0) {
    if (errno == EEXIST && std::filesystem::is_directory(folder, error)) return;  // made by another process
    FailOn("create folder", folder, errno);
  }
  if (::chmod(folder.c_str(), 0700) != 0) FailOn("set the mode of", folder, errno);
}

bool CreateNewPrivateFile(const std::filesystem::path& file) {
  FileDescriptor fd(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.get() < 0) {
    if (errno == EEXIST) return false;
    FailOn("create", file, errno);
  }
  if (::fchmod(fd.get(), 0600) != 0) {
    const int error = errno;
    ::unlink(file.c_str());
    FailOn("set the mode of", file, error);
  }
  return true;
}

void WritePrivateFile(const std::filesystem::path& file, std::string_view contents) {
  std::string temporary = file.string() + ".XXXXXX";
  FileDescriptor fd(::mkstemp(temporary.data()));  // mode 0600
  if (fd.get() < 0) FailOn("create", temporary, errno);
  const char* data = contents.data();
  size_t left = contents.size();
  bool written = true;
  while (left > 0 && written) {
    const ssize_t n = ::write(fd.get(), data, left);
    if (n < 0 && errno == EINTR) continue;
    written = n > 0;
    if (written) {
      data += n;
      left -= static_cast<size_t>(n);
    }
  }
  const int error = errno;
  if (!written || !fd.Close() || ::rename(temporary.c_str(), file.c_str()) != 0) {
    const int reported = written ? errno : error;
    ::unlink(temporary.c_str());
    FailOn("write", file, reported);
  }
}

}  // namespace localdb
