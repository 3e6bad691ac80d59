#include "localdb/engine/DatabaseFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "localdb/engine/DbError.h"

namespace localdb {

namespace {

constexpr std::size_t kHeaderSize = 100;

struct FileState {
  std::uintmax_t size = 0;
  std::uint32_t pageSize = 0;
  std::uint32_t pages = 0;  // 0 when the header does not vouch for its page count
};

std::uint32_t BigEndian(const unsigned char* p, int bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
  return value;
}

// The file's size and what its header says; nothing when it has no database header.
std::optional<FileState> ReadState(const std::string& path) {
  std::error_code error;
  FileState state;
  state.size = std::filesystem::file_size(path, error);
  if (error || state.size < kHeaderSize) return std::nullopt;
  unsigned char header[kHeaderSize];
  std::ifstream in(path, std::ios::binary);
  if (!in.read(reinterpret_cast<char*>(header), kHeaderSize)) return std::nullopt;
  static constexpr char kMagic[] = "SQLite format 3";
  if (std::char_traits<char>::compare(reinterpret_cast<const char*>(header), kMagic, sizeof kMagic) != 0)
    return std::nullopt;
  const std::uint32_t pageSize = BigEndian(header + 16, 2);
  state.pageSize = pageSize == 1 ? 65536 : pageSize;
  if (state.pageSize < 512 || (state.pageSize & (state.pageSize - 1)) != 0) return std::nullopt;
  // The page count holds only while the change counter matches the version it was written for.
  if (BigEndian(header + 24, 4) == BigEndian(header + 92, 4)) state.pages = BigEndian(header + 28, 4);
  return state;
}

bool Short(const FileState& state) {
  return state.size % state.pageSize != 0 || state.size < std::uintmax_t{state.pages} * state.pageSize;
}

}  // namespace

void CheckDatabaseFileSize(const std::string& path) {
  std::optional<FileState> state = ReadState(path);
  // A checkpoint of another session writes the first page (with the new count) before the pages
  // that lengthen the file: a file that looks short is looked at again before it is refused.
  for (int attempt = 0; state && Short(*state) && attempt < 3; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    state = ReadState(path);
  }
  if (!state || !Short(*state)) return;
  const std::uintmax_t blocks = std::max<std::uintmax_t>(state->pages, state->size / state->pageSize + 1);
  throw DbError(1200, ora::Message(1200, {std::to_string(state->size / state->pageSize), std::to_string(blocks)}) + "\n" +
                          ora::ErrorText(1110, {"1", path}));
}

}  // namespace localdb
