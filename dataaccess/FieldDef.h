#pragma once
// What a select-list column becomes in a data set: its field kind, size and display facts, and
// the form it is fetched in.
#include "ociapi/OciApi.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace dataaccess {

enum class FieldKind {
  String,
  FixedString,
  SmallInt,
  Integer,
  LargeInt,
  Float,
  Bcd,
  DateTime,
  OraTimestamp,
  OraInterval,
  Memo,
  Blob,
  VarBytes,
  OraClob,
  OraBlob,
  Xml,
  Unsupported
};

// One column as the describe reports it.
struct ColumnDescription {
  QString name;
  ub2 dataType = 0;
  int dataSize = 0;  // bytes
  int charSize = 0;  // characters (strings)
  int precision = 0;
  int scale = 0;
  bool nullable = true;
  ub1 charsetForm = SQLCS_IMPLICIT;
  QString typeName;
  QString schemaName;
};

struct FieldDef {
  QString name;
  FieldKind kind = FieldKind::Unsupported;
  int size = 0;  // characters for strings, bytes for RAW, 0 otherwise
  int precision = 0;
  int scale = 0;
  bool required = false;
  bool national = false;
  bool hidden = false;  // never set from a describe; kept for the programs' hidden-column notion
  int fieldNo = 0;      // 1-based select-list position
  int displayWidth = 10;
  bool visible = true;
  bool readOnly = false;
  bool isRowId = false;
  // How the column is defined for fetching: external type and bytes per value.
  ub2 fetchType = 0;
  int fetchSize = 0;
};

// The field definition of a described column; kind Unsupported for columns that get no field.
// `exactNumbers` turns NUMBER columns of unknown precision or precision above 15 into Bcd.
FieldDef FieldDefFor(const ColumnDescription& column, int fieldNo, bool exactNumbers);

// Whether the kind holds numbers (right-aligned, display formats apply).
bool IsNumericKind(FieldKind kind);

// Makes later duplicates of a name distinct: "ID", "ID" becomes "ID", "ID_1".
QStringList UniqueFieldNames(const QStringList& names);

}  // namespace dataaccess
