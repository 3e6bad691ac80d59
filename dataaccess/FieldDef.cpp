#include "dataaccess/FieldDef.h"

#include <QSet>

namespace dataaccess {

namespace {

constexpr int TextTypeSize = 100;  // TIMESTAMP and INTERVAL texts
constexpr int RowIdSize = 18;
constexpr int UnknownScale = -127;  // describe scale of unconstrained NUMBER and FLOAT
constexpr int ExactDigits = 15;

void NumberKind(FieldDef& def, const ColumnDescription& column, bool exactNumbers) {
  const int p = column.precision;
  const int s = column.scale;
  if (s == 0 && p >= 1 && p <= 18) {
    // Whole numbers of at most 18 digits fit a 64-bit integer exactly.
    def.kind = p <= 4 ? FieldKind::SmallInt : p <= 9 ? FieldKind::Integer : FieldKind::LargeInt;
    def.fetchType = SQLT_INT;
    def.fetchSize = sizeof(qint64);
    return;
  }
  const bool unknownPrecision = p == 0 || s == UnknownScale;
  def.fetchType = SQLT_VNU;  // Bcd: exact digits
  def.fetchSize = kVarnumSize;
  def.kind = exactNumbers && (unknownPrecision || p > ExactDigits) ? FieldKind::Bcd : FieldKind::Float;
  if (def.kind == FieldKind::Float) {
    // A Float field holds a double whichever side converts; the client library's conversion
    // spares decoding the VARNUM bytes here.
    def.fetchType = SQLT_FLT;
    def.fetchSize = sizeof(double);
  }
}

void TextKind(FieldDef& def, FieldKind kind, int characters) {
  def.kind = kind;
  def.size = characters;
  def.fetchType = SQLT_CHR;
  def.fetchSize = std::max(characters, 1) * kBytesPerChar;
}

void MapType(FieldDef& def, const ColumnDescription& column, bool exactNumbers) {
  const int characters = column.charSize > 0 ? column.charSize : column.dataSize;
  switch (column.dataType) {
    case SQLT_CHR: return TextKind(def, FieldKind::String, characters);
    case SQLT_AFC: return TextKind(def, FieldKind::FixedString, characters);
    case SQLT_NUM: return NumberKind(def, column, exactNumbers);
    case SQLT_IBFLOAT:
    case SQLT_IBDOUBLE:
      def.kind = FieldKind::Float;
      def.fetchType = SQLT_FLT;
      def.fetchSize = sizeof(double);
      return;
    case SQLT_DAT:
      def.kind = FieldKind::DateTime;
      def.fetchType = SQLT_DAT;
      def.fetchSize = 7;
      return;
    case SQLT_TIMESTAMP:
    case SQLT_TIMESTAMP_TZ:
    case SQLT_TIMESTAMP_LTZ:
      TextKind(def, FieldKind::OraTimestamp, 0);
      def.size = 0;
      def.fetchSize = TextTypeSize;
      return;
    case SQLT_INTERVAL_YM:
    case SQLT_INTERVAL_DS:
      TextKind(def, FieldKind::OraInterval, 0);
      def.size = 0;
      def.fetchSize = TextTypeSize;
      return;
    case SQLT_LNG:
      def.kind = FieldKind::Memo;
      def.fetchType = SQLT_LNG;
      return;
    case SQLT_LBI:
      def.kind = FieldKind::Blob;
      def.fetchType = SQLT_LBI;
      return;
    case SQLT_BIN:
      def.kind = FieldKind::VarBytes;
      def.size = column.dataSize;
      def.fetchType = SQLT_BIN;
      def.fetchSize = std::max(column.dataSize, 1);
      return;
    case SQLT_CLOB:
      def.kind = FieldKind::OraClob;
      def.fetchType = SQLT_CLOB;
      return;
    case SQLT_BLOB:
      def.kind = FieldKind::OraBlob;
      def.fetchType = SQLT_BLOB;
      return;
    case SQLT_RDD:
    case SQLT_RID:
    case SQLT_UROWID:
      TextKind(def, FieldKind::String, std::max(RowIdSize, column.dataSize));
      def.isRowId = true;
      return;
    case SQLT_NTY:
      if (column.typeName.compare(QLatin1String("XMLTYPE"), Qt::CaseInsensitive) == 0) {
        def.kind = FieldKind::Xml;
        def.fetchType = SQLT_CLOB;
      }
      return;
    default: return;  // objects, REF, collections, BFILE: no field
  }
}

int DisplayWidthOf(const FieldDef& def) {
  if (def.isRowId) return RowIdSize;
  switch (def.kind) {
    case FieldKind::String:
    case FieldKind::FixedString: return def.size;
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::Float:
    case FieldKind::Bcd: return def.precision > 0 ? def.precision + 2 : 10;
    case FieldKind::DateTime: return 19;
    case FieldKind::OraTimestamp: return 26;
    default: return 10;
  }
}

}  // namespace

FieldDef FieldDefFor(const ColumnDescription& column, int fieldNo, bool exactNumbers) {
  FieldDef def;
  def.name = column.name;
  def.fieldNo = fieldNo;
  def.precision = column.precision;
  def.scale = column.scale == UnknownScale ? 0 : column.scale;
  def.required = !column.nullable;
  def.national = column.charsetForm == SQLCS_NCHAR;
  MapType(def, column, exactNumbers);
  def.displayWidth = DisplayWidthOf(def);
  def.visible = !def.isRowId;
  def.readOnly = def.isRowId || def.kind == FieldKind::Xml || def.kind == FieldKind::Unsupported;
  return def;
}

bool IsNumericKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::LargeInt:
    case FieldKind::Float:
    case FieldKind::Bcd: return true;
    default: return false;
  }
}

QStringList UniqueFieldNames(const QStringList& names) {
  QStringList result;
  QSet<QString> taken;
  for (const QString& name : names) {
    QString unique = name;
    for (int n = 1; taken.contains(unique.toUpper()); ++n) unique = QStringLiteral("%1_%2").arg(name).arg(n);
    taken.insert(unique.toUpper());
    result << unique;
  }
  return result;
}

}  // namespace dataaccess
