// Binary number and date forms, and the mapping of described columns to fields.
#include "dataaccess/Errors.h"
#include "dataaccess/Field.h"
#include "dataaccess/FieldDef.h"
#include "dataaccess/OraValues.h"

#include <gtest/gtest.h>

using namespace dataaccess;

// Checks the value conversions between Oracle's binary forms and Qt types, then the rules that
// turn a described column into a field definition. The number and date tests convert in both
// directions and compare exact bytes as well as values, so an error that cancels itself out on a
// round trip still shows. The mapping tests build descriptions by hand through one small helper
// and need no connection. One date test changes the process-wide default locale and puts it back
// at its end.
TEST(Varnum, KnownEncodings) {
  // Oracle NUMBER bytes as the server stores them.
  const std::pair<const char*, QByteArray> cases[] = {
      {"0", QByteArray::fromHex("0180")},
      {"1", QByteArray::fromHex("02c102")},
      {"100", QByteArray::fromHex("02c202")},
      {"-1", QByteArray::fromHex("033e6466")},
      {"123.45", QByteArray::fromHex("04c202182e")},
      {"0.01", QByteArray::fromHex("02c002")},
      {"-0.5", QByteArray::fromHex("033f3366")},
  };
  // The first byte is the length, then come an exponent and base-100 digits stored plus one:
  // 123.45 is c2, then 1, 23 and 45 as 02, 18, 2e. Negative numbers complement the exponent, store
  // each digit as 101 minus its value and end in 66, so -1 gives 3e 64 66.
  for (const auto& [text, bytes] : cases) {
    EXPECT_EQ(VarnumFromDecimal(QString::fromLatin1(text)).toHex(), bytes.toHex()) << text;
    EXPECT_EQ(DecimalFromVarnum(bytes), QString::fromLatin1(text)) << text;
  }
}

TEST(Varnum, RoundTripsExactDecimals) {
  // The first text has 38 digits, which fill 19 base-100 digits. The others cover an odd number of
  // digits before the point, leading zeros after it, and trailing zero pairs that live only in the
  // exponent.
  for (const char* text :
       {"12345678901234567890123456789012345678", "-98765.4321", "0.000001", "1000000", "-100", "99.99", "1.1"}) {
    EXPECT_EQ(DecimalFromVarnum(VarnumFromDecimal(QString::fromLatin1(text))), QString::fromLatin1(text)) << text;
  }
  // The binary form keeps the value and not its spelling, so the plus sign, leading zeros and
  // final zero are gone when it is read back.
  EXPECT_EQ(DecimalFromVarnum(VarnumFromDecimal(QStringLiteral("+007.50"))), QStringLiteral("7.5"));
  // This is one above the lowest 64-bit integer, so its magnitude still fits the signed type.
  EXPECT_EQ(DecimalFromVarnum(VarnumFromInteger(-9223372036854775807LL)), QStringLiteral("-9223372036854775807"));
}

TEST(Varnum, RefusesNonNumbers) {
  // Exponent notation counts as no number here, and neither does empty text or a lone sign; each
  // must throw and not yield zero.
  for (const char* text : {"abc", "", "1e5", "1.2.3", "-"})
    EXPECT_THROW(VarnumFromDecimal(QString::fromLatin1(text)), DataAccessError) << text;
}

TEST(OraDate, SevenBytesBothWays) {
  const QDateTime value(QDate(2024, 2, 29), QTime(23, 59, 58));
  const QByteArray bytes = OraDateFrom(value);
  // Century and year are stored plus 100, and hour, minute and second plus one: 2024 is 78 7c
  // (120, 124), and 23:59:58 is 18 3c 3b (24, 60, 59).
  EXPECT_EQ(bytes.toHex(), QByteArray("787c021d183c3b"));
  EXPECT_EQ(DateTimeFromOraDate(bytes), value);
  // A year before 1900 has a century byte of 118, so this fails if the century is assumed to be 19
  // or later.
  EXPECT_EQ(DateTimeFromOraDate(OraDateFrom(QDateTime(QDate(1899, 12, 31), QTime(0, 0)))),
            QDateTime(QDate(1899, 12, 31), QTime(0, 0)));
}

// Days Qt's calendar lacks keep the server's fields as text, in the program's date form, and go
// back to the same seven bytes; other days stay QDateTime.
TEST(OraDate, DaysQtLacksKeepTheServersFields) {
  // A default-constructed QLocale copies the current default, so this keeps the old setting for
  // the last line of the test.
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));  // short date form dd.MM.yy
  struct Case {
    const char* hex;  // the DATE's seven bytes
    DateFields fields;
    const char* text;  // empty: a QDateTime
  };
  // Qt applies Gregorian leap years to all past dates, so 29 February of 1500 and 1300 does not
  // exist there. Years before our era have both bytes below 100: 35 58 is 53 and 88, giving -47
  // and -12, hence -4712. The expected texts leave out a midnight time and write four year digits
  // although the locale's short form has two.
  const Case cases[] = {
      {"7364021d010101", {1500, 2, 29, 0, 0, 0}, "29.02.1500"},
      {"7164021d0b0c0d", {1300, 2, 29, 10, 11, 12}, "29.02.1300 10:11:12"},
      {"6460021d010101", {-4, 2, 29, 0, 0, 0}, "29.02.-0004"},
      {"35580101010101", {-4712, 1, 1, 0, 0, 0}, ""},
      {"73b60a04010101", {1582, 10, 4, 0, 0, 0}, ""},
      {"787c021d183c3b", {2024, 2, 29, 23, 59, 58}, ""},
  };
  for (const Case& c : cases) {
    const DateFields& f = c.fields;
    const QByteArray bytes = QByteArray::fromHex(c.hex);
    const QVariant value = DateValueFromOraDate(bytes);
    if (*c.text) {
      EXPECT_EQ(value.typeId(), QMetaType::QString) << c.text;
      EXPECT_EQ(value.toString(), QString::fromLatin1(c.text));
    } else {
      EXPECT_EQ(value.typeId(), QMetaType::QDateTime) << f.year;
      EXPECT_EQ(value.toDateTime(), QDateTime(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second)));
      // Where both forms can hold the day, the two text functions must agree, so that users see no
      // difference between them.
      EXPECT_EQ(DateTimeText(value.toDateTime()), DateFieldsText(f)) << f.year;
    }
    // The way back accepts either variant type, text or QDateTime, and must restore the time bytes
    // too.
    EXPECT_EQ(OraDateFromValue(value, false).toHex(), bytes.toHex()) << f.year;
  }
  // A display format of Qt's letters writes the fields as it writes a QDateTime.
  const QString format = QStringLiteral("d MMM yyyy HH:mm:ss");
  const QDateTime leap(QDate(2024, 2, 29), QTime(7, 8, 9));
  EXPECT_EQ(DateFieldsText({2024, 2, 29, 7, 8, 9}, format), QLocale().toString(leap, format));
  // Qt cannot format this day itself, so the day and the localized month name come from the 2024
  // leap day, and the year and time are appended.
  EXPECT_EQ(DateFieldsText({1500, 2, 29, 0, 0, 0}, format),
            QLocale().toString(leap, QStringLiteral("d MMM ")) + QStringLiteral("1500 00:00:00"));
  // A text that is no date is no DATE; a date only drops the time.
  EXPECT_TRUE(OraDateFromValue(QStringLiteral("31.13.1500"), false).isEmpty());
  // The whole text has to match; a valid date followed by one stray letter gives an empty result.
  EXPECT_TRUE(OraDateFromValue(QStringLiteral("29.02.1500x"), false).isEmpty());
  // With the second argument true, the time bytes 0b0c0d become 010101, which is midnight.
  EXPECT_EQ(OraDateFromValue(QStringLiteral("29.02.1300 10:11:12"), true).toHex(), QByteArray("7164021d010101"));
  QLocale::setDefault(saved);
}

namespace {
// Builds a description with just the attributes the mapping tests vary; the rest keep the defaults
// of the type.
ColumnDescription column(ub2 type, int precision = 0, int scale = 0, int size = 0, QString typeName = {}) {
  ColumnDescription c;
  c.name = QStringLiteral("C");
  c.dataType = type;
  c.precision = precision;
  c.scale = scale;
  c.dataSize = size;
  // Only the two character types carry a length in characters; for others, such as SQLT_BIN, the
  // size is found in dataSize alone.
  c.charSize = (type == SQLT_CHR || type == SQLT_AFC) ? size : 0;
  c.typeName = std::move(typeName);
  return c;
}
}  // namespace

// Whole numbers pick the smallest kind by precision: 4 digits give SmallInt, 9 Integer, 18
// LargeInt, and 19 falls to Float. The exact flag turns wide or unbounded NUMBERs into Bcd, while
// NUMBER(10,2) stays Float. Numeric width is precision plus 2, for example 38 gives 40, or 10 when
// no precision is described.
TEST(FieldMapping, KindsSizesAndWidths) {
  struct Case {
    ColumnDescription column;
    bool exact;
    FieldKind kind;
    int size;
    int displayWidth;
    ub2 fetchType;
  } const cases[] = {
      {column(SQLT_CHR, 0, 0, 30), false, FieldKind::String, 30, 30, SQLT_CHR},
      {column(SQLT_AFC, 0, 0, 5), false, FieldKind::FixedString, 5, 5, SQLT_CHR},
      {column(SQLT_NUM, 4, 0), false, FieldKind::SmallInt, 0, 6, SQLT_INT},
      {column(SQLT_NUM, 9, 0), false, FieldKind::Integer, 0, 11, SQLT_INT},
      {column(SQLT_NUM, 18, 0), false, FieldKind::LargeInt, 0, 20, SQLT_INT},
      {column(SQLT_NUM, 19, 0), false, FieldKind::Float, 0, 21, SQLT_FLT},
      {column(SQLT_NUM, 10, 2), false, FieldKind::Float, 0, 12, SQLT_FLT},
      {column(SQLT_NUM, 10, 2), true, FieldKind::Float, 0, 12, SQLT_FLT},
      {column(SQLT_NUM, 38, 0), true, FieldKind::Bcd, 0, 40, SQLT_VNU},
      {column(SQLT_NUM, 20, 2), true, FieldKind::Bcd, 0, 22, SQLT_VNU},
      {column(SQLT_NUM, 0, -127), false, FieldKind::Float, 0, 10, SQLT_FLT},
      {column(SQLT_NUM, 0, -127), true, FieldKind::Bcd, 0, 10, SQLT_VNU},
      {column(SQLT_NUM, 126, -127), true, FieldKind::Bcd, 0, 128, SQLT_VNU},
      {column(SQLT_NUM, 0, 0), false, FieldKind::Float, 0, 10, SQLT_FLT},
      {column(SQLT_IBDOUBLE), true, FieldKind::Float, 0, 10, SQLT_FLT},
      {column(SQLT_DAT), false, FieldKind::DateTime, 0, 19, SQLT_DAT},
      {column(SQLT_TIMESTAMP), false, FieldKind::OraTimestamp, 0, 26, SQLT_CHR},
      {column(SQLT_INTERVAL_DS), false, FieldKind::OraInterval, 0, 10, SQLT_CHR},
      {column(SQLT_LNG), false, FieldKind::Memo, 0, 10, SQLT_LNG},
      {column(SQLT_LBI), false, FieldKind::Blob, 0, 10, SQLT_LBI},
      {column(SQLT_BIN, 0, 0, 60), false, FieldKind::VarBytes, 60, 10, SQLT_BIN},
      {column(SQLT_CLOB), false, FieldKind::OraClob, 0, 10, SQLT_CLOB},
      {column(SQLT_BLOB), false, FieldKind::OraBlob, 0, 10, SQLT_BLOB},
      {column(SQLT_NTY, 0, 0, 0, QStringLiteral("XMLTYPE")), false, FieldKind::Xml, 0, 10, SQLT_CLOB},
      {column(SQLT_NTY, 0, 0, 0, QStringLiteral("ADDRESS_T")), false, FieldKind::Unsupported, 0, 10, 0},
      {column(SQLT_BFILEE), false, FieldKind::Unsupported, 0, 10, 0},
  };
  int row = 0;
  for (const Case& c : cases) {
    // The field number is passed through unchanged, so one fixed value serves all rows; the row
    // counter, starting at zero, names the failing case.
    const FieldDef def = FieldDefFor(c.column, 3, c.exact);
    EXPECT_EQ(def.kind, c.kind) << "case " << row;
    EXPECT_EQ(def.size, c.size) << "case " << row;
    EXPECT_EQ(def.displayWidth, c.displayWidth) << "case " << row;
    EXPECT_EQ(def.fetchType, c.fetchType) << "case " << row;
    EXPECT_EQ(def.fieldNo, 3);
    ++row;
  }
}

TEST(FieldMapping, RowIdIsInvisibleAndReadOnlyAndXmlReadOnly) {
  const FieldDef rowid = FieldDefFor(column(SQLT_RDD, 0, 0, 10), 1, false);
  EXPECT_EQ(rowid.kind, FieldKind::String);
  EXPECT_TRUE(rowid.isRowId);
  EXPECT_FALSE(rowid.visible);
  EXPECT_TRUE(rowid.readOnly);
  // The size is the 18 characters of a ROWID's text form and not the 10 given in the description.
  EXPECT_EQ(rowid.size, 18);
  EXPECT_TRUE(FieldDefFor(column(SQLT_NTY, 0, 0, 0, QStringLiteral("XMLTYPE")), 1, false).readOnly);
  ColumnDescription notNull = column(SQLT_CHR, 0, 0, 10);
  // The helper has no parameters for these two attributes, so they are set afterwards: a column
  // that is not nullable becomes required, and the NCHAR form makes the field national.
  notNull.nullable = false;
  notNull.charsetForm = SQLCS_NCHAR;
  const FieldDef nchar = FieldDefFor(notNull, 1, false);
  EXPECT_TRUE(nchar.required);
  EXPECT_TRUE(nchar.national);
  EXPECT_TRUE(nchar.visible);
  EXPECT_FALSE(nchar.readOnly);
}

TEST(FieldMapping, DuplicateNamesGetNumbers) {
  // Names are compared without case but keep their own spelling. The third entry becomes ID_1, so
  // "id" moves on to id_2, and the real ID_1 at the end collides with the generated name and
  // becomes ID_1_1.
  EXPECT_EQ(UniqueFieldNames({"ID", "NAME", "ID", "id", "ID_1"}),
            (QStringList{"ID", "NAME", "ID_1", "id_2", "ID_1_1"}));
}
