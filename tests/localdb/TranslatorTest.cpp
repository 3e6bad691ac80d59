// The Oracle SQL compiler end to end on a real session: the HR sample scripts as they stand, then
// queries with known answers, constraint errors with their exact texts, NULL rules, outer joins,
// set operators, ROWNUM and name errors with their offsets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "localdb/engine/DbError.h"
#include "localdb/session/Logon.h"
#include "localdb/compiler/OracleCompiler.h"
#include "tests/localdb/HrSchema.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Rows as "a,b;c,d".
std::string Rows(Session& session, const std::string& sql, const BindValues& binds = {}) {
  return RowsOf(session, sql, binds);
}

std::string ErrorText(Session& session, const std::string& sql, const BindValues& binds = {}) {
  try {
    ExecuteResult result = session.Execute(sql, binds);
    std::vector<Value> row;
    while (result.cursor && result.cursor->Next(row)) {
    }
  } catch (const ServerError& e) {
    return e.what();
  }
  return "no error";
}

class TranslatorTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() { target_ = CreateHrDatabase("TRANSLATOR"); }

  static std::unique_ptr<Session> Hr() { return LogonHr(target_); }

  const ConnectTarget& Target() const override { return target_; }

  struct Case {
    const char* sql;
    const char* expected;
  };
  void ExpectRows(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      try {
        EXPECT_EQ(Rows(*session_, c.sql), c.expected) << c.sql;
      } catch (const ServerError& e) {
        ADD_FAILURE() << c.sql << ": " << e.what();
      }
    }
  }

  static ConnectTarget target_;
};

ConnectTarget TranslatorTest::target_;

TEST_F(TranslatorTest, HrSchemaHasOraclesCountsAndJoins) {
  ExpectRows({
      {"SELECT COUNT(*) FROM employees", "107"},
      {"SELECT COUNT(*) FROM departments", "27"},
      {"SELECT COUNT(*) FROM locations", "23"},
      {"SELECT COUNT(*) FROM countries", "25"},
      {"SELECT COUNT(*) FROM jobs", "19"},
      {"SELECT COUNT(*) FROM job_history", "10"},
      {"SELECT count(*) FROM employees e JOIN departments d ON d.department_id = e.department_id "
       "WHERE d.department_id = 50",
       "45"},
      {"SELECT last_name, salary FROM employees WHERE salary = (SELECT MAX(salary) FROM employees)", "King,24000"},
      {"SELECT COUNT(*) FROM emp_details_view", "106"},
      {"SELECT COUNT(*) FROM hr.employees e, departments d WHERE e.department_id = d.department_id (+)", "107"},
      {"SELECT department_id, COUNT(*) FROM employees GROUP BY department_id HAVING COUNT(*) > 30 ORDER BY 2 DESC",
       "50,45;80,34"},
      {"SELECT r.region_name FROM regions r WHERE EXISTS (SELECT 1 FROM countries c WHERE c.region_id = r.region_id "
       "AND c.country_id = 'IT')",
       "Europe"},
      {"SELECT TO_CHAR(start_date, 'dd-MM-yyyy') FROM job_history WHERE employee_id = 101 ORDER BY start_date",
       "21-09-2007;28-10-2011"},
  });
}

TEST_F(TranslatorTest, ConstraintViolationsRaiseOraclesErrors) {
  const std::vector<Case> cases = {
      {"INSERT INTO regions VALUES (10, 'Again')", "ORA-00001: unique constraint (HR.REG_ID_PK) violated"},
      {"INSERT INTO regions (region_name) VALUES ('No key')",
       "ORA-01400: cannot insert NULL into (\"HR\".\"REGIONS\".\"REGION_ID\")"},
      {"UPDATE employees SET email = NULL WHERE employee_id = 100",
       "ORA-01407: cannot update (\"HR\".\"EMPLOYEES\".\"EMAIL\") to NULL"},
      {"UPDATE employees SET salary = 0 WHERE employee_id = 100",
       "ORA-02290: check constraint (HR.EMP_SALARY_MIN) violated"},
      {"UPDATE employees SET email = 'NYANG' WHERE employee_id = 100",
       "ORA-00001: unique constraint (HR.EMP_EMAIL_UK) violated"},
      {"UPDATE employees SET department_id = 999 WHERE employee_id = 100",
       "ORA-02291: integrity constraint (HR.EMP_DEPT_FK) violated - parent key not found"},
      {"DELETE FROM jobs WHERE job_id = 'AD_PRES'",
       "ORA-02292: integrity constraint (HR.EMP_JOB_FK) violated - child record found"},
      {"INSERT INTO job_history VALUES (100, DATE '2020-01-02', DATE '2020-01-01', 'AD_PRES', 90)",
       "ORA-02290: check constraint (HR.JHIST_DATE_INTERVAL) violated"},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorText(*session_, c.sql), c.expected) << c.sql;
  EXPECT_EQ(Rows(*session_, "SELECT COUNT(*) FROM regions"), "5");
  EXPECT_EQ(Rows(*session_, "SELECT salary FROM employees WHERE employee_id = 100"), "24000");
}

TEST_F(TranslatorTest, DdlCreatesKeysSequencesAndCascades) {
  for (const char* sql : {
           "CREATE TABLE parent_t (id NUMBER(4) PRIMARY KEY, name VARCHAR2(10) DEFAULT 'none' NOT NULL)",
           "CREATE TABLE child_t (id NUMBER, parent_id NUMBER REFERENCES parent_t ON DELETE CASCADE, "
           "CONSTRAINT child_pk PRIMARY KEY (id))",
           "CREATE SEQUENCE t_seq START WITH 10 INCREMENT BY 5",
           "INSERT INTO parent_t (id) VALUES (t_seq.NEXTVAL)",
           "INSERT INTO child_t VALUES (1, t_seq.CURRVAL)",
           "INSERT INTO child_t VALUES (2, 10)",
       })
    session_->Execute(sql);
  EXPECT_EQ(Rows(*session_, "SELECT id, name FROM parent_t"), "10,none");
  session_->Execute("DELETE FROM parent_t WHERE id = 10");
  EXPECT_EQ(Rows(*session_, "SELECT COUNT(*) FROM child_t"), "0");
  EXPECT_EQ(ErrorText(*session_, "CREATE TABLE parent_t (x NUMBER)"),
            "ORA-00955: name is already used by an existing object");
  EXPECT_EQ(ErrorText(*session_, "ALTER TABLE child_t ADD CONSTRAINT child_pk2 PRIMARY KEY (parent_id)"),
            "ORA-02260: table can have only one primary key");
  EXPECT_EQ(ErrorText(*session_, "ALTER TABLE child_t ADD CONSTRAINT child_pk UNIQUE (parent_id)"),
            "ORA-02264: name already used by an existing constraint");
  EXPECT_EQ(ErrorText(*session_, "ALTER TABLE child_t ADD FOREIGN KEY (id) REFERENCES parent_t (name)"),
            "ORA-02270: no matching unique or primary key for this column-list");
  EXPECT_EQ(ErrorText(*session_, "DROP TABLE parent_t"),
            "ORA-02449: unique/primary keys in table referenced by foreign keys");
  session_->Execute("DROP TABLE parent_t CASCADE CONSTRAINTS");
  session_->Execute("INSERT INTO child_t VALUES (3, 77)");
  session_->Execute(
      "ALTER TABLE child_t ADD CONSTRAINT child_self_fk FOREIGN KEY (parent_id) REFERENCES child_t "
      "DISABLE");
  session_->Execute("INSERT INTO child_t VALUES (5, 404)");
  EXPECT_EQ(ErrorText(*session_, "ALTER TABLE child_t ENABLE CONSTRAINT child_self_fk"),
            "ORA-02298: cannot validate (HR.CHILD_SELF_FK) - parent keys not found");
  session_->Execute("ALTER TABLE child_t DROP CONSTRAINT child_self_fk");
  session_->Execute("CREATE VIEW child_v AS SELECT id FROM child_t WHERE id > 1");
  session_->Execute("CREATE SYNONYM kids FOR child_v");
  EXPECT_EQ(Rows(*session_, "SELECT id FROM kids ORDER BY id"), "3;5");
  // A simple view changes its table's rows that it shows, also through a synonym.
  EXPECT_EQ(ErrorText(*session_, "DELETE FROM kids"), "no error");
  EXPECT_EQ(Rows(*session_, "SELECT COUNT(*) FROM child_t WHERE id > 1"), "0");
  session_->Execute("DROP SYNONYM kids");
  session_->Execute("DROP VIEW child_v");
  session_->Execute("DROP TABLE child_t");
  session_->Execute("DROP SEQUENCE t_seq");
}

TEST_F(TranslatorTest, ColumnAddedWithACheckKeepsItsCondition) {
  session_->Execute("CREATE TABLE add_chk (id NUMBER)");
  session_->Execute("INSERT INTO add_chk VALUES (1)");
  session_->Execute("ALTER TABLE add_chk ADD(qty NUMBER(5) DEFAULT 1 NOT NULL  CONSTRAINT add_chk_qty CHECK(qty > 0))");
  session_->Execute("ALTER TABLE add_chk ADD (note VARCHAR2(5) CHECK (note <> 'x'))");
  EXPECT_EQ(ErrorText(*session_, "INSERT INTO add_chk VALUES (2, -1, NULL)"),
            "ORA-02290: check constraint (HR.ADD_CHK_QTY) violated");
  EXPECT_EQ(ErrorText(*session_, "INSERT INTO add_chk VALUES (3, 1, 'x')").rfind("ORA-02290", 0), 0u);
  EXPECT_EQ(Rows(*session_, "SELECT search_condition FROM user_constraints WHERE constraint_name = 'ADD_CHK_QTY'"),
            "qty > 0");
  EXPECT_EQ(Rows(*session_, "SELECT id, qty FROM add_chk"), "1,1");
  session_->Execute("DROP TABLE add_chk");
}

TEST_F(TranslatorTest, NullRulesOrderingAndConversions) {
  ExpectRows({
      {"SELECT COUNT(*) FROM dual WHERE '' IS NULL", "1"},
      {"SELECT NULL || 'x' || NULL, 'NUMBER' || NULL, LENGTH('') FROM dual", "x,NUMBER,NULL"},
      {"SELECT DECODE(NULL, NULL, 'match', 'no') FROM dual", "match"},
      {"SELECT NVL(commission_pct, 0) FROM employees WHERE employee_id = 100", "0"},
      {"SELECT COUNT(commission_pct), COUNT(*) FROM employees", "35,107"},
      {"SELECT employee_id FROM employees WHERE employee_id IN (100, 145) ORDER BY commission_pct", "145;100"},
      {"SELECT employee_id FROM employees WHERE employee_id IN (100, 145) ORDER BY commission_pct DESC", "100;145"},
      {"SELECT employee_id FROM employees WHERE employee_id IN (100, 145) ORDER BY commission_pct NULLS FIRST",
       "100;145"},
      // NULL sorts as the highest value: last ascending, first descending, unless said otherwise.
      {"SELECT employee_id FROM employees WHERE employee_id IN (100, 145, 146) ORDER BY commission_pct ASC",
       "146;145;100"},
      {"SELECT employee_id FROM employees WHERE employee_id IN (100, 145, 146) ORDER BY commission_pct DESC",
       "100;145;146"},
      {"SELECT employee_id FROM employees WHERE employee_id IN (100, 145, 146) ORDER BY commission_pct DESC "
       "NULLS LAST",
       "145;146;100"},
      {"SELECT employee_id FROM employees WHERE employee_id IN (100, 145, 146) ORDER BY 1 DESC", "146;145;100"},
      {"SELECT c FROM (SELECT commission_pct c FROM employees WHERE employee_id IN (100, 146) ORDER BY c DESC) "
       "WHERE ROWNUM = 1",
       "NULL"},
      {"SELECT COUNT(*) FROM employees WHERE department_id NOT IN (SELECT department_id FROM employees)", "0"},
      {"SELECT 7 / 2, 6 / 3, 10 - 2 * 3 FROM dual", "3.5,2,4"},
      {"SELECT employee_id FROM employees WHERE employee_id = '100'", "100"},
      {"SELECT TO_CHAR(DATE '2003-06-17' + 1, 'YYYY-MM-DD'), DATE '2003-06-17' - DATE '2003-06-10' FROM dual",
       "2003-06-18,7"},
      {"SELECT CASE WHEN salary > 20000 THEN 'high' ELSE 'low' END sal FROM employees WHERE employee_id = 100", "high"},
      {"SELECT COUNT(*) FROM employees WHERE last_name LIKE 'k%'", "0"},
  });
  EXPECT_EQ(
      Rows(*session_, "SELECT COUNT(*) FROM employees WHERE department_id = :dept", {{"DEPT", Value::Text("50")}}),
      "45");
}

TEST_F(TranslatorTest, OuterJoinsSetOperatorsAndRownum) {
  ExpectRows({
      // Departments without employees keep their row with (+) and with LEFT JOIN alike.
      {"SELECT COUNT(*) FROM departments d, employees e WHERE d.department_id = e.department_id (+) "
       "AND e.employee_id IS NULL",
       "16"},
      {"SELECT COUNT(*) FROM departments d LEFT JOIN employees e ON e.department_id = d.department_id "
       "WHERE e.employee_id IS NULL",
       "16"},
      {"SELECT COUNT(*) FROM employees e, departments d WHERE e.department_id = d.department_id", "106"},
      {"SELECT region_id FROM regions UNION SELECT 20 FROM dual ORDER BY 1", "10;20;30;40;50"},
      {"SELECT region_id FROM regions UNION ALL SELECT 20 FROM dual ORDER BY 1 DESC", "50;40;30;20;20;10"},
      {"SELECT region_id FROM regions MINUS SELECT region_id FROM countries WHERE region_id < 40 ORDER BY region_id",
       "40;50"},
      {"SELECT region_id FROM regions INTERSECT SELECT region_id FROM countries WHERE region_id > 20 ORDER BY 1",
       "30;40;50"},
      // Set operators apply left to right, with equal precedence; parentheses group.
      {"SELECT region_id FROM regions UNION ALL SELECT region_id FROM regions MINUS SELECT 10 FROM dual ORDER BY 1",
       "20;30;40;50"},
      {"SELECT region_id FROM regions MINUS SELECT 10 FROM dual INTERSECT SELECT 20 FROM dual", "20"},
      {"SELECT region_id FROM regions MINUS (SELECT region_id FROM regions MINUS SELECT 10 FROM dual)", "10"},
      {"SELECT 30 FROM dual UNION ALL SELECT 10 FROM dual UNION ALL SELECT 20 FROM dual UNION SELECT 10 FROM dual ORDER BY 1",
       "10;20;30"},
      {"SELECT COUNT(*) FROM (SELECT employee_id FROM employees WHERE ROWNUM <= 5)", "5"},
      {"SELECT last_name FROM (SELECT last_name FROM employees ORDER BY salary DESC) WHERE ROWNUM < 3", "King;Yang"},
      {"WITH big AS (SELECT department_id d FROM employees GROUP BY department_id HAVING COUNT(*) > 40) "
       "SELECT d FROM big",
       "50"},
  });
}

// A chain of set operations longer than one SQLite compound SELECT may hold still runs.
TEST_F(TranslatorTest, LongSetOperationChainsRun) {
  std::string chain = "SELECT 0 n FROM dual";
  for (int i = 1; i < 1200; ++i) chain += " UNION ALL SELECT " + std::to_string(i % 600) + " FROM dual";
  EXPECT_EQ(Rows(*session_, "SELECT COUNT(*), COUNT(DISTINCT n), SUM(n) FROM (" + chain + ")"), "1200,600,359400");
  EXPECT_EQ(Rows(*session_, "SELECT COUNT(*) FROM (" + chain + " UNION SELECT 5 FROM dual)"), "600");
}

TEST_F(TranslatorTest, NameErrorsCarryTheirOffsets) {
  struct NameCase {
    const char* sql;
    int code;
    int offset;
  };
  const NameCase cases[] = {
      {"SELECT * FROM no_such_table", 942, 14},
      {"SELECT nope FROM employees", 904, 7},
      {"SELECT e.last_name FROM employees e, departments d WHERE manager_id = 1", 918, 57},
      {"SELECT no_such_fn(1) FROM dual", 904, 7},
      {"DELETE FROM hr.missing", 942, 12},
      {"SELECT no_seq.NEXTVAL FROM dual", 2289, 7},
      {"SELECT * FROM dual;", 911, 18},
  };
  for (const NameCase& c : cases) {
    try {
      session_->Prepare(c.sql);
      ADD_FAILURE() << c.sql;
    } catch (const ServerError& e) {
      EXPECT_EQ(e.Code(), c.code) << c.sql << ": " << e.what();
      EXPECT_EQ(ErrorOffset(e), c.offset) << c.sql;
    }
  }
  EXPECT_EQ(ErrorText(*session_, "SELECT nope FROM employees"), "ORA-00904: \"NOPE\": invalid identifier");
  session_->Execute("CREATE SEQUENCE fresh_seq");
  EXPECT_EQ(ErrorText(*session_, "SELECT fresh_seq.CURRVAL FROM dual"),
            "ORA-08002: sequence CURRVAL is not yet defined in this session");
  session_->Execute("DROP SEQUENCE fresh_seq");
}

TEST_F(TranslatorTest, QueriesDescribeTheirColumnsWithoutRunning) {
  std::unique_ptr<PreparedStatement> statement =
      session_->Prepare("SELECT employee_id, last_name name, hire_date, salary * 2 FROM employees");
  ASSERT_EQ(statement->Columns().size(), 4u);
  EXPECT_EQ(statement->Columns()[0].name, "EMPLOYEE_ID");
  EXPECT_EQ(statement->Columns()[0].type.precision, 6);
  EXPECT_EQ(statement->Columns()[1].name, "NAME");
  EXPECT_EQ(statement->Columns()[1].type.type, OraType::Varchar2);
  EXPECT_EQ(statement->Columns()[1].type.charLength, 25);
  EXPECT_EQ(statement->Columns()[2].type.type, OraType::Date);
  EXPECT_EQ(statement->Columns()[3].name, "SALARY*2");
  EXPECT_EQ(statement->Columns()[3].type.type, OraType::Number);
  EXPECT_EQ(statement->Kind(), StatementKind::Select);
  EXPECT_EQ(session_->Prepare("UPDATE employees SET salary = :s WHERE employee_id = :id")->BindNames(),
            (std::vector<std::string>{"S", "ID"}));
}

TEST_F(TranslatorTest, StoredValuesFitTheirColumnsLengthPrecisionAndScale) {
  session_->Execute(
      "CREATE TABLE fits (n NUMBER(5,2), i NUMBER(3), h NUMBER(5,-2), c CHAR(4), v VARCHAR2(5), "
      "w VARCHAR2(3 CHAR), u NUMBER)");
  session_->Execute("INSERT INTO fits VALUES (123.456, 12.5, 12345, 'ab', 'abcde', 'äöü', 1.23456789)");
  session_->Execute("INSERT INTO fits (n, c) VALUES (:n, :c)", {{"N", Value::Text("-0.005")}, {"C", Value::Text("x")}});
  EXPECT_EQ(Rows(*session_, "SELECT n, i, h, '[' || c || ']', v, w, u FROM fits ORDER BY n DESC"),
            "123.46,13,12300,[ab  ],abcde,äöü,1.23457;-0.01,NULL,NULL,[x   ],NULL,NULL,NULL");
  session_->Execute("UPDATE fits SET n = n * 2 + 0.004, c = 'wxyz' WHERE i = 13");
  EXPECT_EQ(Rows(*session_, "SELECT n, c FROM fits WHERE i = 13"), "246.92,wxyz");
  // CHAR compares blank-padded with literals, and not with a VARCHAR2 bind.
  EXPECT_EQ(Rows(*session_, "SELECT n FROM fits WHERE c = 'x' OR 'x  ' = c OR c = 'x     '"), "-0.01");
  EXPECT_EQ(Rows(*session_, "SELECT COUNT(*) FROM fits WHERE c = :c", {{"C", Value::Text("x")}}), "0");
  session_->Execute("INSERT INTO fits (n, v) SELECT n / 3, SUBSTR(v, 1, 2) FROM fits WHERE i = 13");
  EXPECT_EQ(Rows(*session_, "SELECT n, v FROM fits WHERE v = 'ab'"), "82.31,ab");

  const std::string tooLarge = "ORA-12899: value too large for column \"HR\".\"FITS\".";
  const std::string precision = "ORA-01438: value larger than specified precision allowed for this column";
  const std::vector<Case> errors = {
      {"INSERT INTO fits (n) VALUES (1000)", precision.c_str()},
      {"INSERT INTO fits (n) VALUES (999.996)", precision.c_str()},
      {"INSERT INTO fits (i) VALUES (-999.5)", precision.c_str()},
      {"INSERT INTO fits (h) VALUES (9999951)", precision.c_str()},
      {"UPDATE fits SET n = n * 10", precision.c_str()},
      {"INSERT INTO fits (v) VALUES ('abcdef')", "\"V\" (actual: 6, maximum: 5)"},
      {"INSERT INTO fits (v) VALUES ('äöü')", "\"V\" (actual: 6, maximum: 5)"},
      {"INSERT INTO fits (w) VALUES ('abcd')", "\"W\" (actual: 4, maximum: 3)"},
      {"UPDATE fits SET c = 'abcde'", "\"C\" (actual: 5, maximum: 4)"},
      {"INSERT INTO fits (v) SELECT v || 'z' FROM fits WHERE v IS NOT NULL", "\"V\" (actual: 6, maximum: 5)"},
      {"INSERT INTO fits (n) VALUES ('12x')", "ORA-01722: invalid number"},
  };
  for (const Case& c : errors) {
    const std::string expected = std::string(c.expected).rfind("ORA-", 0) == 0 ? c.expected : tooLarge + c.expected;
    EXPECT_EQ(ErrorText(*session_, c.sql), expected) << c.sql;
  }
  EXPECT_EQ(Rows(*session_, "SELECT COUNT(*) FROM fits"), "3");
  session_->Execute("DROP TABLE fits");
}

TEST_F(TranslatorTest, InsertsCheckNotNullKeyAndBoundValuesAndFailAlone) {
  session_->Execute(
      "CREATE TABLE checked (id NUMBER PRIMARY KEY, name VARCHAR2(4) NOT NULL, code CHAR(3), "
      "note VARCHAR2(10) DEFAULT 'none' NOT NULL, n NUMBER(3))");
  const std::string bound = "INSERT INTO checked (id, name, code) VALUES (:id, :name, :code)";
  session_->Execute(bound, {{"ID", Value::Integer(1)}, {"NAME", Value::Integer(1234)}, {"CODE", Value::Text("x")}});
  // One bind feeding columns of different kinds.
  session_->Execute("INSERT INTO checked (id, name, n) VALUES (:v, :v, :v)", {{"V", Value::Number(2.5)}});
  EXPECT_EQ(Rows(*session_, "SELECT id, name, '[' || code || ']', note, n FROM checked ORDER BY id"),
            "1,1234,[x  ],none,NULL;2.5,2.5,[],none,3");

  const std::string nullInto = "ORA-01400: cannot insert NULL into (\"HR\".\"CHECKED\".";
  struct BoundCase {
    std::string sql;
    BindValues binds;
    std::string expected;
  };
  const std::vector<BoundCase> cases = {
      {bound, {{"ID", Value::Integer(3)}, {"NAME", Value()}, {"CODE", Value()}}, nullInto + "\"NAME\")"},
      {bound, {{"ID", Value::Integer(3)}, {"NAME", Value::Text("")}, {"CODE", Value()}}, nullInto + "\"NAME\")"},
      {bound, {{"ID", Value()}, {"NAME", Value::Text("a")}, {"CODE", Value()}}, nullInto + "\"ID\")"},
      {bound,
       {{"ID", Value::Integer(3)}, {"NAME", Value::Text("abcde")}, {"CODE", Value()}},
       "ORA-12899: value too large for column \"HR\".\"CHECKED\".\"NAME\" (actual: 5, maximum: 4)"},
      {bound,
       {{"ID", Value::Integer(1)}, {"NAME", Value::Text("a")}, {"CODE", Value()}},
       "ORA-00001: unique constraint (HR.SYS_C"},
      {"INSERT INTO checked (id) VALUES (3)", {}, nullInto + "\"NAME\")"},
      {"INSERT INTO checked (name) VALUES ('a')", {}, nullInto + "\"ID\")"},
      {"INSERT INTO checked (id, name, note) VALUES (3, 'a', NULL)", {}, nullInto + "\"NOTE\")"},
      {"INSERT INTO checked SELECT 3, NULL, 'x', 'y', 1 FROM dual", {}, nullInto + "\"NAME\")"},
      {"UPDATE checked SET id = NULL WHERE id = 1", {}, "ORA-01407: cannot update (\"HR\".\"CHECKED\".\"ID\") to NULL"},
  };
  for (const BoundCase& c : cases)
    EXPECT_EQ(ErrorText(*session_, c.sql, c.binds).substr(0, c.expected.size()), c.expected) << c.sql;
  // Each failure undid only itself: the transaction and its two rows are still there.
  EXPECT_TRUE(session_->InTransaction());
  EXPECT_EQ(Rows(*session_, "SELECT COUNT(*) FROM checked"), "2");
  session_->Rollback();
  EXPECT_EQ(Rows(*session_, "SELECT COUNT(*) FROM checked"), "0");
  session_->Execute("DROP TABLE checked");
}

TEST_F(TranslatorTest, SelectForUpdateHoldsOffOtherWritersUntilCommit) {
  EXPECT_FALSE(session_->InTransaction());
  EXPECT_EQ(Rows(*session_, "SELECT region_name FROM regions WHERE region_id = 10 FOR UPDATE OF region_name NOWAIT"),
            "Europe");
  EXPECT_TRUE(session_->InTransaction());
  SessionOptions impatient = CompilerOptions();
  impatient.lockTimeoutMs = 50;
  auto other = Logon(target_, "hr", "Hr_test_1", ConnectMode::Normal, impatient);
  {
    Session::Call call(*other);
    EXPECT_EQ(ErrorText(*other, "UPDATE regions SET region_name = 'Elsewhere' WHERE region_id = 10"),
              "ORA-30006: resource busy; acquire with WAIT timeout expired\n"
              "another session holds an open transaction on this database");
    session_->Commit();
    EXPECT_EQ(ErrorText(*other, "UPDATE regions SET region_name = region_name WHERE region_id = 10"), "no error");
    other->Rollback();
  }
}

TEST_F(TranslatorTest, MergeUpdatesMatchedRowsAndInsertsTheOthers) {
  session_->Execute("CREATE TABLE region_names (id NUMBER, name VARCHAR2(25))");
  session_->Execute("INSERT INTO region_names VALUES (10, 'Old Europe')");
  session_->Execute("INSERT INTO region_names VALUES (99, 'Kept')");
  const char* merge =
      "MERGE INTO region_names t USING (SELECT region_id, region_name FROM regions WHERE region_id <= :last) s "
      "ON (t.id = s.region_id) WHEN MATCHED THEN UPDATE SET t.name = UPPER(s.region_name) "
      "WHEN NOT MATCHED THEN INSERT (id, name) VALUES (s.region_id, s.region_name) WHERE s.region_id <> 30";
  EXPECT_EQ(session_->Execute(merge, {{"LAST", Value::Integer(40)}}).rowsAffected, 3);
  EXPECT_EQ(Rows(*session_, "SELECT id, name FROM region_names ORDER BY id"),
            "10,EUROPE;20,Americas;40,Oceania;99,Kept");
  session_->Execute(
      "MERGE INTO region_names t USING regions r ON (t.id = r.region_id) "
      "WHEN MATCHED THEN UPDATE SET name = 'x' DELETE WHERE t.id = 20");
  EXPECT_EQ(Rows(*session_, "SELECT id, name FROM region_names ORDER BY id"), "10,x;40,x;99,Kept");
  EXPECT_EQ(ErrorText(*session_,
                      "MERGE INTO region_names t USING regions r ON (t.id = r.region_id) "
                      "WHEN NOT MATCHED THEN INSERT (id, name) VALUES (r.region_id, RPAD('y', 30, 'y'))"),
            "ORA-12899: value too large for column \"HR\".\"REGION_NAMES\".\"NAME\" (actual: 30, maximum: 25)");
  session_->Execute("DROP TABLE region_names");
}

TEST_F(TranslatorTest, ConnectByWalksTheTreeDepthFirstWithLevel) {
  ExpectRows({
      {"SELECT employee_id, LEVEL FROM employees START WITH employee_id = 101 "
       "CONNECT BY PRIOR employee_id = manager_id AND LEVEL <= 2 ORDER BY LEVEL, employee_id",
       "101,1;108,2;200,2;203,2;204,2;205,2"},
      {"SELECT COUNT(*), MAX(LEVEL) FROM employees START WITH manager_id IS NULL CONNECT BY manager_id = PRIOR employee_id",
       "107,4"},
      {"SELECT last_name FROM employees WHERE LEVEL = 3 START WITH employee_id = 100 "
       "CONNECT BY PRIOR employee_id = manager_id AND PRIOR employee_id IN (100, 101) ORDER BY last_name",
       "Brown;Gruenberg;Higgins;Jacobs;Whalen"},
  });
  EXPECT_EQ(ErrorText(*session_, "SELECT PRIOR employee_id FROM employees"),
            "ORA-00976: Specified pseudocolumn or operator not allowed here.");
  // A cycle is an error; NOCYCLE ends its branch instead.
  session_->Execute("CREATE TABLE ring (id NUMBER, next_id NUMBER)");
  session_->Execute(
      "INSERT INTO ring SELECT 1, 2 FROM dual UNION ALL SELECT 2, 3 FROM dual UNION ALL SELECT 3, 1 FROM dual");
  EXPECT_EQ(ErrorText(*session_, "SELECT id, LEVEL FROM ring START WITH id = 1 CONNECT BY id = PRIOR next_id"),
            "ORA-01436: CONNECT BY loop in user data");
  EXPECT_EQ(Rows(*session_, "SELECT id, LEVEL FROM ring START WITH id = 1 CONNECT BY NOCYCLE id = PRIOR next_id"),
            "1,1;2,2;3,3");
  session_->Execute("DROP TABLE ring");
}

// Name look-ups stay prepared on the session's connection: catalog changes, this session's own and
// another session's, show in the very next statement, through chains of synonyms too.
TEST_F(TranslatorTest, CatalogChangesShowInTheNextStatement) {
  std::unique_ptr<Session> other = Hr();
  session_->Execute("CREATE TABLE kept_a (n NUMBER)");
  session_->Execute("INSERT INTO kept_a VALUES (1)");
  session_->Execute("CREATE TABLE kept_b (n NUMBER, m NUMBER)");
  session_->Execute("INSERT INTO kept_b VALUES (2, 20)");
  session_->Execute("COMMIT");
  session_->Execute("CREATE SYNONYM kept_inner FOR kept_a");
  session_->Execute("CREATE SYNONYM kept_outer FOR kept_inner");
  EXPECT_EQ(Rows(*session_, "SELECT * FROM kept_outer"), "1");
  other->Execute("DROP SYNONYM kept_inner");
  EXPECT_EQ(ErrorText(*session_, "SELECT * FROM kept_outer"), "ORA-00942: table or view does not exist");
  other->Execute("CREATE SYNONYM kept_inner FOR kept_b");
  EXPECT_EQ(Rows(*session_, "SELECT * FROM kept_outer"), "2,20");
  session_->Execute("DROP TABLE kept_b");
  EXPECT_EQ(ErrorText(*other, "SELECT * FROM kept_outer"), "ORA-00942: table or view does not exist");
  other->Execute("CREATE TABLE kept_b (k VARCHAR2(5))");
  EXPECT_EQ(Rows(*session_, "SELECT COUNT(k) FROM kept_outer"), "0");
  for (const char* ddl :
       {"DROP SYNONYM kept_outer", "DROP SYNONYM kept_inner", "DROP TABLE kept_a", "DROP TABLE kept_b"})
    session_->Execute(ddl);
}

}  // namespace
