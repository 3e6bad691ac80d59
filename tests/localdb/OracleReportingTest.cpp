// Reporting idioms with the answers Oracle gives: PIVOT and UNPIVOT, aggregates that KEEP the
// first or last rows of an ordering, and RATIO_TO_REPORT. Results of the documentation's examples
// on the HR schema are quoted as published.
#include <gtest/gtest.h>

#include "tests/localdb/HrSchema.h"
#include "tests/localdb/OracleAnswers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

class OracleReportingTest : public OracleAnswersFixture {
protected:
  static void SetUpTestSuite() { target_ = CreateHrDatabase("REPORTING"); }
  const ConnectTarget& Target() const override { return target_; }
  static ConnectTarget target_;
};

ConnectTarget OracleReportingTest::target_;

constexpr const char* kQuarters =
    "(SELECT 2023 yr, 10 q1, 20 q2 FROM dual UNION ALL SELECT 2024, NULL, 5 FROM dual "
    "UNION ALL SELECT 2025, NULL, NULL FROM dual)";

// PIVOT groups by the columns it does not name; each IN value makes a column per aggregate, named
// by the value's alias or its text ('A' with its quotes), then "_" and the aggregate's alias.
TEST_F(OracleReportingTest, PivotTurnsValuesIntoColumns) {
  Expect({
      {"SELECT * FROM (SELECT department_id, job_id, salary FROM employees WHERE department_id IN (10, 20, 30)) "
       "PIVOT (SUM(salary) FOR job_id IN ('MK_MAN' AS man, 'MK_REP' AS rep, 'PU_CLERK' AS clerk)) "
       "ORDER BY department_id",
       "10,NULL,NULL,NULL;20,13000,6000,NULL;30,NULL,NULL,13900"},
      {"SELECT d20_s, d20_c, d30_s, d30_c FROM (SELECT department_id, salary FROM employees) "
       "PIVOT (SUM(salary) AS s, COUNT(*) AS c FOR department_id IN (20 AS d20, 30 AS d30))",
       "19000,2,24900,6"},
      {"SELECT \"'MK_MAN'\", \"20\" FROM (SELECT job_id, salary FROM employees WHERE department_id = 20) "
       "PIVOT (MAX(salary) FOR job_id IN ('MK_MAN', 'MK_REP' AS \"20\"))",
       "13000,6000"},
      {"SELECT \"'MK_MAN'_TOTAL\" FROM (SELECT job_id, salary FROM employees) "
       "PIVOT (SUM(salary) AS total FOR job_id IN ('MK_MAN'))",
       "13000"},
      {"SELECT p.a, p.b FROM (SELECT department_id, job_id FROM employees) "
       "PIVOT (COUNT(*) FOR (department_id, job_id) IN ((20, 'MK_REP') AS a, (30, 'PU_CLERK') AS b)) p",
       "1,5"},
      {"SELECT * FROM (SELECT job_id, salary FROM employees) PIVOT (salary FOR job_id IN ('MK_MAN'))",
       "ORA-56902: expect aggregate function inside pivot operation"},
      {"SELECT * FROM (SELECT job_id, salary FROM employees) PIVOT (SUM(salary) FOR job_id IN (job_id))",
       "ORA-56901: non-constant expression is not allowed for pivot|unpivot values"},
      {"SELECT * FROM (SELECT job_id, salary FROM employees) PIVOT (SUM(salary) FOR nothing IN ('X'))",
       "ORA-00904: \"NOTHING\": invalid identifier"},
  });
}

// UNPIVOT makes a row of each IN item, in their order, for each source row; rows whose measures
// are all NULL go unless INCLUDE NULLS keeps them.
TEST_F(OracleReportingTest, UnpivotTurnsColumnsIntoRows) {
  Expect({
      {std::string("SELECT * FROM ") + kQuarters + " UNPIVOT (amount FOR quarter IN (q1 AS 'Q1', q2 AS 'Q2'))",
       "2023,Q1,10;2023,Q2,20;2024,Q2,5"},
      {std::string("SELECT yr, quarter, amount FROM ") + kQuarters +
           " UNPIVOT INCLUDE NULLS (amount FOR quarter IN (q1, q2)) ORDER BY yr, quarter",
       "2023,Q1,10;2023,Q2,20;2024,Q1,NULL;2024,Q2,5;2025,Q1,NULL;2025,Q2,NULL"},
      {std::string("SELECT * FROM ") + kQuarters + " UNPIVOT ((a, b) FOR (k, n) IN ((q1, q2) AS ('x', 1)))",
       "2023,x,1,10,20;2024,x,1,NULL,5"},
      {"SELECT * FROM (SELECT employee_id, salary, commission_pct FROM employees WHERE employee_id IN (100, 145)) "
       "UNPIVOT (amount FOR what IN (salary, commission_pct)) ORDER BY employee_id, what DESC",
       "100,SALARY,24000;145,SALARY,14000;145,COMMISSION_PCT,0.4"},
      {"SELECT * FROM (SELECT last_name, salary FROM employees) UNPIVOT (v FOR c IN (last_name, salary))",
       "ORA-01790: expression must have same datatype as corresponding expression"},
  });
}

TEST_F(OracleReportingTest, KeepReadsTheFirstOrLastRanked) {
  Expect({
      // The documentation's example, with its published result.
      {"SELECT department_id, MIN(salary) KEEP (DENSE_RANK FIRST ORDER BY commission_pct) \"Worst\", "
       "MAX(salary) KEEP (DENSE_RANK LAST ORDER BY commission_pct) \"Best\" FROM employees "
       "GROUP BY department_id ORDER BY department_id",
       "10,4400,4400;20,6000,13000;30,2500,11000;40,6500,6500;50,2100,8200;60,4200,9000;70,10000,10000;"
       "80,6100,14000;90,17000,24000;100,6900,12008;110,8300,12008;NULL,7000,7000"},
      {"SELECT last_name, salary, MIN(salary) KEEP (DENSE_RANK FIRST ORDER BY commission_pct) "
       "OVER (PARTITION BY department_id) w, MAX(salary) KEEP (DENSE_RANK LAST ORDER BY commission_pct) "
       "OVER (PARTITION BY department_id) b FROM employees WHERE department_id IN (20, 110) "
       "ORDER BY department_id, salary, last_name",
       "Davis,6000,6000,13000;Martinez,13000,6000,13000;Gietz,8300,8300,12008;Higgins,12008,8300,12008"},
      // Without GROUP BY the whole table is the group; DESC and NULLS FIRST turn the ordering.
      {"SELECT COUNT(*) KEEP (DENSE_RANK FIRST ORDER BY commission_pct DESC NULLS LAST), "
       "SUM(salary) KEEP (DENSE_RANK LAST ORDER BY hire_date), MAX(last_name) KEEP (DENSE_RANK FIRST "
       "ORDER BY commission_pct NULLS FIRST, salary) FROM employees",
       "1,12300,Olson"},
      {"SELECT LISTAGG(last_name) KEEP (DENSE_RANK FIRST ORDER BY salary) FROM employees",
       "ORA-03001: unimplemented feature"},
  });
}

TEST_F(OracleReportingTest, RatioToReportDividesByThePartitionSum) {
  Expect({

      // The documentation's example, its ratios as published (to nine places).
      {"SELECT last_name, salary, TO_CHAR(ROUND(RATIO_TO_REPORT(salary) OVER (), 9)) AS rr FROM employees "
       "WHERE job_id = 'PU_CLERK' ORDER BY last_name, salary, rr",
       "Baida,2900,.208633094;Colmenares,2500,.179856115;Himuro,2600,.18705036;Khoo,3100,.223021583;"
       "Tobias,2800,.201438849"},
      {"SELECT department_id, TO_CHAR(RATIO_TO_REPORT(salary) OVER (PARTITION BY department_id)) r FROM employees "
       "WHERE department_id IN (10, 20) ORDER BY r",
       "20,.3157894736842105263157894736842105263158;20,.6842105263157894736842105263157894736842;10,1"},
      {"SELECT RATIO_TO_REPORT(salary) OVER (ORDER BY salary) FROM employees", "ORA-30487: ORDER BY not allowed here"},
  });
}

}  // namespace
