#pragma once
// Line hashes for the text comparison: the CRC-32 of IEEE 802.3 (reflected, polynomial
// $EDB88320, start $FFFFFFFF, result complemented) over a line's UTF-8 bytes, after the
// comparison options have been applied to the line.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace editor {

// Continues `crc` over `length` bytes; start with 0 for a new hash.
uint32_t UpdateCrc32(uint32_t crc, const char* data, qsizetype length);

// The hash of one line: with `IgnoreBlanks` every blank and tab anywhere in it is removed, with
// `IgnoreCase` it is lower-cased by the user's locale. The empty line hashes to 0.
uint32_t HashLine(const QString& Line, bool IgnoreCase, bool IgnoreBlanks);

// HashLine of every line, in order.
std::vector<uint32_t> HashLines(const QStringList& lines, bool ignoreCase, bool ignoreBlanks);

}  // namespace editor
