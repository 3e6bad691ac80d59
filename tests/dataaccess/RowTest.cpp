// The compact cached row: every kind of value comes back as it was stored, copies are deep.
#include "dataaccess/Lob.h"
#include "dataaccess/OraValues.h"
#include "dataaccess/Row.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace dataaccess;

// Values go into a Row either as a whole RowValues list or cell by cell through RowBuilder, and
// are read back with operator[], isNull and values(). Reads past the last cell count as null
// instead of failing. The later tests copy, move and overwrite rows to show that no row depends on
// another's storage, then use values at the edges of each number width and a text long enough to
// push the following cells far into the row.
TEST(CompactRow, ValuesComeBackWithTheirTypes) {
  const RowValues values = {QVariant(),
                            QVariant(qint64(-9007199254740993LL)),
                            QVariant(12345.67),
                            QVariant(QStringLiteral("Zoë ✓")),
                            QVariant(QByteArray("\x00\xff", 2)),
                            QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 58, 250))),
                            QVariant(QString()),
                            QVariant(QDate(2024, 2, 29)),
                            QVariant(7)};
  const Row row(values);
  ASSERT_EQ(row.size(), values.size());
  EXPECT_TRUE(row.isNull(0));
  EXPECT_FALSE(row[0].isValid());
  EXPECT_EQ(row[1].typeId(), QMetaType::LongLong);
  EXPECT_EQ(row[1].toLongLong(), -9007199254740993LL);
  EXPECT_EQ(row[2].toDouble(), 12345.67);
  EXPECT_EQ(row[3].toString(), QStringLiteral("Zoë ✓"));
  EXPECT_EQ(row[4].toByteArray(), QByteArray("\x00\xff", 2));
  EXPECT_EQ(row[5].toDateTime(), values[5].toDateTime());  // milliseconds kept
  EXPECT_EQ(row[6].typeId(), QMetaType::QString);
  EXPECT_TRUE(row[6].toString().isEmpty());
  EXPECT_EQ(row[7].toDate(), QDate(2024, 2, 29));
  EXPECT_EQ(row[8].toLongLong(), 7);
  EXPECT_FALSE(row[9].isValid());  // beyond the row
  EXPECT_TRUE(row.isNull(9));
}

TEST(CompactRow, FetchedCellsAndCopiesStayIndependent) {
  RowBuilder builder;
  builder.begin(4);
  // Oracle's DATE bytes carry offsets: century and year plus 100, hour, minute and second plus 1.
  // So 120 and 124 give 2024, and 13, 31, 1 give 12:30:00.
  const unsigned char date[7] = {120, 124, 2, 29, 13, 31, 1};  // 2024-02-29 12:30:00
  builder.addOraDate(date);
  builder.addText("abc", 3);
  // A string list has no plain scalar form, so it is stored as a QVariant. Of the three filled
  // cells it is the one where a byte-wise copy of the row would share an object.
  builder.addVariant(QVariant::fromValue(QStringList{QStringLiteral("x")}));
  Row row = builder.take();  // the unfilled fourth cell is null
  EXPECT_EQ(row[0].toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(12, 30, 0)));
  EXPECT_TRUE(row.isNull(3));

  Row copy = row;
  // Overwriting the source destroys its old cells, so the reads of copy below succeed only if copy
  // owns its own.
  row = Row(RowValues{QVariant(1)});
  EXPECT_EQ(row.size(), 1u);
  ASSERT_EQ(copy.size(), 4u);
  EXPECT_EQ(copy[1].toString(), QStringLiteral("abc"));
  EXPECT_EQ(copy[2].toStringList(), QStringList{QStringLiteral("x")});
  Row moved = std::move(copy);
  EXPECT_EQ(moved[2].toStringList(), QStringList{QStringLiteral("x")});
  EXPECT_EQ(moved.values().size(), 4u);
  EXPECT_TRUE(Row().empty());
}

// Numbers are kept in as few bytes as hold them and come back with their type and value; cells
// after the eighth, long texts and QVariant cells between them are found again.
TEST(CompactRow, EveryWidthAndPositionReadsBack) {
  // The integers sit at the limits of 8, 16 and 32 bits or just past them: 40000 no longer fits a
  // signed 16-bit value, 2147483648 no longer a signed 32-bit one. The whole-number doubles must
  // still come back as doubles.
  RowValues values = {QVariant(qint64(-128)),
                      QVariant(qint64(127)),
                      QVariant(qint64(-32768)),
                      QVariant(qint64(40000)),
                      QVariant(qint64(-2147483648LL)),
                      QVariant(qint64(2147483648LL)),
                      QVariant(-3.0),
                      QVariant(300.0),
                      QVariant(-70000.0),
                      QVariant(4294967296.0),
                      QVariant(-0.0),
                      QVariant(0.5),
                      QVariant(QString(300, QLatin1Char('x'))),
                      QVariant::fromValue(QStringList{QStringLiteral("v")}),
                      QVariant(QByteArray(256, '\x01')),
                      QVariant(QString()),
                      QVariant(qint64(0))};
  const Row row(values);
  ASSERT_EQ(row.size(), values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    SCOPED_TRACE(i);
    // The type is compared on its own because QVariant equality converts between numeric types, so
    // 300.0 returned as an integer would pass the value check alone.
    EXPECT_EQ(row[i].typeId(), values[i].typeId());
    EXPECT_EQ(row[i], values[i]);
  }
  // -0.0 == 0.0 is true, so the loop cannot notice a lost sign; only signbit does.
  EXPECT_TRUE(std::signbit(row[10].toDouble()));
  const Row copy = row;
  EXPECT_EQ(copy[13].toStringList(), QStringList{QStringLiteral("v")});
  EXPECT_EQ(copy[14].toByteArray().size(), 256);

  // Cells beyond 64 KB into the row.
  values.insert(values.begin(), QVariant(QString(70000, QLatin1Char('y'))));
  // The inserted text shifts every index by one: the list moves from 13 to 14, the null string
  // from 15 to 16 and the zero from 16 to 17.
  const Row wide(values);
  EXPECT_EQ(wide[0].toString().size(), 70000);
  EXPECT_EQ(wide[14].toStringList(), QStringList{QStringLiteral("v")});
  EXPECT_EQ(Row(wide)[17].toLongLong(), 0);
  EXPECT_EQ(Row(wide)[16].typeId(), QMetaType::QString);
}
