// TABLE(collection) in FROM: the rows of nested tables and VARRAYs of schema types, from a
// constructor, a stored or packaged function (correlated with the tables before it too), CAST, and
// from a PL/SQL variable in the SQL of a block; scalar elements as COLUMN_VALUE, objects as their
// attributes; what the server cannot read as rows refused with its errors.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

class CollectionTableTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("PLSQLTABLEOP");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    for (
        const char* ddl : {
            "CREATE TYPE id_list AS TABLE OF NUMBER",
            "CREATE TYPE name_arr AS VARRAY(5) OF VARCHAR2(30)",
            "CREATE TYPE addr_t AS OBJECT (street VARCHAR2(40), city VARCHAR2(30), since DATE)",
            "CREATE TYPE addr_list AS TABLE OF addr_t",
            "CREATE FUNCTION first_depts RETURN id_list IS\nBEGIN\n  RETURN id_list(10, 20, 30);\nEND;",
            "CREATE FUNCTION home_address RETURN addr_t IS\nBEGIN\n  RETURN addr_t('Via Roma 1', 'Rome', NULL);\nEND;",
            "CREATE FUNCTION dept_names(p_dept NUMBER) RETURN name_arr IS\n  r name_arr;\nBEGIN\n"
            "  SELECT last_name BULK COLLECT INTO r FROM employees WHERE department_id = p_dept AND ROWNUM <= 5 "
            "ORDER BY last_name;\n  RETURN r;\nEND;",
            "CREATE PACKAGE geo IS\n  FUNCTION addresses RETURN addr_list;\nEND;",
            "CREATE PACKAGE BODY geo IS\n  FUNCTION addresses RETURN addr_list IS\n  BEGIN\n"
            "    RETURN addr_list(addr_t('Via Roma 1', 'Rome', DATE '2020-05-01'), addr_t('Karl Johan', 'Oslo', NULL),\n"
            "                     NULL);\n  END;\nEND;",
        })
      hr->Execute(ddl);
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  static ConnectTarget target_;
};

ConnectTarget CollectionTableTest::target_;

TEST_F(CollectionTableTest, SqlReadsTheRowsOfCollections) {
  struct Case {
    const char* query;
    const char* rows;  // "a,b;c,d", or the error as Outcome gives it
  };
  const Case cases[] = {
      // A constructor's elements in their order; COLUMN_VALUE named, qualified, or as *.
      {"SELECT column_value FROM TABLE(id_list(3, 1, 2))", "3;1;2"},
      {"SELECT * FROM TABLE(id_list(3, 1, 2)) ORDER BY 1 DESC", "3;2;1"},
      {"SELECT t.column_value FROM TABLE(name_arr('b', 'a', NULL)) t WHERE t.column_value > 'a'", "b"},
      {"SELECT count(*), count(column_value) FROM TABLE(name_arr('b', NULL))", "2,1"},
      // A stored function's result, joined with a table.
      {"SELECT d.department_name FROM departments d JOIN TABLE(first_depts()) t ON t.column_value = d.department_id "
       "ORDER BY 1",
       "Administration;Marketing;Purchasing"},
      {"SELECT sum(column_value) FROM TABLE(first_depts)", "60"},
      // The function's argument reads the row of the table before it.
      {"SELECT d.department_id, n.column_value FROM departments d, TABLE(dept_names(d.department_id)) n "
       "WHERE d.department_id IN (10, 20) ORDER BY 1, 2",
       "10,Whalen;20,Davis;20,Martinez"},
      // Object elements: their attributes are the columns; a NULL element is a row of NULLs.
      {"SELECT city, street, to_char(since, 'YYYY-MM') FROM TABLE(geo.addresses()) ORDER BY city",
       "Oslo,Karl Johan,NULL;Rome,Via Roma 1,2020-05;NULL,NULL,NULL"},
      {"SELECT a.city FROM TABLE(hr.geo.addresses) a WHERE a.since IS NOT NULL", "Rome"},
      {"SELECT count(*) FROM TABLE(CAST(NULL AS id_list))", "0"},
      {"SELECT column_value FROM TABLE(CAST(first_depts() AS id_list)) WHERE column_value > 15", "20;30"},
      // In a subquery.
      {"SELECT last_name FROM employees WHERE employee_id IN (SELECT column_value FROM TABLE(id_list(100, 101))) "
       "ORDER BY 1",
       "King;Yang"},
      // What has no collection type when the statement is compiled.
      {"SELECT * FROM TABLE(upper('x'))", "ORA-22905@20"},
      {"SELECT * FROM TABLE(:coll)", "ORA-22905@20"},
      {"SELECT * FROM TABLE(CAST(id_list(1) AS addr_t))", "ORA-22907@20"},
      {"SELECT * FROM TABLE(first_depts()) WHERE street IS NULL", "ORA-00904@41"},
      // A collection or an object as a value is refused rather than given in a form no client reads.
      {"SELECT first_depts() FROM dual", "ORA-03001@7"},
      {"SELECT 1, home_address() FROM dual", "ORA-03001@10"},
      {"SELECT addr_t('Via Roma 1', 'Rome', NULL) FROM dual", "ORA-03001@7"},
      {"SELECT COUNT(*) FROM dual WHERE id_list(1, 2) IS NOT NULL", "ORA-03001@32"},
      {"SELECT * FROM TABLE(home_address())", "ORA-22905@20"},
  };
  // The test holds the session's call: Outcome takes it for its own.
  call_.reset();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(Outcome(*session_, c.query), c.rows);
  }
  call_ = std::make_unique<Session::Call>(*session_);
}

TEST_F(CollectionTableTest, LocalCollectionTypesAreCompileErrors) {
  std::string outcome;
  try {
    session_->Execute(
        "CREATE OR REPLACE PROCEDURE count_local IS\n  TYPE t IS TABLE OF NUMBER;\n  l t := t(1);\n"
        "  n NUMBER;\nBEGIN\n  SELECT count(*) INTO n FROM TABLE(l);\nEND;");
  } catch (const ServerError& e) {
    outcome = e.what();
  }
  EXPECT_EQ(outcome, "ORA-24344: success with compilation error");
  EXPECT_EQ(
      RowsOf(*session_,
             "SELECT line || ',' || position || ',' || text FROM user_errors WHERE name = 'COUNT_LOCAL' "
             "ORDER BY sequence"),
      "6,37,PLS-00642: local collection types not allowed in SQL statements;"
      "6,31,PL/SQL: ORA-22905: cannot access rows from a non-nested table item;6,3,PL/SQL: SQL Statement ignored");
}

TEST_F(CollectionTableTest, RowsAreDescribedWithTheElementTypes) {
  std::unique_ptr<PreparedStatement> scalars = session_->Prepare("SELECT * FROM TABLE(name_arr('x'))");
  const std::vector<ColumnDescription>& one = scalars->Columns();
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].name, "COLUMN_VALUE");
  EXPECT_EQ(one[0].type.type, OraType::Varchar2);
  EXPECT_EQ(one[0].type.size, 30);
  std::unique_ptr<PreparedStatement> objects = session_->Prepare("SELECT * FROM TABLE(geo.addresses)");
  const std::vector<ColumnDescription>& three = objects->Columns();
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0].name, "STREET");
  EXPECT_EQ(three[1].name, "CITY");
  EXPECT_EQ(three[2].type.type, OraType::Date);
}

TEST_F(CollectionTableTest, BlocksReadTheirCollectionVariablesInSql) {
  struct Case {
    const char* declarations;
    const char* statements;
    const char* result;  // output lines joined by '|', then the error if any
  };
  const Case cases[] = {
      {"l id_list := id_list(5, 6, 7); s NUMBER;",
       "SELECT sum(column_value) INTO s FROM TABLE(l);\n"
       "dbms_output.put_line(s);",
       "18"},
      // The variable's value when the statement runs: changed between two runs of one cursor.
      {"l id_list := id_list(100, 101);",
       "FOR k IN 1 .. 2 LOOP\n"
       "  FOR r IN (SELECT e.last_name FROM employees e, TABLE(l) t WHERE e.employee_id = t.column_value ORDER BY 1) LOOP\n"
       "    dbms_output.put_line(k || r.last_name);\n  END LOOP;\n  l := id_list(102);\nEND LOOP;",
       "1King|1Yang|2Garcia"},
      {"a addr_list := addr_list(addr_t('Main St', 'Oslo', NULL), addr_t('Via 1', 'Rome', NULL));",
       "FOR r IN (SELECT city FROM TABLE(a) WHERE street LIKE 'V%') LOOP dbms_output.put_line(r.city); END LOOP;",
       "Rome"},
      {"l id_list := id_list(1, 2); n NUMBER;",
       "SELECT count(*) INTO n FROM TABLE(CAST(l AS id_list));\n"
       "dbms_output.put_line(n);",
       "2"},
      {"l name_arr; n NUMBER;", "SELECT count(*) INTO n FROM TABLE(l);\ndbms_output.put_line(n);", "0"},
      // A type declared in the block is PL/SQL's alone: the block does not compile, nothing runs.
      {"TYPE local_t IS TABLE OF NUMBER; l local_t := local_t(1); n NUMBER;",
       "dbms_output.put_line('ran');\nSELECT count(*) INTO n FROM TABLE(l);",
       "ORA-06550: PLS-00642: local collection types not allowed in SQL statements"},
  };
  for (const Case& c : cases) {
    const std::string block = std::string("DECLARE\n") + c.declarations + "\nBEGIN\n" + c.statements + "\nEND;";
    SCOPED_TRACE(block);
    EXPECT_EQ(BlockOutput(block), c.result);
  }
}

}  // namespace
