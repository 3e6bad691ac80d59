#pragma once
// The tagged record stream of diagram files: integers, booleans and strings, each behind a one-byte
// tag, little-endian, strings with a terminating zero byte. Strings are written in UTF-8; a string
// that is not valid UTF-8 comes from an older file and is read as Windows-1252.
#include "platform/Exceptions.h"

#include <QByteArray>
#include <QString>

namespace erdiagram {

// A read that finds damage: the message names what the reader expected.
class EStreamReadError : public platform::Exception {
public:
  using Exception::Exception;
};

class TSaveStream {
public:
  TSaveStream() = default;
  explicit TSaveStream(QByteArray bytes) : m_bytes(std::move(bytes)) {}

  // The longest text a string record holds, in bytes (of UTF-8).
  static constexpr int MaxStringBytes = 255;

  void WriteInteger(qint32 n);
  void WriteBoolean(bool b);
  // Refuses a text longer than 255 bytes of UTF-8.
  void WriteString(const QString& s);

  qint32 ReadInteger();
  bool ReadBoolean();
  QString ReadString();
  // An integer that counts records of at least `minRecordBytes` bytes each that follow it: fails
  // when it is negative or when the rest of the stream cannot hold that many.
  int ReadCount(int minRecordBytes);

  const QByteArray& Bytes() const { return m_bytes; }
  qsizetype Position() const { return m_position; }
  void SetPosition(qsizetype position) { m_position = position; }
  qsizetype Remaining() const { return m_bytes.size() - m_position; }

  // Reads the whole file; a file larger than `maxBytes` is refused.
  void LoadFromFile(const QString& fileName, qint64 maxBytes);
  void SaveToFile(const QString& fileName) const;

private:
  void Need(qsizetype count) const;
  char Tag();
  qint32 RawInteger();
  QByteArray m_bytes;
  qsizetype m_position = 0;
};

}  // namespace erdiagram
