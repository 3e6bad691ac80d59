#pragma once
// The entries of one completion list and their order. Each entry carries its kind, the name it
// shows and inserts, a detail column, the scope it comes from and how well it matches what was
// typed; the list is ranked by match, then by scope (the editor's own text before the current
// schema before other owners), and keeps the order of its sources within a rank.
#include <QString>
#include <QStringList>
#include <vector>

namespace editor {

enum class TCompletionScope { Local, Schema, Other };

struct TCompletionItem {
  QString kind;    // shown in the first column as given ("column", "table", "db link")
  QString name;    // shown in the second column
  QString insert;  // what choosing the entry inserts
  QString detail;  // the third column; none when null
  QString style;   // the name column's display style marker ("\s2\" ...)
  TCompletionScope scope = TCompletionScope::Schema;
  int match = 0;  // set by Rank: 0 exact, 1 prefix in the same case, 2 prefix in another case, 3 none
};

// The name column's style for a kind or object type, compared as given with the upper-case words:
// tables and views, packages and programs, synonyms, sequences and exceptions; anything else "\s5\".
QString CompletionStyleMarker(const QString& kind);

// "\s1\" + kind + "\t\" + style + name, and "\t\" + "\s0\" + detail when the detail is not null.
QString CompletionDisplayText(const TCompletionItem& item);

class TCompletionModel {
public:
  void Add(TCompletionItem item) { m_items.push_back(std::move(item)); }
  const std::vector<TCompletionItem>& Items() const { return m_items; }
  bool IsEmpty() const { return m_items.empty(); }
  // Orders the entries for `typed`, the part of the name typed so far.
  void Rank(const QString& typed);
  // The insert texts and display lines in the list's order.
  void ToLists(QStringList& items, QStringList& display) const;

private:
  std::vector<TCompletionItem> m_items;
};

}  // namespace editor
