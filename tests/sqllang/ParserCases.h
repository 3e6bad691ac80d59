#pragma once
// The parser's tables of accepted texts, shared with the formatter's tests: every text the parser
// takes is also a text the formatter must keep the meaning of.
#include "sqllang/Ast.h"

namespace sqllang::testing {

struct Accepted {
  const char* text;
  StatementType type;
};

struct GroupingCase {
  const char* text;
  const char* canonical;
};

struct ConditionCase {
  const char* where;
  const char* canonical;
};

namespace cases {
using T = StatementType;

inline const Accepted kAcceptedStatements[] = {
    Accepted{"select * from dual", T::Select},
    Accepted{"  -- leading comment\n/* and another */ SELECT 1 FROM DUAL -- POSITION\n", T::Select},
    Accepted{"SELECT /*+RULE*/ a.*, b.c x, \"COL#\" FROM sys.all_tables a, b WHERE a.x = b.y ORDER BY 1, 2 DESC",
             T::Select},
    Accepted{"WITH q (n) AS (SELECT 1 FROM dual) SELECT n FROM q", T::Select},
    Accepted{"(SELECT 1 FROM dual) UNION (SELECT 2 FROM dual) ORDER BY 1", T::Select},
    Accepted{"SELECT * FROM (SELECT * FROM all_constraints rc) rc ORDER BY \"COL#\"", T::Select},
    Accepted{"select owner.tab.col, p.*, q.x from owner.tab, p, q", T::Select},
    Accepted{"SELECT id FROM t START WITH parent_id IS NULL CONNECT BY NOCYCLE PRIOR id = parent_id", T::Select},
    Accepted{"SELECT level FROM dual CONNECT BY level <= 10", T::Select},
    Accepted{"SELECT d, count(*) FROM t GROUP BY d HAVING count(*) > 1", T::Select},
    Accepted{"SELECT d FROM t HAVING count(*) > 1 GROUP BY d", T::Select},
    Accepted{"SELECT * FROM a JOIN b USING (id) LEFT OUTER JOIN c ON c.id = a.id CROSS JOIN d "
             "NATURAL JOIN e FULL JOIN f ON 1 = 1",
             T::Select},
    Accepted{"SELECT * FROM (a JOIN b ON a.x = b.x)", T::Select},
    Accepted{"SELECT * FROM t FOR UPDATE OF t.a, b NOWAIT", T::Select},
    Accepted{"SELECT * FROM t FOR UPDATE WAIT 5", T::Select},
    Accepted{"SELECT name, type, status, value, position, sequence, timestamp, comments FROM x", T::Select},
    Accepted{"SELECT Dbms_transaction.LOCAL_TRANSACTION_ID FROM DUAL", T::Select},
    Accepted{"SELECT a FROM t WHERE STATUS = 'ONLINE'ORDER BY 1", T::Select},
    Accepted{"INSERT INTO \"T\" (\"A\", \"B\") VALUES (:A, :B)", T::Insert},
    Accepted{"insert into t select * from u", T::Insert},
    Accepted{"INSERT INTO t (a) (SELECT 1 FROM dual)", T::Insert},
    Accepted{"INSERT INTO t VALUES (emp_seq.NEXTVAL, DEFAULT, SYSDATE) RETURNING ROWID INTO :rid", T::Insert},
    Accepted{"INSERT ALL INTO a VALUES (x, 1) INTO b (c, d) VALUES (y, DEFAULT) INTO c SELECT x, y FROM t", T::Insert},
    Accepted{"INSERT /*+ APPEND */ FIRST WHEN x > 1 THEN INTO a WHEN x > 0 THEN INTO b INTO c ELSE INTO d "
             "(SELECT x FROM t)",
             T::Insert},
    Accepted{"INSERT WHEN x > 1 THEN INTO a VALUES (x) WITH q AS (SELECT 1 x FROM dual) SELECT x FROM q", T::Insert},
    Accepted{"SELECT a, b FROM t GROUP BY GROUPING SETS ((a, b), a, (), ROLLUP(a, (b, c)), CUBE(a))", T::Select},
    Accepted{"SELECT * FROM (SELECT a, b FROM t) PIVOT (SUM(b) AS s, COUNT(*) FOR a IN (1 AS one, 2)) p", T::Select},
    Accepted{"SELECT * FROM t UNPIVOT INCLUDE NULLS ((x, y) FOR (k, l) IN ((a, b) AS (1, 'p'), (c, d)))", T::Select},
    Accepted{"SELECT MIN(a) KEEP (DENSE_RANK LAST ORDER BY b DESC NULLS FIRST) OVER (PARTITION BY c) keep "
             "FROM t",
             T::Select},
    Accepted{"UPDATE \"T\" SET \"C\" = :C WHERE \"K\" = :OLD_K", T::Update},
    Accepted{"UPDATE t x SET (a, b) = (SELECT 1, 2 FROM dual), x.c = DEFAULT WHERE ROWID = :rid", T::Update},
    Accepted{"DELETE FROM \"T\" WHERE \"K\" = :OLD_K", T::Delete},
    Accepted{"delete t where a = 1 returning a into :x", T::Delete},
    Accepted{"MERGE INTO t USING (SELECT 1 id FROM dual) s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET "
             "t.n = 1 WHERE 1 = 1 DELETE WHERE t.n = 0 WHEN NOT MATCHED THEN INSERT (id) VALUES (s.id)",
             T::Merge},
    Accepted{"CREATE GLOBAl TEMPORARY TABLE g (a NUMBER) ON COMMIT PRESERVE ROWS", T::CreateTable},
    Accepted{"CREATE TABLE t AS SELECT * FROM u", T::CreateTable},
    Accepted{"CREATE TABLE t (a, b) AS SELECT 1, 2 FROM dual", T::CreateTable},
    Accepted{"CREATE TABLE p (a NUMBER, v NUMBER GENERATED ALWAYS AS (a * 2) VIRTUAL, w AS (a + 1)) "
             "PARTITION BY RANGE (a) (PARTITION p1 VALUES LESS THAN (10) TABLESPACE users LOGGING, "
             "PARTITION p2 VALUES LESS THAN (MAXVALUE)) ENABLE ROW MOVEMENT",
             T::CreateTable},
    Accepted{"CREATE TABLE n (id NUMBER, tags tag_list) NESTED TABLE tags STORE AS tags_nt", T::CreateTable},
    Accepted{"ALTER TABLE t ADD c VARCHAR2 (30) DEFAULT 'x' NOT NULL", T::AlterTable},
    Accepted{"ALTER TABLE t MODIFY (c NULL, d DEFAULT 1)", T::AlterTable},
    Accepted{"ALTER TABLE t MODIFY CONSTRAINT c1 DISABLE NOVALIDATE", T::AlterTable},
    Accepted{"ALTER TABLE t DROP COLUMN c CASCADE CONSTRAINTS", T::AlterTable},
    Accepted{"ALTER TABLE t DROP (c, d)", T::AlterTable},
    Accepted{"ALTER TABLE t DROP PRIMARY KEY CASCADE KEEP INDEX", T::AlterTable},
    Accepted{"ALTER TABLE t DROP UNIQUE (a, b)", T::AlterTable},
    Accepted{"ALTER TABLE t RENAME COLUMN a TO b", T::AlterTable},
    Accepted{"ALTER TABLE t RENAME TO u", T::AlterTable},
    Accepted{"ALTER TABLE t ENABLE VALIDATE CONSTRAINT c", T::AlterTable},
    Accepted{"ALTER TABLE t DISABLE PRIMARY KEY", T::AlterTable},
    Accepted{"ALTER TABLE t PCTFREE 20 NOLOGGING", T::AlterTable},
    Accepted{"ALTER TABLE t ADD ( CONSTRAINT u1 UNIQUE (a) DEFERRABLE INITIALLY DEFERRED USING INDEX "
             "TABLESPACE users REVERSE DISABLE ) EXCEPTIONS INTO ex",
             T::AlterTable},
    Accepted{"ALTER TABLE t ADD CONSTRAINT pk PRIMARY KEY (a) USING INDEX ENABLE", T::AlterTable},
    Accepted{"ALTER TABLE t ADD PRIMARY KEY (a) USING INDEX hr.t_pk_ix NOVALIDATE", T::AlterTable},
    Accepted{"CREATE BITMAP INDEX i ON t (a) TABLESPACE x NOSORT REVERSE LOCAL", T::CreateIndex},
    Accepted{"CREATE INDEX hr.i ON hr.t (UPPER(last_name) DESC, b ASC) COMPRESS 1 PARALLEL 4", T::CreateIndex},
    Accepted{"CREATE FORCE VIEW v AS SELECT * FROM missing WITH CHECK OPTION CONSTRAINT v_ck", T::CreateView},
    Accepted{"CREATE OR REPLACE NOFORCE VIEW v AS WITH q AS (SELECT 1 a FROM dual) SELECT a FROM q", T::CreateView},
    Accepted{"ALTER SEQUENCE s INCREMENT BY -1 NOMAXVALUE CYCLE ORDER", T::AlterSequence},
    Accepted{"CREATE OR REPLACE PUBLIC SYNONYM plan_table FOR sys.plan_table$", T::CreateSynonym},
    Accepted{"DROP PUBLIC SYNONYM x", T::Drop},
    Accepted{"DROP TABLE t CASCADE CONSTRAINTS PURGE", T::Drop},
    Accepted{"DROP PACKAGE BODY p", T::Drop},
    Accepted{"DROP USER u CASCADE", T::Drop},
    Accepted{"CREATE PROFILE app LIMIT SESSIONS_PER_USER 2 PASSWORD_VERIFY_FUNCTION DEFAULT", T::CreateProfile},
    Accepted{"ALTER PROFILE DEFAULT LIMIT FAILED_LOGIN_ATTEMPTS UNLIMITED", T::AlterProfile},
    Accepted{"DROP PROFILE app CASCADE", T::DropProfile},
    Accepted{"TRUNCATE TABLE t REUSE STORAGE", T::Truncate},
    Accepted{"ALTER TRIGGER hr.trg DISABLE", T::AlterObject},
    Accepted{"ALTER PACKAGE BODY p COMPILE DEBUG", T::AlterObject},
    Accepted{"ALTER INDEX i REBUILD TABLESPACE x", T::AlterObject},
    Accepted{"RENAME a TO b", T::Rename},
    Accepted{"COMMENT ON COLUMN hr.t.c IS 'it''s\nmultiline'", T::Comment},
    Accepted{"COMMENT ON TABLE t IS ''", T::Comment},
    Accepted{"ALTER USER u IDENTIFIED BY \"New Pw\" REPLACE old ACCOUNT UNLOCK", T::AlterUser},
    Accepted{"ALTER USER u DEFAULT ROLE ALL", T::AlterUser},
    Accepted{"CREATE ROLE r IDENTIFIED BY pw", T::CreateRole},
    Accepted{"DROP ROLE r", T::Drop},
    Accepted{"GRANT CREATE SESSION, CREATE TABLE, UNLIMITED TABLESPACE TO u WITH ADMIN OPTION", T::Grant},
    Accepted{"GRANT connect, resource TO hr", T::Grant},
    Accepted{"GRANT ALL PRIVILEGES ON t TO PUBLIC", T::Grant},
    Accepted{"REVOKE UPDATE (a, b) ON hr.t FROM r CASCADE CONSTRAINTS", T::Revoke},
    Accepted{"ALTER SESSION SET NLS_DATE_FORMAT = 'YYYY-MM-DD' optimizer_mode=FIRST_ROWS_10", T::AlterSession},
    Accepted{"ALTER SESSION SET CURRENT_SCHEMA = \"hr\"", T::AlterSession},
    Accepted{"ALTER SESSION SET optimizer_use_invisible_indexes = TRUE", T::AlterSession},
    Accepted{"COMMIT WORK", T::Commit},
    Accepted{"ROLLBACK TO SAVEPOINT sp1", T::Rollback},
    Accepted{"ROLLBACK WORK", T::Rollback},
    Accepted{"SAVEPOINT sp1", T::Savepoint},
    Accepted{"SET TRANSACTION READ ONLY", T::SetTransaction},
    Accepted{"SET TRANSACTION ISOLATION LEVEL READ COMMITTED NAME 'x'", T::SetTransaction},
    Accepted{"LOCK TABLE t, u IN SHARE ROW EXCLUSIVE MODE NOWAIT", T::LockTable},
    Accepted{"EXPLAIN PLAN INTO hr.plan_table FOR UPDATE t SET a = :x", T::ExplainPlan},
    Accepted{"begin\n  null;\nend;", T::PlsqlUnit},
    Accepted{"declare\n  -- Local variables here\n  i integer;\nbegin\n  i := 1;\nend;", T::PlsqlUnit},
    Accepted{"<<outer>> BEGIN NULL; END;", T::PlsqlUnit},
    Accepted{"CREATE OR REPLACE TRIGGER hr.trg BEFORE INSERT ON t FOR EACH ROW BEGIN :NEW.a := 1; END;", T::PlsqlUnit},
    Accepted{"call dbms_output.enable(1000000)", T::PlsqlUnit},
};

// Expressions, each the first item of "SELECT <text> FROM DUAL", with their canonical grouping.
inline const GroupingCase kGroupingCases[] = {
    GroupingCase{"1 + 2 * 3", "1 + (2 * 3)"},
    GroupingCase{"1 - 2 - 3", "(1 - 2) - 3"},
    GroupingCase{"a || b + c", "(A || B) + C"},
    GroupingCase{"- a * b", "-A * B"},
    GroupingCase{"NOT a = 1", "NOT (A = 1)"},
    GroupingCase{"-(a + b)", "-(A + B)"},
    GroupingCase{"a / b * c", "(A / B) * C"},
    GroupingCase{"CASE WHEN a = 1 OR b = 2 AND c = 3 THEN 1 END",
                 "CASE WHEN (A = 1) OR ((B = 2) AND (C = 3)) THEN 1 END"},
    GroupingCase{"CASE WHEN NOT a = 1 AND b IS NOT NULL THEN 0 ELSE 1 END",
                 "CASE WHEN (NOT (A = 1)) AND (B IS NOT NULL) THEN 0 ELSE 1 END"},
    GroupingCase{"CASE x WHEN 1 THEN 'a' WHEN 2 THEN 'b' END", "CASE X WHEN 1 THEN 'a' WHEN 2 THEN 'b' END"},
    GroupingCase{"count(*)", "COUNT(*)"},
    GroupingCase{"Count(DISTINCT e.dept)", "COUNT(DISTINCT E.DEPT)"},
    GroupingCase{"sys.dbms_lob.getlength(x => :b)", "SYS.DBMS_LOB.GETLENGTH(X => :B)"},
    GroupingCase{"NVL(a, 'x''y') || q'[it's]'", "NVL(A, 'x''y') || 'it''s'"},
    GroupingCase{"CAST(a AS VARCHAR2(30 CHAR))", "CAST(A AS VARCHAR2(30 CHAR))"},
    GroupingCase{"CAST(a AS timestamp(3) with local time zone)", "CAST(A AS TIMESTAMP(3) WITH LOCAL TIME ZONE)"},
    GroupingCase{"CAST(a AS NUMBER(*, 2))", "CAST(A AS NUMBER(*,2))"},
    GroupingCase{"EXTRACT(year FROM hire_date)", "EXTRACT(YEAR FROM HIRE_DATE)"},
    GroupingCase{"TRIM(LEADING '0' FROM x)", "TRIM(LEADING '0' FROM X)"},
    GroupingCase{"TRIM(x)", "TRIM(BOTH FROM X)"},
    GroupingCase{"DATE '2020-01-01' + 1", "DATE '2020-01-01' + 1"},
    GroupingCase{"INTERVAL '1-2' year(3) TO month", "INTERVAL '1-2' YEAR(3) TO MONTH"},
    GroupingCase{"TIMESTAMP '2020-01-01 10:00:00'", "TIMESTAMP '2020-01-01 10:00:00'"},
    GroupingCase{"rownum + level", "ROWNUM + LEVEL"},
    GroupingCase{"hr.emp_seq.nextval", "HR.EMP_SEQ.NEXTVAL"},
    GroupingCase{"\"Mixed\".\"col\"", "\"Mixed\".\"col\""},
    GroupingCase{"row_number() OVER (PARTITION BY d ORDER BY s DESC NULLS LAST)",
                 "ROW_NUMBER() OVER (PARTITION BY D ORDER BY S DESC NULLS LAST)"},
    GroupingCase{"sum(x) over (order by d rows between unbounded preceding and current row)",
                 "SUM(X) OVER (ORDER BY D rows between unbounded preceding and current row)"},
    GroupingCase{"listagg(n, ',') within group (order by n)", "LISTAGG(N, ',') WITHIN GROUP (ORDER BY N)"},
    GroupingCase{"(SELECT max(x) FROM t)", "(SELECT MAX(X) FROM T)"},
    GroupingCase{"1.5f + 2d", "1.5F + 2D"},
};

// Conditions, each the WHERE of "SELECT 1 FROM t WHERE <where>", with their canonical grouping.
inline const ConditionCase kConditionCases[] = {
    ConditionCase{"a = 1 OR b = 2 AND c = 3", "(A = 1) OR ((B = 2) AND (C = 3))"},
    ConditionCase{"NOT a = 1 OR b = 2", "(NOT (A = 1)) OR (B = 2)"},
    ConditionCase{"NOT (a LIKE 'x%' ESCAPE '\\')", "NOT (A LIKE 'x%' ESCAPE '\\')"},
    ConditionCase{"a NOT LIKE :EXCLUDE", "A NOT LIKE :EXCLUDE"},
    ConditionCase{"a || 'x' = b + 1", "(A || 'x') = (B + 1)"},
    ConditionCase{"a BETWEEN 1 AND 2 AND b NOT BETWEEN c - 1 AND c + 1",
                  "(A BETWEEN 1 AND 2) AND (B NOT BETWEEN (C - 1) AND (C + 1))"},
    ConditionCase{"x NOT IN (1, 2, NULL)", "X NOT IN (1, 2, NULL)"},
    ConditionCase{"(a, b) IN ((1, 2), (3, 4))", "(A, B) IN ((1, 2), (3, 4))"},
    ConditionCase{"x IN (SELECT y FROM u WHERE u.z = t.z)", "X IN (SELECT Y FROM U WHERE U.Z = T.Z)"},
    ConditionCase{"EXISTS (SELECT 1 FROM u) AND x IS NULL", "(EXISTS (SELECT 1 FROM U)) AND (X IS NULL)"},
    ConditionCase{"x > ALL (SELECT y FROM u) OR x = ANY (1, 2) OR x <> SOME (3)",
                  "((X > ALL (SELECT Y FROM U)) OR (X = ANY (1, 2))) OR (X <> SOME (3))"},
    ConditionCase{"c.OWNER (+) = o.OWNER AND t.TYPE_NAME = c.TYPE_NAME ( + )",
                  "(C.OWNER(+) = O.OWNER) AND (T.TYPE_NAME = C.TYPE_NAME(+))"},
    ConditionCase{"AUDSID = (SELECT USERENV('SESSIONID') FROM DUAL)",
                  "AUDSID = (SELECT USERENV('SESSIONID') FROM DUAL)"},
    ConditionCase{"a != 1 AND b ^= 2 AND c ~= 3", "((A <> 1) AND (B <> 2)) AND (C <> 3)"},
    ConditionCase{"ROWID = :rid AND rownum <= 10", "(ROWID = :RID) AND (ROWNUM <= 10)"},
};
}  // namespace cases

using cases::kAcceptedStatements;
using cases::kConditionCases;
using cases::kGroupingCases;

}  // namespace sqllang::testing
