#include "dataaccess/Param.h"

#include "dataaccess/Errors.h"

namespace dataaccess {

ParamType TypeOfValue(const QVariant& value) {
  switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt: return ParamType::Integer32;
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ParamType::Integer64;
    case QMetaType::Double:
    case QMetaType::Float: return ParamType::Float;
    case QMetaType::QDate: return ParamType::Date;
    case QMetaType::QDateTime: return ParamType::DateTime;
    case QMetaType::QByteArray: return ParamType::Raw;
    default: return ParamType::String;
  }
}

void Param::assign(const QVariant& value, ParamType impliedType) {
  m_value = value;
  m_assigned = true;
  if (dataType == ParamType::Unknown) dataType = impliedType;
}

void Param::clear() {
  m_value = QVariant();
  m_assigned = true;
  for (QVariant& element : m_elements) element = QVariant();
}

void Param::unassign() {
  m_value = QVariant();
  m_assigned = false;
  m_elements.clear();
}

void Param::setString(const QString& value) { assign(value, ParamType::String); }
void Param::setInt(qint64 value) { assign(value, ParamType::Integer64); }
void Param::setDouble(double value) { assign(value, ParamType::Float); }
void Param::setDate(const QDate& value) { assign(QDateTime(value, QTime(0, 0)), ParamType::Date); }
void Param::setDateTime(const QDateTime& value) { assign(value, ParamType::DateTime); }
void Param::setBcd(const QString& decimal) { assign(decimal, ParamType::Bcd); }
void Param::setBytes(const QByteArray& value) { assign(value, ParamType::Raw); }

void Param::setValue(const QVariant& value) {
  if (value.isNull()) {
    clear();
    return;
  }
  assign(value, TypeOfValue(value));
}

QString Param::asString() const {
  if (isNull()) return {};
  if (m_value.typeId() == QMetaType::QByteArray) return QString::fromLatin1(m_value.toByteArray().toHex().toUpper());
  return m_value.toString();
}

qint64 Param::asInteger() const {
  if (isNull()) return 0;
  bool ok = false;
  const qint64 number = m_value.toLongLong(&ok);
  if (ok) return number;
  const double real = m_value.toDouble(&ok);
  if (ok) return qint64(real);
  throw DataAccessError(QStringLiteral("Parameter '%1': '%2' is not a valid integer").arg(m_name, m_value.toString()));
}

double Param::asFloat() const {
  if (isNull()) return 0;
  bool ok = false;
  const double number = m_value.toDouble(&ok);
  if (!ok)
    throw DataAccessError(QStringLiteral("Parameter '%1': '%2' is not a valid number").arg(m_name, m_value.toString()));
  return number;
}

QDateTime Param::asDateTime() const { return isNull() ? QDateTime() : m_value.toDateTime(); }

QByteArray Param::asBytes() const {
  if (isNull()) return {};
  return m_value.typeId() == QMetaType::QByteArray ? m_value.toByteArray() : m_value.toString().toUtf8();
}

void Param::setElementCount(int count) {
  if (count < 0 || (tableLength > 0 && count > tableLength))
    throw DataAccessError(
        QStringLiteral("Parameter '%1': %2 elements do not fit a table of %3").arg(m_name).arg(count).arg(tableLength));
  m_elements.resize(size_t(count));
  m_assigned = true;
}

QVariant Param::element(int index) const {
  return index >= 0 && index < int(m_elements.size()) ? m_elements[size_t(index)] : QVariant();
}

void Param::setElement(int index, const QVariant& value) {
  if (index < 0 || (tableLength > 0 && index >= tableLength))
    throw DataAccessError(QStringLiteral("Parameter '%1': element %2 is outside the table").arg(m_name).arg(index));
  if (index >= int(m_elements.size())) m_elements.resize(size_t(index) + 1);
  m_elements[size_t(index)] = value;
  m_assigned = true;
}

void Param::setElements(std::vector<QVariant> elements) { m_elements = std::move(elements); }

}  // namespace dataaccess
