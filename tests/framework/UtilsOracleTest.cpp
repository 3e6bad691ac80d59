// The Oracle utility routines on the main window's session against the built-in server.
#include "framework/main/UtilsOracle.h"
#include "tests/framework/MainSessionFixture.h"

using namespace framework;

namespace {

class UtilsOracleTest : public MainSessionTest {
protected:
  void SetUp() override {
    MainSessionTest::SetUp();
    // A fatal assertion in the base SetUp ends only that function, so without this check the
    // statements below would run on a session that was never set up.
    if (HasFatalFailure()) return;
    // The tables are dropped first because CREATE TABLE fails on a name that is already in use.
    Execute(QStringLiteral("DROP TABLE UO_KEYED"), true);
    Execute(QStringLiteral("DROP TABLE UO_FREE"), true);
    // The key is declared as (B, A), out of alphabetical order, so a key list that had been sorted
    // by name would be noticed.
    Execute(
        QStringLiteral("CREATE TABLE UO_KEYED (B NUMBER NOT NULL, A VARCHAR2(10) NOT NULL, C VARCHAR2(10), "
                       "CONSTRAINT UO_KEYED_PK PRIMARY KEY (B, A))"));
    // No key and no mandatory column: this is the table for the fallback of GetKeyColumns.
    Execute(QStringLiteral("CREATE TABLE UO_FREE (X NUMBER, Y VARCHAR2(10))"));
  }
};

// Each apostrophe is doubled, and then one is put at either end. A lone apostrophe therefore gives
// four, and one that is already doubled is doubled again, as the input is plain text and not SQL.
TEST(UtilsOracleText, QuotedLiteralDoublesApostrophes) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"", "''"}, {"abc", "'abc'"}, {"O'Brien", "'O''Brien'"}, {"'", "''''"}, {"a''b", "'a''''b'"}};
  for (const auto& c : cases) EXPECT_EQ(QuotedLiteral(QString::fromLatin1(c.in)), QString::fromLatin1(c.out)) << c.in;
}

// Versions compare part by part, not as one packed number. 11.0.99 lies below 11.1.0 because its
// minor version is smaller, though 1100 + 0 + 99 = 1199 would exceed 1110.
TEST(UtilsOracleText, VersionRangeIncludesBothEnds) {
  const TServerVersion min{7, 2, 0}, max{11, 1, 0};
  const struct {
    TServerVersion v;
    bool in;
  } cases[] = {{{7, 2, 0}, true}, {{11, 1, 0}, true}, {{7, 1, 9}, false},  {{11, 2, 0}, false},
               {{8, 0, 9}, true}, {{10, 9, 9}, true}, {{11, 0, 99}, true}, {{7, 3, 0}, true}};
  for (const auto& c : cases) EXPECT_EQ(VersionInRange(c.v, min, max), c.in) << VersionToText(c.v).toStdString();
  EXPECT_FALSE(VersionInRange({8, 0, 3}, {8, 0, 4}, max));
}

TEST(UtilsOracleText, VersionPredicatesAtTheirBoundaries) {
  EXPECT_FALSE(IsOracle817OrLater({8, 1, 6}));
  EXPECT_TRUE(IsOracle817OrLater({8, 1, 7}));
  EXPECT_TRUE(IsOracle817OrLater({9, 0, 1}));
  EXPECT_FALSE(IsOracle73OrLater({7, 2, 9}));
  EXPECT_TRUE(IsOracle73OrLater({7, 3, 0}));
  EXPECT_FALSE(IsOracle81OrLater({8, 0, 9}));
  EXPECT_FALSE(IsOracle92OrLater({9, 1, 0}));
  EXPECT_TRUE(IsOracle92OrLater({9, 2, 0}));
  EXPECT_FALSE(IsOracle102OrLater({10, 1, 0}));
  EXPECT_TRUE(IsOracle102OrLater({10, 2, 0}));
  EXPECT_FALSE(IsOracle11OrLater({10, 2, 0}));
  EXPECT_TRUE(IsOracle11OrLater({11, 0, 0}));
  EXPECT_FALSE(IsOracle10OrLater({9, 2, 0}));
}

// The closing slash is dropped, but the block keeps one line break after "end;". The query loses
// its carriage return, its trailing blanks and the empty lines at its end.
TEST(UtilsOracleText, StatementLinesDropTheSlashAndTrailingBreaks) {
  EXPECT_EQ(
      StatementOfLines({QStringLiteral("begin"), QStringLiteral("null;"), QStringLiteral("end;"), QStringLiteral("/")}),
      QStringLiteral("begin\nnull;\nend;\n"));
  EXPECT_EQ(StatementOfLines({QStringLiteral("select 1\r"), QStringLiteral("from dual  "), QString(), QString()}),
            QStringLiteral("select 1\nfrom dual"));
}

// A bound value needs no quoting, while text joined into the statement goes through QuotedLiteral.
TEST_F(UtilsOracleTest, SelectValueBindsAndQuotes) {
  EXPECT_EQ(SelectValue(QStringLiteral("SELECT :V || 'x' FROM DUAL"), QStringLiteral("O'B")), QStringLiteral("O'Bx"));
  EXPECT_EQ(
      SelectValue(QStringLiteral("SELECT ") + QuotedLiteral(QStringLiteral("it's")) + QStringLiteral(" FROM DUAL")),
      QStringLiteral("it's"));
  // Oracle treats '' as NULL, so this and the query without rows below both give an empty string;
  // the caller can't tell the two apart by the text.
  EXPECT_EQ(SelectValue(QStringLiteral("SELECT ") + QuotedLiteral(QString()) + QStringLiteral(" FROM DUAL")),
            QString());
  EXPECT_EQ(SelectValue(QStringLiteral("SELECT 1 FROM DUAL WHERE 1 = 0")), QString());
  EXPECT_EQ(
      SelectValueParams(QStringLiteral("SELECT :A || '-' || :B FROM DUAL"), {QStringLiteral("1"), QStringLiteral("2")}),
      QStringLiteral("1-2"));
  EXPECT_THROW(SelectValue(QStringLiteral("SELECT * FROM NO_SUCH_TABLE")), dataaccess::OraError);
  // The form's query is shared by the utility routines, so it has to be closed even after a
  // statement that threw.
  EXPECT_FALSE(form->qyTemp.isActive());
  EXPECT_EQ(GetSessionSchema(), QStringLiteral("SYSTEM"));
}

// Filling replaces what the list held. The order is checked against QStringList's default sort,
// which is case-sensitive.
TEST_F(UtilsOracleTest, SchemaListHoldsPublicAndTheUserSorted) {
  QStringList list{QStringLiteral("stale")};
  FillSchemaList(list);
  EXPECT_TRUE(list.contains(QStringLiteral("PUBLIC")));
  EXPECT_TRUE(list.contains(QStringLiteral("SYSTEM")));
  EXPECT_FALSE(list.contains(QStringLiteral("stale")));
  QStringList sorted = list;
  sorted.sort();
  EXPECT_EQ(list, sorted);
  // Called with false, the routine puts an empty entry ahead of the query's rows.
  FillListFromQuery(list, false, QStringLiteral("SELECT 'a' FROM DUAL"));
  EXPECT_EQ(list, (QStringList{QString(), QStringLiteral("a")}));
}

// The INSERT opens a transaction and the ROLLBACK ends it, so the steps depend on their order. The
// tab inside the literal must survive whatever is done to the line breaks around it.
TEST_F(UtilsOracleTest, StatementRunnersAndTransactionState) {
  EXPECT_FALSE(IsTransactionActive());
  ExecSql(QStringLiteral("INSERT INTO UO_FREE (X, Y)\r\nVALUES (1, 'a\tb')"));
  EXPECT_TRUE(IsTransactionActive());
  EXPECT_EQ(SelectValue(QStringLiteral("SELECT Y FROM UO_FREE")), QStringLiteral("a\tb"));
  ExecuteStatementLines({QStringLiteral("ROLLBACK  "), QStringLiteral("/"), QString()});
  EXPECT_FALSE(IsTransactionActive());
  EXPECT_THROW(ExecSqlQuiet(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)")), dataaccess::OraError);
  EXPECT_THROW(ExecSql(QStringLiteral("INSERT INTO NO_SUCH_TABLE VALUES (1)")), dataaccess::OraError);
  // Without a connection the answer is false, not an error.
  form->OraSession.disconnect();
  EXPECT_FALSE(IsTransactionActive());
}

// The same list and flag are passed to all three calls, so each call has to replace the results of
// the one before it.
TEST_F(UtilsOracleTest, KeyColumnsFromThePrimaryKeyElseUpdatableColumns) {
  QStringList columns{QStringLiteral("old")};
  bool allMandatory = false;
  GetKeyColumns(QStringLiteral("SYSTEM"), QStringLiteral("UO_KEYED"), columns, allMandatory);
  EXPECT_EQ(columns, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
  EXPECT_TRUE(allMandatory);
  GetKeyColumns(QStringLiteral("SYSTEM"), QStringLiteral("UO_FREE"), columns, allMandatory);
  EXPECT_EQ(columns, (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
  EXPECT_FALSE(allMandatory);
  // The quotes belong to the name looked up. No table has that name, so the list ends up empty
  // instead of holding the columns of UO_FREE.
  GetKeyColumns(QStringLiteral("SYSTEM"), QStringLiteral("UO_FREE' OR 'x'='x"), columns, allMandatory);
  EXPECT_TRUE(columns.isEmpty());
  EXPECT_FALSE(form->qyTemp.isActive());
}

// A missing parameter gives an invalid QVariant, which differs from a valid but empty value. The
// name with an apostrophe shows that the lookup copes with quotes.
TEST_F(UtilsOracleTest, InitParameterWithoutRowHasNoValue) {
  EXPECT_FALSE(GetInitParameter(QStringLiteral("no_such_parameter")).isValid());
  EXPECT_FALSE(GetInitParameter(QStringLiteral("it's")).isValid());
  EXPECT_FALSE(form->qyTemp.isActive());
}

TEST_F(UtilsOracleTest, TabTextLinesUpTheColumns) {
  dataaccess::Query query(&form->OraSession);
  // The last column holds a line feed and trailing blanks. The feed becomes a blank so that the
  // row stays on one line, and the trailing blanks are cut.
  query.setText(QStringLiteral("SELECT 'x' A, 'y' LONGNAME, 'two' || CHR(10) || 'lines  ' H FROM DUAL"));
  query.open();
  QStringList lines;
  std::vector<int> stops = DataSetToTabText(query, lines);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("A\tLONGNAME\tH"), QStringLiteral("x\ty\ttwo lines")}));
  // Each stop adds the widest text of its column plus one: 1 + 1 = 2, then 2 + 8 + 1 = 11 for
  // LONGNAME, then 11 + 9 + 1 = 21 for "two lines".
  EXPECT_EQ(stops, (std::vector<int>{2, 11, 21}));
  query.field(1).visible = false;
  stops = DataSetToTabText(query, lines);
  EXPECT_EQ(lines, (QStringList{QStringLiteral("A\tH"), QStringLiteral("x\ttwo lines")}));
  // A hidden column leaves the text but keeps its place among the stops with no width, so the
  // second stop stays at 2 and the third is 2 + 9 + 1 = 12.
  EXPECT_EQ(stops, (std::vector<int>{2, 2, 12}));
  EXPECT_FALSE(query.controlsDisabled());
}

}  // namespace
