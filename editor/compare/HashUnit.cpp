/*
 * Turns lines of text into CRC-32 numbers for the comparison. A line is first normalised as the
 * two options ask, then encoded as UTF-8 by TLineHasher and passed to UpdateCrc32, which leaves
 * the sum to zlib. HashLine and HashLines apply the same steps to a line.
 */
#include "editor/compare/HashUnit.h"

#include <QLocale>
#include <QStringEncoder>

#include <zlib.h>

namespace editor {

namespace {

QString Normalised(const QString& line, bool ignoreCase, bool ignoreBlanks) {
  QString text = line;
  if (ignoreBlanks) text.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
  if (ignoreCase) text = QLocale().toLower(text);
  return text;
}

// Encodes into a buffer kept between lines, so hashing many lines allocates once.
class TLineHasher {
public:
  uint32_t Hash(QStringView line) {
    if (line.isEmpty()) return 0;
    // One UTF-16 unit takes at most three bytes in UTF-8, and a surrogate pair four for its two
    // units, so a line of 10 units gets 30 bytes.
    m_buffer.resize(line.size() * 3);
    char* end = m_encoder.appendToBuffer(m_buffer.data(), line);
    return UpdateCrc32(0, m_buffer.constData(), end - m_buffer.constData());
  }

private:
  QStringEncoder m_encoder{QStringEncoder::Utf8};
  QByteArray m_buffer;
};

}  // namespace

uint32_t UpdateCrc32(uint32_t crc, const char* data, qsizetype length) {
  // zlib takes at most 4 GiB per call.
  while (length > 0) {
    // Each call continues the sum of the one before, so 2.5 GiB take three calls and still give
    // one CRC.
    const auto chunk = static_cast<uInt>(std::min<qsizetype>(length, 1 << 30));
    crc = static_cast<uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(data), chunk));
    data += chunk;
    length -= chunk;
  }
  return crc;
}

uint32_t HashLine(const QString& Line, bool IgnoreCase, bool IgnoreBlanks) {
  TLineHasher hasher;
  if (!IgnoreCase && !IgnoreBlanks) return hasher.Hash(Line);
  return hasher.Hash(Normalised(Line, IgnoreCase, IgnoreBlanks));
}

std::vector<uint32_t> HashLines(const QStringList& lines, bool ignoreCase, bool ignoreBlanks) {
  std::vector<uint32_t> hashes;
  hashes.reserve(static_cast<size_t>(lines.size()));
  TLineHasher hasher;
  const bool plain = !ignoreCase && !ignoreBlanks;
  for (const QString& line : lines)
    hashes.push_back(plain ? hasher.Hash(line) : hasher.Hash(Normalised(line, ignoreCase, ignoreBlanks)));
  return hashes;
}

}  // namespace editor
