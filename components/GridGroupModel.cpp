#include "components/GridGroupModel.h"

#include "components/DataGrid.h"

#include <QBrush>
#include <QFont>

#include <algorithm>
#include <numeric>

namespace components {

namespace {

constexpr QChar kPathSeparator = QChar(0x1F);

QString CellKey(const QAbstractItemModel* source, int row, int column) {
  const QModelIndex index = source->index(row, column);
  return index.data(NullRole).toBool() ? QString() : index.data(Qt::DisplayRole).toString();
}

// Numbers by their value, other texts as the locale orders them; NULL (empty) first.
int CompareKeys(const QString& a, const QString& b) {
  bool numberA = false, numberB = false;
  const double x = a.toDouble(&numberA), y = b.toDouble(&numberB);
  if (numberA && numberB) return x < y ? -1 : (x > y ? 1 : 0);
  return QString::localeAwareCompare(a, b);
}

}  // namespace

TGridGroupModel::TGridGroupModel(QObject* parent) : QAbstractTableModel(parent) {}

void TGridGroupModel::SetSource(QAbstractItemModel* source) {
  if (m_source) disconnect(m_source, nullptr, this, nullptr);
  m_source = source;
  if (source) {
    connect(source, &QAbstractItemModel::modelReset, this, [this] { Reset(); });
    connect(source, &QAbstractItemModel::layoutChanged, this, [this] { Reset(); });
    // Ungrouped, new and removed rows pass through as such: a grid fetching rows as it scrolls
    // must not rebuild anything per fetch.
    connect(source, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int last) {
      if (!m_grouped) beginInsertRows({}, first, last);
    });
    connect(source, &QAbstractItemModel::rowsInserted, this, [this] { m_grouped ? Reset() : endInsertRows(); });
    connect(source, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
      if (!m_grouped) beginRemoveRows({}, first, last);
    });
    connect(source, &QAbstractItemModel::rowsRemoved, this, [this] { m_grouped ? Reset() : endRemoveRows(); });
    connect(source, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
      if (!m_grouped) return emit dataChanged(index(from.row(), from.column()), index(to.row(), to.column()));
      for (int column : m_columns)
        if (column >= from.column() && column <= to.column()) return Reset();
      if (!m_entries.empty()) emit dataChanged(index(0, from.column()), index(rowCount() - 1, to.column()));
    });
    connect(source, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
  }
  Reset();
}

void TGridGroupModel::SetGroupColumns(const QList<int>& columns) {
  m_columns = columns;
  m_collapsed.clear();
  Reset();
}

void TGridGroupModel::SetFootersVisible(bool visible) {
  if (visible == m_footers) return;
  m_footers = visible;
  Reset();
}

void TGridGroupModel::SetSummaries(const QList<TGridSummary>& summaries, const TSummaryFormatter& formatter) {
  m_summaries = summaries;
  m_formatter = formatter;
  if (m_footers && m_grouped) Reset();
}

void TGridGroupModel::Reset() {
  beginResetModel();
  Rebuild();
  endResetModel();
}

void TGridGroupModel::Rebuild() {
  m_entries.clear();
  m_rowOfSource.clear();
  m_order.clear();
  m_grouped = false;
  if (!m_source) return;
  QList<int> columns;
  for (int column : m_columns)
    if (column >= 0 && column < m_source->columnCount()) columns << column;
  if (columns.isEmpty()) return;
  m_grouped = true;
  const int rows = m_source->rowCount();
  m_rowOfSource.assign(size_t(std::max(0, rows)), -1);
  std::vector<QStringList> keys(static_cast<size_t>(rows));
  for (int row = 0; row < rows; ++row)
    for (int column : columns) keys[size_t(row)] << CellKey(m_source, row, column);
  std::vector<int>& order = m_order;
  order.resize(static_cast<size_t>(rows));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (qsizetype level = 0; level < columns.size(); ++level) {
      const int c = CompareKeys(keys[size_t(a)][level], keys[size_t(b)][level]);
      if (c != 0) return c < 0;
    }
    return false;
  });

  // The groups open at each level: their entry index, or -1.
  std::vector<TEntry> all;
  std::vector<int> open(size_t(columns.size()), -1);
  // A group's rows are the `count` positions of `order` before `position`.
  int position = 0;
  const auto closeFrom = [&](qsizetype level) {
    for (qsizetype l = columns.size() - 1; l >= level; --l) {
      if (open[size_t(l)] < 0) continue;
      const TEntry& group = all[size_t(open[size_t(l)])];
      if (m_footers) {
        TEntry footer{TKind::Footer,          int(l) + 1, -1, group.path, QString(), group.count,
                      position - group.count, position,   {}};
        footer.texts = FooterTexts(footer.first, group.count);
        all.push_back(std::move(footer));
      }
      open[size_t(l)] = -1;
    }
  };
  QStringList current;
  for (int row : order) {
    const QStringList& key = keys[size_t(row)];
    qsizetype changed = 0;
    while (changed < columns.size() && changed < current.size() && key[changed] == current[changed]) ++changed;
    if (changed < columns.size()) {
      closeFrom(changed);
      for (qsizetype l = changed; l < columns.size(); ++l) {
        open[size_t(l)] = int(all.size());
        all.push_back({TKind::Group, int(l), -1, key.mid(0, l + 1).join(kPathSeparator), key[l], 0});
      }
      current = key;
    }
    for (int index : open) all[size_t(index)].count++;
    all.push_back({TKind::Data, int(columns.size()), row, QString(), QString(), 0});
    ++position;
  }
  closeFrom(0);

  // What shows: everything whose groups above it are expanded.
  for (const TEntry& entry : all) {
    QString path = entry.path;
    if (entry.kind == TKind::Data) path = keys[size_t(entry.sourceRow)].join(kPathSeparator);
    bool hidden = false;
    const QStringList parts = path.split(kPathSeparator);
    const int ancestors = entry.kind == TKind::Group ? entry.level : int(parts.size());
    for (int l = 0; l < ancestors && !hidden && !columns.isEmpty(); ++l)
      hidden = m_collapsed.contains(parts.mid(0, l + 1).join(kPathSeparator));
    if (hidden) continue;
    if (entry.kind == TKind::Data) m_rowOfSource[size_t(entry.sourceRow)] = int(m_entries.size());
    m_entries.push_back(entry);
  }
}

QStringList TGridGroupModel::FooterTexts(int first, int count) const {
  QStringList texts;
  const TSummaryRows covered{std::span<const int>(m_order).subspan(size_t(first), size_t(count)), 0};
  for (int column = 0; column < m_source->columnCount(); ++column)
    texts << ColumnSummaryText(*m_source, covered, m_summaries, column, m_formatter);
  return texts;
}

void TGridGroupModel::RefreshFooters() {
  bool any = false;
  for (TEntry& entry : m_entries) {
    if (entry.kind != TKind::Footer) continue;
    entry.texts = FooterTexts(entry.first, entry.last - entry.first);
    any = true;
  }
  if (any) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int TGridGroupModel::SourceRow(int row) const {
  if (!m_grouped) return row >= 0 && row < rowCount() ? row : -1;
  if (row < 0 || row >= int(m_entries.size())) return -1;
  const TEntry& entry = m_entries[size_t(row)];
  return entry.kind == TKind::Data ? entry.sourceRow : -1;
}

int TGridGroupModel::RowOfSource(int sourceRow) const {
  if (!m_grouped) return SourceRow(sourceRow);
  return sourceRow >= 0 && sourceRow < int(m_rowOfSource.size()) ? m_rowOfSource[size_t(sourceRow)] : -1;
}

bool TGridGroupModel::IsGroupRow(int row) const {
  return m_grouped && row >= 0 && row < int(m_entries.size()) && m_entries[size_t(row)].kind == TKind::Group;
}

bool TGridGroupModel::IsFooterRow(int row) const {
  return m_grouped && row >= 0 && row < int(m_entries.size()) && m_entries[size_t(row)].kind == TKind::Footer;
}

void TGridGroupModel::ToggleGroup(int row) {
  if (!IsGroupRow(row)) return;
  const QString& path = m_entries[size_t(row)].path;
  if (!m_collapsed.remove(path)) m_collapsed.insert(path);
  Reset();
}

void TGridGroupModel::SetAllExpanded(bool expanded) {
  m_collapsed.clear();
  if (!expanded) {
    beginResetModel();
    Rebuild();
    for (const TEntry& entry : m_entries)
      if (entry.kind == TKind::Group) m_collapsed.insert(entry.path);
    Rebuild();
    endResetModel();
    return;
  }
  Reset();
}

QString TGridGroupModel::GroupText(int level, const QString& value, int count, bool expanded) const {
  const QString caption = m_source->headerData(m_columns.value(level), Qt::Horizontal).toString();
  return QString(level * 4, QLatin1Char(' ')) + (expanded ? QStringLiteral("- ") : QStringLiteral("+ ")) + caption +
         QStringLiteral(" : ") + (value.isEmpty() ? QStringLiteral("(null)") : value) +
         QStringLiteral("  (%1)").arg(count);
}

int TGridGroupModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  if (!m_grouped) return m_source ? m_source->rowCount() : 0;
  return int(m_entries.size());
}

int TGridGroupModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() || !m_source ? 0 : m_source->columnCount();
}

QVariant TGridGroupModel::data(const QModelIndex& index, int role) const {
  if (!m_grouped) return index.isValid() ? m_source->index(index.row(), index.column()).data(role) : QVariant();
  if (!index.isValid() || index.row() >= int(m_entries.size())) return {};
  const TEntry& entry = m_entries[size_t(index.row())];
  if (entry.kind == TKind::Data) return m_source->index(entry.sourceRow, index.column()).data(role);
  if (role == GroupRowRole) return true;
  if (entry.kind == TKind::Footer) {
    switch (role) {
      case Qt::DisplayRole: return entry.texts.value(index.column());
      case Qt::FontRole: {
        QFont font;
        font.setItalic(true);
        return font;
      }
      case Qt::TextAlignmentRole: return m_source->index(0, index.column()).data(role);
      default: return {};
    }
  }
  if (index.column() != 0) return {};
  switch (role) {
    case Qt::DisplayRole: return GroupText(entry.level, entry.text, entry.count, !m_collapsed.contains(entry.path));
    case Qt::FontRole: {
      QFont font;
      font.setBold(true);
      return font;
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant TGridGroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (!m_source) return {};
  if (orientation == Qt::Horizontal) return m_source->headerData(section, orientation, role);
  const int source = SourceRow(section);
  return source >= 0 ? m_source->headerData(source, orientation, role) : QVariant();
}

Qt::ItemFlags TGridGroupModel::flags(const QModelIndex& index) const {
  const int source = index.isValid() ? SourceRow(index.row()) : -1;
  if (source < 0) return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
  return m_source->flags(m_source->index(source, index.column()));
}

bool TGridGroupModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int source = index.isValid() ? SourceRow(index.row()) : -1;
  return source >= 0 && m_source->setData(m_source->index(source, index.column()), value, role);
}

}  // namespace components
