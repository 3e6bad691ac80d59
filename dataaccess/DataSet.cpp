#include "dataaccess/DataSet.h"

#include "dataaccess/Errors.h"

namespace dataaccess {

Field& DataSet::field(int index) const {
  if (index < 0 || index >= fieldCount())
    throw DataAccessError(QStringLiteral("Field index %1 out of range").arg(index));
  return *m_fields[size_t(index)];
}

Field* DataSet::findField(const QString& name) const {
  // Looking a field up is a use of the detail: its fields come with the reopen.
  const_cast<DataSet*>(this)->followMaster();
  for (const auto& f : m_fields)
    if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
  return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const {
  if (Field* f = findField(name)) return *f;
  throw DataAccessError(QStringLiteral("Field '%1' not found").arg(name));
}

void DataSet::setFields(const std::vector<FieldDef>& defs) {
  m_fields.clear();
  for (const FieldDef& def : defs) {
    if (def.kind == FieldKind::Unsupported || (def.hidden && !showHiddenFields)) continue;
    m_fields.push_back(std::make_unique<Field>(*this, def, int(m_fields.size())));
  }
}

void DataSet::setState(DataSetState state) {
  if (state == m_state) return;
  m_state = state;
  notifyState();
}

void DataSet::open() {
  if (isActive()) return;
  if (beforeOpen) beforeOpen(*this);
  m_rows.clear();
  ++m_rowsVersion;
  m_fetchedAll = false;
  m_modified = false;
  try {
    doOpen();
  } catch (...) {
    close();
    throw;
  }
  m_position = 0;
  m_bof = true;
  m_eof = m_rows.empty();
  if (m_state != DataSetState::Executing) {
    setState(DataSetState::Browse);
    try {
      arrangeRows();
    } catch (...) {
      close();
      throw;
    }
  }
  if (afterOpen) afterOpen(*this);
  openEnded();
}

void DataSet::rowsArrived() {
  m_position = 0;
  m_bof = true;
  m_eof = m_rows.empty();
  ++m_rowsVersion;
  setState(DataSetState::Browse);
  arrangeRows();
}

void DataSet::discardRows() {
  ensureBrowsable();
  cancel();
  m_rows.clear();
  m_rows.shrink_to_fit();
  rowsArrived();
  changed(nullptr);
}

void DataSet::close() noexcept {
  if (m_state == DataSetState::Inactive && m_rows.empty()) {
    doClose();
    return;
  }
  doClose();
  m_rows.clear();
  m_rows.shrink_to_fit();
  m_editRow.clear();
  m_visible.clear();
  m_scanned = 0;
  m_filterBound = false;
  m_filterFields.clear();
  if (!m_explicitFields) m_fields.clear();
  m_bof = m_eof = true;
  m_position = 0;
  m_state = DataSetState::Inactive;
  try {
    notifyState();
  } catch (...) {
    // Closing never fails.
  }
}

// Fetches until a visible row comes or the source has no more.
bool DataSet::fetchMoreRows() {
  if (m_fetchedAll) return false;
  const int before = visibleCount();
  do {
    if (!fetchStep()) m_fetchedAll = true;
    syncVisible();
  } while (filtering() && !m_fetchedAll && visibleCount() == before);
  return visibleCount() > before;
}

void DataSet::fetchAll() {
  while (fetchMoreRows() || !m_fetchedAll) {
  }
}

bool DataSet::fetchUpTo(int count) {
  followMaster();
  if (!isActive()) return false;
  const int before = visibleCount();
  while (visibleCount() < count && (fetchMoreRows() || !m_fetchedAll)) {
  }
  return visibleCount() > before;
}

bool DataSet::isEmpty() {
  followMaster();
  if (visibleCount() == 0) fetchMoreRows();
  return visibleCount() == 0;
}

void DataSet::ensureBrowsable() const {
  if (!isActive()) throw DataAccessError(QStringLiteral("Data set is not open"));
}

void DataSet::postPending() {
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) post();
}

void DataSet::moveTo(int position) {
  m_position = position;
  changed(nullptr);
}

void DataSet::first() {
  followMaster();
  ensureBrowsable();
  postPending();
  if (visibleCount() == 0) fetchMoreRows();
  m_bof = true;
  m_eof = visibleCount() == 0;
  moveTo(0);
}

void DataSet::next() { moveBy(1); }
void DataSet::prior() { moveBy(-1); }

void DataSet::last() {
  followMaster();
  ensureBrowsable();
  postPending();
  fetchAll();
  m_eof = true;
  m_bof = visibleCount() == 0;
  moveTo(std::max(0, visibleCount() - 1));
}

int DataSet::moveBy(int distance) {
  followMaster();
  ensureBrowsable();
  postPending();
  int moved = 0;
  m_bof = m_eof = false;
  while (distance > 0) {
    if (m_position + 1 >= visibleCount() && !fetchMoreRows()) {
      m_eof = true;
      break;
    }
    ++m_position, ++moved, --distance;
  }
  while (distance < 0) {
    if (m_position == 0) {
      m_bof = true;
      break;
    }
    --m_position, --moved, ++distance;
  }
  if (visibleCount() == 0) m_bof = m_eof = true;
  changed(nullptr);
  return moved;
}

bool DataSet::locate(const QString& fieldNames, const QVariantList& values) {
  followMaster();
  ensureBrowsable();
  postPending();
  std::vector<Field*> fields;
  for (const QString& name : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
    fields.push_back(&fieldByName(name.trimmed()));
  if (fields.size() != size_t(values.size())) throw DataAccessError(QStringLiteral("Locate needs one value per field"));
  for (int row = 0;; ++row) {
    if (row >= visibleCount() && !fetchMoreRows()) return false;
    if (row >= visibleCount()) continue;
    const Row& rowValues = m_rows[rowIndex(row)];
    bool match = true;
    for (size_t i = 0; i < fields.size() && match; ++i)
      match = fields[i]->textOf(rowValues[size_t(fields[i]->index())], false) == values[qsizetype(i)].toString();
    if (match) {
      m_bof = m_eof = false;
      moveTo(row);
      return true;
    }
  }
}

QVariant DataSet::currentValue(int fieldIndex) {
  followMaster();
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return m_editRow[size_t(fieldIndex)];
  return valueAt(m_position, fieldIndex);
}

QVariant DataSet::valueAt(int row, int fieldIndex) const {
  if (row < 0 || row >= visibleCount()) return {};
  const Row& values = m_rows[rowIndex(row)];
  return fieldIndex < int(values.size()) ? values[size_t(fieldIndex)] : QVariant();
}

void DataSet::setCurrentValue(int fieldIndex, const QVariant& value, bool force) {
  Field& f = field(fieldIndex);
  if (f.readOnly && !force) throw DataAccessError(QStringLiteral("Field '%1' is read-only").arg(f.fieldName()));
  if (m_state == DataSetState::Browse) edit();
  if (m_state != DataSetState::Edit && m_state != DataSetState::Insert)
    throw DataAccessError(QStringLiteral("Data set is not in edit or insert mode"));
  if (f.kind() == FieldKind::String && f.size() > 0 && value.toString().size() > f.size() && !f.def().isRowId)
    throw DataAccessError(QStringLiteral("Value too long for field '%1'").arg(f.fieldName()));
  m_editRow[size_t(fieldIndex)] = value;
  m_modified = true;
  changed(&f);
}

void DataSet::edit() {
  ensureBrowsable();
  if (m_state == DataSetState::Edit || m_state == DataSetState::Insert) return;
  if (!canModify()) throw DataAccessError(QStringLiteral("Data set is read-only"));
  if (isEmpty()) {
    insert();
    return;
  }
  m_editRow = m_rows[rowIndex(m_position)].values();
  m_modified = false;
  setState(DataSetState::Edit);
}

void DataSet::insert() {
  ensureBrowsable();
  postPending();
  if (!canModify()) throw DataAccessError(QStringLiteral("Data set is read-only"));
  m_editRow.assign(m_fields.size(), QVariant());
  m_insertAt = visibleCount() == 0 ? int(m_rows.size()) : int(rowIndex(m_position));
  m_modified = false;
  setState(DataSetState::Insert);
  if (onNewRecord) onNewRecord(*this);
}

void DataSet::append() {
  ensureBrowsable();
  postPending();
  fetchAll();
  insert();
  m_insertAt = int(m_rows.size());
}

void DataSet::post() {
  if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
  if (beforePost) beforePost(*this);
  if (requiredCheck)
    for (const auto& f : m_fields)
      if (f->required && !f->readOnly && m_editRow[size_t(f->index())].isNull())
        throw DataAccessError(QStringLiteral("Field '%1' must have a value").arg(f->fieldName()));
  size_t posted = 0;
  if (m_state == DataSetState::Insert) {
    postRow(nullptr, m_editRow);
    posted = size_t(m_insertAt);
    m_rows.insert(m_rows.begin() + m_insertAt, Row(m_editRow));
    ++m_rowsVersion;
  } else {
    posted = rowIndex(m_position);
    postRow(&m_rows[posted], m_editRow);
    m_rows[posted] = Row(m_editRow);
  }
  m_editRow.clear();
  m_modified = false;
  if (filtering()) {
    // The posted row may enter or leave the filter's view.
    rebuildVisible();
    ++m_rowsVersion;
  }
  positionOnRow(posted);
  m_bof = m_eof = visibleCount() == 0;
  setState(DataSetState::Browse);
  changed(nullptr);
}

void DataSet::cancel() {
  if (m_state != DataSetState::Edit && m_state != DataSetState::Insert) return;
  m_editRow.clear();
  m_modified = false;
  setState(DataSetState::Browse);
  changed(nullptr);
}

void DataSet::remove() {
  ensureBrowsable();
  if (m_state == DataSetState::Insert) {
    cancel();
    return;
  }
  if (!canModify()) throw DataAccessError(QStringLiteral("Data set is read-only"));
  if (isEmpty()) return;
  cancel();
  const size_t removed = rowIndex(m_position);
  deleteRow(m_rows[removed]);
  m_rows.erase(m_rows.begin() + qsizetype(removed));
  ++m_rowsVersion;
  if (filtering()) rebuildVisible();
  if (m_position >= visibleCount()) m_position = std::max(0, visibleCount() - 1);
  m_bof = m_eof = visibleCount() == 0;
  changed(nullptr);
}

QByteArray DataSet::readLob(const LobRef& lob, qint64 offset, qint64 count) const {
  SessionCall call(requireSession());
  return lob->read(call, offset, count);
}

qint64 DataSet::lobLength(const LobRef& lob) const {
  SessionCall call(requireSession());
  return lob->length(call);
}

}  // namespace dataaccess
