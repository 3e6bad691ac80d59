#pragma once
// SHOW_SOURCE's listing of a unit: numbered lines, an arrow at the current one, cut into pieces.
#include <cstdint>
#include <string>
#include <vector>

namespace localdb::debug {

struct SourceWindow {
  uint32_t firstLine = 1;
  uint32_t lastLine = 0;  // 0: to the end
  uint32_t window = 0;    // lines either side of the current line; 0: no limit
  bool arrow = false;
};

// Each shown line as "<number><arrow or blanks> <text>\n", the number right-aligned in 5 places.
std::string SourceListing(const std::string& source, uint32_t currentLine, const SourceWindow& window);
// Pieces of at most length bytes, not splitting a UTF-8 character; none for an empty text.
std::vector<std::string> SplitPieces(const std::string& text, size_t length);

}  // namespace localdb::debug
