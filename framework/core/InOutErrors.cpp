// Explanations added to file input/output errors, by code.
#include "framework/core/GenUtils.h"

#include <algorithm>
#include <array>

namespace framework {

namespace {
// One row of the table. The lookup decodes the description as Latin-1, so a text in another
// encoding would come out garbled.
struct TInOutError {
  int code;
  const char* description;
};

// The rows must rise by code, and the size must equal their number: with too few rows the rest is
// filled with code 0 and a null description, which the check below rejects, and with too many the
// array does not compile. A new row goes in at its code's place, with the size raised by one. Gaps
// are allowed; 14 and 36 to 49, for example, have no row and so no explanation.
constexpr std::array<TInOutError, 85> kInOutErrors = {{
    {1, "Invalide function code"},
    {2, "File not found"},
    {3, "Path not found"},
    {4, "Too many files open"},
    {5, "File access denied"},
    {6, "Invalide File handle"},
    {7, "Memory control block destroyed"},
    {8, "Insufficent memory"},
    {9, "Invalide memory block adress"},
    {10, "Invalide enviroment"},
    {11, "Invalide format"},
    {12, "Invalide file access mode"},
    {13, "Invalide date"},
    {15, "Invalide drive number"},
    {16, "Cannot remove current directory"},
    {17, "Cannot rename across drives"},
    {18, "No more files"},
    {19, "Disk is write protekted"},
    {20, "Bad disk unit"},
    {21, "Drive not ready"},
    {22, "Invalide disk command"},
    {23, "CRC error"},
    {24, "Invalide length"},
    {25, "Seek error"},
    {26, "Not an MS-DOS disk"},
    {27, "Sector not found"},
    {28, "Out of paper"},
    {29, "Write fault"},
    {30, "Read fault"},
    {31, "General failure"},
    {32, "Sharing violation"},
    {33, "Lock violation"},
    {34, "Wrong disk"},
    {35, "FCB unavailable"},
    {50, "Network request not support"},
    {51, "Remote computer not listening"},
    {52, "Duplicate name on network"},
    {53, "Network name not found"},
    {54, "Network busy"},
    {55, "Network device no longer exists"},
    {56, "Net BIOS command limit exeeded"},
    {57, "Network adapter hardware error"},
    {58, "Incorrect response from network"},
    {59, "Unexpected network error"},
    {60, "Incompatible remote adapter"},
    {61, "Print queue full"},
    {62, "Queue not full"},
    {63, "Not enough space for print file"},
    {64, "Network name was deleted"},
    {65, "Access denied"},
    {66, "Network device type incorrect"},
    {67, "Network name not found"},
    {68, "Network name limit exceeded"},
    {69, "Net BIOS session limit exeeded"},
    {70, "Temporary paused"},
    {71, "Network request not accepted"},
    {72, "Print or disk redirection is paused"},
    {80, "File exists"},
    {82, "Cannot make"},
    {83, "Interrupt 24 failure"},
    {84, "Out of structures"},
    {85, "Already assigned"},
    {86, "Invalide password"},
    {87, "Invalide parameter"},
    {88, "Net write fault"},
    {100, "Disk read error"},
    {101, "Disk write error"},
    {102, "File not assigned"},
    {103, "File not open"},
    {104, "File not open for input"},
    {105, "File not open for output"},
    {106, "Invalide numeric format"},
    {150, "Disk is write protected"},
    {151, "Unknown Unit"},
    {152, "Drive not ready"},
    {153, "Unknown command"},
    {154, "CRC error in data"},
    {155, "Bad drive request structure length"},
    {156, "Disk seek error"},
    {157, "Unknown media type"},
    {158, "Sektor not found"},
    {159, "Printer out of paper"},
    {160, "Device write fault"},
    {161, "Device read fault"},
    {162, "Hardware failure"},
}};

// The lookup below relies on a full table in ascending code order.
constexpr bool IsFullAndSorted() {
  for (std::size_t i = 0; i < kInOutErrors.size(); ++i) {
    // A null description marks a row that was counted in the size but not written.
    if (kInOutErrors[i].description == nullptr) return false;
    // Equal codes fail too, so a duplicate is caught as well as a wrong order. Row 0 has no
    // predecessor and is skipped.
    if (i > 0 && kInOutErrors[i - 1].code >= kInOutErrors[i].code) return false;
  }
  return true;
}
// Makes a missing or misplaced row a compile error; otherwise the binary search could miss codes
// that are in the table.
static_assert(IsFullAndSorted());
}  // namespace

QString InOutErrorDescription(int code) {
  // Finds the first row whose code is not below the wanted one: for 14 that is the row of 15, and
  // for 200 it is the end.
  const auto* it = std::lower_bound(kInOutErrors.begin(), kInOutErrors.end(), code,
                                    [](const TInOutError& entry, int wanted) { return entry.code < wanted; });
  // The end must be tested first, as it cannot be dereferenced. The comparison then turns away a
  // neighbour, such as 15 when 14 was asked for.
  if (it == kInOutErrors.end() || it->code != code) return {};
  return QStringLiteral("%1 : %2").arg(code).arg(QString::fromLatin1(it->description));
}

void InOutErrorText(QString& message, int code) {
  const QString description = InOutErrorDescription(code);
  // For code 2, "Cannot open" becomes "Cannot open", CR LF, "2 : File not found". For code 14 the
  // message stays as it was, without a stray line break.
  if (!description.isEmpty()) message += QStringLiteral("\r\n") + description;
}

}  // namespace framework
