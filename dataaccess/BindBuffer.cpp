#include "dataaccess/BindBuffer.h"

#include "dataaccess/Errors.h"
#include "dataaccess/OraValues.h"

#include <cstring>

namespace dataaccess {

namespace {

constexpr int MaxTextBytes = 32767;
constexpr int DefaultTextChars = 4000;
constexpr int DateSize = 7;
constexpr sb2 NullIndicator = -1;

ParamType BindType(const Param& param) {
  if (param.dataType != ParamType::Unknown) return param.dataType;
  return param.isNull() ? ParamType::String : TypeOfValue(param.value());
}

int TextCapacity(const Param& param) {
  const int chars = param.size > 0 ? param.size : DefaultTextChars;
  return std::min(chars * kBytesPerChar, MaxTextBytes);
}

// External type and bytes per element.
std::pair<ub2, int> LayoutOf(const Param& param, ParamType type, bool output, const QVariant& sample) {
  switch (type) {
    case ParamType::Integer32: return {SQLT_INT, 4};
    case ParamType::Integer64: return {SQLT_INT, 8};
    case ParamType::Float: return {SQLT_FLT, 8};
    case ParamType::Bcd: return {SQLT_VNU, kVarnumSize};
    case ParamType::Date:
    case ParamType::DateTime: return {SQLT_DAT, DateSize};
    case ParamType::Clob: return {SQLT_CLOB, int(sizeof(void*))};
    case ParamType::Blob: return {SQLT_BLOB, int(sizeof(void*))};
    case ParamType::Raw:
      return {SQLT_BIN, output || param.tableLength > 0 ? TextCapacity(param)
                                                        : std::max<int>(1, int(sample.toByteArray().size()))};
    case ParamType::String:
    case ParamType::Unknown: break;
  }
  const int needed = int(sample.toString().toUtf8().size());
  if (!output && param.tableLength == 0) return {SQLT_CHR, std::max(needed, 1)};
  return {SQLT_CHR, TextCapacity(param)};
}

// Writes one value into its slot; false when it is NULL.
bool Encode(BindBuffer& buffer, int index, ParamType type, const QVariant& value, const QString& name) {
  if (value.isNull()) return false;
  void* slot = buffer.slot(index);
  auto put = [&](const QByteArray& bytes) {
    if (bytes.size() > buffer.elementSize)
      throw DataAccessError(QStringLiteral("Value too long for parameter '%1'").arg(name));
    std::memcpy(slot, bytes.constData(), size_t(bytes.size()));
    buffer.lengths[size_t(index)] = ub2(bytes.size());
  };
  switch (type) {
    case ParamType::Integer32: {
      const qint32 v = qint32(value.toLongLong());
      std::memcpy(slot, &v, 4);
      buffer.lengths[size_t(index)] = 4;
      return true;
    }
    case ParamType::Integer64: {
      const qint64 v = value.toLongLong();
      std::memcpy(slot, &v, 8);
      buffer.lengths[size_t(index)] = 8;
      return true;
    }
    case ParamType::Float: {
      const double v = value.toDouble();
      std::memcpy(slot, &v, 8);
      buffer.lengths[size_t(index)] = 8;
      return true;
    }
    case ParamType::Bcd: put(VarnumFromDecimal(value.toString())); return true;
    case ParamType::Date:
    case ParamType::DateTime: {
      const QByteArray date = OraDateFromValue(value, type == ParamType::Date);
      if (date.isEmpty())
        throw DataAccessError(
            QStringLiteral("'%1' is not a valid date for parameter '%2'").arg(value.toString(), name));
      put(date);
      return true;
    }
    case ParamType::Raw: put(value.toByteArray()); return true;
    case ParamType::Clob:
    case ParamType::Blob: return true;
    case ParamType::String:
    case ParamType::Unknown: {
      const QString text = value.toString();
      if (text.isEmpty()) return false;  // Oracle's '' is NULL
      put(text.toUtf8());
      return true;
    }
  }
  return true;
}

QVariant Decode(const BindBuffer& buffer, int index, ParamType type) {
  if (buffer.indicators[size_t(index)] == NullIndicator) return {};
  const char* slot = buffer.data.constData() + qsizetype(index) * buffer.elementSize;
  const int length = buffer.lengths[size_t(index)];
  switch (type) {
    case ParamType::Integer32: {
      qint32 v;
      std::memcpy(&v, slot, 4);
      return v;
    }
    case ParamType::Integer64: {
      qint64 v;
      std::memcpy(&v, slot, 8);
      return v;
    }
    case ParamType::Float: {
      double v;
      std::memcpy(&v, slot, 8);
      return v;
    }
    case ParamType::Bcd: return DecimalFromVarnum(QByteArray(slot, buffer.elementSize));
    case ParamType::Date:
    case ParamType::DateTime: return DateTimeFromOraDate(QByteArray(slot, DateSize));
    case ParamType::Raw: return QByteArray(slot, length);
    default: return QString::fromUtf8(slot, length);
  }
}

}  // namespace

ParamDirection EffectiveDirection(const Param& param, bool plsqlBlock) {
  if (param.direction != ParamDirection::Unknown) return param.direction;
  return plsqlBlock ? ParamDirection::InputOutput : ParamDirection::Input;
}

BindBuffer MakeBindBuffer(const Param& param, bool plsqlBlock) {
  const ParamDirection direction = EffectiveDirection(param, plsqlBlock);
  const ParamType type = BindType(param);
  const bool table = param.tableLength > 0;
  BindBuffer buffer;
  buffer.output = direction != ParamDirection::Input;
  buffer.lob = type == ParamType::Clob || type == ParamType::Blob;
  const int slotCount = table ? param.tableLength : 1;
  std::tie(buffer.type, buffer.elementSize) = LayoutOf(param, type, buffer.output, param.value());
  buffer.maxElements = table ? ub4(param.tableLength) : 0;
  buffer.data = QByteArray(qsizetype(slotCount) * buffer.elementSize, '\0');
  buffer.indicators.assign(size_t(slotCount), NullIndicator);
  buffer.lengths.assign(size_t(slotCount), 0);
  buffer.returnCodes.assign(size_t(slotCount), 0);
  if (!table) {
    if (Encode(buffer, 0, type, param.value(), param.name())) buffer.indicators[0] = 0;
    return buffer;
  }
  const bool sendElements = direction != ParamDirection::Output;
  buffer.currentElements = sendElements ? ub4(param.elementCount()) : 0;
  for (int i = 0; sendElements && i < param.elementCount(); ++i)
    if (Encode(buffer, i, type, param.element(i), param.name())) buffer.indicators[size_t(i)] = 0;
  return buffer;
}

void ReadBindBuffer(Param& param, const BindBuffer& buffer) {
  if (!buffer.output || buffer.lob) return;
  const ParamType type = BindType(param);
  if (param.tableLength == 0) {
    const QVariant value = Decode(buffer, 0, type);
    if (value.isNull()) param.clear();
    else param.setValue(value);
    return;
  }
  std::vector<QVariant> elements;
  const int count = std::min<int>(int(buffer.currentElements), param.tableLength);
  for (int i = 0; i < count; ++i) elements.push_back(Decode(buffer, i, type));
  param.setElements(std::move(elements));
}

}  // namespace dataaccess
