// The query builder's statements, as exact texts, from designs of DEPT and EMP.
#include "editor/querybuilder/QBContainer.h"
#include "editor/querybuilder/QueryBldSql.h"
#include "editor/querybuilder/WhereCond.h"
#include "framework/core/GenUtils.h"

#include <gtest/gtest.h>

namespace {

using editor::TQBColumnRow;
using editor::TQBDesign;
using editor::TQBJoinLine;
using editor::TQBStatementType;

// DEPT (aliased D) and EMP (aliased E) of the session user APP, joined over the nullable
// EMP.DEPTNO; DNAME, ENAME and SAL checked in that order.
TQBDesign DeptEmp() {
  TQBDesign d;
  d.SessionUser = QStringLiteral("APP");
  d.Tables = {{"APP", "DEPT", "D"}, {"APP", "EMP", "E"}};
  TQBJoinLine join;
  // Master and Detail are positions in Tables, so 0 is DEPT and 1 is EMP. A case that replaces or
  // clears Tables must keep these positions valid or drop the join.
  join.Master = 0;
  join.MasterColumn = QStringLiteral("DEPTNO");
  join.Detail = 1;
  join.DetailColumn = QStringLiteral("DEPTNO");
  // With the detail's column nullable, the (+) goes on the other side: the text becomes D.DEPTNO
  // (+) = E.DEPTNO, which keeps employees without a department.
  join.DetailNullable = true;
  d.Joins = {join};
  // The first member of a row is again a position in Tables, here one DEPT column and two EMP
  // columns.
  d.Rows = {{0, "DNAME"}, {1, "ENAME"}, {1, "SAL"}};
  return d;
}

// The single-table design that INSERT and UPDATE need. It has no alias, so a SELECT from it would
// put the table's own name before each column.
TQBDesign EmpAlone() {
  TQBDesign d;
  d.SessionUser = QStringLiteral("APP");
  d.Tables = {{"APP", "EMP", ""}};
  d.Rows = {{0, "ENAME"}, {0, "SAL"}};
  return d;
}

// One design change and the statement it must give. Each entry of expected is one line of the
// statement, and blanks at a line's end count, as in "SELECT ".
struct Case {
  const char* name;
  // Edits the base design in place; nullptr leaves it as it is.
  std::function<void(TQBDesign&)> change;
  TQBStatementType type;
  QStringList expected;
};

class QueryBldSqlTest : public ::testing::TestWithParam<Case> {};

// The case's name picks the base design: names starting with "Emp" get EmpAlone, all others
// DeptEmp. EmptyCanvas falls under that prefix too, which makes no difference because it clears
// tables, joins and rows. Renaming a case can therefore change what it tests.
TEST_P(QueryBldSqlTest, GivesTheExactText) {
  const Case& c = GetParam();
  TQBDesign design = QString::fromLatin1(c.name).startsWith(QLatin1String("Emp")) ? EmpAlone() : DeptEmp();
  if (c.change) c.change(design);
  EXPECT_EQ(editor::GenerateStatement(design, c.type), c.expected) << c.name;
}

const std::vector<Case> kCases = {
    {"WorkedExample",
     [](TQBDesign& d) {
       // Row 2 is E.SAL. Its condition follows the join condition with AND, and its sort direction
       // becomes the ORDER BY.
       d.Rows[2].Sort = "DESC";
       d.Rows[2].Where = "> 1000";
     },
     TQBStatementType::Select,
     {"SELECT D.DNAME, E.ENAME, E.SAL", "FROM DEPT D, EMP E", "WHERE D.DEPTNO (+) = E.DEPTNO", "AND E.SAL > 1000",
      "ORDER BY E.SAL DESC"}},
    {"ExpandedSelectList",
     [](TQBDesign& d) { d.ExpandedSelectList = true; },
     TQBStatementType::Select,
     {"SELECT ", "  D.DNAME, ", "  E.ENAME, ", "  E.SAL", "FROM DEPT D, EMP E", "WHERE D.DEPTNO (+) = E.DEPTNO"}},
    {"CursorLoopKeepsDistinct",
     [](TQBDesign& d) {
       // The query inside the loop is indented by two blanks, and an empty line is left between
       // the loop's head and its end for the body.
       d.Distinct = true;
       d.Rows[2].Sort = "DESC";
     },
     TQBStatementType::CursorLoop,
     {"for rec in (", "  SELECT DISTINCT D.DNAME, E.ENAME, E.SAL", "  FROM DEPT D, EMP E",
      "  WHERE D.DEPTNO (+) = E.DEPTNO", "  ORDER BY E.SAL DESC", ") loop", "", "end loop;"}},
    {"EmptyCanvas",
     [](TQBDesign& d) {
       // Joins and rows refer to tables by position, so all three lists are emptied together. The
       // two keywords are still written, each with its blank and nothing after it.
       d.Tables.clear();
       d.Joins.clear();
       d.Rows.clear();
     },
     TQBStatementType::Select,
     {"SELECT ", "FROM "}},
    {"OtherOwnerWithoutAliasIsQualifiedAndQuoted",
     [](TQBDesign& d) {
       // The session user is APP, so tables of SALES need their owner in front, and without an
       // alias that full name also stands before the columns. The join of DeptEmp stays and now
       // links the new tables, since it holds positions, not names.
       d.Tables = {{"SALES", "DEPT", ""}, {"SALES", "emp list", ""}};
       d.Rows = {{1, "ENAME"}};
     },
     TQBStatementType::Select,
     {"SELECT SALES.\"emp list\".ENAME", "FROM SALES.DEPT, SALES.\"emp list\"",
      "WHERE SALES.DEPT.DEPTNO (+) = SALES.\"emp list\".DEPTNO"}},
    {"OuterJoinKeepingTheMasterRowsMarksTheDetail",
     [](TQBDesign& d) {
       // Swapping the two flags moves the (+) from D.DEPTNO to E.DEPTNO.
       d.Joins[0].DetailNullable = false;
       d.Joins[0].MasterNullable = true;
     },
     TQBStatementType::Select,
     {"SELECT D.DNAME, E.ENAME, E.SAL", "FROM DEPT D, EMP E", "WHERE D.DEPTNO = E.DEPTNO (+)"}},
    {"AggregationGroupsTheSelectedPlainRowsAndKeepsHavingApart",
     [](TQBDesign& d) {
       // Without the join, the WHERE holds nothing but the rows' own conditions.
       d.Joins.clear();
       // An unselected row still filters: ENAME is missing from the select list and the GROUP BY,
       // and its sort is dropped, but its WHERE condition is written.
       d.Rows[1].Selected = false;
       d.Rows[1].Where = "LIKE 'S%'";
       d.Rows[1].Sort = "ASC";
       // The aggregation carries its opening parenthesis and the generator adds the closing one,
       // so "SUM(" on SAL gives SUM(E.SAL).
       d.Rows[2].Aggregation = "SUM(";
       d.Rows[2].Where = "> 1000";
       // WHERE tests the single value, E.SAL > 1000, while HAVING tests the group, SUM(E.SAL) >
       // 5000. The ORDER BY also repeats the aggregate expression instead of using the column
       // alias.
       d.Rows[2].Having = "> 5000";
       d.Rows[2].ColumnAlias = "Total pay";
       d.Rows[2].Sort = "DESC";
       // A star under an aggregation loses its table prefix and becomes COUNT(*). The plain star
       // added next is written as E.* but stays out of the GROUP BY, which takes named columns.
       d.Rows.append(TQBColumnRow{1, "*"});
       d.Rows.last().Aggregation = "COUNT(";
       d.Rows.append(TQBColumnRow{1, "*"});
       d.Rows.append(TQBColumnRow{0, "LOC"});
       // A HAVING on a row without an aggregation is not written; LOC is just selected and
       // grouped.
       d.Rows.last().Having = "= 'X'";
     },
     TQBStatementType::Select,
     {"SELECT D.DNAME, SUM(E.SAL) \"Total pay\", COUNT(*), E.*, D.LOC", "FROM DEPT D, EMP E", "WHERE E.ENAME LIKE 'S%'",
      "AND E.SAL > 1000", "GROUP BY D.DNAME, D.LOC", "HAVING SUM(E.SAL) > 5000", "ORDER BY SUM(E.SAL) DESC"}},
    {"AggregationAloneHasNoGroupBy",
     [](TQBDesign& d) {
       // GROUP BY lists the plain selected columns, and here there are none, so the clause is left
       // out altogether.
       d.Rows = {{1, "SAL"}};
       d.Rows[0].Aggregation = "MAX(";
     },
     TQBStatementType::Select,
     {"SELECT MAX(E.SAL)", "FROM DEPT D, EMP E", "WHERE D.DEPTNO (+) = E.DEPTNO"}},
    {"ReservedAndLowerCaseNamesAreQuoted",
     [](TQBDesign& d) {
       // The alias is quoted wherever it is used: in the FROM list, before the columns and in the
       // join. NAME_1 and the column alias SALARY are upper case and not reserved, so they stay
       // bare.
       d.Tables[0].Alias = "level";
       d.Rows = {{0, "SELECT"}, {0, "Mixed"}, {1, "NAME_1"}};
       d.Rows[2].ColumnAlias = "SALARY";
     },
     TQBStatementType::Select,
     {"SELECT \"level\".\"SELECT\", \"level\".\"Mixed\", E.NAME_1 SALARY", "FROM DEPT \"level\", EMP E",
      "WHERE \"level\".DEPTNO (+) = E.DEPTNO"}},
    {"LongSelectListWrapsBefore80",
     [](TQBDesign& d) {
       // The join must go, because its Detail position 1 would lie past the only table left.
       d.Joins.clear();
       d.Tables = {{"APP", "EMPLOYEES_HISTORY_TABLE", ""}};
       // "SELECT " and the first name take 53 characters. The second name has 45, and with the
       // comma and blank between them the line would reach 100, so it breaks after the comma. The
       // second and third names together would take 93, so they are parted as well.
       d.Rows = {{0, "FIRST_NAME_OF_EMPLOYEE"}, {0, "LAST_NAME_OF_EMPLOYEE"}, {0, "PHONE_NUMBER_AT_WORK"}};
     },
     TQBStatementType::Select,
     {"SELECT EMPLOYEES_HISTORY_TABLE.FIRST_NAME_OF_EMPLOYEE, ", "  EMPLOYEES_HISTORY_TABLE.LAST_NAME_OF_EMPLOYEE, ",
      "  EMPLOYEES_HISTORY_TABLE.PHONE_NUMBER_AT_WORK", "FROM EMPLOYEES_HISTORY_TABLE"}},
    {"EmpInsert",
     nullptr,
     TQBStatementType::Insert,
     {"INSERT INTO EMP (", "  ENAME, SAL", ")", "VALUES ( ", "  :ENAME, :SAL", ");"}},
    {"EmpInsertQuotesNamesAndSkipsUnselectedRows",
     [](TQBDesign& d) {
       // An owner other than the session user is written in front of the table here too.
       d.Tables[0].Owner = "SALES";
       d.Rows = {{0, "ENAME"}, {0, "last name"}, {0, "SAL"}, {0, "*"}};
       // SAL drops out because it is unselected and the star because it names no column. The bind
       // variables must skip the same rows, or the two lists would no longer match.
       d.Rows[2].Selected = false;
     },
     TQBStatementType::Insert,
     {"INSERT INTO SALES.EMP (", "  ENAME, \"last name\"", ")", "VALUES ( ", "  :ENAME, :\"last name\"", ");"}},
    {"EmpUpdate",
     [](TQBDesign& d) { d.Rows[1].Where = "> 1000"; },
     TQBStatementType::Update,
     {"UPDATE EMP", "SET ", "  ENAME = :ENAME, ", "  SAL = :SAL", "WHERE SAL > 1000"}},
    {"EmpUpdateWithTwoConditionsAndAnUnselectedRow",
     [](TQBDesign& d) {
       // ENAME is unselected, so it leaves the SET list, yet its condition still limits the
       // update. The first condition opens with WHERE, the next with AND.
       d.Rows[0].Where = "= 'KING'";
       d.Rows[0].Selected = false;
       d.Rows[1].Where = "> 1000";
       // A lower case name is quoted both as the column and as its bind variable.
       d.Rows.append(TQBColumnRow{0, "comm"});
     },
     TQBStatementType::Update,
     {"UPDATE EMP", "SET ", "  SAL = :SAL, ", "  \"comm\" = :\"comm\"", "WHERE ENAME = 'KING'", "AND SAL > 1000"}},
};

// The case names become test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Statements, QueryBldSqlTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// INSERT and UPDATE refuse designs they cannot write, with the user's message and no text.
TEST(QueryBldSqlRefusals, InsertAndUpdateNeedOneTableAndASelectedColumn) {
  struct Refusal {
    TQBDesign design;
    const char* message;
  };
  // The rows are there but unticked, which must be refused just like a design without rows.
  TQBDesign noneSelected = EmpAlone();
  for (TQBColumnRow& row : noneSelected.Rows) row.Selected = false;
  TQBDesign onlyStar = EmpAlone();
  onlyStar.Rows = {{0, "*"}};
  TQBDesign noRows = EmpAlone();
  noRows.Rows.clear();
  // This design lacks a table and columns alike; the expected message shows that the table check
  // comes first.
  TQBDesign empty = EmpAlone();
  empty.Tables.clear();
  empty.Rows.clear();
  const std::vector<Refusal> refusals = {
      {DeptEmp(), "This works only on a single table."}, {empty, "This works only on a single table."},
      {noRows, "Please select at least one column."},    {noneSelected, "Please select at least one column."},
      {onlyStar, "Please select at least one column."},
  };
  for (const Refusal& r : refusals) {
    for (TQBStatementType type : {TQBStatementType::Insert, TQBStatementType::Update}) {
      // The message is compared as well as the type, which EXPECT_THROW could not do. ADD_FAILURE
      // does not end the test, so the remaining designs still run.
      try {
        editor::GenerateStatement(r.design, type);
        ADD_FAILURE() << "no refusal: " << r.message;
      } catch (const framework::EErrorMessage& e) {
        EXPECT_EQ(e.message(), QString::fromLatin1(r.message));
      }
    }
  }
}

// A name holding a double quote would end the quoted identifier early: refused, never written.
TEST(QueryBldSqlRefusals, NamesThatWouldBreakOutOfQuotesAreRefused) {
  TQBDesign d = EmpAlone();
  d.Rows[0].ColumnName = QStringLiteral("X\" FROM DUAL; DROP TABLE EMP --");
  EXPECT_THROW(editor::GenerateSelect(d), framework::EErrorMessage);
  EXPECT_THROW(editor::GenerateInsert(d), framework::EErrorMessage);
  // The fresh design drops the refused column name. The table name has blanks and a semicolon but
  // no double quote, so it can be written whole as one quoted identifier.
  d = EmpAlone();
  d.Tables[0].Name = QStringLiteral("EMP; DROP TABLE EMP");
  // Entry 1 is the FROM line. value() gives an empty string when the list is too short, so a
  // missing line fails the comparison instead of reading past the end.
  EXPECT_EQ(editor::GenerateSelect(d).value(1), QStringLiteral("FROM \"EMP; DROP TABLE EMP\""));
}

}  // namespace

// ---- the canvas's and the condition dialog's own rules ----

namespace {

TEST(QueryBldCanvas, AutomaticAliasesSkipReservedWordsAndAliasesInUse) {
  struct Case {
    const char* table;
    QStringList inUse;
    const char* alias;
  };
  const std::vector<Case> cases = {
      {"EMP", {}, "E"},
      {"EMP_HIST", {"E"}, "EH"},
      {"EMP", {"E", "EH"}, "EP"},
      {"INVOICE_NUMBERS", {"I"}, "I1"},
      {"emp", {"e"}, "EP"},  // taken in any letter case
      {"ORDERS", {"O"}, "OS"},
      {"A_B_C_", {"A"}, "ABC"},  // a "_" at the end starts no part
      {"X", {"X", "XX", "X1", "X2", "X3", "X4", "X5", "X6", "X7", "X8"}, ""},
      {"ITEMS", {"i", "is", "I1"}, "I2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(editor::ChooseAutoAlias(QString::fromLatin1(c.table), c.inUse), QString::fromLatin1(c.alias)) << c.table;
}

TEST(QueryBldCanvas, AJoinIsHitWithinThreePixelsOfItsLines) {
  const QPoint master(100, 50), detail(200, 150);
  struct Case {
    QPoint press;
    bool hit;
  };
  // The stubs run left from the master end and right from the detail end; 26 pixels out is already
  // a miss. The line between them slopes at 45 degrees, so a press 4 pixels below it is about 2.8
  // away and hits, while 5 below is about 3.5 away and misses. The last point lies on the line's
  // extension, past its end.
  const std::vector<Case> cases = {
      {{90, 53}, true},   {{90, 47}, true},    {{90, 54}, false},   {{74, 50}, false},    // master stub
      {{210, 153}, true}, {{210, 146}, false}, {{226, 150}, false},                       // detail stub
      {{150, 100}, true}, {{150, 104}, true},  {{150, 105}, false}, {{250, 200}, false},  // the line
  };
  for (const Case& c : cases)
    EXPECT_EQ(editor::JoinHit(master, detail, c.press), c.hit) << c.press.x() << "," << c.press.y();
  // A vertical line is hit only on it: the press must lie between the ends' x as well.
  EXPECT_TRUE(editor::JoinHit({100, 50}, {100, 150}, {100, 80}));
  EXPECT_FALSE(editor::JoinHit({100, 50}, {100, 150}, {103, 80}));
}

TEST(QueryBldCondition, LookedUpValuesBecomeLiteralsOfTheirType) {
  const QString mask = QStringLiteral("DD.MM.YYYY HH24:MI:SS");
  struct Case {
    const char* condition;
    const char* type;
    const char* value;
    const char* result;
    const char* format = nullptr;  // the display format, when not the one above
  };
  // An empty condition counts as "=", and any other is kept with a blank added, hence two blanks
  // in " =  10". A NUMBER value that is no number becomes a quoted text. For dates, the mask is
  // cut to its date part when the value has no time. An empty value turns equality into IS NULL
  // and inequality into IS NOT NULL; other operators get NULL. An opened IN list is left open.
  const std::vector<Case> cases = {
      {"", "NUMBER", "10", "= 10"},
      {" = ", "NUMBER", "10", " =  10"},
      {"", "NUMBER", "1; DROP TABLE T", "= '1; DROP TABLE T'"},
      {"=", "VARCHAR2", "O'Brien", "= 'O''Brien'"},
      {" IN (", "CHAR", "A", " IN ( 'A'"},
      {"=", "DATE", "01.03.2009", "= TO_DATE('01.03.2009', 'DD.MM.YYYY')"},
      {"=", "DATE", "01.03.2009 12:30:00", "= TO_DATE('01.03.2009 12:30:00', 'DD.MM.YYYY HH24:MI:SS')"},
      {"<", "TIMESTAMP(6)", "01.03.2009 12:30:00.5",
       "< TO_TIMESTAMP('01.03.2009 12:30:00.5', 'DD.MM.YYYY HH24:MI:SS.FF')"},
      {"=", "DATE", "x') OR 1=1 --", "= TO_DATE('x'') OR 1=1 --', 'DD.MM.YYYY')"},
      // A date format with blanks keeps all of its date part.
      {"=", "DATE", "13 Jan 2011", "= TO_DATE('13 Jan 2011', 'DD MON YYYY')", "DD MON YYYY HH24:MI:SS"},
      {"=", "DATE", "13 Jan 2011 08:05:00", "= TO_DATE('13 Jan 2011 08:05:00', 'DD MON YYYY HH24:MI:SS')",
       "DD MON YYYY HH24:MI:SS"},
      {"", "RAW", "0A", "= '0A'"},
      {"", "NUMBER", "", " IS NULL"},
      {"=", "VARCHAR2", "", "IS NULL"},
      {" = ", "VARCHAR2", "", "IS NULL"},
      {" != ", "VARCHAR2", "", "IS NOT NULL"},
      {"<>", "VARCHAR2", "", "IS NOT NULL"},
      {" IN (", "VARCHAR2", "", " IN ( NULL"},
      {" >= ", "NUMBER", "", " >=  NULL"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(editor::AppendLookupValue(QString::fromLatin1(c.condition), QString::fromLatin1(c.type),
                                        QString::fromLatin1(c.value), c.format ? QString::fromLatin1(c.format) : mask),
              QString::fromLatin1(c.result))
        << c.condition << " | " << c.value;
}

}  // namespace

#include "editor/querybuilder/QueryBldColumns.h"

namespace {

// A dragged grid row is taken out and put back (target - from - 1) rows from where the removal
// left the cursor: dragged down it lands right above its target, dragged up one row higher; a
// drop below the rows appends it.
TEST(QueryBldGrid, DraggedRowsLandWhereTheMoveRulePutsThem) {
  struct Case {
    int from;
    // The row dropped on, counted before the move; -1 stands for a drop below the rows.
    int target;
    const char* order;
  };
  // For 3 to 1, taking out D leaves the cursor on position 3 and the step is 1 - 3 - 1 = -3, so D
  // lands on top. For 2 to 0 the same step would lead to -1, and the row stops at the top.
  const std::vector<Case> cases = {
      {0, 2, "BACDE"}, {0, 4, "BCDAE"}, {1, 4, "ACDBE"},  {3, 1, "DABCE"},
      {4, 2, "EABCD"}, {2, 0, "CABDE"}, {1, -1, "ACDEB"}, {4, -1, "ABCDE"},
  };
  for (const Case& c : cases) {
    // A new model for each case, so that no move starts from the order an earlier one left.
    editor::TQBColumnsModel model;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
      editor::TQBGridRow row;
      row.ColumnName = QString::fromLatin1(name);
      model.Append(row);
    }
    model.MoveRow(c.from, c.target);
    QString order;
    for (const editor::TQBGridRow& row : model.Rows()) order += row.ColumnName;
    EXPECT_EQ(order, QString::fromLatin1(c.order)) << c.from << " -> " << c.target;
  }
}

}  // namespace
