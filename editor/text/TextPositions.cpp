#include "editor/text/TextPositions.h"

namespace editor {

namespace {

// Bytes of the UTF-8 sequence led by `lead` and the UTF-16 units it stands for.
struct SequenceSize {
  int bytes;
  int units;
};

SequenceSize SizeOf(unsigned char lead) {
  if (lead < 0x80) return {1, 1};
  if ((lead & 0xE0) == 0xC0) return {2, 1};
  if ((lead & 0xF0) == 0xE0) return {3, 1};
  if ((lead & 0xF8) == 0xF0) return {4, 2};
  return {1, 1};  // a stray byte counts as one character
}

// Walks the text one character (or one line break) at a time; `stop` decides when to end.
template <typename Stop>
void Walk(std::string_view text, Stop stop) {
  const auto size = static_cast<int64_t>(text.size());
  int64_t byte = 0, chars = 0;
  while (byte < size) {
    const auto c = static_cast<unsigned char>(text[static_cast<size_t>(byte)]);
    int64_t bytes, units;
    if (c == '\r') {
      bytes = (byte + 1 < size && text[static_cast<size_t>(byte + 1)] == '\n') ? 2 : 1;
      units = 2;
    } else if (c == '\n') {
      bytes = 1;
      units = 2;
    } else {
      const SequenceSize s = SizeOf(c);
      bytes = s.bytes;
      units = s.units;
    }
    if (stop(byte, chars, bytes, units)) return;
    byte += bytes;
    chars += units;
  }
  stop(size, chars, 0, 0);
}

}  // namespace

int64_t CharToBytePos(std::string_view utf8, int64_t charPos) {
  int64_t result = static_cast<int64_t>(utf8.size());
  Walk(utf8, [&](int64_t byte, int64_t chars, int64_t bytes, int64_t units) {
    if (bytes == 0 || charPos < chars + units) {
      result = byte;
      return true;
    }
    return false;
  });
  return charPos <= 0 ? 0 : result;
}

int64_t ByteToCharPos(std::string_view utf8, int64_t bytePos) {
  int64_t result = 0;
  Walk(utf8, [&](int64_t byte, int64_t chars, int64_t bytes, int64_t) {
    if (bytes == 0 || bytePos < byte + bytes) {
      result = chars;
      return true;
    }
    return false;
  });
  return bytePos <= 0 ? 0 : result;
}

}  // namespace editor
