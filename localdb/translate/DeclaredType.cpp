#include "localdb/translate/DeclaredType.h"

#include <optional>
#include <string>

#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/DbError.h"
#include "sqllang/AstQuery.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// Leading and fractional precisions of an interval type: 0 to 9 (ORA-30088).
int IntervalPrecision(std::optional<int> given, int fallback, const DataType& type) {
  const int value = given.value_or(fallback);
  if (value < 0 || value > 9) throw DbError(30088, static_cast<int>(type.span.begin));
  return value;
}

std::string TypeText(const DataType& type) {
  const std::string length = type.precision ? std::to_string(*type.precision) : "1";
  const char* unit = type.semantics == DataType::Semantics::Char ? " CHAR" : "";
  switch (type.id) {
    case TypeId::Varchar2: return "VARCHAR2(" + length + unit + ")";
    case TypeId::NVarchar2: return "NVARCHAR2(" + length + ")";
    case TypeId::Char: return "CHAR(" + length + unit + ")";
    case TypeId::NChar: return "NCHAR(" + length + ")";
    case TypeId::Number: return "NUMBER";
    case TypeId::Float: return "FLOAT(" + (type.precision ? std::to_string(*type.precision) : "126") + ")";
    case TypeId::Raw: return "RAW(" + length + ")";
    case TypeId::Timestamp:
    case TypeId::TimestampTz:
    case TypeId::TimestampLtz: return "TIMESTAMP(" + (type.precision ? std::to_string(*type.precision) : "6") + ")";
    case TypeId::URowid: return "ROWID";
    case TypeId::IntervalYearMonth:
      return "INTERVAL YEAR(" + std::to_string(IntervalPrecision(type.precision, 2, type)) + ") TO MONTH";
    case TypeId::IntervalDaySecond:
      return "INTERVAL DAY(" + std::to_string(IntervalPrecision(type.precision, 2, type)) + ") TO SECOND(" +
             std::to_string(IntervalPrecision(type.secondsPrecision, 6, type)) + ")";
    case TypeId::XmlType:
    case TypeId::BFile: return "CLOB";
    case TypeId::UserDefined: throw DbError(902, static_cast<int>(type.span.begin));
    default: return TypeName(type.id);
  }
}

}  // namespace

ColumnType ColumnTypeOf(const DataType& type) {
  std::optional<ColumnType> column = ParseColumnType(TypeText(type));
  if (!column) throw DbError(902, static_cast<int>(type.span.begin));
  if (type.id == TypeId::Number) {
    column->precision = type.precision.value_or(0);
    column->scale = type.scale ? *type.scale : (type.precision ? 0 : -127);
    if (type.starPrecision) column->precision = 0;
  }
  return *column;
}

}  // namespace localdb::translate
