#pragma once
// The Windows-1252 single-byte code page, which differs from Latin-1 only in 0x80..0x9F.
#include <QByteArray>
#include <QString>

namespace platform {

// The five unassigned codes map to themselves as C1 controls.
QString DecodeWindows1252(const QByteArray& bytes);
// A character the code page lacks becomes "?".
QByteArray EncodeWindows1252(const QString& text);

}  // namespace platform
