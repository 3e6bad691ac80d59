#pragma once
// The Windows-1252 single-byte code page, which differs from Latin-1 only in 0x80..0x9F.
#include <QByteArray>
#include <QString>

namespace platform {

// The five unassigned codes map to themselves as C1 controls.
QString DecodeWindows1252(const QByteArray& bytes);
// A character the code page lacks becomes "?".
QByteArray EncodeWindows1252(const QString& text);
// Text written as UTF-8, or by the older programs in Windows-1252: bytes that are not valid UTF-8
// are read as Windows-1252.
QString DecodeUtf8OrWindows1252(const QByteArray& bytes);

}  // namespace platform
