/*
 * Encodes values as tagged records appended to a byte buffer and decodes them again from a read
 * position. Writing does not move that position, while each successful read advances it past one
 * record. The public reads check the remaining length before they touch the buffer, as the private
 * helpers index it unchecked. Damage is reported by exceptions, and files are loaded and saved as
 * one whole buffer.
 */
#include "erdiagram/model/SaveStreams.h"

#include "platform/Windows1252.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace erdiagram {

namespace {

constexpr char kInteger = 'I';
constexpr char kBoolean = 'B';
constexpr char kString = 'S';

[[noreturn]] void EndExceeded() { throw EStreamReadError(QStringLiteral("Stream read error, end of stream exceeded")); }

}  // namespace

// The number 258 becomes the tag followed by the bytes 02 01 00 00, whatever the byte order of the
// machine.
void TSaveStream::WriteInteger(qint32 n) {
  m_bytes += kInteger;
  char raw[4];
  qToLittleEndian(n, raw);
  m_bytes.append(raw, 4);
}

void TSaveStream::WriteBoolean(bool b) {
  m_bytes += kBoolean;
  m_bytes += char(b ? 1 : 0);
}

void TSaveStream::WriteString(const QString& s) {
  const QByteArray text = s.toUtf8();
  // The limit counts encoded bytes, not characters: 200 letters "é" take 400 bytes and are
  // refused. Checking before the first append leaves the buffer unchanged on failure.
  if (text.size() > MaxStringBytes)
    throw platform::EErrorMessage(QStringLiteral("The text \"%1...\" is longer than %2 bytes and cannot be saved.")
                                      .arg(s.left(40))
                                      .arg(MaxStringBytes));
  m_bytes += kString;
  char raw[4];
  // The stored length leaves out the terminating zero, so "AB" is stored with length 2 in a record
  // of 8 bytes.
  qToLittleEndian(qint32(text.size()), raw);
  m_bytes.append(raw, 4);
  m_bytes += text;
  m_bytes += '\0';
}

// Throws without moving the position; Tag and RawInteger depend on this call having come first.
void TSaveStream::Need(qsizetype count) const {
  if (Remaining() < count) EndExceeded();
}

char TSaveStream::Tag() { return m_bytes[m_position++]; }

qint32 TSaveStream::RawInteger() {
  const qint32 n = qFromLittleEndian<qint32>(m_bytes.constData() + m_position);
  m_position += 4;
  return n;
}

qint32 TSaveStream::ReadInteger() {
  Need(5);
  // The tag is already consumed when this throws, so the position is left one byte into the
  // record, unlike in ReadBoolean.
  if (Tag() != kInteger) throw EStreamReadError(QStringLiteral("Stream read error, integer value expected"));
  return RawInteger();
}

bool TSaveStream::ReadBoolean() {
  Need(2);
  if (Tag() != kBoolean) {
    // The next read starts at this record again.
    --m_position;
    throw EStreamReadError(QStringLiteral("Stream read error, boolean value expected"));
  }
  return m_bytes[m_position++] != 0;
}

QString TSaveStream::ReadString() {
  Need(5);
  if (Tag() != kString) throw EStreamReadError(QStringLiteral("Stream read error, string value expected"));
  const qint32 n = RawInteger();
  // A negative length yields a null string and ends the record right after the length, with no
  // text or zero byte read.
  if (n < 0) return QString();
  // The text and its terminating zero byte.
  if (Remaining() < qsizetype(n) + 1) EndExceeded();
  if (n > MaxStringBytes) throw EStreamReadError(QStringLiteral("String size exceeds 255 characters."));
  const QByteArray text = m_bytes.mid(m_position, n);
  m_position += qsizetype(n) + 1;
  return platform::DecodeUtf8OrWindows1252(text);
}

int TSaveStream::ReadCount(int minRecordBytes) {
  const qint32 n = ReadInteger();
  if (n < 0) throw EStreamReadError(QStringLiteral("Stream read error, negative count"));
  // The product is formed in 64 bits, as a damaged count such as 1000000000 times 10 would
  // overflow 32. A count of 3 with records of 5 bytes needs at least 15 bytes left.
  if (qint64(n) * minRecordBytes > Remaining()) EndExceeded();
  return n;
}

void TSaveStream::LoadFromFile(const QString& fileName, qint64 maxBytes) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw platform::EErrorMessage(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
  if (file.size() > maxBytes)
    throw platform::EErrorMessage(QStringLiteral("The file \"%1\" is too large for a diagram.").arg(fileName));
  m_bytes = file.readAll();
  // readAll returns whatever it got, so a failed read shows up only in the file's error state.
  if (file.error() != QFileDevice::NoError)
    throw platform::EErrorMessage(QStringLiteral("Cannot read file \"%1\". %2").arg(fileName, file.errorString()));
  m_position = 0;
}

void TSaveStream::SaveToFile(const QString& fileName) const {
  // QSaveFile writes to a temporary file and replaces the target on commit, so a failed save
  // leaves an existing diagram as it was.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly) || file.write(m_bytes) != m_bytes.size() || !file.commit())
    throw platform::EErrorMessage(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
}

}  // namespace erdiagram
