// Failure messages show Qt's values as text.
#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace {

// Each row pairs what GoogleTest prints with the exact text wanted. The byte array is given its
// length of 4, so the zero byte after "ab" is kept and must appear as \0.
TEST(QtPrinters, ValuesPrintAsTheirText) {
  const struct {
    std::string printed, expected;
  } cases[] = {
      {::testing::PrintToString(QStringLiteral("1")), "\"1\""},
      {::testing::PrintToString(QString()), "\"\""},
      {::testing::PrintToString(QByteArray("ab\0c", 4)), "\"ab\\0c\""},
      {::testing::PrintToString(QStringList{QStringLiteral("HR"), QStringLiteral("SCOTT")}), "{ \"HR\", \"SCOTT\" }"},
      {::testing::PrintToString(QVariant(42)), "QVariant(int, \"42\")"},
      {::testing::PrintToString(QVariant()), "QVariant(invalid)"},
      {::testing::PrintToString(QDate(2009, 3, 1)), "2009-03-01"},
      {::testing::PrintToString(QDateTime(QDate(2009, 3, 1), QTime(12, 30, 1, 5))), "2009-03-01T12:30:01.005"},
      {::testing::PrintToString(QChar(u'A')), "QChar \"A\" (U+0041)"},
  };
  // EXPECT_EQ does not stop the test, so one run reports every row that differs.
  for (const auto& c : cases) EXPECT_EQ(c.printed, c.expected);
}

// EXPECT_NONFATAL_FAILURE takes one substring and expects exactly one failure, so the comparison
// is repeated to look for each text.
TEST(QtPrinters, AFailingComparisonOfTextsShowsBothTexts) {
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("SCOTT"), QStringLiteral("TIGER")), "\"TIGER\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(QStringLiteral("SCOTT"), QStringLiteral("TIGER")), "\"SCOTT\"");
}

}  // namespace
