#pragma once
// The server version as three integers, read once from the session's version text.
#include <QString>

namespace framework {

struct TServerVersion {
  int Major = 0;
  int Minor = 0;
  int Sub = 0;

  // major × 100 + minor × 10 + sub: 11.1.0 gives 1110.
  int Number() const { return Major * 100 + Minor * 10 + Sub; }
  bool operator==(const TServerVersion&) const = default;
};

// Reads "11.1.0.6.0": a text beginning "0." is read with a "1" in front (0.2.0.1.0 is 10.2.0);
// then three times the number before the next "." is taken; a part without a "." after it, or
// without a number, is 0 and the text stays as it was (11.1 gives 11.0.0).
TServerVersion ParseServerVersion(const QString& text);

}  // namespace framework
