#include "localdb/engine/WalScan.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

namespace localdb {

namespace {

constexpr std::size_t kWalHeaderSize = 32;
constexpr std::size_t kFrameHeaderSize = 24;
constexpr std::uint32_t kMagicLittle = 0x377f0682;  // checksums over little-endian words
constexpr std::uint32_t kMagicBig = 0x377f0683;     // checksums over big-endian words
constexpr std::uint32_t kVersion = 3007000;

std::uint32_t WalWord(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

struct Checksum {
  bool bigEndian = false;
  std::uint32_t s0 = 0, s1 = 0;

  void Add(const unsigned char* data, std::size_t bytes) {
    for (std::size_t i = 0; i + 8 <= bytes; i += 8) {
      const std::uint32_t x0 = bigEndian ? WalWord(data + i) : Little(data + i);
      const std::uint32_t x1 = bigEndian ? WalWord(data + i + 4) : Little(data + i + 4);
      s0 += x0 + s1;
      s1 += x1 + s0;
    }
  }
  bool Matches(const unsigned char* stored) const { return WalWord(stored) == s0 && WalWord(stored + 4) == s1; }

private:
  static std::uint32_t Little(const unsigned char* p) {
    return std::uint32_t{p[3]} << 24 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
  }
};

std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

WalScan Scan(const std::vector<unsigned char>& log) {
  WalScan scan;
  if (log.size() < kWalHeaderSize) return scan;
  const unsigned char* header = log.data();
  const std::uint32_t magic = WalWord(header);
  const std::uint32_t pageSize = WalWord(header + 8);
  const bool sizeValid = pageSize >= 512 && pageSize <= 65536 && (pageSize & (pageSize - 1)) == 0;
  const std::size_t frameSize = kFrameHeaderSize + (sizeValid ? pageSize : 0);
  Checksum sum;
  sum.bigEndian = magic == kMagicBig;
  sum.Add(header, 24);
  const bool headerValid = (magic == kMagicLittle || magic == kMagicBig) && WalWord(header + 4) == kVersion &&
                           sizeValid && sum.Matches(header + 24);
  if (!headerValid) {
    // A log whose header is damaged is replayed as empty: every transaction in it is lost when it
    // holds a whole frame at least.
    if (sizeValid && WalWord(header + 4) == kVersion && log.size() >= kWalHeaderSize + frameSize) scan.damagedFrame = 0;
    return scan;
  }
  scan.pageSize = pageSize;
  scan.salt1 = WalWord(header + 16);
  scan.salt2 = WalWord(header + 20);
  const std::size_t frames = (log.size() - kWalHeaderSize) / frameSize;
  std::set<std::uint32_t> pending;  // pages of the transaction not yet committed
  std::size_t frame = 0;
  for (; frame < frames; ++frame) {
    const unsigned char* at = log.data() + kWalHeaderSize + frame * frameSize;
    if (WalWord(at + 8) != scan.salt1 || WalWord(at + 12) != scan.salt2 || WalWord(at) == 0) break;
    sum.Add(at, 8);
    sum.Add(at + kFrameHeaderSize, pageSize);
    if (!sum.Matches(at + 16)) break;
    pending.insert(WalWord(at));
    if (const std::uint32_t committed = WalWord(at + 4); committed != 0) {
      scan.committedPages = committed;
      scan.pages.merge(pending);
      pending.clear();
    }
  }
  // Frames of this log (its salts) that a commit ended, past the one the replay stops at.
  for (std::size_t later = frame + 1; later < frames; ++later) {
    const unsigned char* at = log.data() + kWalHeaderSize + later * frameSize;
    if (WalWord(at + 8) == scan.salt1 && WalWord(at + 12) == scan.salt2 && WalWord(at + 4) != 0) {
      scan.damagedFrame = static_cast<std::uint32_t>(frame + 1);
      break;
    }
  }
  return scan;
}

}  // namespace

WalScan ScanWal(const std::string& path) {
  // A writer that starts the log over while it is read changes its header: read it again then.
  WalScan scan;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const std::vector<unsigned char> log = ReadAll(path);
    scan = Scan(log);
    std::vector<unsigned char> header(kWalHeaderSize);
    std::ifstream again(path, std::ios::binary);
    const bool read = static_cast<bool>(again.read(reinterpret_cast<char*>(header.data()), kWalHeaderSize));
    if (log.size() < kWalHeaderSize || !read || std::equal(header.begin(), header.end(), log.begin())) return scan;
  }
  return scan;
}

}  // namespace localdb
