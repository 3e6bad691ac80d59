// Prepare and execution errors from the built-in server, as the layer reports them: codes, offsets
// into the caller's text (through macro expansion and multi-byte characters), statement types,
// and unbound parameters.
#include "dataaccess/Errors.h"
#include "dataaccess/Query.h"
#include "dataaccess/SqlStatement.h"
#include "tests/dataaccess/LocaldbServer.h"

#include <gtest/gtest.h>

using namespace dataaccess;

namespace {

class PrepareTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    datest::useLocaldbLibrary();
    auto session = datest::connectApp();
    datest::dropTable(*session, QStringLiteral("pr_parent"));
    datest::dropTable(*session, QStringLiteral("pr_nokey"));
    datest::exec(*session, QStringLiteral("CREATE TABLE pr_parent (id NUMBER(9) PRIMARY KEY, code VARCHAR2(10))"));
    datest::exec(*session, QStringLiteral("CREATE TABLE pr_nokey (x NUMBER)"));
  }
  static void TearDownTestSuite() { datest::releaseLibrary(); }
  void SetUp() override { session = datest::connectApp(); }

  // The error of preparing `text` as a query (macros expanded), or code 0 when it prepares.
  OraError prepareError(const QString& text, const QString& macroValue = {}) {
    Query query(session.get());
    query.setText(text);
    if (!macroValue.isNull()) query.macroByName(QStringLiteral("M")).setValue(macroValue);
    try {
      query.prepare();
    } catch (const OraError& error) {
      EXPECT_FALSE(query.isPrepared());
      return error;
    }
    return OraError(0, QString());
  }

  std::unique_ptr<Session> session;
};

TEST_F(PrepareTest, ParseErrorsCarryCodeAndCharacterOffset) {
  struct Case {
    const char* text;
    int code;
    qsizetype offset;  // -1: the position of `at` in the text
    const char* at;
  } const cases[] = {
      {"select * from nosuch", 942, -1, "nosuch"},
      {"selct 1 from dual", 900, 0, ""},
      {"select * from dual;", 911, -1, ";"},
      {"select nope from dual", 904, -1, "nope"},
      // Offsets count characters of the caller's text, not bytes of what was sent.
      {"select 'Zoë', 'ü' from nosuch", 942, -1, "nosuch"},
  };
  for (const Case& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const OraError error = prepareError(text);
    EXPECT_EQ(error.code(), c.code) << c.text;
    EXPECT_EQ(error.offset(), c.offset >= 0 ? c.offset : text.indexOf(QString::fromUtf8(c.at))) << c.text;
  }
}

TEST_F(PrepareTest, ErrorsInsideAMacroReportTheAmpersand) {
  const QString text = QStringLiteral("select id from pr_parent &m order by id");
  OraError inside = prepareError(text, QStringLiteral("where no_such_column = 1"));
  EXPECT_EQ(inside.code(), 904);
  EXPECT_EQ(inside.offset(), text.indexOf(QLatin1Char('&')));
  // After the macro, positions shift back by the difference of the value and the "&m" text.
  const QString after = QStringLiteral("select id from pr_parent &m order by nope");
  OraError behind = prepareError(after, QStringLiteral("where id > 1"));
  EXPECT_EQ(behind.code(), 904);
  EXPECT_EQ(behind.offset(), after.indexOf(QStringLiteral("nope")));
}

TEST_F(PrepareTest, PrepareExecutesNothingAndKnowsTheStatementType) {
  struct Case {
    const char* text;
    StatementType type;
  } const cases[] = {
      {"select 1 from dual", StatementType::Select},
      {"WITH q AS (SELECT 1 x FROM dual) SELECT x FROM q", StatementType::Select},
      {"insert into pr_nokey values (1)", StatementType::Insert},
      {"delete from pr_nokey", StatementType::Delete},
      {"begin null; end;", StatementType::PlSqlBlock},
      {"create table pr_never (a number)", StatementType::Other},
  };
  for (const Case& c : cases) {
    Query query(session.get());
    query.setText(QString::fromLatin1(c.text));
    query.prepare();
    EXPECT_EQ(query.statementType(), c.type) << c.text;
  }
  EXPECT_EQ(prepareError(QStringLiteral("select * from pr_never")).code(), 942);
  Query count(session.get());
  count.setText(QStringLiteral("select count(*) n from pr_nokey"));
  count.open();
  EXPECT_EQ(count.fieldByName(QStringLiteral("N")).asInteger(), 0);
}

TEST_F(PrepareTest, UnassignedParametersAreNotBound) {
  SqlStatement insert(session.get());
  insert.setText(QStringLiteral("insert into pr_nokey values (:x)"));
  try {
    insert.execute();
    ADD_FAILURE();
  } catch (const OraError& error) {
    EXPECT_EQ(error.code(), 1008);
  }
  insert.paramByName(QStringLiteral("X")).setInt(5);
  insert.execute();
  EXPECT_EQ(insert.rowsProcessed(), 1);
  session->rollback();

  Query query(session.get());
  query.setText(QStringLiteral("select x from pr_nokey where x = :x"));
  query.paramByName(QStringLiteral("X")).setInt(1);
  query.open();
  query.close();
  // Setting the text again clears the values, so the old one is never sent.
  query.setText(QStringLiteral("select x from pr_nokey where x = :x"));
  EXPECT_THROW(query.open(), OraError);
  EXPECT_FALSE(query.isActive());
}

}  // namespace
