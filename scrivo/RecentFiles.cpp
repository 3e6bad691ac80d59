#include "scrivo/RecentFiles.h"

#include "framework/core/RegUtils.h"

namespace editor {

namespace {

constexpr int kMruCount = 10;
const QString kMainFormScope = QStringLiteral("frmMain");
const QString kSection = QStringLiteral("MRU");

QString ValueName(int digit) { return QStringLiteral("File-%1").arg(digit); }

}  // namespace

QStringList ReadMruList() {
  QStringList list;
  for (int digit = 0; digit < kMruCount; ++digit) {
    const QString name = framework::ReadRegString(kMainFormScope, kSection, ValueName(digit), QString());
    if (!name.isEmpty()) list.append(name);
  }
  return list;
}

void AddToMruList(const QString& fileName) {
  QStringList list = ReadMruList();
  // File names differ by letter case on this platform, so entries compare exactly.
  list.removeAll(fileName);
  list.prepend(fileName);
  for (int digit = 0; digit < kMruCount; ++digit)
    framework::WriteRegString(kMainFormScope, kSection, ValueName(digit),
                              digit < list.size() ? list[digit] : QString());
}

}  // namespace editor
