#pragma once
// The reversible scrambler of the profile file's older saved passwords. Only used to read a
// password out of an older file, so that it can move to the secret store.
#include <QByteArray>

namespace framework {

// At most 255 bytes are taken; the result has the length of the input taken.
QByteArray EncodeProfileString(const QByteArray& plain);
QByteArray DecodeProfileString(const QByteArray& scrambled);

}  // namespace framework
