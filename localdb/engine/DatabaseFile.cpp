#include "localdb/engine/DatabaseFile.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "localdb/engine/DbError.h"
#include "localdb/engine/WalScan.h"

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

// Pages the file lacks (cut off, or its last page not whole) that the log does not hold either.
bool Short(const FileState& state, const WalScan& wal) {
  const std::uintmax_t whole = state.size / state.pageSize;
  if (wal.committedPages == 0 || wal.pageSize != state.pageSize)
    return state.size % state.pageSize != 0 || whole < state.pages;
  // After a crash in a checkpoint the header may already count pages that are still only in the log.
  for (std::uintmax_t page = whole + 1; page <= wal.committedPages; ++page)
    if (!wal.pages.count(static_cast<std::uint32_t>(page))) return true;
  return false;
}

std::string Hex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) text[i] = kDigits[value & 15];
  return text;
}

// The damaged log is copied beside the database before SQLite replays it (and later writes go
// over it); a copy that exists already means this damage was reported.
std::optional<std::string> KeepDamagedLog(const std::string& log, const WalScan& wal) {
  const std::string copy = log + ".damaged-" + Hex(wal.salt1) + Hex(wal.salt2);
  std::error_code error;
  if (std::filesystem::exists(copy, error)) return std::nullopt;
  std::filesystem::copy_file(log, copy, error);
  if (!error)
    std::filesystem::permissions(copy, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
  return copy;
}

}  // namespace

std::optional<DbError> CheckDatabaseFile(const std::string& path) {
  const std::string log = path + "-wal";
  WalScan wal = ScanWal(log);
  std::optional<FileState> state = ReadState(path);
  // A checkpoint of another session writes the first page (with the new count) before the pages
  // that lengthen the file: a file that looks short is looked at again before it is refused.
  for (int attempt = 0; state && Short(*state, wal) && attempt < 3; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    wal = ScanWal(log);
    state = ReadState(path);
  }
  if (state && Short(*state, wal)) {
    const std::uintmax_t blocks =
        std::max<std::uintmax_t>({state->pages, wal.committedPages, state->size / state->pageSize + 1});
    throw DbError(1200, ora::Message(1200, {std::to_string(state->size / state->pageSize), std::to_string(blocks)}) +
                            "\n" + ora::ErrorText(1110, {"1", path}));
  }
  if (!wal.damagedFrame) return std::nullopt;
  const std::optional<std::string> copy = KeepDamagedLog(log, wal);
  if (!copy) return std::nullopt;
  return DbError(368, ora::Message(368) + "\n" + ora::ErrorText(312, {"1", "1", log}) +
                          "\ntransactions committed after block " + std::to_string(*wal.damagedFrame) +
                          " of the log may be missing; the damaged log is kept as '" + *copy + "'");
}

}  // namespace localdb
