#pragma once
// What a database's write-ahead log holds, read before SQLite replays it: the pages its committed
// transactions wrote, and whether a damaged frame hides transactions committed after it (SQLite's
// replay stops at the first frame whose checksum fails and drops all that follows, silently).
#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace localdb {

struct WalScan {
  std::uint32_t pageSize = 0;
  // The database's size in pages after the last transaction the replay keeps (0: it keeps none).
  std::uint32_t committedPages = 0;
  std::set<std::uint32_t> pages;  // the pages the kept transactions wrote
  // The first damaged frame (from 1), when the log goes on past it with committed transactions
  // of its own: those are lost to the replay.
  std::optional<std::uint32_t> damagedFrame;
  std::uint32_t salt1 = 0, salt2 = 0;
};

// Reads the log at path (a missing or empty log holds nothing).
WalScan ScanWal(const std::string& path);

}  // namespace localdb
