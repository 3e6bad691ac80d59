// The local sort of a query's cached rows against the built-in server.
#include "dataaccess/Errors.h"
#include "dataaccess/Query.h"
#include "tests/dataaccess/LocaldbServer.h"

#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

class LocalSortTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    datest::useLocaldbLibrary();
    auto session = datest::connectApp();
    datest::dropTable(*session, QStringLiteral("q_sort"));
    datest::exec(*session, QStringLiteral("CREATE TABLE q_sort (id NUMBER, grp VARCHAR2(5), n NUMBER)"));
    datest::exec(*session, QStringLiteral("INSERT INTO q_sort VALUES (1, 'b', 1)"));
    datest::exec(*session, QStringLiteral("INSERT INTO q_sort VALUES (2, 'a', 3)"));
    datest::exec(*session, QStringLiteral("INSERT INTO q_sort VALUES (3, NULL, 2)"));
    datest::exec(*session, QStringLiteral("INSERT INTO q_sort VALUES (4, 'a', 1)"));
    datest::exec(*session, QStringLiteral("INSERT INTO q_sort VALUES (5, 'b', 2)"));
    session->commit();
  }
  static void TearDownTestSuite() { datest::releaseLibrary(); }
  void SetUp() override { session = datest::connectApp(); }

  static QString rowTexts(Query& query) {
    QStringList texts;
    for (query.first(); !query.eof(); query.next())
      texts << query.fieldByName(QStringLiteral("GRP")).asString() + query.fieldByName(QStringLiteral("N")).asString();
    return texts.join(QLatin1Char(' '));
  }
  std::unique_ptr<Session> session;
};

TEST_F(LocalSortTest, SortsAllRowsByTheListedFields) {
  struct Case {
    const char* fields;
    const char* expected;
  };
  const Case cases[] = {
      {"", "b1 a3 2 a1 b2"},
      {"N", "b1 a1 2 b2 a3"},
      {"GRP;N DESC", "2 a3 a1 b2 b1"},
      {" grp desc ; n ", "b1 b2 a1 a3 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    Query query(session.get());
    query.fetchRows = 2;  // the sort fetches the rest first
    query.setText(QStringLiteral("SELECT grp, n FROM q_sort ORDER BY id"));
    query.setIndexFieldNames(QString::fromLatin1(c.fields));
    query.open();
    EXPECT_EQ(rowTexts(query), QString::fromLatin1(c.expected));
    EXPECT_EQ(query.recordCount(), 5);
  }
}

// A day Qt's calendar lacks sorts among the other dates where the server puts it.
TEST_F(LocalSortTest, DaysQtLacksSortAmongTheOtherDates) {
  Query query(session.get());
  query.setText(QStringLiteral(
      "SELECT 1 AS id, DATE '1500-03-01' AS d FROM dual UNION ALL SELECT 2, DATE '1500-02-29' FROM dual "
      "UNION ALL SELECT 3, DATE '2024-02-29' FROM dual UNION ALL SELECT 4, DATE '1499-12-31' FROM dual "
      "UNION ALL SELECT 5, DATE '1500-02-28' FROM dual UNION ALL SELECT 6, DATE '1300-02-29' FROM dual "
      "UNION ALL SELECT 7, TO_DATE('-0004-02-29', 'SYYYY-MM-DD') FROM dual UNION ALL SELECT 8, DATE '1100-02-29' "
      "FROM dual"));
  query.setIndexFieldNames(QStringLiteral("D"));
  query.open();
  QStringList ids;
  for (query.first(); !query.eof(); query.next()) ids << query.fieldByName(QStringLiteral("ID")).asString();
  EXPECT_EQ(ids.join(QLatin1Char(' ')), QStringLiteral("7 8 6 4 5 2 1 3"));
}

TEST_F(LocalSortTest, SortingAnOpenQueryStartsAtItsFirstRowAndUnknownFieldsRaise) {
  Query query(session.get());
  query.setText(QStringLiteral("SELECT grp, n FROM q_sort ORDER BY id"));
  query.open();
  query.last();
  query.setIndexFieldNames(QStringLiteral("N DESC"));
  EXPECT_EQ(query.recNo(), 1);
  EXPECT_EQ(query.fieldByName(QStringLiteral("N")).asInteger(), 3);
  EXPECT_THROW(query.setIndexFieldNames(QStringLiteral("NOSUCH")), DataAccessError);
}

}  // namespace
