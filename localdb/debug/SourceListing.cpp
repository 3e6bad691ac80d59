#include "localdb/debug/SourceListing.h"

#include <cstdio>

namespace localdb::debug {

std::string SourceListing(const std::string& source, uint32_t current, const SourceWindow& w) {
  std::string listing;
  uint32_t line = 1;
  for (size_t start = 0; start < source.size(); ++line) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string text = source.substr(start, end - start);
    if (!text.empty() && text.back() == '\r') text.pop_back();
    start = end + 1;
    const bool inRange = line >= w.firstLine && (w.lastLine == 0 || line <= w.lastLine);
    const bool inWindow = w.window == 0 || current == 0 || (line + w.window >= current && line <= current + w.window);
    if (!inRange || !inWindow) continue;
    char number[16];
    std::snprintf(number, sizeof number, "%5u", static_cast<unsigned>(line));
    listing += number;
    listing += w.arrow && line == current ? "->" : "  ";
    listing += ' ' + text + '\n';
  }
  return listing;
}

std::vector<std::string> SplitPieces(const std::string& text, size_t length) {
  std::vector<std::string> pieces;
  for (size_t start = 0; start < text.size();) {
    size_t end = std::min(text.size(), start + length);
    // Back off to the start of a character that the cut would split.
    while (end < text.size() && end > start + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    pieces.push_back(text.substr(start, end - start));
    start = end;
  }
  return pieces;
}

}  // namespace localdb::debug
