// Version information, operating-system and machine facts, special folders.
#include "framework/core/BasicUtils.h"

#include "framework/help/UrlOpener.h"
#include "platform/SystemFacts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QSysInfo>

#include <dlfcn.h>

#ifndef BM_PROGRAM_VERSION
#error "BM_PROGRAM_VERSION must name the programs' version"
#endif

namespace framework {

namespace {

// Canonical paths make a symbolic link to the program count as the program. A missing file has an
// empty canonical path, which the check on the program's own path keeps from matching.
bool IsRunningProgram(const QString& file) {
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
  return !program.isEmpty() && QFileInfo(file).canonicalFilePath() == program;
}

// The version keys of the running program, which carries them in its build rather than in a
// resource.
QString ProgramVersionValue(int keyIndex) {
  // QStringLiteral needs the macro to expand to a string literal; the check at the top only
  // ensures that it is defined.
  const QString version = QStringLiteral(BM_PROGRAM_VERSION);
  switch (keyIndex) {
    case vkCompanyName:
    case vkProductName: return QCoreApplication::organizationName();
    // Qt falls back to the application name when no display name was set.
    case vkFileDescription: return QGuiApplication::applicationDisplayName();
    case vkFileVersion:
    case vkProductVersion: return version;
    case vkInternalName: return QCoreApplication::applicationName();
    case vkOriginalFilename: return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    default: return {};
  }
}

}  // namespace

// ---- Version information and program facts --------------------------------------------------

QString GetFileVersionValue(const QString& file, int keyIndex) {
  // The range is tested first, so a bad index returns without touching the file system.
  if (keyIndex < vkCompanyName || keyIndex > vkComments || !IsRunningProgram(file)) return {};
  return ProgramVersionValue(keyIndex);
}

// Reads the build's value directly, so it does not depend on the program's path being resolvable.
QString GetProgramFileVersion() { return ProgramVersionValue(vkFileVersion); }

QString GetProgramDescription() { return ProgramVersionValue(vkFileDescription); }

int VersionNumberOf(const QString& versionText) {
  const QStringList parts = versionText.split('.');
  int number = 0;
  for (qsizetype i = 0; i < parts.size(); ++i) {
    bool ok = false;
    const int part = parts[i].trimmed().toInt(&ok);
    // One unreadable part discards the whole result, and an empty text ends here too because split
    // returns a single empty part.
    if (!ok) return 5100;
    number = (i == 0 ? 0 : number * (i == 1 ? 10 : 100)) + part;
  }
  return number;
}

int GetProgramVersionNumber() { return VersionNumberOf(GetProgramFileVersion()); }

QString GetFileProductVersion(const QString& file) { return GetFileVersionValue(file, vkProductVersion); }

// qVersion reports the library loaded at run time, which can differ from the one compiled against.
QString GetComCtlVersionText() { return QStringLiteral("Qt Widgets Version: ") + QString::fromLatin1(qVersion()); }

// ---- Operating system ------------------------------------------------------------------------

QString GetWindowsVersionText() {
  return QSysInfo::prettyProductName() + QStringLiteral(" V.") + platform::KernelRelease();
}

bool IsWin2000OrLater(bool) { return true; }
bool IsWinXPOrLater(bool) { return true; }
bool IsWin2003OrLater(bool) { return true; }
bool IsVistaOrLater(bool) { return true; }
bool ThemesActive() { return true; }
bool CanEnumDisplayDevices() { return true; }

// ---- Desktop shell ---------------------------------------------------------------------------

QString GetSpecialFolder(TSpecialFolder folder) {
  switch (folder) {
    case TSpecialFolder::AppData:
    // XDG has no separate roaming and local folders, so both map to one. It is the generic
    // location, without organization or program name; callers add their own subfolder.
    case TSpecialFolder::LocalAppData: return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case TSpecialFolder::Personal: return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case TSpecialFolder::Desktop: return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  }
  return {};
}

void ShowOpenWithDialog(const QString& file) { UrlOpener::OpenLocalFile(file); }

// ---- Files -----------------------------------------------------------------------------------

QString GetModulePath(const void* address) {
  if (!address) return QCoreApplication::applicationFilePath();
  Dl_info info{};
  // dladdr returns 0 when no loaded module contains the address; the result is then empty rather
  // than the program's file.
  if (dladdr(address, &info) == 0 || !info.dli_fname) return {};
  // The loader may report the name as it was given at load time, possibly relative or through a
  // link, so it is resolved.
  return GetShellPath(QFile::decodeName(info.dli_fname));
}

bool GetDiskSpace(uint64_t& totalBytes, uint64_t& freeBytes, QString& rootPath) {
  const QStorageInfo storage(QCoreApplication::applicationDirPath());
  // Leaves the three outputs untouched on failure. Without this check the sizes of -1 that Qt
  // reports for an invalid volume would turn into huge unsigned numbers.
  if (!storage.isValid()) return false;
  totalBytes = static_cast<uint64_t>(storage.bytesTotal());
  // Space available to the current user, which can be less than the free space when the file
  // system reserves some.
  freeBytes = static_cast<uint64_t>(storage.bytesAvailable());
  rootPath = storage.rootPath();
  return true;
}

// ---- System facts ----------------------------------------------------------------------------

QString GetCpuName() { return platform::CpuBrandString(); }

uint64_t GetTotalPhysicalMemory() { return platform::TotalPhysicalMemory(); }

uint64_t GetAvailablePhysicalMemory() { return platform::AvailablePhysicalMemory(); }

QString GetDisplayAdapter() {
  const platform::TDisplayAdapter adapter = platform::DisplayAdapter();
  if (!adapter.found) return {};
  // Both texts go in through one call, so a "%2" inside the description is not replaced by the
  // driver. The division rounds down to whole units of 1048576 bytes: 8589934592 gives 8192.
  return QStringLiteral("%1 (driver %2 - RAM %3 MB)")
      .arg(adapter.description.trimmed(), adapter.driver)
      .arg(adapter.memoryBytes / (uint64_t{1} << 20));
}

bool IsInVirtualPC() {
  // Both values must match, as the vendor alone would also fit physical machines from the same
  // maker.
  return platform::DmiValue(QStringLiteral("sys_vendor")) == QLatin1String("Microsoft Corporation") &&
         platform::DmiValue(QStringLiteral("product_name")) == QLatin1String("Virtual Machine");
}

// A prefix test, so any company suffix after the name is accepted.
bool IsInVMware() { return platform::DmiValue(QStringLiteral("sys_vendor")).startsWith(QLatin1String("VMware")); }

}  // namespace framework
