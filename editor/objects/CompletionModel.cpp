/*
 * Turns completion entries into marked-up display lines and puts them in order for the text typed
 * so far. Rank only reorders and never removes entries, so ToLists returns them all, in whatever
 * order the last Rank left.
 */
#include "editor/objects/CompletionModel.h"

#include <algorithm>

namespace editor {

QString CompletionStyleMarker(const QString& kind) {
  if (kind == QLatin1String("TABLE") || kind == QLatin1String("VIEW")) return QStringLiteral("\\s2\\");
  if (kind == QLatin1String("PACKAGE") || kind == QLatin1String("PROCEDURE") || kind == QLatin1String("FUNCTION"))
    return QStringLiteral("\\s3\\");
  if (kind == QLatin1String("SYNONYM")) return QStringLiteral("\\s4\\");
  if (kind == QLatin1String("SEQUENCE") || kind == QLatin1String("EXCEPTION")) return QStringLiteral("\\s6\\");
  return QStringLiteral("\\s5\\");
}

QString CompletionDisplayText(const TCompletionItem& item) {
  QString text = QStringLiteral("\\s1\\") + item.kind + QStringLiteral("\\t\\") + item.style + item.name;
  if (!item.detail.isNull()) text += QStringLiteral("\\t\\\\s0\\") + item.detail;
  return text;
}

// For typed "emp", the name "emp" gets 0, "employee" 1, "EMP" 2 and "DEPT" 3. The scope tie-break
// compares enum values, so it depends on the declaration order of TCompletionScope.
void TCompletionModel::Rank(const QString& typed) {
  for (TCompletionItem& item : m_items) {
    if (item.name == typed) item.match = 0;
    else if (item.name.startsWith(typed)) item.match = 1;
    else if (item.name.startsWith(typed, Qt::CaseInsensitive)) item.match = 2;
    else item.match = 3;
  }
  std::stable_sort(m_items.begin(), m_items.end(), [](const TCompletionItem& a, const TCompletionItem& b) {
    if (a.match != b.match) return a.match < b.match;
    return int(a.scope) < int(b.scope);
  });
}

void TCompletionModel::ToLists(QStringList& items, QStringList& display) const {
  for (const TCompletionItem& item : m_items) {
    // Both lists grow together, so an index in one names the same entry in the other.
    items << item.insert;
    display << CompletionDisplayText(item);
  }
}

}  // namespace editor
