#include "platform/SystemFacts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTextStream>

#include <grp.h>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace platform {

namespace {

QString ReadSmallFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.read(1 << 20));
}

QString ReadTrimmed(const QString& path) { return ReadSmallFile(path).trimmed(); }

QString GroupName(gid_t gid) {
  std::vector<char> buffer(16384);
  group entry{};
  group* found = nullptr;
  if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  return QString::fromLocal8Bit(found->gr_name);
}

// The value of a "Name:<tab>value" line of /proc/self/status.
QString StatusValue(const QString& status, const QString& name) {
  for (const QString& line : status.split('\n')) {
    if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed();
  }
  return {};
}

// Name of a PCI vendor or device from the system's pci.ids list; empty when not listed.
QString PciName(const QString& vendorId, const QString& deviceId) {
  for (const char* path : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids"}) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    QTextStream in(&file);
    QString vendorName;
    while (!in.atEnd()) {
      const QString line = in.readLine();
      if (line.startsWith(vendorId + "  ")) {
        vendorName = line.mid(vendorId.size() + 2).trimmed();
      } else if (!vendorName.isEmpty() && line.startsWith('\t' + deviceId + "  ")) {
        return vendorName + ' ' + line.mid(deviceId.size() + 3).trimmed();
      } else if (!vendorName.isEmpty() && !line.startsWith('\t') && !line.startsWith('#') && !line.isEmpty()) {
        return vendorName;  // the vendor's block ended without the device
      }
    }
    return vendorName;
  }
  return {};
}

}  // namespace

QString EffectiveUserName() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  return QString::fromLocal8Bit(found->pw_name);
}

QString HostName() { return QSysInfo::machineHostName(); }

QStringList ProcessGroupNames() {
  QStringList names;
  const int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(count > 0 ? count : 0);
  if (count > 0 && getgroups(count, groups.data()) < 0) groups.clear();
  groups.push_back(getegid());
  for (gid_t gid : groups) {
    const QString name = GroupName(gid);
    if (!name.isEmpty() && !names.contains(name)) names << name;
  }
  return names;
}

bool IsSuperUser() { return geteuid() == 0; }

TCapabilities ProcessCapabilities() {
  const QString status = ReadSmallFile(QStringLiteral("/proc/self/status"));
  TCapabilities caps;
  caps.permitted = StatusValue(status, QStringLiteral("CapPrm")).toULongLong(nullptr, 16);
  caps.effective = StatusValue(status, QStringLiteral("CapEff")).toULongLong(nullptr, 16);
  return caps;
}

QString CapabilityName(int bit) {
  static constexpr std::array<const char*, 41> kNames = {"CAP_CHOWN",
                                                         "CAP_DAC_OVERRIDE",
                                                         "CAP_DAC_READ_SEARCH",
                                                         "CAP_FOWNER",
                                                         "CAP_FSETID",
                                                         "CAP_KILL",
                                                         "CAP_SETGID",
                                                         "CAP_SETUID",
                                                         "CAP_SETPCAP",
                                                         "CAP_LINUX_IMMUTABLE",
                                                         "CAP_NET_BIND_SERVICE",
                                                         "CAP_NET_BROADCAST",
                                                         "CAP_NET_ADMIN",
                                                         "CAP_NET_RAW",
                                                         "CAP_IPC_LOCK",
                                                         "CAP_IPC_OWNER",
                                                         "CAP_SYS_MODULE",
                                                         "CAP_SYS_RAWIO",
                                                         "CAP_SYS_CHROOT",
                                                         "CAP_SYS_PTRACE",
                                                         "CAP_SYS_PACCT",
                                                         "CAP_SYS_ADMIN",
                                                         "CAP_SYS_BOOT",
                                                         "CAP_SYS_NICE",
                                                         "CAP_SYS_RESOURCE",
                                                         "CAP_SYS_TIME",
                                                         "CAP_SYS_TTY_CONFIG",
                                                         "CAP_MKNOD",
                                                         "CAP_LEASE",
                                                         "CAP_AUDIT_WRITE",
                                                         "CAP_AUDIT_CONTROL",
                                                         "CAP_SETFCAP",
                                                         "CAP_MAC_OVERRIDE",
                                                         "CAP_MAC_ADMIN",
                                                         "CAP_SYSLOG",
                                                         "CAP_WAKE_ALARM",
                                                         "CAP_BLOCK_SUSPEND",
                                                         "CAP_AUDIT_READ",
                                                         "CAP_PERFMON",
                                                         "CAP_BPF",
                                                         "CAP_CHECKPOINT_RESTORE"};
  if (bit >= 0 && bit < static_cast<int>(kNames.size())) return QString::fromLatin1(kNames[bit]);
  return QStringLiteral("CAP_%1").arg(bit);
}

uint64_t MemInfoValue(const QString& memInfoText, const QString& key) {
  for (const QString& line : memInfoText.split('\n')) {
    if (!line.startsWith(key + ':')) continue;
    const QStringList parts = line.mid(key.size() + 1).simplified().split(' ');
    const uint64_t value = parts.value(0).toULongLong();
    return parts.value(1).compare(QLatin1String("kB"), Qt::CaseInsensitive) == 0 ? value * 1024 : value;
  }
  return 0;
}

uint64_t TotalPhysicalMemory() {
  return MemInfoValue(ReadSmallFile(QStringLiteral("/proc/meminfo")), QStringLiteral("MemTotal"));
}

uint64_t AvailablePhysicalMemory() {
  return MemInfoValue(ReadSmallFile(QStringLiteral("/proc/meminfo")), QStringLiteral("MemAvailable"));
}

QString CpuBrandString() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned int regs[4] = {};
  if (__get_cpuid(0x80000000u, &regs[0], &regs[1], &regs[2], &regs[3]) && regs[0] >= 0x80000004u) {
    char brand[49] = {};
    for (unsigned int leaf = 0; leaf < 3; ++leaf) {
      __get_cpuid(0x80000002u + leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
      std::memcpy(brand + leaf * 16, regs, 16);
    }
    return QString::fromLatin1(brand).trimmed();
  }
#endif
  // Other processors name themselves in the kernel's processor list, when at all.
  const QString cpuInfo = ReadSmallFile(QStringLiteral("/proc/cpuinfo"));
  for (const QString& line : cpuInfo.split('\n')) {
    if (line.startsWith(QLatin1String("model name"))) return line.section(':', 1).trimmed();
  }
  return {};
}

TDisplayAdapter DisplayAdapter() {
  TDisplayAdapter adapter;
  const QDir drm(QStringLiteral("/sys/class/drm"));
  const QStringList cards = drm.entryList({QStringLiteral("card?"), QStringLiteral("card??")}, QDir::Dirs, QDir::Name);
  for (const QString& card : cards) {
    const QString device = drm.filePath(card + QStringLiteral("/device"));
    const QString vendorId = ReadTrimmed(device + "/vendor").remove(QStringLiteral("0x"));
    const QString deviceId = ReadTrimmed(device + "/device").remove(QStringLiteral("0x"));
    if (vendorId.isEmpty()) continue;
    const QString name = PciName(vendorId, deviceId);
    adapter.description = name.isEmpty() ? QStringLiteral("PCI %1:%2").arg(vendorId, deviceId) : name;
    adapter.driver = QFileInfo(QFileInfo(device + "/driver").symLinkTarget()).fileName();
    const QString moduleVersion = ReadTrimmed("/sys/module/" + adapter.driver + "/version");
    if (!moduleVersion.isEmpty()) adapter.driver += ' ' + moduleVersion;
    adapter.memoryBytes = ReadTrimmed(device + "/mem_info_vram_total").toULongLong();
    adapter.found = true;
    break;
  }
  return adapter;
}

QString DmiValue(const QString& name) { return ReadTrimmed("/sys/class/dmi/id/" + name); }

QString KernelRelease() {
  utsname names{};
  return uname(&names) == 0 ? QString::fromLocal8Bit(names.release) : QString();
}

QString MachineName() {
  utsname names{};
  return uname(&names) == 0 ? QString::fromLocal8Bit(names.machine) : QString();
}

}  // namespace platform
