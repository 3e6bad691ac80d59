// Data sources, the grid model and master/detail links over queries on the built-in server.
#include "dataaccess/DataSetModel.h"
#include "dataaccess/DataSource.h"
#include "dataaccess/Query.h"
#include "dataaccess/SqlStatement.h"
#include "tests/dataaccess/LocaldbServer.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

class DataSourceTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    datest::useLocaldbLibrary();
    auto session = datest::connectApp();
    datest::dropTable(*session, QStringLiteral("ds_emp"));
    datest::dropTable(*session, QStringLiteral("ds_dept"));
    datest::exec(*session, QStringLiteral("CREATE TABLE ds_dept (dept_id NUMBER(4), dname VARCHAR2(20))"));
    datest::exec(*session, QStringLiteral("CREATE TABLE ds_emp (id NUMBER(9), dept_id NUMBER(4), ename VARCHAR2(20))"));
    SqlStatement insert(session.get());
    insert.setText(QStringLiteral("INSERT INTO ds_dept VALUES (:d, :n)"));
    for (int d = 1; d <= 3; ++d) {
      insert.paramByName(QStringLiteral("D")).setInt(d);
      insert.paramByName(QStringLiteral("N")).setString(QStringLiteral("Dept %1").arg(d));
      insert.execute();
    }
    insert.setText(QStringLiteral("INSERT INTO ds_emp VALUES (:i, :d, :n)"));
    for (int i = 1; i <= 120; ++i) {
      insert.paramByName(QStringLiteral("I")).setInt(i);
      insert.paramByName(QStringLiteral("D")).setInt(i <= 100 ? 1 : i <= 102 ? 2 : 4);  // dept 3 has nobody
      insert.paramByName(QStringLiteral("N")).setString(QStringLiteral("E%1").arg(i));
      insert.execute();
    }
    session->commit();
  }
  static void TearDownTestSuite() { datest::releaseLibrary(); }
  void SetUp() override { session = datest::connectApp(); }
  std::unique_ptr<Session> session;
};

TEST_F(DataSourceTest, DetailFollowsTheMastersRowWhenItIsUsed) {
  Query depts(session.get());
  depts.setText(QStringLiteral("SELECT dept_id, dname FROM ds_dept ORDER BY dept_id"));
  DataSource source(&depts);
  Query emps(session.get());
  emps.setText(QStringLiteral("SELECT id, ename FROM ds_emp WHERE dept_id = :dept_id ORDER BY id"));
  int detailOpens = 0;
  emps.beforeOpen = [&](DataSet&) { ++detailOpens; };
  emps.setMasterSource(&source);

  depts.open();
  EXPECT_FALSE(emps.isActive());  // reopened lazily
  emps.last();
  EXPECT_EQ(emps.recordCount(), 100);
  depts.next();
  depts.next();
  EXPECT_FALSE(emps.isActive());
  EXPECT_EQ(detailOpens, 1);    // scanning the master alone reopens nothing
  EXPECT_TRUE(emps.isEmpty());  // dept 3
  depts.prior();
  EXPECT_EQ(emps.fieldByName(QStringLiteral("ENAME")).asString(), QStringLiteral("E101"));
  emps.last();
  EXPECT_EQ(emps.recordCount(), 2);
  EXPECT_EQ(detailOpens, 3);
  depts.close();
  EXPECT_FALSE(emps.isActive());
  EXPECT_FALSE(emps.isEmpty() && emps.isActive());  // a closed master leaves nothing to follow
  EXPECT_EQ(detailOpens, 3);

  // With masterFields, only the named fields feed parameters.
  emps.masterFields = QStringLiteral("DNAME");
  emps.paramByName(QStringLiteral("DEPT_ID")).setInt(3);
  depts.open();
  EXPECT_TRUE(emps.isEmpty());  // dept 1 is the master's row, but :dept_id kept its own value
}

TEST_F(DataSourceTest, SourceReportsAreBatchedAndSilencedWhenDetached) {
  Query emps(session.get());
  emps.setText(QStringLiteral("SELECT id FROM ds_emp WHERE id <= 5 ORDER BY id"));
  DataSource source(&emps);
  QList<bool> changes;  // true: with a field
  int states = 0;
  source.onDataChange = [&](DataSource&, Field* field) { changes << (field != nullptr); };
  source.onStateChange = [&](DataSource&) { ++states; };
  emps.open();
  EXPECT_EQ(states, 1);
  emps.disableControls();
  emps.disableControls();
  for (int i = 0; i < 4; ++i) emps.next();
  emps.enableControls();
  EXPECT_TRUE(changes.isEmpty());
  emps.enableControls();
  EXPECT_EQ(changes, QList<bool>{false});
  source.setEnabled(false);
  emps.first();
  emps.close();
  EXPECT_EQ(changes.size(), 1);
  EXPECT_EQ(states, 1);
  source.setEnabled(true);
  EXPECT_EQ(changes.size(), 2);
}

TEST_F(DataSourceTest, ASourceGoingAwayFiresNoEventsAtItsOwner) {
  Query emps(session.get());
  emps.setText(QStringLiteral("SELECT id FROM ds_emp WHERE id <= 5 ORDER BY id"));
  int events = 0;
  {
    DataSource source(&emps);
    source.onDataChange = [&](DataSource&, Field*) { ++events; };
    source.onStateChange = [&](DataSource&) { ++events; };
    emps.open();
    events = 0;
  }
  EXPECT_EQ(events, 0);
  emps.next();  // the data set no longer reaches the source
  EXPECT_EQ(events, 0);
}

TEST_F(DataSourceTest, ModelFetchesInStepsAndKnowsWhenTheCountIsFinal) {
  Query emps(session.get());
  emps.fetchRows = 10;
  emps.setText(QStringLiteral("SELECT id, ename FROM ds_emp ORDER BY id"));
  DataSource source(&emps);
  DataSetModel model(source);
  EXPECT_EQ(model.rowCount(), 0);
  emps.open();
  EXPECT_EQ(model.rowCount(), 10);
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("ENAME"));
  EXPECT_EQ(model.data(model.index(9, 1)).toString(), QStringLiteral("E10"));
  EXPECT_TRUE(model.canFetchMore({}));
  EXPECT_FALSE(model.recordCountKnown());
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  model.fetchMore({});
  EXPECT_EQ(model.rowCount(), 60);
  EXPECT_EQ(inserted.size(), 1);
  emps.last();  // navigation fetches to the end; the model follows
  EXPECT_EQ(model.rowCount(), 120);
  EXPECT_TRUE(model.recordCountKnown());
  EXPECT_FALSE(model.canFetchMore({}));
  emps.close();
  EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(DataSourceTest, AnswersAskedForBeforeAReQueryAreDropped) {
  Query emps(session.get());
  emps.fetchRows = 10;
  emps.setText(QStringLiteral("SELECT id FROM ds_emp ORDER BY id"));
  DataSource source(&emps);
  DataSetModel model(source);
  model.fetchStep = 5;
  emps.open();
  const quint64 first = model.generation();
  model.requestRowsAround(30);
  QCoreApplication::processEvents();
  EXPECT_EQ(model.rowCount(), 40);  // rows up to 31 plus a step, in whole fetches
  model.requestRowsAround(80);
  emps.close();
  emps.open();
  EXPECT_GT(model.generation(), first);
  QCoreApplication::processEvents();
  EXPECT_EQ(model.rowCount(), 10);  // the old request did not fetch into the new result
  model.requestRowsAround(12);
  QCoreApplication::processEvents();
  EXPECT_EQ(model.rowCount(), 20);
}

}  // namespace
