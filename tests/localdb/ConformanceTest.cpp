// The dictionary statements the programs send, verbatim, on two schemas (HR, and SALES with a
// foreign key into HR, a private synonym for an HR table and grants both ways), with the rows the
// server returns for them: the login checks, utility routines and environment queries of the
// framework, Scrivo's completion and query-window statements, and Relmap's schema scan and
// dialogs.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"
#include "tests/localdb/ProgramQueries.h"

using namespace localdb;
using namespace localdbtest;
namespace q = localdbtest::program_queries;

namespace {

class ConformanceTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("CONFORM");
    auto system = Logon(target_, "SYSTEM", kSystemPassword, ConnectMode::Normal, CompilerOptions());
    Run(*system, {"CREATE USER sales IDENTIFIED BY Sales_test_1", "GRANT CONNECT, RESOURCE, CREATE SYNONYM TO sales"});
    Run(*LogonHr(target_), {"GRANT SELECT, REFERENCES ON departments TO sales"});
    Run(*Logon(target_, "sales", "Sales_test_1", ConnectMode::Normal, CompilerOptions()),
        {"CREATE TABLE orders (order_id NUMBER(6) CONSTRAINT orders_pk PRIMARY KEY, department_id NUMBER(4) "
         "CONSTRAINT orders_dept_fk REFERENCES hr.departments, note VARCHAR2(40))",
         "CREATE SYNONYM depts FOR hr.departments", "COMMENT ON TABLE orders IS 'Customer orders'",
         "GRANT SELECT ON orders TO hr"});
  }

  static void Run(Session& session, std::initializer_list<const char*> statements) {
    Session::Call call(session);
    for (const char* statement : statements) session.Execute(statement);
    session.End();
  }

  // The rows as "a,b;c,d" (NULL as NULL), or "ORA-nnnnn" when the statement fails.
  static std::string Rows(Session& session, const std::string& text, const BindValues& binds) {
    try {
      return RowsOf(session, text, binds);
    } catch (const ServerError& e) {
      char code[16];
      std::snprintf(code, sizeof code, "ORA-%05d", e.Code());
      return code;
    }
  }

  static ConnectTarget target_;
};

ConnectTarget ConformanceTest::target_;

struct Case {
  const char* user;  // "HR" or "SALES"
  std::string text;
  BindValues binds;
  std::string rows;
};

Value T(const char* text) { return Value::Text(text); }

const std::string kTablespaces = "INDX;SYSAUX;SYSTEM;TEMP;USERS";

std::vector<Case> Cases() {
  return {
      // Connection, base window, utility routines, environment information.
      {"HR",
       "SELECT ROUND(EXPIRY_DATE-SYSDATE) FROM USER_USERS WHERE USERNAME = USER AND ACCOUNT_STATUS LIKE "
       "'EXPIRED%GRACE%'",
       {},
       ""},
      {"HR", "SELECT USER FROM DUAL", {}, "HR"},
      {"HR", "SELECT Count(*) CNT FROM SESSION_PRIVS WHERE PRIVILEGE = 'SELECT ANY TABLE'", {}, "0"},
      {"HR",
       "SELECT /*+ALL_ROWS*/ DISTINCT OWNER FROM ALL_TABLES UNION SELECT 'PUBLIC' FROM DUAL UNION SELECT "
       "'HR' FROM DUAL ORDER BY 1",
       {},
       "HR;PUBLIC;SALES;SYS"},
      {"HR",
       "SELECT /*+ALL_ROWS*/ DISTINCT OWNER FROM ALL_TAB_PRIVS_RECD UNION SELECT 'PUBLIC' FROM DUAL UNION "
       "SELECT 'HR' FROM DUAL ORDER BY 1",
       {},
       "HR;PUBLIC;SALES;SYS"},
      {"HR", "select Dbms_transaction.LOCAL_TRANSACTION_ID  from dual", {}, "NULL"},
      {"HR", "select value from nls_session_parameters where parameter = 'NLS_LENGTH_SEMANTICS'", {}, "BYTE"},
      {"HR",
       "SELECT CONSTRAINT_NAME, CONSTRAINT_TYPE\nFROM ALL_CONSTRAINTS\nWHERE OWNER = 'HR'\nAND TABLE_NAME = "
       "'EMPLOYEES'\nAND CONSTRAINT_TYPE IN ('P','U')\nAND STATUS IN ('ENABLED')\nORDER BY 2",
       {},
       "EMP_EMP_ID_PK,P;EMP_EMAIL_UK,U"},
      {"HR",
       "SELECT SUBSTR(cc.COLUMN_NAME,1,30) COLUMN_NAME, NULLABLE\nFROM ALL_CONS_COLUMNS cc, ALL_TAB_COLUMNS TC\n"
       "WHERE cc.OWNER = 'HR'\nAND cc.CONSTRAINT_NAME = 'EMP_EMP_ID_PK'\nAND tc.OWNER = 'HR'\n"
       "AND tc.TABLE_NAME = cc.TABLE_NAME\nAND tc.COLUMN_NAME = cc.COLUMN_NAME\nORDER BY POSITION",
       {},
       "EMPLOYEE_ID,N"},
      {"HR",
       "SELECT u.COLUMN_NAME\nFROM ALL_UPDATABLE_COLUMNS U, ALL_TAB_COLS t\nWHERE t.OWNER = 'HR'\n"
       "AND u.OWNER = 'HR'\nAND t.TABLE_NAME = 'REGIONS'\nAND u.TABLE_NAME = 'REGIONS'\n"
       "AND t.DATA_TYPE NOT IN ('CLOB', 'BLOB', 'LONG', 'LONG RAW')\nAND t.COLUMN_NAME = u.COLUMN_NAME\n"
       "AND u.UPDATABLE = 'YES'\nAND t.VIRTUAL_COLUMN = 'NO'\nAND t.HIDDEN_COLUMN = 'NO'\nORDER BY COLUMN_ID",
       {},
       "REGION_ID;REGION_NAME"},
      {"HR",
       "SELECT SEARCH_CONDITION FROM SYS.ALL_CONSTRAINTS WHERE OWNER = 'HR' AND CONSTRAINT_NAME = "
       "'REGION_ID_NN'",
       {},
       "\"REGION_ID\" IS NOT NULL"},
      {"HR",
       "SELECT PK.TABLE_NAME FROM SYS.ALL_CONSTRAINTS FK, SYS.ALL_CONSTRAINTS PK WHERE FK.OWNER = 'HR' AND "
       "FK.CONSTRAINT_NAME = 'COUNTR_REG_FK' AND FK.CONSTRAINT_TYPE = 'R' AND PK.OWNER = FK.R_OWNER AND "
       "PK.CONSTRAINT_NAME = FK.R_CONSTRAINT_NAME AND PK.CONSTRAINT_TYPE IN ( 'P', 'U')",
       {},
       "REGIONS"},
      {"HR",
       "SELECT FK.TABLE_NAME FROM ALL_CONSTRAINTS FK WHERE FK.R_OWNER = 'HR' AND FK.CONSTRAINT_NAME = "
       "'COUNTR_REG_FK'",
       {},
       "COUNTRIES"},
      {"HR", "SELECT replace( banner, chr(9), ' ') banner\n FROM sys.V_$VERSION", {}, "ORA-00942"},
      {"HR", "SELECT  PARAMETER\nFROM sys.V_$OPTION\nWHERE VALUE = 'TRUE'", {}, "ORA-00942"},
      {"HR", "SELECT nls_charset_name(nls_charset_id('CHAR_CS')) FROM dual", {}, "AL32UTF8"},
      {"HR",
       "SELECT value from nls_database_parameters where parameter = :1",
       {{"1", T("NLS_CHARACTERSET")}},
       "AL32UTF8"},
      // Scrivo: completion, query window, query builder, object browser.
      {"HR", q::kCompletionDbLinks, {}, ""},
      {"HR", q::kCompletionUserCount, {{"1", T("SALES")}}, "1"},
      {"HR", q::kCompletionObjectType, {{"1", T("HR")}, {"2", T("EMPLOYEES")}}, "TABLE"},
      {"HR", q::kCompletionPublicSynonym, {{"1", T("DUAL")}}, "SYS.DUAL"},
      {"HR", q::kCompletionStandardFunction, {{"1", T("UPPER")}}, "FUNCTION"},
      // The synonym join compares the object with the synonym's own name: nothing, as on the server.
      {"SALES", q::kCompletionSynonymTarget, {{"1", T("SALES")}, {"2", T("DEPTS")}}, ""},
      {"SALES", q::kCompletionTableComment, {{"1", T("SALES")}, {"2", T("ORDERS")}}, "Customer orders"},
      {"HR",
       "SELECT COLUMN_NAME FROM USER_TAB_COLUMNS WHERE TABLE_NAME = 'REGIONS' ORDER BY COLUMN_ID",
       {},
       "REGION_ID;REGION_NAME"},
      {"HR",
       "SELECT DATA_TYPE FROM ALL_TAB_COLUMNS WHERE OWNER = 'HR' AND TABLE_NAME = 'EMPLOYEES' AND "
       "COLUMN_NAME = 'HIRE_DATE'",
       {},
       "DATE"},
      {"HR",
       "SELECT  OWNER, OBJECT_NAME\nFROM SYS.ALL_OBJECTS\nWHERE OWNER = :OWNER\nAND OBJECT_TYPE = "
       ":OBJECT_TYPE\nORDER BY OBJECT_NAME",
       {{"OWNER", T("HR")}, {"OBJECT_TYPE", T("SEQUENCE")}},
       "HR,DEPARTMENTS_SEQ;HR,EMPLOYEES_SEQ;HR,LOCATIONS_SEQ"},
      {"SALES",
       "select  c.constraint_name, cc.position,\n  c.OWNER, c.TABLE_NAME, cc.COLUMN_NAME,\n  rc.OWNER "
       "R_OWNER, rc.TABLE_NAME R_TABLE_NAME, rc.COLUMN_NAME R_COLUMN_NAME\nfrom\n  ( select owner, "
       "TABLE_NAME, constraint_name, R_OWNER, R_CONSTRAINT_NAME from all_constraints\n    where owner = "
       ":TABLE_OWNER\n    and table_name = :table_name\n    and CONSTRAINT_TYPE = 'R'\n  ) c,\n  "
       "all_cons_columns cc, all_cons_columns rc\nWHERE cc.OWNER = c.OWNER\nAND cc.CONSTRAINT_NAME = "
       "c.CONSTRAINT_NAME\nand cc.POSITION = rc.POSITION\nAnd rc.OWNER = c.R_OWNER\nand "
       "rc.CONSTRAINT_NAME = c.R_CONSTRAINT_NAME\norder by  c.OWNER,  c.TABLE_NAME, c.CONSTRAINT_NAME, "
       "cc.POSITION",
       {{"TABLE_OWNER", T("SALES")}, {"TABLE_NAME", T("ORDERS")}},
       "ORDERS_DEPT_FK,1,SALES,ORDERS,DEPARTMENT_ID,HR,DEPARTMENTS,DEPARTMENT_ID"},
      {"SALES",
       "SELECT /*+RULE*/  RC.TABLE_NAME, RC.OWNER,\nC.DELETE_RULE, C.STATUS\nFROM ALL_CONSTRAINTS C, "
       "ALL_CONSTRAINTS RC\nWHERE C.OWNER = :OWNER\nAND C.TABLE_NAME = :TABLE_NAME\nAND C.CONSTRAINT_TYPE "
       "= 'R'\nAND RC.OWNER = C.R_OWNER\nAND RC.CONSTRAINT_NAME = C.R_CONSTRAINT_NAME\nAND "
       "RC.CONSTRAINT_TYPE IN ('P', 'U')\nGROUP BY RC.TABLE_NAME, RC.OWNER, C.DELETE_RULE, C.STATUS\nORDER "
       "BY 2,1",
       {{"OWNER", T("SALES")}, {"TABLE_NAME", T("ORDERS")}},
       "DEPARTMENTS,HR,NO ACTION,ENABLED"},
      // Relmap: schema scan and dialogs, on SALES.
      {"SALES",
       q::kScanForeignKeys,
       {{"OWNER", T("SALES")}},
       "HR,DEPARTMENTS,DEPT_ID_PK,SALES,ORDERS,ORDERS_DEPT_FK,N,N,ENABLED,ORDERS_DEPT_FK"},
      {"SALES",
       q::kScanConstraintColumns,
       {{"OWNER", T("SALES")}, {"CONSTRAINT_NAME", T("ORDERS_DEPT_FK")}},
       "DEPARTMENT_ID"},
      {"SALES", q::kScanTables, {{"OWNER", T("SALES")}, {"EXCLUDE", T("%$_%")}}, "HR,DEPARTMENTS"},
      {"SALES",
       q::kScanColumns,
       {{"OWNER", T("SALES")}, {"TABLE_NAME", T("ORDERS")}},
       "1,ORDER_ID,N,1;2,DEPARTMENT_ID,Y,1;3,NOTE,Y,0"},
      {"SALES",
       q::kScanColumn,
       {{"OWNER", T("SALES")}, {"TABLE_NAME", T("ORDERS")}, {"COLUMN_NAME", T("NOTE")}},
       "3,NOTE,Y,0"},
      {"SALES", q::kScanForeignKeyColumns, {{"OWNER", T("SALES")}, {"TABLE_NAME", T("ORDERS")}}, "DEPARTMENT_ID"},
      {"SALES",
       q::kScanKeyColumns,
       {{"OWNER", T("SALES")}, {"TABLE_NAME", T("ORDERS")}, {"OWNER1", T("SALES")}, {"TABLE_NAME1", T("ORDERS")}},
       "1,ORDER_ID,P"},
      {"SALES",
       q::kScanForeignKey,
       {{"OWNER", T("SALES")}, {"CONSTRAINT_NAME", T("ORDERS_DEPT_FK")}},
       "HR,DEPARTMENTS,DEPT_ID_PK,SALES,ORDERS,ORDERS_DEPT_FK,N,N,ENABLED"},
      {"SALES", "SELECT COUNT(*) FROM ALL_TABLES WHERE OWNER = :OWNER", {{"OWNER", T("NOBODY")}}, "0"},
      {"SALES", "SELECT TABLESPACE_NAME FROM USER_TABLESPACES WHERE STATUS = 'ONLINE' ORDER BY 1", {}, kTablespaces},
      {"SALES", "SELECT TABLESPACE_NAME FROM USER_TABLESPACES WHERE STATUS = 'ONLINE'ORDER BY 1", {}, kTablespaces},
      {"SALES",
       "SELECT TABLESPACE_NAME, count(*) FROM SYS.USER_TABLES GROUP BY TABLESPACE_NAME ORDER BY 2 DESC",
       {},
       "USERS,1"},
      {"SALES", "SELECT DEFAULT_TABLESPACE FROM SYS.DBA_USERS WHERE USERNAME = :1", {{"1", T("SALES")}}, "ORA-00942"},
      {"SALES",
       "SELECT  t.TYPE_NAME, c.COLL_TYPE\nFROM USER_TYPES t, USER_COLL_TYPES c\nWHERE t.TYPE_NAME = "
       "c.TYPE_NAME (+)\nORDER BY 1",
       {},
       ""},
      {"SALES",
       "select STATUS, DELETE_RULE, Validated, DEFERRABLE, DEFERRED\nfrom ALL_CONSTRAINTS\nWHERE OWNER = "
       ":OWNER\nAND TABLE_NAME = :TABLE_NAME\nAND CONSTRAINT_NAME = :CONSTRAINT_NAME",
       {{"OWNER", T("SALES")}, {"TABLE_NAME", T("ORDERS")}, {"CONSTRAINT_NAME", T("ORDERS_DEPT_FK")}},
       "ENABLED,NO ACTION,VALIDATED,NOT DEFERRABLE,IMMEDIATE"},
  };
}

TEST_F(ConformanceTest, ProgramStatementsReturnTheServersRows) {
  auto hr = LogonHr(target_);
  auto sales = Logon(target_, "sales", "Sales_test_1", ConnectMode::Normal, CompilerOptions());
  Session::Call hrCall(*hr), salesCall(*sales);
  for (const Case& c : Cases()) {
    Session& session = std::string(c.user) == "HR" ? *hr : *sales;
    EXPECT_EQ(Rows(session, c.text, c.binds), c.rows) << c.user << ": " << c.text;
  }
  hr->End();
  sales->End();
}

}  // namespace
