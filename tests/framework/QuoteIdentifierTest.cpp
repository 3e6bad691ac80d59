// Identifier quoting for names spliced into SQL.
#include "framework/oracle/QuoteIdentifier.h"
#include "platform/Exceptions.h"

#include <gtest/gtest.h>

using framework::QuoteIdentifier;

TEST(QuoteIdentifierTest, PlainNamesStayAndOthersAreQuoted) {
  struct Case {
    const char* name;
    bool force;
    const char* quoted;
  } const cases[] = {
      {"EMP", false, "EMP"},
      {"EMP_2", false, "EMP_2"},
      {"Emp", false, "\"Emp\""},
      {"1EMP", false, "\"1EMP\""},
      {"EMP$", false, "\"EMP$\""},
      {"MY TABLE", false, "\"MY TABLE\""},
      {"ORDER", false, "\"ORDER\""},
      {"order", false, "\"order\""},
      {"LEVEL", false, "\"LEVEL\""},
      {"USER", false, "\"USER\""},
      {"SELECT", false, "\"SELECT\""},
      {"ROWNUM", false, "\"ROWNUM\""},
      {"VARCHAR2", false, "\"VARCHAR2\""},
      {"\"Emp\"", false, "\"Emp\""},
      {"\"EMP\"", true, "\"EMP\""},
      {"EMP", true, "\"EMP\""},
      {"", false, ""},
      {"", true, "\"\""},
      {"ÄRGER", false, "\"ÄRGER\""},
      {"NAME", false, "NAME"},
      {"TYPE", false, "TYPE"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QuoteIdentifier(QString::fromUtf8(c.name), c.force), QString::fromUtf8(c.quoted)) << c.name;
  }
}

TEST(QuoteIdentifierTest, NamesThatCouldEndTheQuotesAreRefused) {
  const QString refused[] = {
      QStringLiteral("A\"B"), QStringLiteral("\"A\"B\""), QStringLiteral("EMP\" , SYS.X --"),
      QStringLiteral("\""),   QStringLiteral("\"\"\""),   QString(QStringLiteral("EMP")) + QChar(0),
      QString(QChar(0)),
  };
  for (const QString& name : refused) {
    EXPECT_THROW(QuoteIdentifier(name), platform::EErrorMessage) << name.toStdString();
    EXPECT_THROW(QuoteIdentifier(name, true), platform::EErrorMessage) << name.toStdString();
  }
  // An empty pair is a quoted name, if an odd one; the server refuses it, not the quoting.
  EXPECT_EQ(QuoteIdentifier(QStringLiteral("\"\"")), QStringLiteral("\"\""));
}
