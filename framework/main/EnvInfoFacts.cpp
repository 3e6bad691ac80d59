// The client machine's facts for the environment-information dialog.
#include "framework/core/BasicUtils.h"
#include "framework/main/EnvInfoReport.h"
#include "framework/core/GenUtils.h"
#include "framework/core/RegUtils.h"

#include "dataaccess/ClientChoice.h"
#include "dataaccess/OciClient.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QScreen>

namespace framework {

namespace {

// At most one virtual machine mark is added; the Virtual PC test comes first and wins.
QString OperatingSystemText() {
  QString text = GetWindowsVersionText();
  if (IsInVirtualPC()) text += QStringLiteral(" (Virtual PC)");
  else if (IsInVMware()) text += QStringLiteral(" (VMWare)");
  return text;
}

// Prefers the path of the library really loaded and falls back to the configured client path while
// that is empty.
QString ClientLibraryText() {
  const dataaccess::OciClient& client = dataaccess::OciClient::instance();
  const QString loaded = client.loadedPath();
  return (loaded.isEmpty() ? client.libraryPath() : loaded) + QStringLiteral(" Version ") +
         dataaccess::GetOciDllVersion();
}

// Wow64 must be tested first: such a process has 4-byte pointers and would otherwise read as plain
// 32 Bit.
QString ProcessTypeText() {
  if (IsWow64()) return QStringLiteral("Wow 64");
  return sizeof(void*) == 8 ? QStringLiteral("64 Bit") : QStringLiteral("32 Bit");
}

// Without a primary screen both texts stay empty. The desktop covers all screens: two of 1920 by
// 1080 side by side give 3840 by 1080, beside the primary's own size.
void AddScreenFacts(TEnvInfoValues& v) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desktop = screen->virtualGeometry();
  const QSize primary = screen->size();
  v.screenResolution = ScreenResolutionText(desktop.width(), desktop.height(), primary.width(), primary.height());
  v.fontSize = FontSizeText(qRound(screen->logicalDotsPerInch()));
}

}  // namespace

// Fills a new record and leaves the server facts at their defaults, so the caller has to supply
// those.
TEnvInfoValues GatherClientFacts(bool directConnection) {
  TEnvInfoValues v;
  v.os = OperatingSystemText();
  v.nlsLang = dataaccess::GetNlsLang();
  v.comCtl = GetComCtlVersionText();
  v.ociDll = ClientLibraryText();
  // The unit is 2 to the power 20, or 1048576 bytes; the disk below uses 2 to the power 30.
  v.memorySize =
      SizeWithFreeText(GetTotalPhysicalMemory(), GetAvailablePhysicalMemory(), uint64_t{1} << 20, QStringLiteral("MB"));
  uint64_t total = 0;
  uint64_t free = 0;
  QString root;
  // If the query fails, the text stays empty instead of reporting sizes of zero.
  if (GetDiskSpace(total, free, root))
    v.diskSize = SizeWithFreeText(total, free, uint64_t{1} << 30, QStringLiteral("GB")) + QStringLiteral(" on ") + root;
  v.processType = ProcessTypeText();
  // Skipping empty parts avoids a blank entry when the list ends with a line break.
  v.privileges = PrivilegeList().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  AddScreenFacts(v);
  v.themesEnabled = ThemesActive();
  v.adminStatus = AdminStatus();
  v.directConnection = directConnection;
  v.programOnNetwork = IsOnNetworkFileSystem(QCoreApplication::applicationFilePath());
  v.oracleOnNetwork = IsOnNetworkFileSystem(dataaccess::OciClient::instance().libraryPath());
  v.brenmoorVersion = GetProgramDescription() + QStringLiteral("  Version ") + GetProgramFileVersion();
  // The Qt version is asked of the library in use at run time, while the QtKeychain one is fixed
  // at build time.
  v.thirdParty = {QStringLiteral("Qt ") + QLibraryInfo::version().toString(),
                  QStringLiteral("QtKeychain " BM_QTKEYCHAIN_VERSION)};
  v.cpu = GetCpuName();
  v.videoCard = GetDisplayAdapter();
  const QString shared = QStringLiteral("Shared");
  v.lookAndFeel = LookAndFeelText(ReadRegInteger(shared, QStringLiteral("Behavior"), QStringLiteral("LooknFeel"), 2));
  v.skinName = ReadRegString(shared, QStringLiteral("Behavior"), QStringLiteral("Skin"), {});
  v.abortable = ReadRegBool(shared, QStringLiteral("Data Contents"), QStringLiteral("Breakable"), true);
  v.longNumbersAsString =
      ReadRegBool(shared, QStringLiteral("Data Contents"), QStringLiteral("LongNumbersAsString"), false);
  return v;
}

}  // namespace framework
