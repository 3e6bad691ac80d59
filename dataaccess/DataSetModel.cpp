#include "dataaccess/DataSetModel.h"

#include "dataaccess/DataSet.h"
#include "dataaccess/Field.h"

#include <QMetaObject>

namespace dataaccess {

DataSetModel::DataSetModel(DataSource& source, QObject* parent) : QAbstractTableModel(parent), m_source(source) {
  m_source.addListener(this);
  resetAll();
}

DataSetModel::~DataSetModel() { m_source.removeListener(this); }

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
  DataSet* set = dataSet();
  if (!set || !index.isValid() || index.row() >= m_rows || !hasField(index.column())) return {};
  const Field& field = set->field(index.column());
  const bool editing = set->state() == DataSetState::Edit && set->recNo() == index.row() + 1;
  const QVariant value = editing ? set->currentValue(index.column()) : set->valueAt(index.row(), index.column());
  switch (role) {
    case Qt::DisplayRole: {
      if (cellText && !value.isNull()) {
        const QString text = cellText(field, value);
        if (!text.isNull()) return text;
      }
      return field.textOf(value, true);
    }
    case Qt::EditRole: return field.textOf(value, false);
    case Qt::TextAlignmentRole: return QVariant::fromValue(field.alignment | Qt::AlignVCenter);
    case IsNullRole: return value.isNull();
    case ValueRole: return field.kind() == FieldKind::Bcd && !value.isNull() ? QVariant(value.toDouble()) : value;
    default: return {};
  }
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags result = QAbstractTableModel::flags(index);
  DataSet* set = dataSet();
  if (editable && set && index.isValid() && hasField(index.column()) && set->canModify() &&
      !set->field(index.column()).readOnly)
    result |= Qt::ItemIsEditable;
  return result;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  DataSet* set = dataSet();
  if (role != Qt::EditRole || !set || !index.isValid() || index.row() >= m_rows || !hasField(index.column()))
    return false;
  try {
    const bool sameRow = set->recNo() == index.row() + 1;
    if (!sameRow) set->moveBy(index.row() + 1 - set->recNo());
    Field& field = set->field(index.column());
    if (field.textOf(set->currentValue(index.column()), false) == value.toString()) return false;
    field.setAsString(value.toString());
  } catch (...) {
    if (!onError) throw;
    onError(std::current_exception());
    return false;
  }
  emit dataChanged(index, index);
  return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  DataSet* set = dataSet();
  if (!set || section < 0 || !hasField(section)) return {};
  return set->field(section).displayLabel;
}

// A column the view knows of may be gone from the data set for a moment: its fields are rebuilt
// for a new statement before the model hears of it (the controls are off meanwhile).
bool DataSetModel::hasField(int column) const {
  const DataSet* set = dataSet();
  return set && column >= 0 && column < m_columns && column < set->fieldCount();
}

// While the data set's statement runs in the background there is nothing to fetch yet: asking
// would wait for the run on the user-interface thread, under the break box. The run's end resets
// the rows, and the view asks again.
bool DataSetModel::executing() const {
  const DataSet* set = dataSet();
  return set && set->state() == DataSetState::Executing;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && !recordCountKnown() && !executing();
}

bool DataSetModel::recordCountKnown() const {
  DataSet* set = dataSet();
  return !set || !set->isActive() || set->allFetched();
}

void DataSetModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid() || !dataSet() || m_changing || executing()) return;  // views may ask from inside a change
  dataSet()->fetchUpTo(m_rows + fetchStep);
  syncRows();
}

void DataSetModel::requestRowsAround(int row) {
  const quint64 asked = m_generation;
  QMetaObject::invokeMethod(
      this, [this, row, asked] { fetchRowsFor(row, asked); }, Qt::QueuedConnection);
}

void DataSetModel::fetchRowsFor(int row, quint64 generation) {
  if (generation != m_generation || !dataSet() || executing()) return;  // asked for before a re-query
  dataSet()->fetchUpTo(row + 1 + fetchStep);
  syncRows();
}

void DataSetModel::sourceDataChanged(Field* field) {
  syncRows();
  DataSet* set = dataSet();
  if (!field || !set || set->recNo() == 0 || m_rows == 0) return;
  const int row = std::min(set->recNo(), m_rows) - 1;
  emit dataChanged(index(row, field->index()), index(row, field->index()));
}

void DataSetModel::sourceStateChanged() {
  DataSet* set = dataSet();
  const bool active = set && set->isActive();
  if (active != m_wasActive) resetAll();
  else syncRows();
}

void DataSetModel::sourceReset() { resetAll(); }

// New rows at the end are inserted; any other change of the row set resets the model.
void DataSetModel::syncRows() {
  DataSet* set = dataSet();
  const int rows = set && set->isActive() ? set->recordCount() : 0;
  if (!set || set->rowsVersion() != m_rowsVersion || rows < m_rows || set->fieldCount() != m_columns) {
    resetAll();
    return;
  }
  if (rows == m_rows) return;
  m_changing = true;
  beginInsertRows({}, m_rows, rows - 1);
  m_rows = rows;
  endInsertRows();
  m_changing = false;
}

void DataSetModel::resetAll() {
  m_changing = true;
  beginResetModel();
  ++m_generation;
  DataSet* set = dataSet();
  m_wasActive = set && set->isActive();
  m_rows = m_wasActive ? set->recordCount() : 0;
  m_columns = set ? set->fieldCount() : 0;
  m_rowsVersion = set ? set->rowsVersion() : 0;
  endResetModel();
  m_changing = false;
}

}  // namespace dataaccess
