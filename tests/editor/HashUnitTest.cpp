// Line hashes: the standard CRC-32 of the line's bytes, after the comparison options.
#include "editor/compare/HashUnit.h"

#include <gtest/gtest.h>

using editor::HashLine;

TEST(HashUnit, LinesHashByCrc32AfterTheOptions) {
  struct Case {
    QString line;
    bool ignoreCase, ignoreBlanks;
    uint32_t expected;
  } cases[] = {
      {"123456789", false, false, 0xCBF43926u},  // the CRC-32 check value
      {"", false, false, 0u},
      {" \t ", false, true, 0u},
      {"1 2\t3456789 ", false, true, 0xCBF43926u},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HashLine(c.line, c.ignoreCase, c.ignoreBlanks), c.expected) << c.line.toStdString();
  EXPECT_EQ(HashLine(QStringLiteral("Select\tX"), true, true), HashLine(QStringLiteral("selectx"), false, false));
  EXPECT_NE(HashLine(QStringLiteral("Select X"), false, false), HashLine(QStringLiteral("select x"), false, false));
  // Letters beyond ASCII are hashed by their UTF-8 bytes and lower-cased too.
  EXPECT_EQ(HashLine(QStringLiteral("ÄNDERUNG"), true, false), HashLine(QStringLiteral("änderung"), false, false));
  const std::vector<uint32_t> all = editor::HashLines({QStringLiteral("a b"), QStringLiteral("A B")}, true, true);
  EXPECT_EQ(all, (std::vector<uint32_t>{HashLine(QStringLiteral("ab"), false, false),
                                        HashLine(QStringLiteral("ab"), false, false)}));
}
