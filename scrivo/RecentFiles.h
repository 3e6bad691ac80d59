#pragma once
// The ten most recently opened script files: scope "frmMain", section "MRU", values "File-0"
// (the newest) to "File-9".
#include <QString>
#include <QStringList>

namespace editor {

// The stored entries, newest first, empty values skipped.
QStringList ReadMruList();
// Makes `fileName` the newest entry, without a duplicate; at most ten are kept.
void AddToMruList(const QString& fileName);

}  // namespace editor
