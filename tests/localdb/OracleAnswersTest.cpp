// Idioms of real Oracle scripts with the answers Oracle gives: hierarchical queries, LISTAGG,
// analytic frames, ROWNUM, sequences outside transactions, dynamic SQL with OUT binds; and the
// statements the server cannot answer faithfully, refused with the server's own error.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"
#include "tests/localdb/OracleAnswers.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Runs SQL and PL/SQL through an HR session and compares the text of the rows, or of the error,
// with the answer expected from Oracle. The suite setup builds one database with a small tree, two
// date tables, a scratch table, a sequence and two temporary tables; Target() hands that database
// to the base fixture, and the tests work through session_. Expect() runs its cases in order, so a
// case can depend on the ones before it, and an empty expected text stands for a statement without
// rows. Because the database is shared, tests that change common tables must not leave their
// changes committed, and objects they create are dropped or have names of their own.
class OracleAnswersTest : public OracleAnswersFixture {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("ANSWERS");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    // The tree is KING over SMITH and ADAMS, with ZED and BAKER under SMITH and CLARK under ADAMS.
    // The days leave a gap between 2 and 5 January, so that row frames and range frames give
    // different answers. The values in months_t are powers of two, so a sum tells which rows a
    // frame took: 12 can only be 4 + 8. The statements run in array order, each table before its
    // rows.
    const char* setup[] = {
        "CREATE TABLE tree_t (id NUMBER PRIMARY KEY, parent_id NUMBER, name VARCHAR2(10))",
        "INSERT INTO tree_t VALUES (1, NULL, 'KING')",
        "INSERT INTO tree_t VALUES (2, 1, 'SMITH')",
        "INSERT INTO tree_t VALUES (3, 1, 'ADAMS')",
        "INSERT INTO tree_t VALUES (4, 2, 'ZED')",
        "INSERT INTO tree_t VALUES (5, 2, 'BAKER')",
        "INSERT INTO tree_t VALUES (6, 3, 'CLARK')",
        "CREATE TABLE days_t (d DATE, n NUMBER)",
        "INSERT INTO days_t VALUES (DATE '2024-01-01', 10)",
        "INSERT INTO days_t VALUES (DATE '2024-01-02', 11)",
        "INSERT INTO days_t VALUES (DATE '2024-01-05', 15)",
        "CREATE TABLE months_t (d DATE, n NUMBER)",
        "INSERT INTO months_t VALUES (DATE '2024-01-10', 1)",
        "INSERT INTO months_t VALUES (DATE '2024-02-05', 2)",
        "INSERT INTO months_t VALUES (DATE '2024-02-10', 4)",
        "INSERT INTO months_t VALUES (DATE '2024-03-09', 8)",
        "INSERT INTO months_t VALUES (DATE '2024-04-10', 16)",
        "INSERT INTO months_t VALUES (DATE '2025-02-10', 32)",
        "CREATE TABLE out_t (n NUMBER)",
        "CREATE SEQUENCE answers_seq",
        "CREATE GLOBAL TEMPORARY TABLE gtt_tx (n NUMBER PRIMARY KEY) ON COMMIT DELETE ROWS",
        "CREATE GLOBAL TEMPORARY TABLE gtt_session (n NUMBER) ON COMMIT PRESERVE ROWS",
    };
    for (const char* sql : setup) hr->Execute(sql);
    // The rows have to outlive this session, as the tests read them through sessions opened later.
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  static ConnectTarget target_;
};

// Static, because the suite setup that fills it runs before any test object exists; a static
// member of this kind also needs this definition outside the class.
ConnectTarget OracleAnswersTest::target_;

TEST_F(OracleAnswersTest, ConnectByGeneratesRowsFromDual) {
  // WHERE applies after the walk, so with LEVEL > 3 the first two levels are missing from the rows
  // but not from the path: level 4 still shows -1-2-3-4, its root 1 and its prior level 3. The sum
  // over 1000 generated levels is 1000 * 1001 / 2 = 500500, which also exercises a deep walk.
  Expect({
      {"SELECT LEVEL FROM dual CONNECT BY LEVEL <= 3", "1;2;3"},
      {"SELECT LEVEL FROM dual CONNECT BY ROWNUM <= 3", "1;2;3"},
      {"SELECT SUM(LEVEL) FROM dual CONNECT BY LEVEL <= 1000", "500500"},
      {"SELECT LEVEL, SYS_CONNECT_BY_PATH(LEVEL, '-'), CONNECT_BY_ROOT LEVEL, PRIOR LEVEL FROM dual WHERE LEVEL > 3 "
       "CONNECT BY LEVEL <= 5",
       "4,-1-2-3-4,1,3;5,-1-2-3-4-5,1,4"},
      // Without PRIOR every row is a child of every row: 2 roots, 4 children.
      {"SELECT COUNT(*) FROM (SELECT id FROM tree_t WHERE id <= 2) CONNECT BY LEVEL <= 2", "6"},
      // WHERE filters the walked rows: 6 roots and 36 children walked, 2 + 12 kept.
      {"SELECT COUNT(*) FROM tree_t WHERE id <= 2 CONNECT BY LEVEL <= 2", "14"},
  });
}

// ORDER SIBLINGS BY sorts only the children of one parent and keeps the walk depth first. By name
// ADAMS comes before SMITH, but CLARK, the child of ADAMS, stays between them instead of being
// sorted among all the names. Descending order swaps ADAMS and SMITH and likewise ZED and BAKER,
// while each child still follows its parent.
TEST_F(OracleAnswersTest, ConnectByWalksDepthFirstWithItsPseudocolumns) {
  // ROWNUM counts the rows in walk order after the siblings are sorted, so ROWNUM <= 3 gives KING,
  // ADAMS, CLARK and never reaches SMITH. For the start row PRIOR is NULL, as SMITH shows when the
  // walk starts at id 2, although SMITH has a parent in the table. The last two cases use the
  // clause and the pseudocolumn without what they require and expect an error.
  Expect({
      {"SELECT name, LEVEL FROM tree_t START WITH parent_id IS NULL CONNECT BY PRIOR id = parent_id "
       "ORDER SIBLINGS BY name",
       "KING,1;ADAMS,2;CLARK,3;SMITH,2;BAKER,3;ZED,3"},
      {"SELECT name FROM tree_t START WITH parent_id IS NULL CONNECT BY PRIOR id = parent_id "
       "ORDER SIBLINGS BY name DESC",
       "KING;SMITH;ZED;BAKER;ADAMS;CLARK"},
      {"SELECT SYS_CONNECT_BY_PATH(name, '/'), CONNECT_BY_ROOT name, CONNECT_BY_ISLEAF FROM tree_t "
       "START WITH parent_id IS NULL CONNECT BY parent_id = PRIOR id ORDER SIBLINGS BY name",
       "/KING,KING,0;/KING/ADAMS,KING,0;/KING/ADAMS/CLARK,KING,1;/KING/SMITH,KING,0;/KING/SMITH/BAKER,KING,1;"
       "/KING/SMITH/ZED,KING,1"},
      {"SELECT name, PRIOR name FROM tree_t START WITH id = 2 CONNECT BY PRIOR id = parent_id ORDER SIBLINGS BY name",
       "SMITH,NULL;BAKER,SMITH;ZED,SMITH"},
      // WHERE drops a row, not its descendants.
      {"SELECT name FROM tree_t WHERE name <> 'ADAMS' START WITH parent_id IS NULL CONNECT BY PRIOR id = parent_id "
       "ORDER SIBLINGS BY name",
       "KING;CLARK;SMITH;BAKER;ZED"},
      {"SELECT name FROM tree_t WHERE ROWNUM <= 3 START WITH parent_id IS NULL CONNECT BY PRIOR id = parent_id "
       "ORDER SIBLINGS BY name",
       "KING;ADAMS;CLARK"},
      {"WITH w AS (SELECT id, parent_id, name FROM tree_t WHERE id <> 6) SELECT name FROM w "
       "START WITH parent_id IS NULL CONNECT BY PRIOR id = parent_id ORDER SIBLINGS BY name",
       "KING;ADAMS;SMITH;BAKER;ZED"},
      // Over a join: the join condition applies before the walk.
      {"SELECT e.last_name, d.department_name FROM employees e, departments d WHERE e.department_id = d.department_id "
       "START WITH e.employee_id = 101 CONNECT BY PRIOR e.employee_id = e.manager_id ORDER SIBLINGS BY e.last_name",
       "Yang,Executive;Brown,Public Relations;Gruenberg,Finance;Chen,Finance;Faviet,Finance;Popp,Finance;"
       "Sciarra,Finance;Urman,Finance;Higgins,Accounting;Gietz,Accounting;Jacobs,Human Resources;"
       "Whalen,Administration"},
      {"SELECT name FROM tree_t ORDER SIBLINGS BY name", "ORA-30929: ORDER SIBLINGS BY clause not allowed here"},
      {"SELECT CONNECT_BY_ISCYCLE FROM tree_t CONNECT BY PRIOR id = parent_id",
       "ORA-30930: NOCYCLE keyword is required with CONNECT_BY_ISCYCLE pseudocolumn"},
  });
}

TEST_F(OracleAnswersTest, ConnectByLoopIsAnErrorUnlessNocycle) {
  // KING becomes a child of ZED, which closes the loop 1, 2, 4, 1. No row has a NULL parent any
  // more, so the queries start from id 1. Other tests rely on KING having no parent, so this
  // change must stay uncommitted.
  session_->Execute("UPDATE tree_t SET parent_id = 4 WHERE id = 1");
  // With NOCYCLE the walk stops before it would visit an ancestor again and marks the row where
  // that happened. ZED's only child is KING, which is already on its path, so ZED has 1 and the
  // other rows have 0.
  Expect({
      {"SELECT name FROM tree_t START WITH id = 1 CONNECT BY PRIOR id = parent_id",
       "ORA-01436: CONNECT BY loop in user data"},
      {"SELECT name, CONNECT_BY_ISCYCLE FROM tree_t START WITH id = 1 CONNECT BY NOCYCLE PRIOR id = parent_id "
       "ORDER SIBLINGS BY name",
       "KING,0;ADAMS,0;CLARK,0;SMITH,0;BAKER,0;ZED,1"},
      // A row is its own child when PRIOR's values repeat.
      {"SELECT COUNT(*) FROM tree_t CONNECT BY PRIOR id = id AND LEVEL <= 2",
       "ORA-01436: CONNECT BY loop in user data"},
  });
}

TEST_F(OracleAnswersTest, ListaggOrdersWithinGroup) {
  // Each case fixes the order inside the list apart from the order of the rows. The NULL parent
  // forms a group of its own, sorted last, but adds nothing to a list: the DISTINCT case reads
  // NULL, 1, 1, 2, 2, 3 and gives 3-2-1. With OVER the rows are not collapsed, so ids 4 and 5 both
  // carry the whole list of their partition.
  Expect({
      {"SELECT LISTAGG(name, ',') WITHIN GROUP (ORDER BY name) FROM tree_t", "ADAMS,BAKER,CLARK,KING,SMITH,ZED"},
      {"SELECT LISTAGG(name, '+') WITHIN GROUP (ORDER BY id DESC) FROM tree_t", "CLARK+BAKER+ZED+ADAMS+SMITH+KING"},
      {"SELECT parent_id, LISTAGG(name, '+') WITHIN GROUP (ORDER BY name) FROM tree_t GROUP BY parent_id "
       "ORDER BY parent_id",
       "1,ADAMS+SMITH;2,BAKER+ZED;3,CLARK;NULL,KING"},
      {"SELECT LISTAGG(DISTINCT parent_id, '-') WITHIN GROUP (ORDER BY parent_id DESC) FROM tree_t", "3-2-1"},
      {"SELECT id, LISTAGG(name, '+') WITHIN GROUP (ORDER BY name) OVER (PARTITION BY parent_id) FROM tree_t "
       "WHERE parent_id = 2 ORDER BY id",
       "4,BAKER+ZED;5,BAKER+ZED"},
  });
}

TEST_F(OracleAnswersTest, AnalyticFramesCountAsOracleDoes) {
  // RANGE measures by value, ROWS by position. On 5 January a range of one day back holds only
  // that day and counts 1, while one row back counts 2. In descending order "preceding" means
  // later dates, so 1 January counts 2 January as well. From 2 January, 3 days forward reach the
  // 5th and give 11 + 15 = 26, but 71 hours end an hour short of it and give 11.
  Expect({
      {"SELECT COUNT(*) OVER (ORDER BY d RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM days_t ORDER BY d", "1;2;1"},
      {"SELECT COUNT(*) OVER (ORDER BY n RANGE BETWEEN 1 PRECEDING AND CURRENT ROW) FROM days_t ORDER BY n", "1;2;1"},
      {"SELECT COUNT(*) OVER (ORDER BY d DESC RANGE 1 PRECEDING) FROM days_t ORDER BY d", "2;1;1"},
      {"SELECT SUM(n) OVER (ORDER BY d RANGE BETWEEN CURRENT ROW AND 3 FOLLOWING) FROM days_t ORDER BY d", "21;26;15"},
      // Day-to-second intervals measure a date ordering as days do.
      {"SELECT COUNT(*) OVER (ORDER BY d RANGE BETWEEN INTERVAL '24' HOUR PRECEDING AND CURRENT ROW) FROM days_t "
       "ORDER BY d",
       "1;2;1"},
      {"SELECT SUM(n) OVER (ORDER BY d RANGE BETWEEN CURRENT ROW AND INTERVAL '3 12:00:00' DAY TO SECOND FOLLOWING) "
       "FROM days_t ORDER BY d",
       "21;26;15"},
      {"SELECT SUM(n) OVER (ORDER BY d RANGE BETWEEN CURRENT ROW AND INTERVAL '71' HOUR FOLLOWING) FROM days_t "
       "ORDER BY d",
       "21;11;15"},
      {"SELECT COUNT(*) OVER (ORDER BY n ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM days_t ORDER BY n", "1;2;2"},
      // The default frame with ORDER BY takes the peers of the current row.
      {"SELECT SUM(m) OVER (ORDER BY m) FROM (SELECT 1 m FROM dual UNION ALL SELECT 1 FROM dual UNION ALL "
       "SELECT 2 FROM dual) ORDER BY 1",
       "2;2;4"},
  });
}

// Year-to-month offsets move a date by calendar months, keeping its day.
TEST_F(OracleAnswersTest, AnalyticFramesMeasureMonths) {
  // One month back from 9 March is 9 February, which takes in the row of the 10th: 4 + 8 = 12. One
  // month back from 10 April is 10 March, so the row of 9 March stays out and the sum is 16.
  // Thirty days are not a month: from 10 February they reach only 11 January and count 2 rows,
  // where the month reaches 10 January and sums 1 + 2 + 4 = 7. A year back from 10 February 2025
  // includes the same day of 2024: 4 + 8 + 16 + 32 = 60.
  Expect({
      {"SELECT SUM(n) OVER (ORDER BY d RANGE INTERVAL '1' MONTH PRECEDING) FROM months_t ORDER BY d", "1;3;7;12;16;32"},
      {"SELECT SUM(n) OVER (ORDER BY d RANGE BETWEEN CURRENT ROW AND INTERVAL '1' MONTH FOLLOWING) FROM months_t "
       "ORDER BY d",
       "7;6;12;8;16;32"},
      {"SELECT SUM(n) OVER (ORDER BY d DESC RANGE INTERVAL '1' MONTH PRECEDING) FROM months_t ORDER BY d",
       "7;6;12;8;16;32"},
      {"SELECT SUM(n) OVER (ORDER BY d RANGE NUMTOYMINTERVAL(1, 'year') PRECEDING) FROM months_t ORDER BY d",
       "1;3;7;15;31;60"},
      {"SELECT SUM(n) OVER (ORDER BY CAST(d AS TIMESTAMP) RANGE BETWEEN INTERVAL '0-1' YEAR TO MONTH PRECEDING AND "
       "INTERVAL '0-1' YEAR TO MONTH FOLLOWING) FROM months_t ORDER BY d",
       "7;7;15;12;16;32"},
      {"SELECT COUNT(*) OVER (ORDER BY d RANGE NUMTODSINTERVAL(30, 'DAY') PRECEDING) FROM months_t ORDER BY d",
       "1;2;2;2;1;1"},
      // The 31st of March one month back is a day February lacks.
      {"SELECT COUNT(*) OVER (ORDER BY d RANGE INTERVAL '1' MONTH PRECEDING) FROM (SELECT DATE '2024-03-31' d FROM dual)",
       "ORA-01839: date not valid for month specified"},
      {"SELECT COUNT(*) OVER (ORDER BY d RANGE BETWEEN INTERVAL '1' MONTH PRECEDING AND INTERVAL '1' DAY FOLLOWING) "
       "FROM months_t",
       "ORA-03001: unimplemented feature"},
      {"SELECT COUNT(*) OVER (ORDER BY n RANGE INTERVAL '1' MONTH PRECEDING) FROM months_t",
       "ORA-03001: unimplemented feature"},
      // The sample schema's own example: the salaries of those hired in the year up to each hire date.
      {"SELECT last_name, t_sal FROM (SELECT last_name, SUM(salary) OVER (ORDER BY hire_date "
       "RANGE NUMTOYMINTERVAL(1, 'year') PRECEDING) AS t_sal FROM employees) "
       "WHERE last_name IN ('Abel', 'Ande', 'Atkinson') ORDER BY last_name",
       "Abel,90300;Ande,112500;Atkinson,177000"},
  });
}

TEST_F(OracleAnswersTest, RownumConditions) {
  // The first row tested always meets ROWNUM 1, so ROWNUM > 1 and ROWNUM = 2 reject it, the number
  // is never used up, and no row can pass. In the sorted cases the employees 100 to 103 are picked
  // first and ordered by salary afterwards, which gives 103, 101, 102, 100. The unordered window
  // sum covers just the three rows picked: 24000 + 17000 + 17000 = 58000, the same on each row.
  Expect({
      {"SELECT COUNT(*) FROM employees WHERE ROWNUM <= 5", "5"},
      {"SELECT COUNT(DISTINCT department_id) FROM employees WHERE ROWNUM <= 1", "1"},
      {"SELECT DISTINCT parent_id FROM tree_t WHERE ROWNUM <= 2 AND parent_id IS NOT NULL", "1"},
      {"SELECT id FROM tree_t WHERE ROWNUM <= -1", ""},
      {"SELECT id FROM tree_t WHERE ROWNUM > 1", ""},
      {"SELECT id FROM tree_t WHERE ROWNUM = 2", ""},
      {"SELECT id FROM tree_t WHERE ROWNUM >= 1 AND ROWNUM < 3 AND 2.5 >= ROWNUM ORDER BY id", "1;2"},
      // The first rows as they come, then sorted or windowed: not the first rows of the sorted whole.
      {"SELECT employee_id FROM employees WHERE ROWNUM <= 4 ORDER BY salary, employee_id", "103;101;102;100"},
      {"SELECT SUM(salary) OVER () FROM employees WHERE ROWNUM <= 3", "58000;58000;58000"},
      {"SELECT employee_id, RANK() OVER (ORDER BY salary DESC) FROM employees WHERE ROWNUM <= 3 ORDER BY 1",
       "100,1;101,2;102,2"},
      {"SELECT employee_id FROM employees WHERE ROWNUM <= 3 ORDER BY RANK() OVER (ORDER BY salary), employee_id",
       "101;102;100"},
      {"SELECT employee_id FROM (SELECT * FROM employees WHERE ROWNUM <= 4) ORDER BY salary, employee_id",
       "103;101;102;100"},
      {"WITH f AS (SELECT * FROM employees WHERE ROWNUM <= 4) SELECT employee_id FROM f ORDER BY salary, 1",
       "103;101;102;100"},
      {"SELECT id FROM tree_t WHERE ROWNUM <= 2 ORDER BY ROWID DESC", "2;1"},
      {"SELECT COUNT(ROWID) FROM tree_t WHERE ROWNUM <= 2", "2"},
      {"SELECT COUNT(*), MAX(LEVEL) FROM tree_t WHERE ROWNUM <= 3 START WITH parent_id IS NULL "
       "CONNECT BY PRIOR id = parent_id",
       "3,3"},
      {"SELECT id, ROWNUM FROM tree_t WHERE (id > 3 OR ROWNUM = 1) AND ROWNUM <= 2 ORDER BY id DESC", "4,2;1,1"},
  });
  // The limit arrives as a bind here, so it is not known from the text of the statement. The bind
  // is keyed N in upper case for the :n in the text, and 3 lets the rows 1 and 2 through.
  EXPECT_EQ(Answer("SELECT id FROM tree_t WHERE ROWNUM < :n ORDER BY id", {{"N", Value::Integer(3)}}), "1;2");
}

// A row gets the next ROWNUM when it passes the whole WHERE clause; one that fails leaves the
// number to the next row.
TEST_F(OracleAnswersTest, RownumInsideConditions) {
  // For id = 6 OR ROWNUM < 3, rows 1 and 2 take the numbers 1 and 2; rows 3 to 5 are each tested
  // with 3 and fail; row 6 passes by its id and takes that 3. For MOD(ROWNUM, 2) = 1, row 1 takes
  // 1 and each later row is tested with 2, so only one row comes back. Numbering the rows before
  // filtering would give 1, 3 and 5 instead.
  Expect({
      {"SELECT id FROM tree_t WHERE id = 6 OR ROWNUM < 3", "1;2;6"},
      {"SELECT id, ROWNUM FROM tree_t WHERE id = 6 OR ROWNUM < 3", "1,1;2,2;6,3"},
      {"SELECT id FROM tree_t WHERE parent_id = 2 OR ROWNUM = 1", "1;4;5"},
      {"SELECT id FROM tree_t WHERE MOD(ROWNUM, 2) = 1", "1"},
      {"SELECT id FROM tree_t WHERE id > 4 OR ROWNUM <= 2 ORDER BY id DESC", "6;5;2;1"},
      {"SELECT id FROM tree_t WHERE (id > 3 OR ROWNUM = 1) AND ROWNUM <= 2", "1;4"},
      {"SELECT id FROM tree_t WHERE name LIKE '%A%' AND (ROWNUM = 1 OR id > 4)", "3;5;6"},
      {"SELECT COUNT(*) FROM tree_t WHERE id = 6 OR ROWNUM < 3", "3"},
      {"SELECT DISTINCT parent_id FROM tree_t WHERE parent_id = 2 OR ROWNUM = 1 ORDER BY 1", "2;NULL"},
      {"SELECT (SELECT COUNT(*) FROM tree_t WHERE id = 6 OR ROWNUM < 3) FROM dual", "3"},
      // A subquery's ROWNUM is its own.
      {"SELECT id FROM tree_t WHERE ROWNUM = 1 OR id IN (SELECT id FROM tree_t WHERE ROWNUM <= 4 AND id > 4)", "1;5;6"},
  });
}

// UPDATE and DELETE number the rows they pick as a query does: ROWNUM in the condition and in the
// new values.
TEST_F(OracleAnswersTest, DmlNumbersItsRowsAsQueriesDo) {
  // Each step works on what the previous one left, and the whole table is compared after it, so
  // the order of the steps matters. In the third step row 1 takes number 1; rows 2 to 4 are tested
  // with 2 and fail; rows 5 and 6 pass by id and take 2 and 3, which gives the parents -1, -2 and
  // -3. A ROWNUM > 1 condition picks nothing and must report 0 rows.
  const struct {
    const char* dml;
    int64_t rows;
    const char* after;  // id,parent_id of every row
  } steps[] = {
      {"UPDATE tree_t SET parent_id = ROWNUM * 10", 6, "1,10;2,20;3,30;4,40;5,50;6,60"},
      {"UPDATE tree_t SET parent_id = ROWNUM WHERE id > 3", 3, "1,10;2,20;3,30;4,1;5,2;6,3"},
      {"UPDATE tree_t SET parent_id = -ROWNUM WHERE id > 4 OR ROWNUM = 1", 3, "1,-1;2,20;3,30;4,1;5,-2;6,-3"},
      {"UPDATE tree_t SET parent_id = 0 WHERE ROWNUM > 1", 0, "1,-1;2,20;3,30;4,1;5,-2;6,-3"},
      {"DELETE FROM tree_t WHERE ROWNUM <= 2", 2, "3,30;4,1;5,-2;6,-3"},
      {"DELETE FROM tree_t WHERE name LIKE '%A%' AND ROWNUM = 1", 1, "4,1;5,-2;6,-3"},
  };
  for (const auto& step : steps) {
    EXPECT_EQ(session_->Execute(step.dml).rowsAffected, step.rows) << step.dml;
    // Reading the table back shows which rows changed, which the row count alone does not: the
    // last DELETE must remove ADAMS, the first name with an A once rows 1 and 2 are gone.
    EXPECT_EQ(Answer("SELECT id, parent_id FROM tree_t ORDER BY id"), step.after) << step.dml;
  }
  // The steps overwrite the parents and delete rows of the shared tree, which the other tests
  // expect as the setup made it.
  session_->Rollback();
}

// ROLLUP and CUBE add the subtotal rows of their grouping sets, with NULL for what a row does not
// group by; GROUPING and GROUPING_ID tell those rows apart.
TEST_F(OracleAnswersTest, RollupAndCubeAddSubtotals) {
  // Department 10 has one employee and department 20 two, each with a different job.
  // ROLLUP(department_id, job_id) therefore gives 3 detail rows, 2 department subtotals and 1
  // total. CUBE adds one row for each of the 3 jobs, 9 rows in all. GROUPING_ID reads its
  // arguments as bits, the first one highest: 1 when only the job is summed over, 2 when only the
  // department is, 3 for the grand total. A plain column before ROLLUP belongs to each set, so
  // that case has no grand total.
  Expect({
      {"SELECT department_id, job_id, COUNT(*) FROM employees WHERE department_id IN (10, 20) "
       "GROUP BY ROLLUP(department_id, job_id) ORDER BY 1, 2",
       "10,AD_ASST,1;10,NULL,1;20,MK_MAN,1;20,MK_REP,1;20,NULL,2;NULL,NULL,3"},
      {"SELECT department_id, job_id, COUNT(*), GROUPING(department_id), GROUPING_ID(department_id, job_id) "
       "FROM employees WHERE department_id IN (10, 20) GROUP BY CUBE(department_id, job_id) ORDER BY 5, 1, 2",
       "10,AD_ASST,1,0,0;20,MK_MAN,1,0,0;20,MK_REP,1,0,0;10,NULL,1,0,1;20,NULL,2,0,1;NULL,AD_ASST,1,1,2;"
       "NULL,MK_MAN,1,1,2;NULL,MK_REP,1,1,2;NULL,NULL,3,1,3"},
      {"SELECT department_id, job_id, SUM(salary) FROM employees WHERE department_id = 20 "
       "GROUP BY department_id, ROLLUP(job_id) ORDER BY 1, 2",
       "20,MK_MAN,13000;20,MK_REP,6000;20,NULL,19000"},
      {"SELECT COUNT(*) FROM employees GROUP BY ROLLUP(department_id) HAVING GROUPING(department_id) = 1", "107"},
      {"SELECT department_id FROM employees WHERE department_id IN (10, 20) GROUP BY ROLLUP(department_id) ORDER BY 1",
       "10;20;NULL"},
      {"SELECT SUBSTR(job_id, 1, 2), COUNT(*) FROM employees WHERE department_id IN (10, 20) "
       "GROUP BY ROLLUP(SUBSTR(job_id, 1, 2)) ORDER BY 1",
       "AD,1;MK,2;NULL,3"},
      {"SELECT department_id, GROUPING(department_id) FROM employees WHERE department_id = 10 GROUP BY department_id",
       "10,0"},
      {"SELECT GROUPING(job_id) FROM employees GROUP BY department_id", "ORA-00979: not a GROUP BY expression"},
      // A composite column (a, b) is grouped by as one: no subtotal per department.
      {"SELECT department_id, job_id, COUNT(*) FROM employees WHERE department_id IN (10, 20) "
       "GROUP BY ROLLUP((department_id, job_id)) ORDER BY 1, 2",
       "10,AD_ASST,1;20,MK_MAN,1;20,MK_REP,1;NULL,NULL,3"},
      {"SELECT department_id, job_id, manager_id, COUNT(*) FROM employees WHERE department_id IN (10, 20) "
       "GROUP BY CUBE((department_id, job_id), manager_id) ORDER BY 1, 2, 3",
       "10,AD_ASST,101,1;10,AD_ASST,NULL,1;20,MK_MAN,100,1;20,MK_MAN,NULL,1;20,MK_REP,201,1;20,MK_REP,NULL,1;"
       "NULL,NULL,100,1;NULL,NULL,101,1;NULL,NULL,201,1;NULL,NULL,NULL,3"},
  });
}

// GROUPING SETS names the groupings themselves: expressions, composites (a, b) and the grand
// total (); a set repeated (written twice, or made twice by a product) comes twice, told apart by
// GROUP_ID().
TEST_F(OracleAnswersTest, GroupingSetsNameTheirGroupings) {
  // Grouping by department_id together with ROLLUP(department_id) makes two sets that both come
  // down to the department, so each department appears twice, with GROUP_ID 0 and 1. HAVING
  // GROUP_ID() = 0 keeps the first copy only. The grand total of the first case, 23400, is 4400
  // from department 10 and 19000 from department 20. GROUPING of a column that none of the sets
  // names is an error, not a 1.
  Expect({
      {"SELECT department_id, job_id, SUM(salary) FROM employees WHERE department_id IN (10, 20) "
       "GROUP BY GROUPING SETS ((department_id, job_id), department_id, ()) ORDER BY 1, 2",
       "10,AD_ASST,4400;10,NULL,4400;20,MK_MAN,13000;20,MK_REP,6000;20,NULL,19000;NULL,NULL,23400"},
      {"SELECT department_id, job_id, COUNT(*), GROUPING_ID(department_id, job_id) FROM employees "
       "WHERE department_id IN (10, 20) GROUP BY GROUPING SETS (department_id, job_id) ORDER BY 4, 1, 2",
       "10,NULL,1,1;20,NULL,2,1;NULL,AD_ASST,1,2;NULL,MK_MAN,1,2;NULL,MK_REP,1,2"},
      // Grouping sets after a plain expression: the product of both.
      {"SELECT department_id, job_id, COUNT(*) FROM employees WHERE department_id = 20 "
       "GROUP BY department_id, GROUPING SETS (job_id, ()) ORDER BY 1, 2",
       "20,MK_MAN,1;20,MK_REP,1;20,NULL,2"},
      {"SELECT department_id, GROUP_ID(), COUNT(*) FROM employees WHERE department_id IN (10, 20) "
       "GROUP BY department_id, ROLLUP(department_id) ORDER BY 1, 2",
       "10,0,1;10,1,1;20,0,2;20,1,2"},
      {"SELECT department_id, COUNT(*) FROM employees WHERE department_id IN (10, 20) "
       "GROUP BY GROUPING SETS (department_id, department_id) HAVING GROUP_ID() = 0 ORDER BY 1",
       "10,1;20,2"},
      {"SELECT job_id, GROUP_ID() FROM employees WHERE department_id = 10 GROUP BY job_id", "AD_ASST,0"},
      {"SELECT COUNT(*) FROM employees GROUP BY GROUPING SETS (())", "107"},
      // ORDER BY reads each set's own GROUPING and expressions.
      {"SELECT department_id d, COUNT(*) FROM employees WHERE department_id IN (10, 20) "
       "GROUP BY ROLLUP(department_id) ORDER BY GROUPING(department_id) DESC, d DESC",
       "NULL,3;20,2;10,1"},
      {"SELECT job_id, COUNT(*) FROM employees WHERE department_id IN (10, 20) "
       "GROUP BY GROUPING SETS (job_id, department_id) ORDER BY GROUPING_ID(job_id, department_id), department_id, 1",
       "AD_ASST,1;MK_MAN,1;MK_REP,1;NULL,1;NULL,2"},
      {"SELECT department_id, COUNT(*) FROM employees GROUP BY ROLLUP(department_id) ORDER BY salary",
       "ORA-00979: not a GROUP BY expression"},
      {"SELECT GROUPING(job_id) FROM employees GROUP BY GROUPING SETS (department_id, ())",
       "ORA-00979: not a GROUP BY expression"},
  });
}

// ANY and ALL compare with every item or row: an unknown comparison leaves the answer unknown
// unless another one decides it; ALL of no rows is TRUE.
TEST_F(OracleAnswersTest, QuantifiedComparisons) {
  // The parents are NULL, 1, 1, 2, 2 and 3. Without the NULL the ids 4, 5 and 6 exceed them all,
  // so 3 rows pass. With the NULL those three comparisons become unknown and none passes, while
  // ids 1 to 3 are plainly false, so the negated form returns exactly them. The case with 'ZED '
  // finds only KING: a VARCHAR2 column is compared without blank padding.
  Expect({
      {"SELECT COUNT(*) FROM tree_t WHERE id > ALL (SELECT parent_id FROM tree_t WHERE parent_id IS NOT NULL)", "3"},
      {"SELECT COUNT(*) FROM tree_t WHERE id > ALL (SELECT parent_id FROM tree_t)", "0"},
      {"SELECT COUNT(*) FROM tree_t WHERE NOT (id > ALL (SELECT parent_id FROM tree_t))", "3"},
      {"SELECT COUNT(*) FROM tree_t WHERE id = ANY (SELECT parent_id FROM tree_t)", "3"},
      {"SELECT COUNT(*) FROM tree_t WHERE id < ALL (SELECT id FROM tree_t WHERE 1 = 0)", "6"},
      {"SELECT COUNT(*) FROM tree_t WHERE id >= SOME (5, NULL)", "2"},
      {"SELECT COUNT(*) FROM tree_t WHERE NOT (id <> ALL (1, 2, NULL))", "2"},
      {"SELECT COUNT(*) FROM tree_t WHERE name = ANY ('ZED ', 'KING')", "1"},
      {"SELECT COUNT(*) FROM tree_t WHERE id = ANY (SELECT id, parent_id FROM tree_t)", "ORA-00913: too many values"},
  });
}

// A set operator's operands give each column values of one kind; a NULL fits any.
TEST_F(OracleAnswersTest, SetOperatorsMatchTheirColumnsTypes) {
  const std::string mismatch = "ORA-01790: expression must have same datatype as corresponding expression";
  // The check looks at the kinds of the columns, not at whether a value could be converted: '2'
  // next to 1 is refused although it reads as a number. It also holds inside a subquery whose
  // column nobody reads, as the COUNT(*) case shows. Dates and timestamps count as one kind, so
  // those two combine.
  Expect({
      {"SELECT 1 FROM dual UNION SELECT '2' FROM dual", mismatch},
      {"SELECT SYSDATE FROM dual UNION ALL SELECT 1 FROM dual", mismatch},
      {"SELECT name FROM tree_t INTERSECT SELECT DATE '2020-01-01' FROM dual", mismatch},
      {"SELECT id, name FROM tree_t MINUS SELECT id, id FROM tree_t", mismatch},
      {"SELECT COUNT(*) FROM (SELECT 1 a FROM dual UNION ALL SELECT 'x' FROM dual)", mismatch},
      // DECODE whose first result is NULL gives text.
      {"SELECT DECODE(1, 2, NULL, 3) FROM dual UNION SELECT 2 FROM dual", mismatch},
      {"SELECT 1 FROM dual UNION ALL SELECT NULL FROM dual UNION ALL SELECT 2.5 FROM dual", "1;NULL;2.5"},
      {"SELECT NULL FROM dual UNION SELECT 2 FROM dual ORDER BY 1", "2;NULL"},
      {"SELECT TO_CHAR(1) FROM dual UNION SELECT 'x' FROM dual", "1;x"},
      {"SELECT COUNT(*) FROM (SELECT SYSTIMESTAMP FROM dual UNION ALL SELECT SYSDATE FROM dual)", "2"},
  });
}

// Numbers too long for a binary double (1/3) sort and compare with the others as numbers.
TEST_F(OracleAnswersTest, LongNumbersSortAndCompareAsNumbers) {
  // SQLite ranks any text above any number, so a third carried as text would sort after 2 and win
  // MAX. The three rows are therefore sorted both ways, by name and by position, and passed
  // through MAX, MIN and a window. The highest department average comes from three salaries, 58000
  // / 3, rounded to 19333.33.
  const std::string thirds = "SELECT 1/3 a FROM dual UNION ALL SELECT 2 FROM dual UNION ALL SELECT 0.5 FROM dual";
  Expect({
      {"SELECT TO_CHAR(ROUND(a, 2)) t, a FROM (" + thirds + ") ORDER BY a",
       ".33,.3333333333333333333333333333333333333333;.5,0.5;2,2"},
      {"SELECT a, TO_CHAR(ROUND(a, 2)) FROM (" + thirds + ") ORDER BY 1 DESC",
       "2,2;0.5,.5;.3333333333333333333333333333333333333333,.33"},
      {thirds + " ORDER BY 1", ".3333333333333333333333333333333333333333;0.5;2"},
      {thirds + " ORDER BY a DESC", "2;0.5;.3333333333333333333333333333333333333333"},
      {"SELECT TO_CHAR(ROUND(MAX(a), 2)), TO_CHAR(ROUND(MIN(a), 2)) FROM (" + thirds + ")", "2,.33"},
      {"SELECT DISTINCT TO_CHAR(ROUND(MAX(a) OVER (), 2)) FROM (" + thirds + ")", "2"},
      {"SELECT TO_CHAR(ROUND(MAX(AVG(salary)), 2)) FROM employees GROUP BY department_id", "19333.33"},
  });
}

// MAX(AVG(x)) ... GROUP BY: the outer aggregate over the groups' values.
TEST_F(OracleAnswersTest, NestedAggregatesRunOverTheGroups) {
  // Grouping by parent gives four groups: the NULL parent with 1 row, parent 1 with 2, parent 2
  // with 2 and parent 3 with 1. The outer aggregates run over those four counts and give 2, 1 and
  // 4. HAVING drops groups before the outer aggregate sees them: only parents 1 and 2 remain, with
  // the highest ids 3 and 5, so the sum is 8.
  Expect({
      {"SELECT MAX(COUNT(*)), MIN(COUNT(*)), COUNT(COUNT(*)) FROM tree_t GROUP BY parent_id", "2,1,4"},
      {"SELECT SUM(MAX(id)) FROM tree_t GROUP BY parent_id HAVING COUNT(*) > 1", "8"},
      {"SELECT MAX(COUNT(*)) FROM tree_t", "ORA-00978: nested group function without GROUP BY"},
      {"SELECT MAX(MAX(MAX(id))) FROM tree_t GROUP BY parent_id", "ORA-00935: group function is nested too deeply"},
      {"SELECT parent_id, MAX(COUNT(*)) FROM tree_t GROUP BY parent_id",
       "ORA-00937: not a single-group group function"},
  });
}

// An UPDATE's subqueries read the table as the statement found it, not as its earlier rows left it.
TEST_F(OracleAnswersTest, UpdateSubqueriesSeeTheTableAsTheStatementFoundIt) {
  // The table starts with a = 8, 7, 8, 7. Rows 1 and 3 count the two sevens below them and get 2;
  // rows 2 and 4 get 0. Had row 2 seen row 1's new 2, it would have counted 1. Under the trigger a
  // is 2, 2, 4, 4 beforehand, so the running sums are 2, 4, 8, 12; reading row 20's new 4 would
  // turn row 30's 8 into 10.
  Expect({
      {"CREATE TABLE snap_t (id NUMBER, a NUMBER)", ""},
      {"INSERT INTO snap_t SELECT LEVEL, 7 + MOD(LEVEL, 2) FROM dual CONNECT BY LEVEL <= 4", ""},
      {"UPDATE snap_t s SET a = (SELECT COUNT(*) FROM snap_t x WHERE x.a < s.a) WHERE id > 0", ""},
      {"SELECT id, a FROM snap_t ORDER BY id", "1,2;2,0;3,2;4,0"},
      {"UPDATE snap_t s SET (a, id) = (SELECT SUM(x.a), s.id * 10 FROM snap_t x WHERE x.id <= s.id)", ""},
      {"SELECT id, a FROM snap_t ORDER BY id", "10,2;20,2;30,4;40,4"},
      // The same under a row trigger, which changes the rows one by one.
      {"CREATE TRIGGER snap_trg BEFORE UPDATE ON snap_t FOR EACH ROW BEGIN :new.a := :new.a + 0; END;", ""},
      {"UPDATE snap_t s SET a = (SELECT SUM(x.a) FROM snap_t x WHERE x.id <= s.id)", ""},
      {"SELECT id, a FROM snap_t ORDER BY id", "10,2;20,4;30,8;40,12"},
      {"DROP TABLE snap_t", ""},
  });
}

// INSERT, UPDATE and DELETE through a simple view change its table's rows that the view shows;
// other views are refused.
TEST_F(OracleAnswersTest, SimpleViewsChangeTheirTable) {
  const std::string notLegal = "ORA-01732: data manipulation operation not legal on this view";
  // vt_v has no check option, so it accepts the row with amount -1 although it will not show it.
  // The UPDATE through the view then reaches only the visible rows: 5 becomes 6 and 7 becomes 8,
  // while -1 stays. A table column that the view does not select, such as note, is unknown through
  // the view. In the LIKE pattern the escaped underscore matches only itself, so the listing holds
  // just the VT_ views. The views and the table are dropped at the end, as the database is shared.
  Expect({
      {"CREATE TABLE vt (id NUMBER PRIMARY KEY, amt NUMBER, note VARCHAR2(10))", ""},
      {"CREATE VIEW vt_v AS SELECT id, vt.amt FROM vt WHERE amt > 0", ""},
      {"CREATE VIEW vt_c AS SELECT * FROM vt WHERE amt > 0 WITH CHECK OPTION", ""},
      {"CREATE VIEW vt_r AS SELECT id, amt FROM vt WITH READ ONLY", ""},
      {"CREATE VIEW vt_a AS SELECT id, amt * 2 dbl FROM vt", ""},
      {"CREATE VIEW vt_g AS SELECT amt, COUNT(*) n FROM vt GROUP BY amt", ""},
      {"INSERT INTO vt_v VALUES (1, 5)", ""},
      {"INSERT INTO vt_v VALUES (2, -1)", ""},
      {"INSERT INTO vt_v (id, amt) VALUES (3, 7)", ""},
      {"UPDATE vt_v SET amt = amt + 1", ""},
      {"SELECT id, amt FROM vt ORDER BY id", "1,6;2,-1;3,8"},
      {"UPDATE vt_v SET note = 'x'", "ORA-00904: \"NOTE\": invalid identifier"},
      {"DELETE FROM vt_v WHERE amt > 6", ""},
      {"SELECT id FROM vt ORDER BY id", "1;2"},
      {"DELETE FROM vt_v WHERE ROWNUM = 1", notLegal},
      {"INSERT INTO vt_c VALUES (9, 1, 'a')", notLegal},
      {"INSERT INTO vt_r VALUES (9, 1)", "ORA-42399: cannot perform a DML operation on a read-only view"},
      {"UPDATE vt_a SET dbl = 1", notLegal},
      {"DELETE FROM vt_g", notLegal},
      {"SELECT view_name, read_only FROM user_views WHERE view_name LIKE 'VT\\_%' ESCAPE '\\' ORDER BY 1",
       "VT_A,N;VT_C,N;VT_G,N;VT_R,Y;VT_V,N"},
      {"DROP VIEW vt_v", ""},
      {"DROP VIEW vt_c", ""},
      {"DROP VIEW vt_r", ""},
      {"DROP VIEW vt_a", ""},
      {"DROP VIEW vt_g", ""},
      {"DROP TABLE vt", ""},
  });
}

// Rows made distinct sort by what they hold.
TEST_F(OracleAnswersTest, DistinctRowsSortBySelectedExpressions) {
  const std::string notSelected = "ORA-01791: not a SELECTed expression";
  // After DISTINCT one output row can stand for several table rows: parent 1 covers both SMITH and
  // ADAMS, so there is no single name to sort it by. Even an expression built on a selected column
  // is refused unless it is selected itself. A column may still be named by alias, by position or
  // through the table's alias.
  Expect({
      {"SELECT DISTINCT parent_id FROM tree_t ORDER BY name", notSelected},
      {"SELECT DISTINCT parent_id FROM tree_t ORDER BY parent_id + 1", notSelected},
      {"SELECT DISTINCT parent_id, COUNT(*) FROM tree_t GROUP BY parent_id ORDER BY MAX(id)", notSelected},
      {"SELECT DISTINCT parent_id FROM tree_t t ORDER BY t.parent_id DESC NULLS LAST", "3;2;1;NULL"},
      {"SELECT DISTINCT parent_id p FROM tree_t ORDER BY p NULLS FIRST", "NULL;1;2;3"},
      {"SELECT DISTINCT parent_id + 1 FROM tree_t ORDER BY parent_id + 1", "2;3;4;NULL"},
      {"SELECT DISTINCT * FROM tree_t WHERE id < 3 ORDER BY name", "1,NULL,KING;2,1,SMITH"},
      {"SELECT DISTINCT parent_id, COUNT(*) FROM tree_t GROUP BY parent_id ORDER BY COUNT(*), 1", "3,1;NULL,1;1,2;2,2"},
  });
}

// A subquery used as a value gives one row at most, of one column.
TEST_F(OracleAnswersTest, ScalarSubqueriesGiveOneRow) {
  const std::string tooMany = "ORA-01427: single-row subquery returns more than one row";
  // Parent 1 has two children and parent 2 as well, so each of the first cases finds two rows and
  // must fail instead of taking one of them. No row at all is allowed and gives NULL, which NVL
  // turns into 'none'. The last case reads KING again to show that the failed UPDATEs changed
  // nothing.
  Expect({
      {"SELECT (SELECT name FROM tree_t WHERE parent_id = 1) FROM dual", tooMany},
      {"SELECT COUNT(*) FROM tree_t WHERE id = (SELECT id FROM tree_t WHERE parent_id = 2)", tooMany},
      {"UPDATE tree_t SET name = (SELECT name FROM tree_t WHERE parent_id = 1) WHERE id = 1", tooMany},
      {"UPDATE tree_t SET (name, parent_id) = (SELECT name, parent_id FROM tree_t WHERE parent_id = 1) WHERE id = 1",
       tooMany},
      {"SELECT (SELECT id, name FROM tree_t WHERE id = 1) FROM dual", "ORA-00913: too many values"},
      {"SELECT (SELECT name FROM tree_t WHERE id = 4) FROM dual", "ZED"},
      {"SELECT NVL((SELECT name FROM tree_t WHERE id = 99), 'none') FROM dual", "none"},
      {"SELECT id, (SELECT COUNT(*) FROM tree_t c WHERE c.parent_id = p.id) FROM tree_t p WHERE id <= 3 ORDER BY id",
       "1,2;2,2;3,1"},
      {"SELECT (SELECT MAX(id) FROM tree_t HAVING MAX(id) > 10) FROM dual", "NULL"},
      {"SELECT name FROM tree_t WHERE id = 1", "KING"},
  });
}

// A MERGE updates each target row from one source row: several matching ones are an error.
TEST_F(OracleAnswersTest, MergeNeedsOneSourceRowPerTargetRow) {
  EXPECT_EQ(Answer("MERGE INTO tree_t t USING (SELECT 2 id, 'X' nm FROM dual UNION ALL SELECT 2, 'Y' FROM dual) s "
                   "ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.name = s.nm"),
            "ORA-30926: unable to get a stable set of rows in the source tables");
  // Two source rows match target 2, but the WHERE of the update leaves out the one named Z. Each
  // target is then updated once, from X and Y, so the statement succeeds and reports 2 rows, not
  // 3. The conflict depends on the rows that would really update, not on the ON condition alone.
  EXPECT_EQ(session_
                ->Execute("MERGE INTO tree_t t USING (SELECT 2 id, 'X' nm FROM dual UNION ALL SELECT 3, 'Y' FROM "
                          "dual UNION ALL SELECT 2, 'Z' FROM dual) s ON (t.id = s.id) WHEN MATCHED THEN UPDATE "
                          "SET t.name = s.nm WHERE s.nm <> 'Z'")
                .rowsAffected,
            2);
  EXPECT_EQ(Answer("SELECT name FROM tree_t WHERE id IN (2, 3) ORDER BY id"), "X;Y");
  // The merge renamed SMITH and ADAMS, and other tests compare those names.
  session_->Rollback();
}

// Text compared with a number is read as a number, an error where it is none; DECODE compares in
// the type of its first search value; a simple CASE does not mix text and numbers.
TEST_F(OracleAnswersTest, TextComparedWithNumbersConverts) {
  // DECODE shows how the first search value picks the type: against the number 1, '1.0' and '01'
  // are read as numbers and match; against the text '1', the number 1 is compared as text and
  // matches too. In the simple CASE, WHEN NULL never matches because NULL equals nothing, so KING
  // with its NULL parent falls through to 'other'.
  Expect({
      {"SELECT COUNT(*) FROM dual WHERE '1.0' = 1", "1"},
      {"SELECT COUNT(*) FROM tree_t WHERE TO_CHAR(id) = 4", "1"},
      {"SELECT COUNT(*) FROM tree_t WHERE TO_CHAR(id) IN (4, 5)", "2"},
      {"SELECT COUNT(*) FROM tree_t WHERE TO_CHAR(id) > 4", "2"},
      {"SELECT COUNT(*) FROM tree_t WHERE parent_id = '2'", "2"},
      {"SELECT COUNT(*) FROM dual WHERE 'x' = 1", "ORA-01722: invalid number"},
      {"SELECT COUNT(*) FROM tree_t WHERE name > 5", "ORA-01722: invalid number"},
      {"SELECT COUNT(*) FROM tree_t WHERE name IN (1, 2)", "ORA-01722: invalid number"},
      {"SELECT DECODE('1.0', 1, 'num', 'text'), DECODE(1, '1', 'x', 'y'), DECODE('01', 1, 'x', 'y') FROM dual",
       "num,x,x"},
      {"SELECT CASE '1' WHEN 1 THEN 'y' ELSE 'n' END FROM dual",
       "ORA-00932: inconsistent datatypes: expected CHAR got NUMBER"},
      {"SELECT CASE parent_id WHEN 2 THEN 'two' WHEN NULL THEN 'null' ELSE 'other' END FROM tree_t WHERE id IN (1, 4) "
       "ORDER BY id",
       "other;two"},
  });
}

// CAST gives a value of the target type: rounded to a NUMBER's scale, blank-padded to a CHAR's
// length, and an error where the value does not fit.
TEST_F(OracleAnswersTest, CastFitsTheTargetType) {
  // Halves round away from zero: 1.5 gives 2, -2.5 gives -3, and 2.345 at scale 2 gives 2.35. A
  // number with too many digits and a text that is too long fail with different errors. In the
  // padded comparison 'a' is filled up with blanks to the length of 'a  b', and the blank sorts
  // before b. The concatenation in the last case is a VARCHAR2 value, no literal, so its
  // comparison is not padded and finds nothing.
  Expect({
      {"SELECT CAST(1.5 AS INTEGER), CAST(-2.5 AS NUMBER(3)), CAST(2.345 AS NUMBER(5, 2)) FROM dual", "2,-3,2.35"},
      {"SELECT CAST(123456 AS NUMBER(3)) FROM dual",
       "ORA-01438: value larger than specified precision allowed for this column"},
      {"SELECT CAST('abcdef' AS VARCHAR2(3)) FROM dual", "ORA-25137: Data value out of range"},
      {"SELECT CAST('ab' AS CHAR(5)) || '|', LENGTH(CAST('ab' AS CHAR(5))), CAST(12.5 AS VARCHAR2(10)) FROM dual",
       "ab   |,5,12.5"},
      {"SELECT TO_CHAR(CAST(DATE '2024-03-05' AS TIMESTAMP), 'YYYY-MM-DD HH24:MI:SS.FF3') FROM dual",
       "2024-03-05 00:00:00.000"},
      // Text literals and CHAR values compare blank-padded.
      {"SELECT COUNT(*) FROM dual WHERE 'a ' = 'a' AND CAST('ab' AS CHAR(5)) = 'ab' AND 'a' < 'a  b'", "1"},
      {"SELECT COUNT(*) FROM dual WHERE 'a ' = 'a' || ''", "0"},
  });
}

TEST_F(OracleAnswersTest, ErrorsCarryTheServersText) {
  // The texts are compared character by character, including the two spaces in "window
  // functions". The added_t cases build on each other: the refused ALTER must leave the table
  // usable, and the constant default then fills the row that already exists, which reads 1,5. The
  // last case shows where conditions remain allowed inside a select list: within CASE WHEN and in
  // the WHERE of a subquery.
  Expect({
      {"CREATE TABLE bad_t (x no_such_type)", "ORA-00902: invalid datatype"},
      {"SELECT RANK(1) WITHIN GROUP (ORDER BY id) FROM tree_t", "ORA-03001: unimplemented feature"},
      {"SELECT COUNT(*) FROM tree_t WHERE COUNT(*) > 1", "ORA-00934: group function is not allowed here"},
      {"SELECT id FROM tree_t WHERE ROW_NUMBER() OVER (ORDER BY id) = 1",
       "ORA-30483: window  functions are not allowed here"},
      // A column added to rows that exist takes a constant default; SYSDATE is refused, not SQLite's text.
      {"CREATE TABLE added_t (n NUMBER)", ""},
      {"INSERT INTO added_t VALUES (1)", ""},
      {"ALTER TABLE added_t ADD (d DATE DEFAULT SYSDATE)", "ORA-03001: unimplemented feature"},
      {"ALTER TABLE added_t ADD (k NUMBER DEFAULT 5)", ""},
      {"SELECT n, k FROM added_t", "1,5"},
      {"DROP TABLE added_t", ""},
      // A condition is not a value of the select list.
      {"SELECT id = 1 FROM tree_t", "ORA-00923: FROM keyword not found where expected"},
      {"SELECT id, name LIKE 'K%' AND id > 0 k FROM tree_t", "ORA-00923: FROM keyword not found where expected"},
      {"SELECT parent_id IS NULL FROM tree_t", "ORA-00923: FROM keyword not found where expected"},
      {"SELECT CASE WHEN id = 1 THEN 'y' END, (SELECT COUNT(*) FROM dual WHERE 1 = 1) FROM tree_t WHERE id = 1", "y,1"},
  });
}

// Messages that name what failed carry the name where the server puts it.
TEST_F(OracleAnswersTest, ErrorsNameWhatFailed) {
  session_->Execute("CREATE SEQUENCE up_to_two MAXVALUE 2");
  // This sequence starts on its minimum and counts down, so it can give 1 exactly once; the next
  // number would be 0, below MINVALUE. up_to_two likewise runs out after 1 and 2. The names are
  // written in lower case without quotes, and the messages are expected to show them in upper
  // case.
  session_->Execute("CREATE SEQUENCE down_to_one START WITH 1 INCREMENT BY -1 MINVALUE 1 MAXVALUE 5");
  Expect({
      {"SELECT RATIO_TO_REPORT(id) FROM tree_t", "ORA-30484: missing window specification for this function"},
      {"SET TRANSACTION USE ROLLBACK SEGMENT rbs_one", "ORA-01534: rollback segment 'RBS_ONE' doesn't exist"},
      {"ROLLBACK TO SAVEPOINT never_set",
       "ORA-01086: savepoint 'NEVER_SET' never established in this session or is invalid"},
      {"SELECT up_to_two.NEXTVAL FROM dual", "1"},
      {"SELECT up_to_two.NEXTVAL FROM dual", "2"},
      {"SELECT up_to_two.NEXTVAL FROM dual",
       "ORA-08004: sequence UP_TO_TWO.NEXTVAL exceeds MAXVALUE and cannot be instantiated"},
      {"SELECT down_to_one.NEXTVAL FROM dual", "1"},
      {"SELECT down_to_one.NEXTVAL FROM dual",
       "ORA-08004: sequence DOWN_TO_ONE.NEXTVAL goes below MINVALUE and cannot be instantiated"},
      {"SELECT INTERVAL '1' DAY * INTERVAL '1' DAY FROM dual",
       "ORA-00932: inconsistent datatypes: expected NUMBER got INTERVAL DAY TO SECOND"},
  });
}

// A cursor variable opens for a query only: any other dynamic statement is refused before it runs.
TEST_F(OracleAnswersTest, OpenForRefusesAStatementThatIsNoQuery) {
  session_->Execute("INSERT INTO out_t VALUES (41)");
  // The prefix stops inside an open string literal. Each case appends its statement, the closing
  // quote and the rest of the block, so only the dynamic statement differs.
  const std::string open = "DECLARE c SYS_REFCURSOR; BEGIN OPEN c FOR '";
  // The refused DELETE and INSERT must have no effect: the query after them still finds 41 and
  // finds no 42. Checking the error alone would miss a statement that ran first and was rejected
  // afterwards. A query that begins with WITH counts as a query and opens normally.
  Expect({
      {open + "DELETE FROM out_t WHERE n = 41'; END;",
       "ORA-06539: target of OPEN must be a query\nORA-06512: at line 1"},
      {open + "INSERT INTO out_t VALUES (42)'; END;",
       "ORA-06539: target of OPEN must be a query\nORA-06512: at line 1"},
      {"SELECT n FROM out_t WHERE n IN (41, 42)", "41"},
      {open + "SELECT n FROM out_t WHERE n = 41'; CLOSE c; END;", ""},
      {open + "WITH w AS (SELECT n FROM out_t) SELECT n FROM w'; CLOSE c; END;", ""},
  });
  session_->Rollback();
}

// A grouped query reads groups only: what SQLite would answer from an arbitrary row is an error.
TEST_F(OracleAnswersTest, GroupedQueriesReadOnlyGroups) {
  // An expression may be selected when it is itself the grouping expression, as parent_id + 1 is,
  // and a qualified t.parent_id matches the unqualified one in GROUP BY. The window function ranks
  // finished groups: parents 1 and 2 have two rows each and come first, then 3 and NULL with one
  // row each, the ties broken by parent with NULL last.
  Expect({
      {"SELECT parent_id, name, COUNT(*) FROM tree_t GROUP BY parent_id", "ORA-00979: not a GROUP BY expression"},
      {"SELECT name, COUNT(*) FROM tree_t", "ORA-00937: not a single-group group function"},
      {"SELECT * FROM tree_t GROUP BY id", "ORA-00979: not a GROUP BY expression"},
      {"SELECT parent_id + 1, COUNT(*) FROM tree_t GROUP BY parent_id + 1 ORDER BY 1", "2,2;3,2;4,1;NULL,1"},
      {"SELECT t.parent_id, MAX(name) FROM tree_t t GROUP BY parent_id HAVING COUNT(*) > 1 ORDER BY 1",
       "1,SMITH;2,ZED"},
      {"SELECT parent_id, RANK() OVER (ORDER BY COUNT(*) DESC, parent_id) FROM tree_t GROUP BY parent_id ORDER BY 1",
       "1,1;2,2;3,3;NULL,4"},
  });
}

// Sequence numbers are taken outside transactions: neither a rollback nor a failed statement
// gives one back.
TEST_F(OracleAnswersTest, SequenceNumbersStayTaken) {
  const std::string first = Answer("SELECT answers_seq.NEXTVAL FROM dual");
  // Further numbers are checked relative to this first one, because other tests draw from the same
  // sequence and the order of the tests should not matter.
  const int64_t n = std::stoll(first);
  session_->Rollback();
  EXPECT_EQ(Answer("SELECT answers_seq.NEXTVAL FROM dual"), std::to_string(n + 1));
  session_->Execute("INSERT INTO out_t VALUES (answers_seq.NEXTVAL)");
  session_->Rollback();
  // The primary key of tree_t has no given name, so only the ten characters "ORA-00001:" are
  // compared and the rest of the message is left out.
  EXPECT_EQ(Answer("INSERT INTO tree_t VALUES (1, answers_seq.NEXTVAL, 'DUP')").substr(0, 10), "ORA-00001:");
  // Since n + 1 was read, the rolled back INSERT has used n + 2 and the failed one n + 3, so this
  // query must get n + 4.
  EXPECT_EQ(Answer("SELECT answers_seq.NEXTVAL FROM dual"), std::to_string(n + 4));
  EXPECT_EQ(Answer("BEGIN INSERT INTO out_t VALUES (answers_seq.NEXTVAL); RAISE NO_DATA_FOUND; END;"),
            "ORA-01403: no data found\nORA-06512: at line 1");
  session_->Execute("INSERT INTO out_t VALUES (answers_seq.NEXTVAL)");
  session_->Execute("SAVEPOINT s1");
  session_->Execute("INSERT INTO out_t VALUES (answers_seq.NEXTVAL)");
  // The savepoint was named s1 without quotes in SQL; this direct call passes the name in upper
  // case.
  session_->RollbackToSavepoint("S1");
  // The failed block used n + 5, and the INSERTs before and after the savepoint used n + 6 and n +
  // 7. Going back to the savepoint returns none of them, so the next number is n + 8, and CURRVAL
  // repeats it without taking another.
  EXPECT_EQ(Answer("SELECT answers_seq.NEXTVAL FROM dual"), std::to_string(n + 8));
  EXPECT_EQ(Answer("SELECT answers_seq.CURRVAL FROM dual"), std::to_string(n + 8));
}

// Every NEXTVAL and CURRVAL of one sequence in a row reads the one number the row takes.
TEST_F(OracleAnswersTest, NextvalTakesOneNumberARow) {
  session_->Execute("CREATE SEQUENCE row_seq");
  const char* twice = "SELECT row_seq.NEXTVAL || ',' || row_seq.NEXTVAL FROM dual";
  // The cases share one sequence and have to run in order: 1 for the first row, 2 to 4 for three
  // generated rows, 5, then 6 and 7, then 8. In the third case CURRVAL stands before NEXTVAL and
  // still reads 5, so the number is taken for the row before its expressions are evaluated.
  Expect({
      {twice, "1,1"},
      {"SELECT row_seq.NEXTVAL, row_seq.NEXTVAL + 0 FROM dual CONNECT BY LEVEL <= 3", "2,2;3,3;4,4"},
      {"SELECT row_seq.CURRVAL, row_seq.NEXTVAL FROM dual", "5,5"},
      {"SELECT row_seq.NEXTVAL FROM dual CONNECT BY LEVEL <= 2", "6;7"},
      {twice, "8,8"},
  });
  // The two inserted rows take 9 and 10 and hold 909 and 1010.
  session_->Execute("INSERT INTO out_t SELECT row_seq.NEXTVAL * 100 + row_seq.CURRVAL FROM dual CONNECT BY LEVEL <= 2");
  // NEXTVAL minus CURRVAL is 0 within a row, which leaves the row's number itself: 11 and 12. If
  // each mention took a number of its own, neither the values nor the final CURRVAL of 12 would
  // come out.
  session_->Execute("UPDATE out_t SET n = row_seq.NEXTVAL - row_seq.CURRVAL + row_seq.NEXTVAL");
  EXPECT_EQ(Answer("SELECT n FROM out_t ORDER BY n"), "11;12");
  EXPECT_EQ(Answer("SELECT row_seq.CURRVAL FROM dual"), "12");
}

TEST_F(OracleAnswersTest, ExecuteImmediateBindsOutAndByPosition) {
  // In a PL/SQL block the placeholders :a and :b take the arguments by position, so n receives 21
  // * 2 = 42. In the INSERT, :x occurs twice and each occurrence takes its own argument, 1 + 2 =
  // 3. The UPDATE then turns that 3 into 103 and returns it into m, which is inserted again, so
  // the table holds 42, 103 and 103.
  session_->Execute(
      "DECLARE n NUMBER := 5; m NUMBER; BEGIN\n"
      "  EXECUTE IMMEDIATE 'begin :a := :b * 2; end;' USING OUT n, IN 21;\n"
      "  INSERT INTO out_t VALUES (n);\n"
      "  EXECUTE IMMEDIATE 'INSERT INTO out_t VALUES (:x + :x)' USING 1, 2;\n"
      "  EXECUTE IMMEDIATE 'UPDATE out_t SET n = n + 100 WHERE n = 3 RETURNING n INTO :r' RETURNING INTO m;\n"
      "  INSERT INTO out_t VALUES (m);\n"
      "END;");
  EXPECT_EQ(Answer("SELECT n FROM out_t ORDER BY n"), "42;103;103");
  // Two occurrences of :x need two arguments in a SQL statement even though the name is the same;
  // one argument leaves the second unbound.
  EXPECT_EQ(Answer("BEGIN EXECUTE IMMEDIATE 'INSERT INTO out_t VALUES (:x + :x)' USING 1; END;"),
            "ORA-01008: not all variables bound\nORA-06512: at line 1");
}

}  // namespace

namespace {

TEST_F(OracleAnswersTest, SequenceValuesInPlsqlExpressions) {
  // NEXTVAL is read in a plain assignment and CURRVAL inside the INSERT, there with the schema
  // name in front. Both must reach the same sequence in the same session for the difference to be
  // 0.
  session_->Execute(
      "DECLARE n NUMBER; BEGIN n := answers_seq.NEXTVAL; INSERT INTO out_t VALUES (n - hr.answers_seq.CURRVAL); END;");
  EXPECT_EQ(Answer("SELECT n FROM out_t"), "0");
}

// An autonomous unit commits only its own work: it runs while its caller has nothing uncommitted,
// and is refused otherwise (its COMMIT would commit the caller's rows too).
TEST_F(OracleAnswersTest, AutonomousTransactionsCommitOnlyTheirOwnWork) {
  session_->Execute(
      "CREATE OR REPLACE PROCEDURE log_alone(p NUMBER) IS PRAGMA AUTONOMOUS_TRANSACTION;\n"
      "BEGIN INSERT INTO out_t VALUES (p); COMMIT; END;");
  // Unlike log_alone this procedure ends with its INSERT uncommitted, which an autonomous unit may
  // not do.
  session_->Execute(
      "CREATE OR REPLACE PROCEDURE log_open(p NUMBER) IS PRAGMA AUTONOMOUS_TRANSACTION;\n"
      "BEGIN INSERT INTO out_t VALUES (p); END;");
  // The caller's ROLLBACK comes after the procedure's own COMMIT, so row 1 must survive it.
  EXPECT_EQ(Answer("BEGIN log_alone(1); ROLLBACK; END;"), "");
  EXPECT_EQ(Answer("SELECT n FROM out_t"), "1");
  // The caller already holds the uncommitted row 2, so the call is refused before row 3 can be
  // written. The error stack names the procedure first and the calling block second.
  EXPECT_EQ(Answer("BEGIN INSERT INTO out_t VALUES (2); log_alone(3); END;"),
            "ORA-03001: unimplemented feature\nORA-06512: at \"HR.LOG_ALONE\", line 1\nORA-06512: at line 1");
  session_->Rollback();
  // 69 characters cover the first message with its line break and the "ORA" that opens the next
  // line, so the test requires a stack to follow without fixing its text.
  EXPECT_EQ(Answer("BEGIN log_open(4); END;").substr(0, 69),
            "ORA-06519: active autonomous transaction detected and rolled back\nORA");
  EXPECT_EQ(Answer("SELECT n FROM out_t ORDER BY n"), "1");
  // Row 1 was committed by log_alone, so a rollback could not remove it. It is deleted and the
  // deletion committed, because other tests compare the full contents of out_t and expect to start
  // with it empty.
  session_->Execute("DELETE FROM out_t");
  session_->Commit();
}

// A deferred constraint is checked at COMMIT, whose failure rolls the transaction back with
// ORA-02091 and the violation; SET CONSTRAINTS changes the mode until the transaction ends.
TEST_F(OracleAnswersTest, DeferredConstraintsAreCheckedAtCommit) {
  // A failed COMMIT gives two messages, this line and then the violation that caused it. A
  // constraint checked at once gives the violation alone, so whether this prefix is expected shows
  // when the check took place.
  const std::string rolledBack = "ORA-02091: transaction rolled back\n";
  const std::string orphan = "ORA-02291: integrity constraint (HR.DCHILD_FK) violated - parent key not found";
  const std::string childFound = "ORA-02292: integrity constraint (HR.DCHILD_FK) violated - child record found";
  const std::string negative = "ORA-02290: check constraint (HR.DCHILD_CK) violated";
  // The steps form one story and depend on their order. A failed COMMIT undoes the whole
  // transaction: parent 12 was valid by itself and still disappears because child 2 names the
  // missing parent 99. A failed SET CONSTRAINTS ALL IMMEDIATE, by contrast, leaves the transaction
  // open, so the negative amount can be corrected and the command repeated. From then on the
  // foreign key is checked at once, and child 5 fails on its INSERT, not at COMMIT. After the
  // ROLLBACK immediate_pk is back in its declared mode, so a second 1 is refused immediately.
  const std::vector<std::pair<std::string, std::string>> steps = {
      {"CREATE TABLE dparent (id NUMBER CONSTRAINT dparent_pk PRIMARY KEY DEFERRABLE INITIALLY DEFERRED)", ""},
      {"CREATE TABLE dchild (id NUMBER, pid NUMBER CONSTRAINT dchild_fk REFERENCES dparent DEFERRABLE INITIALLY "
       "DEFERRED, amount NUMBER CONSTRAINT dchild_ck CHECK (amount > 0) DEFERRABLE)",
       ""},
      {"CREATE TABLE immediate_t (id NUMBER CONSTRAINT immediate_pk PRIMARY KEY DEFERRABLE INITIALLY IMMEDIATE)", ""},
      {"CREATE TABLE never_t (id NUMBER CONSTRAINT never_pk PRIMARY KEY NOT DEFERRABLE INITIALLY DEFERRED)",
       "ORA-02447: cannot defer a constraint that is not deferrable"},
      {"SELECT constraint_name, deferrable, deferred FROM user_constraints WHERE table_name IN ('DPARENT', 'DCHILD', "
       "'IMMEDIATE_T') ORDER BY 1",
       "DCHILD_CK,DEFERRABLE,IMMEDIATE;DCHILD_FK,DEFERRABLE,DEFERRED;DPARENT_PK,DEFERRABLE,DEFERRED;"
       "IMMEDIATE_PK,DEFERRABLE,IMMEDIATE"},
      {"SELECT uniqueness FROM user_indexes WHERE index_name = 'DPARENT_PK'", "NONUNIQUE"},
      // The child comes before its parent, the keys collide until the second UPDATE: both fine at COMMIT.
      {"INSERT INTO dchild VALUES (1, 11, 5)", ""},
      {"INSERT INTO dparent VALUES (10)", ""},
      {"INSERT INTO dparent VALUES (11)", ""},
      {"UPDATE dparent SET id = id + 1", ""},
      {"UPDATE dparent SET id = id - 1", ""},
      {"COMMIT", ""},
      {"SELECT id FROM dparent ORDER BY id", "10;11"},
      // Still violated at COMMIT: everything of the transaction is gone.
      {"INSERT INTO dparent VALUES (12)", ""},
      {"INSERT INTO dchild VALUES (2, 99, 5)", ""},
      {"COMMIT", rolledBack + orphan},
      {"SELECT COUNT(*) FROM dparent WHERE id = 12", "0"},
      {"INSERT INTO dparent VALUES (10)", ""},
      {"COMMIT", rolledBack + "ORA-00001: unique constraint (HR.DPARENT_PK) violated"},
      {"DELETE FROM dparent WHERE id = 11", ""},
      {"COMMIT", rolledBack + childFound},
      {"BEGIN INSERT INTO dchild VALUES (3, 77, 1); COMMIT; END;", rolledBack + orphan + "\nORA-06512: at line 1"},
      {"SELECT COUNT(*) FROM dchild", "1"},
      // A DEFERRABLE INITIALLY IMMEDIATE check raises at once until SET CONSTRAINTS defers it.
      {"INSERT INTO dchild VALUES (4, 11, -1)", negative},
      {"SET CONSTRAINT dchild_ck DEFERRED", ""},
      {"INSERT INTO dchild VALUES (4, 11, -1)", ""},
      {"SET CONSTRAINTS ALL IMMEDIATE", negative},
      {"UPDATE dchild SET amount = 1 WHERE id = 4", ""},
      {"SET CONSTRAINTS ALL IMMEDIATE", ""},
      {"INSERT INTO dchild VALUES (5, 98, 1)", orphan},
      {"COMMIT", ""},
      {"SELECT id, pid, amount FROM dchild ORDER BY id", "1,11,5;4,11,1"},
      // The modes last until the transaction ends.
      {"SET CONSTRAINTS hr.immediate_pk, dchild_fk DEFERRED", ""},
      {"INSERT INTO immediate_t VALUES (1)", ""},
      {"INSERT INTO immediate_t VALUES (1)", ""},
      {"ROLLBACK", ""},
      {"INSERT INTO immediate_t VALUES (1)", ""},
      {"INSERT INTO immediate_t VALUES (1)", "ORA-00001: unique constraint (HR.IMMEDIATE_PK) violated"},
      {"SET CONSTRAINT no_such_constraint DEFERRED", "ORA-02448: constraint does not exist"},
      {"SET CONSTRAINT emp_email_uk DEFERRED", "ORA-02447: cannot defer a constraint that is not deferrable"},
      {"SET CONSTRAINT emp_email_uk IMMEDIATE", ""},
      {"COMMIT", ""},
  };
  // Errors come back from Answer as text, so the steps go on after an expected failure and a
  // mismatch names its statement.
  for (const auto& [sql, expected] : steps) EXPECT_EQ(Answer(sql), expected) << sql;
}

}  // namespace

namespace {

// A global temporary table's rows are each session's own; ON COMMIT DELETE ROWS empties it at COMMIT.
TEST_F(OracleAnswersTest, GlobalTemporaryTablesKeepEachSessionsRows) {
  std::unique_ptr<Session> other = LogonHr(Target());
  // Takes the session as a parameter, since Answer() always uses session_ and this test compares
  // several sessions.
  auto count = [](Session& session, const char* table) {
    return RowsOf(session, std::string("SELECT COUNT(*) FROM ") + table);
  };
  session_->Execute("INSERT INTO gtt_tx VALUES (1)");
  session_->Execute("INSERT INTO gtt_session VALUES (5)");
  EXPECT_EQ(count(*session_, "gtt_tx"), "1");
  EXPECT_EQ(Answer("INSERT INTO gtt_tx VALUES (1)").substr(0, 10), "ORA-00001:");
  session_->Commit();
  // gtt_tx was declared ON COMMIT DELETE ROWS, so the commit just before has emptied it, while the
  // 5 in gtt_session is still there and is read again below.
  EXPECT_EQ(count(*session_, "gtt_tx"), "0");
  {
    Session::Call call(*other);
    EXPECT_EQ(count(*other, "gtt_session"), "0");
    other->Execute("INSERT INTO gtt_session VALUES (7)");
    other->Commit();
    // The COMMIT keeps this session's 7, and the 5 that session_ inserted earlier must not appear.
    // The check on session_ after the block is the counterpart: it sees its 5 and no 7.
    EXPECT_EQ(RowsOf(*other, "SELECT n FROM gtt_session"), "7");
  }
  EXPECT_EQ(Answer("SELECT n FROM gtt_session"), "5");
  other.reset();
  // A rollback that undoes the session's first use of the table leaves it usable.
  std::unique_ptr<Session> third = LogonHr(Target());
  Session::Call call(*third);
  // This write opens a transaction before the session first touches gtt_session, so the rollback
  // below also undoes whatever that first use set up. The INSERT of 9 afterwards shows that the
  // session can still use the table.
  third->Execute("INSERT INTO out_t VALUES (1)");
  EXPECT_EQ(count(*third, "gtt_session"), "0");
  third->Rollback();
  third->Execute("INSERT INTO gtt_session VALUES (9)");
  EXPECT_EQ(RowsOf(*third, "SELECT n FROM gtt_session"), "9");
  third->Rollback();
  // The rows of this table outlast a commit, so the 5 is removed explicitly.
  session_->Execute("TRUNCATE TABLE gtt_session");
}

TEST_F(OracleAnswersTest, DropUserCascadeDropsWhatItOwns) {
  auto system = Logon(Target(), "SYSTEM", kSystemPassword, ConnectMode::Normal, CompilerOptions());
  Session::Call call(*system);
  system->Execute("CREATE USER leaver IDENTIFIED BY Leaver_pw_1");
  system->Execute("GRANT CONNECT, RESOURCE, CREATE VIEW TO leaver");
  {
    // The new user creates the objects in a session of its own, so that they belong to it. The
    // session has to end inside this block, since a connected user cannot be dropped, as the last
    // check of this test shows for SYSTEM.
    auto leaver = Logon(Target(), "leaver", "Leaver_pw_1", ConnectMode::Normal, CompilerOptions());
    Session::Call call(*leaver);
    for (const char* sql : {"CREATE TABLE kept (n NUMBER PRIMARY KEY)", "CREATE SEQUENCE kept_seq",
                            "CREATE VIEW kept_v AS SELECT n FROM kept", "CREATE PROCEDURE kept_p IS BEGIN NULL; END;"})
      leaver->Execute(sql);
    leaver->End();
  }
  // Does for the SYSTEM session what Answer() does for session_: gives the rows, or the error as
  // text.
  auto outcome = [&](const char* sql) {
    try {
      return RowsOf(*system, sql);
    } catch (const ServerError& e) {
      return std::string(e.what());
    }
  };
  // The user still owns a table, a sequence, a view and a procedure, so the drop is refused
  // without CASCADE. Only after that refusal does the next statement remove them along with the
  // user, and the two dictionary queries confirm that neither objects nor account remain.
  EXPECT_EQ(outcome("DROP USER leaver"), "ORA-01922: CASCADE must be specified to drop 'LEAVER'");
  EXPECT_EQ(outcome("DROP USER leaver CASCADE"), "");
  EXPECT_EQ(outcome("SELECT COUNT(*) FROM dba_objects WHERE owner = 'LEAVER'"), "0");
  EXPECT_EQ(outcome("SELECT COUNT(*) FROM dba_users WHERE username = 'LEAVER'"), "0");
  EXPECT_EQ(outcome("DROP USER leaver"), "ORA-01918: user 'LEAVER' does not exist");
  // The password is the one that worked above, so this logon can fail only because the account is
  // gone.
  EXPECT_THROW(Logon(Target(), "leaver", "Leaver_pw_1", ConnectMode::Normal, CompilerOptions()), ServerError);
  // SYSTEM is the user of the very session that runs this statement, so it counts as connected.
  EXPECT_EQ(outcome("DROP USER system"), "ORA-01940: cannot drop a user that is currently connected");
}

}  // namespace
