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
    if (def.kind == FieldKind::Unsupported) continue;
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
    applyLocalSort();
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
  applyLocalSort();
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

bool DataSet::fetchMoreRows() {
  if (m_fetchedAll) return false;
  const size_t before = m_rows.size();
  if (!fetchStep()) m_fetchedAll = true;
  return m_rows.size() > before;
}

void DataSet::fetchAll() {
  while (fetchMoreRows() || !m_fetchedAll) {
  }
}

bool DataSet::fetchUpTo(int count) {
  followMaster();
  if (!isActive()) return false;
  const size_t before = m_rows.size();
  while (int(m_rows.size()) < count && (fetchMoreRows() || !m_fetchedAll)) {
  }
  return m_rows.size() > before;
}

bool DataSet::isEmpty() {
  followMaster();
  if (m_rows.empty()) fetchMoreRows();
  return m_rows.empty();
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
  if (m_rows.empty()) fetchMoreRows();
  m_bof = true;
  m_eof = m_rows.empty();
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
  m_bof = m_rows.empty();
  moveTo(std::max(0, int(m_rows.size()) - 1));
}

int DataSet::moveBy(int distance) {
  followMaster();
  ensureBrowsable();
  postPending();
  int moved = 0;
  m_bof = m_eof = false;
  while (distance > 0) {
    if (m_position + 1 >= int(m_rows.size()) && !fetchMoreRows()) {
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
  if (m_rows.empty()) m_bof = m_eof = true;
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
  if (fields.size() != size_t(values.size()))
    throw DataAccessError(QStringLiteral("Locate needs one value per field"));
  for (size_t row = 0;; ++row) {
    if (row >= m_rows.size() && !fetchMoreRows()) return false;
    if (row >= m_rows.size()) continue;
    bool match = true;
    for (size_t i = 0; i < fields.size() && match; ++i)
      match = fields[i]->textOf(m_rows[row][size_t(fields[i]->index())], false) == values[qsizetype(i)].toString();
    if (match) {
      m_bof = m_eof = false;
      moveTo(int(row));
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
  if (row < 0 || row >= int(m_rows.size())) return {};
  const Row& values = m_rows[size_t(row)];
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
  m_editRow = m_rows[size_t(m_position)];
  m_modified = false;
  setState(DataSetState::Edit);
}

void DataSet::insert() {
  ensureBrowsable();
  postPending();
  if (!canModify()) throw DataAccessError(QStringLiteral("Data set is read-only"));
  m_editRow.assign(m_fields.size(), QVariant());
  m_insertAt = m_rows.empty() ? 0 : m_position;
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
  if (m_state == DataSetState::Insert) {
    postRow(nullptr, m_editRow);
    m_rows.insert(m_rows.begin() + m_insertAt, m_editRow);
    ++m_rowsVersion;
    m_position = m_insertAt;
  } else {
    postRow(&m_rows[size_t(m_position)], m_editRow);
    m_rows[size_t(m_position)] = m_editRow;
  }
  m_editRow.clear();
  m_modified = false;
  m_bof = m_eof = false;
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
  deleteRow(m_rows[size_t(m_position)]);
  m_rows.erase(m_rows.begin() + m_position);
  ++m_rowsVersion;
  if (m_position >= int(m_rows.size())) m_position = std::max(0, int(m_rows.size()) - 1);
  m_bof = m_eof = m_rows.empty();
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
