#pragma once
// Character positions as the rest of the system counts them (each UTF-16 unit one character,
// every line break two characters, as CR LF) against the editor's byte positions in its UTF-8
// text, whatever line breaks the text really holds (CR LF, LF or CR).
#include <QByteArray>
#include <cstdint>
#include <string_view>

namespace editor {

// The byte position of character position `charPos` in `utf8`; a position past the end gives
// the text's length, one inside a line break or a character's bytes the start of it.
int64_t CharToBytePos(std::string_view utf8, int64_t charPos);
// The character position of byte position `bytePos` (clamped to the text).
int64_t ByteToCharPos(std::string_view utf8, int64_t bytePos);
// Characters in `utf8` as counted above.
inline int64_t CharLength(std::string_view utf8) { return ByteToCharPos(utf8, static_cast<int64_t>(utf8.size())); }

}  // namespace editor
