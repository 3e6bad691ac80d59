#include "dataaccess/VirtualTable.h"

#include "dataaccess/Errors.h"

namespace dataaccess {

namespace {

bool HeldInMemory(FieldKind kind) {
  return kind != FieldKind::OraClob && kind != FieldKind::OraBlob && kind != FieldKind::Xml &&
         kind != FieldKind::Unsupported;
}

int DisplayWidthOf(FieldKind kind, int size) {
  switch (kind) {
    case FieldKind::String:
    case FieldKind::FixedString: return size > 0 ? size : 10;
    case FieldKind::DateTime: return 19;
    case FieldKind::OraTimestamp: return 26;
    default: return 10;
  }
}

// The kind a source field's values are kept in here: LOB contents are held as plain values.
FieldKind MemoryKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::OraClob:
    case FieldKind::Xml: return FieldKind::Memo;
    case FieldKind::OraBlob: return FieldKind::Blob;
    default: return kind;
  }
}

[[noreturn]] void InvalidValue(const FieldDef& def, const QVariant& value, const char* wanted) {
  throw DataAccessError(
      QStringLiteral("Field '%1': '%2' is not a valid %3").arg(def.name, value.toString(), QLatin1String(wanted)));
}

// `value` as the type the field's kind keeps; raises for text that is no value of that kind.
QVariant TypedValue(const FieldDef& def, const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  bool ok = true;
  switch (def.kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt: {
      const qint64 number =
          value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok) : value.toLongLong(&ok);
      if (!ok) InvalidValue(def, value, "integer");
      return number;
    }
    case FieldKind::Float: {
      const double number =
          value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
      if (!ok) InvalidValue(def, value, "number");
      return number;
    }
    case FieldKind::Bcd: {
      const QString text = value.toString().trimmed();
      text.toDouble(&ok);
      if (!ok) InvalidValue(def, value, "number");
      return text;
    }
    case FieldKind::DateTime: {
      QDateTime moment =
          value.typeId() == QMetaType::QString ? ParseDateTimeText(value.toString()) : value.toDateTime();
      if (value.typeId() == QMetaType::QDate) moment = QDateTime(value.toDate(), QTime(0, 0));
      if (!moment.isValid()) InvalidValue(def, value, "date");
      return moment;
    }
    case FieldKind::VarBytes:
    case FieldKind::Blob: return value.toByteArray();
    default: return value.toString();
  }
}

}  // namespace

VirtualTable::~VirtualTable() { close(); }

void VirtualTable::addFieldDef(const QString& name, FieldKind kind, int size, bool required) {
  if (isActive()) throw DataAccessError(QStringLiteral("Cannot change the fields of an open table"));
  if (name.trimmed().isEmpty()) throw DataAccessError(QStringLiteral("A field needs a name"));
  if (!HeldInMemory(kind)) throw DataAccessError(QStringLiteral("Field '%1': kind not held in memory").arg(name));
  for (const FieldDef& def : m_defs)
    if (def.name.compare(name, Qt::CaseInsensitive) == 0)
      throw DataAccessError(QStringLiteral("Duplicate field name '%1'").arg(name));
  FieldDef def;
  def.name = name;
  def.kind = kind;
  def.size = std::max(size, 0);
  def.required = required;
  def.fieldNo = int(m_defs.size()) + 1;
  def.displayWidth = DisplayWidthOf(kind, def.size);
  m_defs.push_back(std::move(def));
}

void VirtualTable::clearFieldDefs() {
  if (isActive()) throw DataAccessError(QStringLiteral("Cannot change the fields of an open table"));
  m_defs.clear();
}

void VirtualTable::doOpen() {
  setFields(m_defs);
  m_fetchedAll = true;
}

void VirtualTable::postRow(const Row*, RowValues& row) {
  for (size_t i = 0; i < row.size() && i < m_defs.size(); ++i) row[i] = TypedValue(m_defs[i], row[i]);
}

void VirtualTable::clear() { discardRows(); }

void VirtualTable::copyFrom(DataSet& source) {
  if (&source == this) return;
  source.first();
  source.fetchAll();
  std::vector<FieldDef> defs;
  for (int i = 0; i < source.fieldCount(); ++i) {
    FieldDef def = source.field(i).def();
    def.kind = MemoryKind(def.kind);
    def.fieldNo = i + 1;
    def.readOnly = false;
    def.fetchType = 0;
    def.fetchSize = 0;
    defs.push_back(std::move(def));
  }
  close();
  m_defs = std::move(defs);
  open();
  std::vector<Row>& target = rows();
  target.reserve(size_t(source.recordCount()));
  RowValues values(m_defs.size());
  for (int row = 0; row < source.recordCount(); ++row) {
    for (int i = 0; i < source.fieldCount(); ++i) {
      QVariant value = source.valueAt(row, i);
      if (value.userType() == qMetaTypeId<LobRef>()) value = source.readLob(value.value<LobRef>(), 0, -1);
      values[size_t(i)] = TypedValue(m_defs[size_t(i)], value);
    }
    target.emplace_back(values);
  }
  rowsArrived();
  changed(nullptr);
}

}  // namespace dataaccess
