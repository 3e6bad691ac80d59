#pragma once
// The text form of a hive file, the REGEDIT4 layout:
//
//   REGEDIT4
//   ; comment lines start with a semicolon
//
//   [HKEY_CURRENT_USER\Software\Brenmoor]
//   "Name"="text"
//   "Count"=dword:0000000a
//   @="the key's unnamed value"
//
// The file is UTF-8. Inside quotes a backslash escapes: \\ is a backslash, \" a quote, \r a
// carriage return and \n a line feed, so that every value stays on one line. A dword holds one to
// eight hex digits (the integer's 32 bits). Lines may end in LF or CR LF.
#include "platform/RegistryHive.h"

#include <QByteArray>

namespace platform {

// A hive file that does not follow the layout; the message names the line and the fault.
class ERegFormat : public ERegistryException {
public:
  using ERegistryException::ERegistryException;
};

// Reads a hive file's content; a section of another hive than `root` is a fault.
TRegHive ParseRegText(const QByteArray& text, TRootKey root);

// Writes a hive in the layout above, with a header comment that explains the escapes.
QByteArray FormatRegText(const TRegHive& hive, TRootKey root);

}  // namespace platform
