// Queries against the built-in server: open and fetch in steps, navigation, record count,
// locate, refresh, field texts, ORDER BY override, macros and rows posted back by key.
#include "dataaccess/Errors.h"
#include "dataaccess/Field.h"
#include "dataaccess/OrderBy.h"
#include "dataaccess/Query.h"
#include "dataaccess/SqlStatement.h"
#include "dataaccess/VirtualTable.h"
#include "tests/dataaccess/LocaldbServer.h"

#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

class QueryTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { datest::useLocaldbLibrary(); }
  static void TearDownTestSuite() { datest::releaseLibrary(); }
  void SetUp() override {
    session = datest::connectApp();
    datest::dropTable(*session, QStringLiteral("q_emp"));
    datest::exec(*session, QStringLiteral("CREATE TABLE q_emp (id NUMBER(9) NOT NULL, name VARCHAR2(20), "
                                          "sal NUMBER(10,2), hired DATE)"));
    SqlStatement insert(session.get());
    insert.setText(QStringLiteral("INSERT INTO q_emp VALUES (:id, :name, :sal, :hired)"));
    for (int i = 1; i <= 30; ++i) {
      insert.paramByName(QStringLiteral("id")).setInt(i);
      insert.paramByName(QStringLiteral("name")).setString(QStringLiteral("E%1").arg(i, 2, 10, QLatin1Char('0')));
      insert.paramByName(QStringLiteral("sal")).setDouble(i * 100.5);
      insert.paramByName(QStringLiteral("hired")).setDate(QDate(2020, 1, i % 28 + 1));
      insert.execute();
    }
  }
  std::unique_ptr<Session> session;
};

TEST_F(QueryTest, FetchesInStepsAsNavigationNeedsRows) {
  Query query(session.get());
  query.fetchRows = 7;
  query.setText(QStringLiteral("SELECT id, name, sal FROM q_emp ORDER BY id"));
  int executed = 0;
  query.afterExecute = [&](Query&, bool success) { executed += success ? 1 : 100; };
  query.open();
  EXPECT_EQ(executed, 1);
  EXPECT_TRUE(query.isQuery());
  EXPECT_EQ(query.recordCount(), 7);
  EXPECT_EQ(query.recNo(), 1);
  EXPECT_EQ(query.fieldByName(QStringLiteral("ID")).asInteger(), 1);
  EXPECT_EQ(query.moveBy(9), 9);
  EXPECT_EQ(query.recordCount(), 14);
  EXPECT_EQ(query.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("E10"));
  query.last();
  EXPECT_TRUE(query.eof());
  EXPECT_EQ(query.recordCount(), 30);
  EXPECT_EQ(query.recNo(), 30);
  query.first();
  EXPECT_EQ(query.fieldByName(QStringLiteral("SAL")).asString(), QStringLiteral("100.5"));
  int seen = 0;
  for (query.first(); !query.eof(); query.next()) ++seen;
  EXPECT_EQ(seen, 30);
  query.close();
  EXPECT_FALSE(query.isActive());
  EXPECT_EQ(query.fieldCount(), 0);  // default fields go with close
}

TEST_F(QueryTest, EmptyResultReadsNullsAndLocateFetchesOn) {
  Query query(session.get());
  query.setText(QStringLiteral("SELECT COUNT(*) AS col_count FROM q_emp WHERE id < 0"));
  query.open();
  EXPECT_EQ(query.fieldByName(QStringLiteral("COL_COUNT")).asString(), QStringLiteral("0"));
  query.close();
  query.setText(QStringLiteral("SELECT id, name FROM q_emp WHERE id > 100"));
  query.open();
  EXPECT_TRUE(query.isEmpty());
  EXPECT_EQ(query.recNo(), 0);
  EXPECT_EQ(query.fieldByName(QStringLiteral("ID")).asInteger(), 0);
  EXPECT_EQ(query.fieldByName(QStringLiteral("NAME")).asString(), QString());
  EXPECT_THROW(query.fieldByName(QStringLiteral("NOPE")), DataAccessError);
  query.close();
  query.fetchRows = 5;
  query.setText(QStringLiteral("SELECT id, name FROM q_emp ORDER BY id"));
  query.open();
  EXPECT_TRUE(query.locate(QStringLiteral("NAME"), {QStringLiteral("E23")}));
  EXPECT_EQ(query.recNo(), 23);
  EXPECT_FALSE(query.locate(QStringLiteral("NAME"), {QStringLiteral("E99")}));
  EXPECT_EQ(query.recNo(), 23);
}

TEST_F(QueryTest, OrderByOverrideAndMacrosReachTheServer) {
  Query query(session.get());
  query.setText(QStringLiteral("SELECT id, name FROM q_emp WHERE id <= 3 &extra ORDER BY id"));
  query.macroByName(QStringLiteral("EXTRA")).setValue(QStringLiteral("AND id >= 2"));
  query.setOrderBy(QStringLiteral("1 DESC"));
  query.open();
  EXPECT_EQ(query.recordCount(), 2);
  EXPECT_EQ(query.fieldByName(QStringLiteral("ID")).asInteger(), 3);
  query.close();
  query.setOrderBy(QString());
  query.open();
  EXPECT_EQ(query.fieldByName(QStringLiteral("ID")).asInteger(), 2);
}

TEST(OrderByTest, ReplacesOrInsertsTheTopLevelClause) {
  struct Case {
    const char* text;
    const char* expected;
  } const cases[] = {
      {"select a from t", "select a from t\nORDER BY 2"},
      {"select a from t order by 1", "select a from t ORDER BY 2"},
      {"select (select b from u order by 1) from t", "select (select b from u order by 1) from t\nORDER BY 2"},
      {"select a from t order by id -- c", "select a from t ORDER BY 2"},
      {"select a from t -- c", "select a from t -- c\nORDER BY 2"},
      {"select a from t for update", "select a from t ORDER BY 2\nfor update"},
      {"select a from t order by 1 for update", "select a from t ORDER BY 2\nfor update"},
      {"select a from t union select b from u order by 1", "select a from t union select b from u ORDER BY 2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ApplyOrderBy(QString::fromLatin1(c.text), QStringLiteral("2")), QString::fromLatin1(c.expected))
        << c.text;
  EXPECT_EQ(ApplyOrderBy(QStringLiteral("select 1 from t order by 1"), QString()),
            QStringLiteral("select 1 from t order by 1"));
}

TEST_F(QueryTest, RowsArePostedByKeyAndAStaleRowIsRefused) {
  Query query(session.get());
  query.setText(QStringLiteral("SELECT id, name FROM q_emp WHERE id <= 2 ORDER BY id"));
  query.open();
  EXPECT_FALSE(query.canModify());
  EXPECT_THROW(query.edit(), DataAccessError);
  query.close();
  query.updatingTable = QStringLiteral("q_emp");
  query.keyFields = QStringLiteral("ID");
  query.open();
  query.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Renamed"));
  EXPECT_EQ(query.state(), DataSetState::Edit);
  query.post();
  EXPECT_EQ(query.state(), DataSetState::Browse);
  EXPECT_EQ(query.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Renamed"));

  // Another session removes row 2; editing it now finds nothing.
  datest::exec(*session, QStringLiteral("DELETE FROM q_emp WHERE id = 2"));
  query.next();
  query.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Gone"));
  try {
    query.post();
    ADD_FAILURE();
  } catch (const DataAccessError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Update Failed. Found 0 records"));
  }
  EXPECT_EQ(query.state(), DataSetState::Edit);
  query.cancel();

  // A typed key that is not unique changes nothing.
  query.close();
  query.keyFields = QStringLiteral("SAL");
  datest::exec(*session, QStringLiteral("UPDATE q_emp SET sal = 1 WHERE id IN (5, 6)"));
  query.setText(QStringLiteral("SELECT id, name, sal FROM q_emp WHERE id IN (5, 6) ORDER BY id"));
  query.updatingTable = QStringLiteral("q_emp");
  query.keyFields = QStringLiteral("SAL");
  query.open();
  query.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Both"));
  try {
    query.post();
    ADD_FAILURE();
  } catch (const DataAccessError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Update Failed. Found 2 records"));
  }
  query.cancel();
  query.refresh();
  EXPECT_EQ(query.fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("E05"));
}

// A day the server's calendar has and Qt's has not (29 February of a Julian century year, or of a
// year BC the server counts as leap) shows as the server writes it and is bound back unchanged.
TEST_F(QueryTest, DaysOnlyTheServersCalendarHasShowAndPostBack) {
  datest::dropTable(*session, QStringLiteral("q_days"));
  datest::exec(*session, QStringLiteral("CREATE TABLE q_days (id NUMBER(9), name VARCHAR2(10), d DATE)"));
  const char* rows[] = {
      "1, 'a', DATE '1500-02-29'",
      "2, 'b', TO_DATE('1300-02-29 10:11:12', 'YYYY-MM-DD HH24:MI:SS')",
      "3, 'c', TO_DATE('-0004-02-29', 'SYYYY-MM-DD')",
      "4, 'd', TO_DATE('2024-02-29 23:59:58', 'YYYY-MM-DD HH24:MI:SS')",
  };
  for (const char* row : rows)
    datest::exec(*session, QStringLiteral("INSERT INTO q_days VALUES (%1)").arg(QLatin1String(row)));
  Query query(session.get());
  query.setText(
      QStringLiteral("SELECT id, name, d, TO_CHAR(d, 'SYYYY MM DD HH24 MI SS') AS shown, "
                     "TRIM(TO_CHAR(d, 'SYYYY-MM-DD HH24:MI:SS')) AS iso FROM q_days ORDER BY id"));
  query.updatingTable = QStringLiteral("q_days");
  query.keyFields = QStringLiteral("D");  // the date is bound back to find its row
  query.open();
  int rowsSeen = 0;
  for (; !query.eof(); query.next(), ++rowsSeen) {
    const QStringList shown =
        query.fieldByName(QStringLiteral("SHOWN")).asString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(shown.size(), 6);
    const DateFields fields{shown[0].toInt(), shown[1].toInt(), shown[2].toInt(),
                            shown[3].toInt(), shown[4].toInt(), shown[5].toInt()};
    const QString text = query.fieldByName(QStringLiteral("D")).displayText();
    EXPECT_FALSE(text.isEmpty()) << shown.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(text, DateFieldsText(fields)) << shown.join(QLatin1Char(' ')).toStdString();
    // With a display format the grid shows it as TO_CHAR does with the same format.
    Field& date = query.fieldByName(QStringLiteral("D"));
    date.displayFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    EXPECT_EQ(date.displayText(), query.fieldByName(QStringLiteral("ISO")).asString());
    date.displayFormat.clear();
    query.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("posted"));
    query.post();
  }
  EXPECT_EQ(rowsSeen, 4);
  // Each update found its row by the date as fetched; no date changed.
  Query check(session.get());
  check.setText(
      QStringLiteral("SELECT COUNT(*) FROM q_days WHERE name = 'posted' AND d IN (DATE '1500-02-29', "
                     "TO_DATE('1300-02-29 10:11:12', 'YYYY-MM-DD HH24:MI:SS'), TO_DATE('-0004-02-29', "
                     "'SYYYY-MM-DD'), TO_DATE('2024-02-29 23:59:58', 'YYYY-MM-DD HH24:MI:SS'))"));
  check.open();
  EXPECT_EQ(check.field(0).asInteger(), 4);
}

TEST_F(QueryTest, InsertAndDeleteThroughTheDataSet) {
  Query query(session.get());
  query.setText(QStringLiteral("SELECT * FROM q_emp WHERE id >= 29 ORDER BY id"));
  query.updatingTable = QStringLiteral("Q_EMP");
  query.keyFields = QStringLiteral("ID");
  query.open();
  query.append();
  EXPECT_THROW(query.post(), DataAccessError);  // ID is required
  query.requiredCheck = false;                  // then the server refuses the empty row itself
  try {
    query.post();
    ADD_FAILURE();
  } catch (const OraError& error) {
    EXPECT_EQ(error.code(), 1400);
  }
  EXPECT_EQ(query.state(), DataSetState::Insert);
  query.requiredCheck = true;
  query.fieldByName(QStringLiteral("ID")).setValue(qint64(31));
  query.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("New"));
  query.post();
  EXPECT_EQ(query.recordCount(), 3);
  query.first();
  query.remove();
  EXPECT_EQ(query.recordCount(), 2);
  query.close();
  query.open();
  EXPECT_EQ(query.recordCount(), 2);
  EXPECT_EQ(query.fieldByName(QStringLiteral("ID")).asInteger(), 30);
}

TEST_F(QueryTest, RecreatedFieldsOutliveReopensAndFailuresAreDropped) {
  Query query(session.get());
  query.setText(QStringLiteral("SELECT id, name, sal FROM q_emp WHERE id <= 3 ORDER BY id"));
  ASSERT_TRUE(query.recreateFields());
  EXPECT_FALSE(query.isActive());
  ASSERT_EQ(query.fieldCount(), 3);
  Field* name = &query.fieldByName(QStringLiteral("NAME"));
  name->setTextHandler([](Field&, QString& text, bool) { text = QLatin1Char('<') + text + QLatin1Char('>'); });
  name->tag = 5;
  query.open();
  EXPECT_EQ(query.fieldByName(QStringLiteral("NAME")).text(), QStringLiteral("<E01>"));
  query.close();
  query.setOrderBy(QStringLiteral("1 DESC"));
  query.open();
  EXPECT_EQ(&query.fieldByName(QStringLiteral("NAME")), name);
  EXPECT_EQ(name->tag, 5);
  EXPECT_EQ(name->text(), QStringLiteral("<E03>"));
  EXPECT_TRUE(query.recreateFields());  // fresh fields: the handler is gone
  query.open();
  EXPECT_EQ(query.fieldByName(QStringLiteral("NAME")).text(), QStringLiteral("E03"));

  struct Case {
    const char* text;
    bool fails;
  } const cases[] = {{"SELECT * FROM no_such_table", true}, {"SELEC 1 FROM dual", true}, {"begin null; end;", false}};
  for (const Case& c : cases) {
    query.setText(QString::fromLatin1(c.text));
    EXPECT_FALSE(query.recreateFields()) << c.text;  // no exception either
    EXPECT_EQ(query.fieldCount(), 0) << c.text;
    if (c.fails) {
      EXPECT_FALSE(query.isPrepared()) << c.text;
    }
  }
  // Without recreated fields the next open makes default fields, and close drops them again.
  query.setText(QStringLiteral("SELECT name FROM q_emp WHERE id = 2"));
  query.open();
  EXPECT_EQ(query.field(0).asString(), QStringLiteral("E02"));
  query.close();
  EXPECT_EQ(query.fieldCount(), 0);
}

TEST_F(QueryTest, AMemoryTableCopiesAQueryWithItsLobContents) {
  datest::dropTable(*session, QStringLiteral("q_notes"));
  datest::exec(*session, QStringLiteral("CREATE TABLE q_notes (id NUMBER(4), body CLOB)"));
  datest::exec(*session, QStringLiteral("INSERT INTO q_notes VALUES (1, 'first note')"));
  datest::exec(*session, QStringLiteral("INSERT INTO q_notes VALUES (2, NULL)"));
  Query query(session.get());
  query.setText(
      QStringLiteral("SELECT n.id, n.body, e.name, e.hired FROM q_notes n, q_emp e WHERE e.id = n.id ORDER BY 1"));
  query.open();
  VirtualTable copy;
  copy.copyFrom(query);
  session->disconnect();  // the copy needs no server
  ASSERT_EQ(copy.fieldCount(), 4);
  EXPECT_EQ(copy.field(1).kind(), FieldKind::Memo);
  EXPECT_EQ(copy.recordCount(), 2);
  EXPECT_EQ(copy.field(1).asString(), QStringLiteral("first note"));
  EXPECT_EQ(copy.field(2).asString(), QStringLiteral("E01"));
  EXPECT_EQ(copy.field(3).asDateTime(), QDateTime(QDate(2020, 1, 2), QTime(0, 0)));
  copy.next();
  EXPECT_TRUE(copy.field(1).isNull());
}

}  // namespace
