// Key proposals read from the built-in server's constraint views.
#include "dataaccess/Session.h"
#include "tests/dataaccess/LocaldbServer.h"

#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

class KeyFieldsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { datest::useLocaldbLibrary(); }
  static void TearDownTestSuite() { datest::releaseLibrary(); }
  void SetUp() override { session = datest::connectApp(); }
  std::unique_ptr<Session> session;
};

TEST_F(KeyFieldsTest, PrimaryKeyFirstThenTheFirstUniqueKeyThenNothing) {
  struct Case {
    const char* table;
    const char* columns;
    const char* expected;
  };
  const Case cases[] = {
      {"KF_PK", "(b NUMBER, a NUMBER, c NUMBER, CONSTRAINT kf_pk_u UNIQUE (c), CONSTRAINT kf_pk_p PRIMARY KEY (b, a))",
       "B;A"},
      {"KF_UK", "(a NUMBER, b VARCHAR2(5), c NUMBER, CONSTRAINT kf_uk_1 UNIQUE (c, b))", "C;B"},
      {"KF_NONE", "(a NUMBER, b NUMBER)", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    const QString table = QString::fromLatin1(c.table);
    datest::dropTable(*session, table);
    datest::exec(*session, QStringLiteral("CREATE TABLE %1 %2").arg(table, QString::fromLatin1(c.columns)));
    EXPECT_EQ(session->keyFields(QString::fromLatin1(datest::AppUser), table), QString::fromLatin1(c.expected));
  }
  // Another owner's table of the same name is not looked at.
  EXPECT_EQ(session->keyFields(QStringLiteral("SYSTEM"), QStringLiteral("KF_PK")), QString());
}

}  // namespace
