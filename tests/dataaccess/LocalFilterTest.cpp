// The local filter of a query's cached rows against the built-in server.
#include "dataaccess/DataSetModel.h"
#include "dataaccess/DataSource.h"
#include "dataaccess/Errors.h"
#include "dataaccess/Query.h"
#include "tests/dataaccess/LocaldbServer.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

class LocalFilterTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    datest::useLocaldbLibrary();
    auto session = datest::connectApp();
    datest::dropTable(*session, QStringLiteral("q_filter"));
    datest::exec(*session, QStringLiteral("CREATE TABLE q_filter (id NUMBER, name VARCHAR2(20), sal NUMBER, "
                                          "comm NUMBER, hired DATE)"));
    const char* rows[] = {
        "1, 'Olsen', 900, NULL, DATE '2001-03-05'",
        "2, 'oates', 1500, 100, DATE '2003-07-01'",
        "3, 'King', 5000, NULL, DATE '1999-11-17'",
        "4, 'O''Neil', 1500, 0, DATE '2003-07-01'",
        "5, NULL, 250, 30, NULL",
        "6, 'Kong', 10000, NULL, DATE '2010-01-02'",
    };
    for (const char* row : rows)
      datest::exec(*session, QStringLiteral("INSERT INTO q_filter VALUES (%1)").arg(QLatin1String(row)));
    session->commit();
  }
  static void TearDownTestSuite() { datest::releaseLibrary(); }
  void SetUp() override { session = datest::connectApp(); }

  std::unique_ptr<Query> openQuery(const QString& filter = {}) {
    auto query = std::make_unique<Query>(session.get());
    query->fetchRows = 2;  // the filter fetches on as it needs rows
    query->setText(QStringLiteral("SELECT id, name, sal, comm, hired FROM q_filter ORDER BY id"));
    query->setFilter(filter);
    query->setFiltered(true);
    query->open();
    return query;
  }

  static QString ids(Query& query) {
    QStringList texts;
    for (query.first(); !query.eof(); query.next()) texts << query.fieldByName(QStringLiteral("ID")).asString();
    return texts.join(QLatin1Char(' '));
  }
  std::unique_ptr<Session> session;
};

TEST_F(LocalFilterTest, ShowsOnlyTheRowsTheExpressionMatches) {
  const QString hired = DateTimeText(QDateTime(QDate(2003, 7, 1), QTime(0, 0)));
  struct Case {
    QString filter;
    bool caseInsensitive;
    const char* expected;
  };
  const Case cases[] = {
      {QStringLiteral("SAL = 1500"), false, "2 4"},
      {QStringLiteral("sal >= 5000"), false, "3 6"},
      {QStringLiteral("SAL > 900 AND SAL < 5000"), false, "2 4"},
      {QStringLiteral("SAL <= 250 OR [NAME] = 'King'"), false, "3 5"},
      {QStringLiteral("SAL <> 1500"), false, "1 3 5 6"},
      {QStringLiteral("NAME LIKE 'O*'"), false, "1 4"},
      {QStringLiteral("NAME LIKE 'O*'"), true, "1 2 4"},
      {QStringLiteral("NAME LIKE 'K?ng'"), false, "3 6"},
      {QStringLiteral("NAME NOT LIKE 'K*'"), false, "1 2 4"},
      {QStringLiteral("NAME = 'O''Neil'"), false, "4"},
      {QStringLiteral("NAME = 'king'"), false, ""},
      {QStringLiteral("NAME = 'king'"), true, "3"},
      {QStringLiteral("NAME > 'L'"), false, "1 2 4"},
      {QStringLiteral("COMM IS NULL"), false, "1 3 6"},
      {QStringLiteral("comm is not null"), false, "2 4 5"},
      {QStringLiteral("COMM = 0 OR COMM > 50"), false, "2 4"},
      {QStringLiteral("NOT (COMM > 50)"), false, "1 3 4 5 6"},
      {QStringLiteral("SAL IN (250, 5000, 7)"), false, "3 5"},
      {QStringLiteral("ID NOT IN (1, 2, 3)"), false, "4 5 6"},
      {QStringLiteral("NAME IN ('KING', 'kong')"), true, "3 6"},
      {QStringLiteral("(SAL < 1000 OR SAL > 6000) AND NOT NAME IS NULL"), false, "1 6"},
      {QStringLiteral("SAL < COMM"), false, ""},
      {QStringLiteral("COMM < SAL"), false, "2 4 5"},
      {QStringLiteral("HIRED = '%1'").arg(hired), false, "2 4"},
      {QStringLiteral("HIRED > '%1'").arg(hired), false, "6"},
      {QStringLiteral("ID = 99"), false, ""},
      {QStringLiteral("  "), false, "1 2 3 4 5 6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.toStdString() + (c.caseInsensitive ? " (case-insensitive)" : ""));
    auto query = openQuery();
    query->setFilterCaseInsensitive(c.caseInsensitive);
    query->setFilter(c.filter);
    const QString expected = QString::fromLatin1(c.expected);
    EXPECT_EQ(ids(*query), expected);
    EXPECT_EQ(query->recordCount(), expected.isEmpty() ? 0 : int(expected.split(QLatin1Char(' ')).size()));
    EXPECT_EQ(query->isEmpty(), expected.isEmpty());
  }
}

TEST_F(LocalFilterTest, BadTextsRaiseWithThePositionAndKeepTheFilter) {
  struct Case {
    const char* filter;
    const char* message;
  };
  const Case cases[] = {
      {"SAL =", "position 6"},     {"SAL 5", "position 5"},    {"NAME = 'x", "position 8"},
      {"(SAL = 1", "position 9"},  {"SAL = 1)", "position 8"}, {"SAL ! 1", "position 5"},
      {"COMM IS 5", "position 9"}, {"SAL IN 1", "position 8"}, {"AND SAL = 1", "position 1"},
      {"[SAL = 1", "position 1"},
  };
  auto query = openQuery(QStringLiteral("SAL = 1500"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    try {
      query->setFilter(QString::fromLatin1(c.filter));
      ADD_FAILURE() << "no error";
    } catch (const DataAccessError& e) {
      EXPECT_TRUE(e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
    }
    EXPECT_EQ(query->filter(), QStringLiteral("SAL = 1500"));
    EXPECT_EQ(ids(*query), QStringLiteral("2 4"));
  }
  EXPECT_THROW(query->setFilter(QStringLiteral("NOSUCH = 1")), DataAccessError);
  EXPECT_EQ(ids(*query), QStringLiteral("2 4"));
}

TEST_F(LocalFilterTest, NavigationRecNoAndLocateSeeOnlyMatchingRows) {
  auto query = openQuery(QStringLiteral("SAL >= 1500"));  // ids 2 3 4 6
  EXPECT_EQ(query->recNo(), 1);
  EXPECT_EQ(query->fieldByName(QStringLiteral("ID")).asInteger(), 2);
  query->last();
  EXPECT_TRUE(query->eof());
  EXPECT_EQ(query->recNo(), 4);
  EXPECT_EQ(query->fieldByName(QStringLiteral("ID")).asInteger(), 6);
  query->prior();
  EXPECT_EQ(query->fieldByName(QStringLiteral("ID")).asInteger(), 4);
  EXPECT_EQ(query->moveBy(-5), -2);
  EXPECT_TRUE(query->bof());
  EXPECT_EQ(query->recNo(), 1);

  EXPECT_FALSE(query->locate(QStringLiteral("ID"), {QStringLiteral("5")}));
  EXPECT_EQ(query->recNo(), 1);
  EXPECT_TRUE(query->locate(QStringLiteral("ID"), {QStringLiteral("3")}));
  EXPECT_EQ(query->recNo(), 2);

  query->setFiltered(false);
  EXPECT_EQ(query->recNo(), 1);
  EXPECT_EQ(ids(*query), QStringLiteral("1 2 3 4 5 6"));
  EXPECT_TRUE(query->locate(QStringLiteral("ID"), {QStringLiteral("5")}));
  EXPECT_EQ(query->recNo(), 5);
  query->setFiltered(true);
  EXPECT_EQ(query->recordCount(), 4);
}

TEST_F(LocalFilterTest, TheModelFollowsTheFilter) {
  auto query = openQuery(QStringLiteral("COMM IS NULL"));
  DataSource source(query.get());
  DataSetModel model(source);
  while (model.canFetchMore({})) model.fetchMore({});
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.data(model.index(2, 0)).toString(), QStringLiteral("6"));
  query->setFilter(QStringLiteral("NAME LIKE '*n*'"));
  while (model.canFetchMore({})) model.fetchMore({});
  ASSERT_EQ(model.rowCount(), 3);
  EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("King"));
  query->setFiltered(false);
  while (model.canFetchMore({})) model.fetchMore({});
  EXPECT_EQ(model.rowCount(), 6);
}

}  // namespace
