#pragma once
// The rows of a grid grouped by one or more columns: each group starts with a row that names its
// value and counts its rows, then come its rows (or its subgroups), then, when footers are on, a
// footer row with the group's summaries under their columns. Groups can be collapsed. Without group columns the rows are the
// source's own, passed through as they are (no per-row bookkeeping, inserts stay inserts). Rows of the source keep their order inside a group; groups are in ascending order
// of their values (numbers by their value).
#include "components/GridSummary.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

#include <vector>

namespace components {

class TGridGroupModel : public QAbstractTableModel {
  Q_OBJECT
public:
  explicit TGridGroupModel(QObject* parent = nullptr);

  void SetSource(QAbstractItemModel* source);
  void SetGroupColumns(const QList<int>& columns);
  QList<int> GroupColumns() const { return m_columns; }
  void SetFootersVisible(bool visible);
  // The summaries each group's footer shows, and how their values are written.
  void SetSummaries(const QList<TGridSummary>& summaries, const TSummaryFormatter& formatter);
  // Sums the footers up again after values changed.
  void RefreshFooters();

  // The source row shown in `row`; -1 for a group or footer row.
  int SourceRow(int row) const;
  // The row that shows source row `sourceRow`; -1 while its group is collapsed.
  int RowOfSource(int sourceRow) const;
  bool IsDataRow(int row) const { return SourceRow(row) >= 0; }
  bool IsGroupRow(int row) const;
  bool IsFooterRow(int row) const;
  void ToggleGroup(int row);
  void SetAllExpanded(bool expanded);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
  enum class TKind { Data, Group, Footer };
  struct TEntry {
    TKind kind = TKind::Data;
    int level = 0;
    int sourceRow = -1;
    QString path;  // the group's values down to it
    QString text;
    int count = 0;
    // A footer's rows: positions first to last - 1 of m_order; its texts by column.
    int first = 0;
    int last = 0;
    QStringList texts;
  };
  void Reset();
  void Rebuild();
  QStringList FooterTexts(int first, int count) const;
  QString GroupText(int level, const QString& value, int count, bool expanded) const;

  QAbstractItemModel* m_source = nullptr;
  QList<int> m_columns;
  QSet<QString> m_collapsed;
  bool m_footers = false;
  QList<TGridSummary> m_summaries;
  TSummaryFormatter m_formatter;
  std::vector<int> m_order;  // source rows in group order
  bool m_grouped = false;    // false: the source's rows one to one
  std::vector<TEntry> m_entries;
  std::vector<int> m_rowOfSource;
};

}  // namespace components
