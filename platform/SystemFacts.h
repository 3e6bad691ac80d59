#pragma once
// Facts about the Linux machine and this process, read from the kernel's interfaces (/proc, /sys,
// the user and group databases). Each call reads afresh; nothing is cached.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace platform {

// The login name of the effective user; empty when the user database has no entry.
QString EffectiveUserName();
// The machine's host name.
QString HostName();

// Names of the groups the process belongs to (primary and supplementary).
QStringList ProcessGroupNames();
// Whether the process runs with the effective user id 0.
bool IsSuperUser();

// Permitted and effective capability masks of the process ("CapPrm" and "CapEff").
struct TCapabilities {
  uint64_t permitted = 0;
  uint64_t effective = 0;
};
TCapabilities ProcessCapabilities();
// The kernel's name of capability number `bit` ("CAP_SYS_ADMIN"), or "CAP_" + the number.
QString CapabilityName(int bit);

// Total and available physical memory in bytes; 0 when unknown.
uint64_t TotalPhysicalMemory();
uint64_t AvailablePhysicalMemory();
// The value in bytes of `key` ("MemTotal") in a /proc/meminfo text; 0 when missing.
uint64_t MemInfoValue(const QString& memInfoText, const QString& key);

// The processor's brand string, trimmed; empty when it cannot be read.
QString CpuBrandString();

// The first display adapter the kernel's DRM layer lists.
struct TDisplayAdapter {
  QString description;       // vendor and device name, or their PCI ids
  QString driver;            // kernel driver, with its module version when it has one
  uint64_t memoryBytes = 0;  // dedicated video memory when the driver reports it
  bool found = false;
};
TDisplayAdapter DisplayAdapter();

// A DMI text of the machine ("sys_vendor", "product_name"), trimmed; empty when unreadable.
QString DmiValue(const QString& name);

// The kernel's release text ("6.1.0-18-amd64") and machine name ("x86_64").
QString KernelRelease();
QString MachineName();

}  // namespace platform
