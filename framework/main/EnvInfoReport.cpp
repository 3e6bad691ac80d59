/*
 * Turns raw facts about the client machine and the server into short display texts and lays them
 * out as one plain-text support report. The small formatters work on bare numbers or a path;
 * BuildEnvInfoReport does no such formatting of sizes or fonts itself, so the texts in its
 * TEnvInfoValues must be filled in before the call. Nothing is kept between calls except a
 * constant list of file system names.
 */
#include "framework/main/EnvInfoReport.h"

#include <QLocale>
#include <QStorageInfo>

namespace framework {

namespace {

// "###,###,##0"
QString GroupedNumber(uint64_t value) {
  // Commas go in from the right, so an insertion never shifts the positions still to be visited:
  // 1234567 becomes "1234,567" at i = 4, then "1,234,567" at i = 1. Numbers of up to three digits
  // skip the loop.
  QString digits = QString::number(value);
  for (qsizetype i = digits.size() - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
  return digits;
}

// Adding half a unit before the division rounds to the nearest unit, halves upwards: 1572864 bytes
// in units of 1048576 give 2097152 / 1048576 = 2. `unitBytes` must not be zero.
uint64_t RoundedUnits(uint64_t bytes, uint64_t unitBytes) { return (bytes + unitBytes / 2) / unitBytes; }

}  // namespace

// Total and free size are rounded independently, each from its own byte count. `unit` is only
// printed, so the caller has to pass the label that matches `unitBytes`.
QString SizeWithFreeText(uint64_t totalBytes, uint64_t freeBytes, uint64_t unitBytes, const QString& unit) {
  return GroupedNumber(RoundedUnits(totalBytes, unitBytes)) + QLatin1Char(' ') + unit + QStringLiteral(" (") +
         GroupedNumber(RoundedUnits(freeBytes, unitBytes)) + QLatin1Char(' ') + unit + QLatin1Char(')');
}

QString FontSizeText(int pixelsPerInch) {
  if (pixelsPerInch == 96) return QStringLiteral("Normal Fonts");
  if (pixelsPerInch == 120) return QStringLiteral("Large Fonts");
  return QString::number(pixelsPerInch) + QStringLiteral(" ppi");
}

// A 3840x1080 desktop with a 1920x1080 screen gives "3840x1080 (1920x1080)"; equal sizes give the
// first part alone.
QString ScreenResolutionText(int desktopWidth, int desktopHeight, int screenWidth, int screenHeight) {
  QString text = QStringLiteral("%1x%2").arg(desktopWidth).arg(desktopHeight);
  if (desktopWidth != screenWidth || desktopHeight != screenHeight)
    text += QStringLiteral(" (%1x%2)").arg(screenWidth).arg(screenHeight);
  return text;
}

QString LookAndFeelText(int setting) {
  switch (setting) {
    case 0: return QStringLiteral("Standard");
    case 1: return QStringLiteral("Flat");
    case 2: return QStringLiteral("Office11");
    default: return {};
  }
}

bool IsOnNetworkFileSystem(const QString& path) {
  static const QStringList kNetworkTypes = {
      QStringLiteral("nfs"),        QStringLiteral("nfs4"), QStringLiteral("cifs"),     QStringLiteral("smb3"),
      QStringLiteral("smbfs"),      QStringLiteral("9p"),   QStringLiteral("afs"),      QStringLiteral("ncpfs"),
      QStringLiteral("fuse.sshfs"), QStringLiteral("ceph"), QStringLiteral("glusterfs")};
  // An empty path counts as local, without asking the system.
  if (path.isEmpty()) return false;
  const QStorageInfo storage(path);
  // The type name must match a list entry exactly, so another network file system has to be added
  // to the list to be recognised. A path whose volume can't be determined also counts as local.
  return storage.isValid() && kNetworkTypes.contains(QString::fromLatin1(storage.fileSystemType()));
}

QString BuildEnvInfoReport(const TEnvInfoValues& v) {
  const QString indent = QStringLiteral("    ");
  QStringList lines;
  lines << QStringLiteral("Client configuration:") << QStringLiteral("  Operating system:") << indent + v.os
        << indent + v.comCtl << QString() << QStringLiteral("  Oracle client:") << indent + v.ociDll << QString()
        << QStringLiteral("  Brenmoor:") << indent + v.brenmoorVersion << QStringLiteral("  3rd-party components:");
  for (const QString& line : v.thirdParty) lines << indent + line;
  // The table holds pointers into `v`, so no text is copied; it is used only while `v` is alive,
  // within this call. The order of the entries is the order in the report.
  const std::pair<const char*, const QString*> titled[] = {{"  Total Memory Size (Free):", &v.memorySize},
                                                           {"  Total Disk Size (Free):", &v.diskSize},
                                                           {"  Windows process type:", &v.processType},
                                                           {"  Screen resolution: ", &v.screenResolution},
                                                           {"  Font size: ", &v.fontSize},
                                                           {"  CPU: ", &v.cpu},
                                                           {"  Video Card: ", &v.videoCard}};
  for (const auto& [title, value] : titled) lines << QString::fromLatin1(title) << indent + *value;
  lines << QStringLiteral("  Themes active: ") + (v.themesEnabled ? QStringLiteral("Yes") : QStringLiteral("No"))
        << QString();
  // Any status other than 1 or 2 reads as "No".
  const QString admin = v.adminStatus == 2   ? QStringLiteral("Yes, enabled")
                        : v.adminStatus == 1 ? QStringLiteral("Yes, but not enabled")
                                             : QStringLiteral("No");
  lines << QStringLiteral("  OS administration privileges: ") + admin << QString();
  lines << QStringLiteral("  Current user privileges: ");
  for (const QString& line : v.privileges) lines << indent + line;
  lines << QString();
  lines << (v.directConnection ? QStringLiteral("  Direct TCP/IP Connection") : QStringLiteral("  SQL*Net Connection"));
  lines << (v.programOnNetwork ? QStringLiteral("  Vireo is installed on network path.")
                               : QStringLiteral(" Vireo is installed on local path."));
  lines << (v.oracleOnNetwork ? QStringLiteral("  Oracle client is installed on network path.")
                              : QStringLiteral("  Oracle client is installed on local path."));
  lines << QStringLiteral("NLS_LANG: ") + v.nlsLang << QStringLiteral("Look and Feel: ") + v.lookAndFeel
        << QStringLiteral("Skin Name: ") + v.skinName << QString() << QStringLiteral("Server configuration:");
  lines << QStringLiteral("  Version: ") + v.version << QStringLiteral("  Compatibility: ") + v.compatibility
        << QStringLiteral("  Port String: ") + v.portString << QStringLiteral("  Character Set: ") + v.charSet;
  const std::pair<const char*, const QStringList*> blocks[] = {{"  Version:", &v.versionLines},
                                                               {"  Options:", &v.optionLines}};
  for (const auto& [title, block] : blocks) {
    // An empty block loses its title and its leading blank line as well, so the report shows no
    // heading without content.
    if (block->isEmpty()) continue;
    lines << QString() << QString::fromLatin1(title);
    for (const QString& line : *block) lines << indent + line;
  }
  // Line breaks stand only between lines; the report doesn't end with one.
  return lines.join(QStringLiteral("\r\n"));
}

}  // namespace framework
