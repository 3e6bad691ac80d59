/*
 * Turns server versions into text, checks them against a range and tests them for a minimum
 * release. VersionInRange and the predicates with an argument compare major, minor and sub in that
 * order and need no window. CheckServerVersion parses the version text of the main session, while
 * the predicates without an argument use the version the main window holds, through Current().
 */
#include "framework/main/UtilsOracle.h"

#include "framework/main/UtilsOracleCursor.h"

namespace framework {

QString VersionToText(const TServerVersion& version) {
  return QStringLiteral("%1.%2.%3").arg(version.Major).arg(version.Minor).arg(version.Sub);
}

bool VersionInRange(const TServerVersion& version, const TServerVersion& min, const TServerVersion& max) {
  const int v[3] = {version.Major, version.Minor, version.Sub};
  const int lo[3] = {min.Major, min.Minor, min.Sub};
  const int hi[3] = {max.Major, max.Minor, max.Sub};
  // Once a part lies strictly inside a bound, the later parts no longer count for that bound. With
  // 8.1.7 to 10.2.0, version 9.0.1 passes on its major number alone, 8.1.6 fails at the third
  // part, and a version equal to either bound passes.
  bool aboveMin = false;
  bool belowMax = false;
  for (int i = 0; i < 3; ++i) {
    aboveMin = aboveMin || v[i] > lo[i];
    belowMax = belowMax || v[i] < hi[i];
    if ((!aboveMin && v[i] < lo[i]) || (!belowMax && v[i] > hi[i])) return false;
  }
  return true;
}

TServerVersion CheckServerVersion(const TServerVersion& min, const TServerVersion& max) {
  TfrmAnyMain& form = MainForm();
  const TServerVersion version = ParseServerVersion(form.OraSession.serverVersion());
  // Outside the range only a warning appears; the version is returned either way, so the caller
  // decides whether to go on.
  if (!VersionInRange(version, min, max))
    form.MessageDialog(QStringLiteral("Vireo supports Oracle server version from ") + VersionToText(min) +
                           QStringLiteral(" to ") + VersionToText(max) + QLatin1Char('\n') +
                           QStringLiteral("The connected server version ") + VersionToText(version) +
                           QStringLiteral(" is unsupported.") + QLatin1Char('\n') +
                           QStringLiteral("This will cause that some system views may not be found."),
                       TMsgDlgType::mtWarning, mbOK);
  return version;
}

// A version with major number 0 fails this test and the ones below, so callers must handle an
// unread version themselves.
bool IsOracle73OrLater(const TServerVersion& v) { return v.Major > 7 || (v.Major == 7 && v.Minor > 2); }
bool IsOracle8OrLater(const TServerVersion& v) { return v.Major > 7; }
bool IsOracle81OrLater(const TServerVersion& v) { return v.Major > 8 || (v.Major == 8 && v.Minor > 0); }
// 8.1.7 and 9.0.0 pass, 8.1.6 does not.
bool IsOracle817OrLater(const TServerVersion& v) {
  return v.Major > 8 || (v.Major == 8 && (v.Minor > 1 || (v.Minor == 1 && v.Sub > 6)));
}
bool IsOracle9OrLater(const TServerVersion& v) { return v.Major > 8; }
bool IsOracle92OrLater(const TServerVersion& v) { return v.Major > 9 || (v.Major == 9 && v.Minor > 1); }
bool IsOracle10OrLater(const TServerVersion& v) { return v.Major > 9; }
bool IsOracle102OrLater(const TServerVersion& v) { return v.Major > 10 || (v.Major == 10 && v.Minor > 1); }
bool IsOracle11OrLater(const TServerVersion& v) { return v.Major > 10; }

namespace {
// Without a main window this gives a default-constructed version, where MainForm() would throw.
TServerVersion Current() {
  const TfrmAnyMain* form = TfrmAnyMain::Instance();
  return form ? form->ServerVersion() : TServerVersion{};
}
}  // namespace

bool IsOracle73OrLater() { return IsOracle73OrLater(Current()); }
bool IsOracle8OrLater() { return IsOracle8OrLater(Current()); }
bool IsOracle81OrLater() { return IsOracle81OrLater(Current()); }
bool IsOracle817OrLater() { return IsOracle817OrLater(Current()); }
bool IsOracle9OrLater() { return IsOracle9OrLater(Current()); }
bool IsOracle92OrLater() { return IsOracle92OrLater(Current()); }
bool IsOracle10OrLater() { return IsOracle10OrLater(Current()); }
bool IsOracle102OrLater() { return IsOracle102OrLater(Current()); }
bool IsOracle11OrLater() { return IsOracle11OrLater(Current()); }

}  // namespace framework
