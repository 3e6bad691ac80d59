// Stored triggers fired by DML on a real session: row and statement triggers around INSERT,
// UPDATE [OF], DELETE and MERGE from SQL and from PL/SQL, UPDATE of a column list from a query, WHEN, :NEW assigned in BEFORE row triggers,
// the error stack and statement-level rollback of a failing trigger, RETURNING under row triggers,
// the HR sample code, and the corpus of scripts in tests/fixtures/plsql/session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

namespace fs = std::filesystem;

class TriggerTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("PLSQLTRIG");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    const char* setup[] = {
        "CREATE TABLE trig_log (seq NUMBER, what VARCHAR2(100))",
        "CREATE SEQUENCE log_seq",
        "CREATE SEQUENCE items_seq",
        "CREATE TABLE items (id NUMBER NOT NULL PRIMARY KEY, name VARCHAR2(20), qty NUMBER(5))",
        "CREATE TABLE guarded (id NUMBER PRIMARY KEY, val NUMBER)",
        "INSERT INTO guarded SELECT 1, 10 FROM dual UNION ALL SELECT 2, 10 FROM dual UNION ALL SELECT 3, 10 FROM dual",
        "CREATE TRIGGER items_bi BEFORE INSERT ON items FOR EACH ROW\nBEGIN\n"
        "  IF :new.id IS NULL THEN\n    SELECT items_seq.NEXTVAL INTO :new.id FROM dual;\n  END IF;\n"
        "  :new.name := UPPER(:new.name);\nEND;",
        "CREATE TRIGGER items_row AFTER INSERT OR UPDATE OF qty OR DELETE ON items\n"
        "  REFERENCING NEW AS n FOR EACH ROW WHEN (n.qty > 0 OR old.qty IS NOT NULL)\n"
        "DECLARE\n  what VARCHAR2(1);\nBEGIN\n"
        "  IF INSERTING THEN what := 'I'; ELSIF UPDATING('QTY') THEN what := 'U'; ELSIF DELETING THEN what := 'D'; END IF;\n"
        "  INSERT INTO trig_log VALUES (log_seq.NEXTVAL, what || ' ' || NVL(:n.name, :old.name) || ' ' || :old.qty || '>' || :n.qty);\n"
        "END;",
        "CREATE TRIGGER items_before BEFORE INSERT OR UPDATE OR DELETE ON items\nDECLARE\n  what VARCHAR2(10);\nBEGIN\n"
        "  what := CASE WHEN INSERTING THEN 'insert' WHEN UPDATING THEN 'update' ELSE 'delete' END;\n"
        "  INSERT INTO trig_log VALUES (log_seq.NEXTVAL, 'before ' || what);\nEND;",
        "CREATE TRIGGER items_after AFTER DELETE ON items\nBEGIN\n"
        "  INSERT INTO trig_log VALUES (log_seq.NEXTVAL, 'after delete');\nEND;",
        "CREATE TABLE priced (id NUMBER PRIMARY KEY, price NUMBER, tax NUMBER)",
        "CREATE TRIGGER priced_tax BEFORE INSERT OR UPDATE ON priced FOR EACH ROW\nBEGIN\n"
        "  :new.tax := :new.price / 5;\nEND;",
        "CREATE TRIGGER priced_log AFTER UPDATE OR DELETE ON priced FOR EACH ROW\nBEGIN\n"
        "  INSERT INTO trig_log VALUES (log_seq.NEXTVAL, 'priced ' || :old.id || ' ' || :old.tax || '>' || :new.tax);\nEND;",
        "CREATE TRIGGER guard_bu BEFORE UPDATE ON guarded FOR EACH ROW\nBEGIN\n"
        "  INSERT INTO trig_log VALUES (log_seq.NEXTVAL, 'tried ' || :old.id);\n  IF :new.val < 0 THEN\n"
        "    RAISE_APPLICATION_ERROR(-20010, 'negative ' || :old.id);\n  END IF;\nEND;",
        "CREATE TABLE lots (id NUMBER PRIMARY KEY, qty NUMBER, note VARCHAR2(30))",
        "INSERT INTO lots (id, qty) SELECT 1, 5 FROM dual UNION ALL SELECT 2, 7 FROM dual",
        "CREATE TRIGGER lots_before BEFORE INSERT OR UPDATE OR DELETE ON lots\nDECLARE\n  what VARCHAR2(20);\nBEGIN\n"
        "  what := CASE WHEN INSERTING THEN 'insert' WHEN UPDATING THEN 'update' ELSE 'delete' END;\n"
        "  INSERT INTO trig_log VALUES (log_seq.NEXTVAL, 'before ' || what);\nEND;",
        "CREATE TRIGGER lots_after AFTER INSERT OR UPDATE OR DELETE ON lots\nDECLARE\n  what VARCHAR2(20);\nBEGIN\n"
        "  what := CASE WHEN INSERTING THEN 'insert' WHEN UPDATING THEN 'update' ELSE 'delete' END;\n"
        "  INSERT INTO trig_log VALUES (log_seq.NEXTVAL, 'after ' || what);\nEND;",
        "CREATE TRIGGER lots_row BEFORE INSERT OR UPDATE OR DELETE ON lots FOR EACH ROW\nDECLARE\n  what VARCHAR2(1);\n"
        "BEGIN\n  IF INSERTING THEN\n    :new.note := 'new ' || :new.qty;\n    what := 'I';\n"
        "  ELSIF UPDATING THEN\n    :new.note := :old.qty || '>' || :new.qty;\n    what := 'U';\n"
        "  ELSE\n    what := 'D';\n  END IF;\n"
        "  INSERT INTO trig_log VALUES (log_seq.NEXTVAL, what || ' ' || NVL(:new.id, :old.id));\nEND;",
        "CREATE TRIGGER lots_guard AFTER INSERT OR UPDATE ON lots FOR EACH ROW WHEN (new.qty > 100)\nBEGIN\n"
        "  RAISE_APPLICATION_ERROR(-20011, 'too many ' || :new.id);\nEND;",
        "CREATE TABLE bins (id NUMBER PRIMARY KEY, qty NUMBER, note VARCHAR2(30))",
        "CREATE TABLE counted (id NUMBER, n NUMBER)",
        "CREATE TRIGGER counted_row BEFORE INSERT OR UPDATE ON counted FOR EACH ROW\nBEGIN\n"
        "  SELECT COUNT(*) INTO :new.n FROM counted;\nEND;",
        "CREATE TRIGGER counted_after AFTER INSERT OR UPDATE OR DELETE ON counted\nDECLARE\n  c NUMBER;\nBEGIN\n"
        "  SELECT COUNT(*) INTO c FROM counted;\n  INSERT INTO trig_log VALUES (log_seq.NEXTVAL, 'rows ' || c);\nEND;",
        "INSERT INTO bins (id, qty) SELECT 1, 5 FROM dual UNION ALL SELECT 2, 7 FROM dual",
    };
    for (const char* sql : setup) {
      try {
        hr->Execute(sql);
      } catch (const ServerError& e) {
        ADD_FAILURE() << sql << ": " << e.what();
      }
    }
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  std::string Rows(const std::string& sql) { return RowsOf(*session_, sql); }
  std::string Outcome(Session& session, const std::string& sql) {
    try {
      session.Execute(sql);
    } catch (const ServerError& e) {
      return e.what();
    }
    return "ok";
  }
  std::string Outcome(const std::string& sql) { return Outcome(*session_, sql); }
  std::string Log() { return Rows("SELECT what FROM trig_log ORDER BY seq"); }

  static ConnectTarget target_;
};

ConnectTarget TriggerTest::target_;

TEST_F(TriggerTest, RowAndStatementTriggersFireAroundEachChange) {
  struct Case {
    const char* statement;
    const char* log;
  };
  const Case cases[] = {
      {"INSERT INTO items (name, qty) VALUES ('pen', 5)", "before insert;I PEN >5"},
      {"INSERT INTO items (id, name, qty) SELECT 101, 'box', 0 FROM dual UNION ALL SELECT 102, 'cup', 7 FROM dual",
       "before insert;I CUP >7"},
      {"UPDATE items SET name = 'x' WHERE id = 101", "before update"},
      {"UPDATE items SET qty = qty + 1 WHERE id > 100", "before update;U x 0>1;U CUP 7>8"},
      {"UPDATE items SET qty = 1 WHERE id = 999", "before update"},
      {"DELETE FROM items WHERE id = 102", "before delete;D CUP 8>;after delete"},
      {"BEGIN\n  INSERT INTO items (name, qty) VALUES ('ink', 2);\n  UPDATE items SET qty = 3 WHERE name = 'INK';\nEND;",
       "before insert;I INK >2;before update;U INK 2>3"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Outcome("DELETE FROM trig_log"), "ok");
    EXPECT_EQ(Outcome(c.statement), "ok") << c.statement;
    EXPECT_EQ(Log(), c.log) << c.statement;
  }
  EXPECT_EQ(Rows("SELECT id || ':' || name || ':' || qty FROM items ORDER BY id"), "1:PEN:5;2:INK:3;101:x:1");
  // A disabled trigger does not fire; enabled again, it does.
  session_->Commit();
  ASSERT_EQ(Outcome("ALTER TRIGGER items_before DISABLE"), "ok");
  ASSERT_EQ(Outcome("DELETE FROM trig_log"), "ok");
  ASSERT_EQ(Outcome("UPDATE items SET qty = 0 WHERE id = 1"), "ok");
  EXPECT_EQ(Log(), "U PEN 5>0");
  ASSERT_EQ(Outcome("ALTER TRIGGER items_before ENABLE"), "ok");
  ASSERT_EQ(Outcome("DELETE FROM trig_log"), "ok");
  ASSERT_EQ(Outcome("UPDATE items SET name = 'y' WHERE id = 1"), "ok");
  EXPECT_EQ(Log(), "before update");
  ASSERT_EQ(Outcome("DELETE FROM items"), "ok");
  session_->Commit();
}

TEST_F(TriggerTest, FailingTriggerUndoesItsStatementOnly) {
  ASSERT_EQ(Outcome("DELETE FROM trig_log"), "ok");
  ASSERT_EQ(Outcome("UPDATE guarded SET val = 5 WHERE id = 1"), "ok");
  const std::string stack =
      "ORA-20010: negative 3\nORA-06512: at \"HR.GUARD_BU\", line 4\n"
      "ORA-04088: error during execution of trigger 'HR.GUARD_BU'";
  EXPECT_EQ(Outcome("UPDATE guarded SET val = 12 - 5 * id"), stack);
  EXPECT_EQ(Rows("SELECT val FROM guarded ORDER BY id"), "5;10;10");
  EXPECT_EQ(Log(), "tried 1");
  EXPECT_EQ(Outcome("BEGIN\n  UPDATE guarded SET val = -1 WHERE id = 3;\nEND;"), stack + "\nORA-06512: at line 2");
  EXPECT_EQ(
      Outcome(
          "DECLARE\n  code NUMBER;\nBEGIN\n  UPDATE guarded SET val = -1 WHERE id = 3;\nEXCEPTION\n"
          "  WHEN OTHERS THEN\n    code := SQLCODE;\n    INSERT INTO trig_log VALUES (0, 'caught ' || code);\nEND;"),
      "ok");
  EXPECT_EQ(Log(), "caught -20010;tried 1");
  EXPECT_EQ(Rows("SELECT val FROM guarded ORDER BY id"), "5;10;10");
}

// MERGE fires the statement triggers of each event its clauses name (BEFORE: INSERT, UPDATE,
// DELETE; then AFTER in that order) and each row's triggers as the row's action is, with the
// BEFORE row triggers' :NEW written; a failing trigger undoes the whole MERGE.
TEST_F(TriggerTest, MergeFiresTheTriggersOfItsActions) {
  struct Case {
    std::string merge;
    std::string log;
    std::string rows;  // id:qty:note after the MERGE, or its error
  };
  const std::string stack =
      "ORA-20011: too many 4\nORA-06512: at \"HR.LOTS_GUARD\", line 2\n"
      "ORA-04088: error during execution of trigger 'HR.LOTS_GUARD'";
  const Case cases[] = {
      {"MERGE INTO lots s USING (SELECT 1 id, 10 qty FROM dual UNION ALL SELECT 3, 4 FROM dual) src ON (s.id = src.id)\n"
       "WHEN MATCHED THEN UPDATE SET s.qty = src.qty WHEN NOT MATCHED THEN INSERT (id, qty) VALUES (src.id, src.qty)",
       "before insert;before update;U 1;I 3;after insert;after update", "1:10:5>10;2:7:;3:4:new 4"},
      // Only the clauses it has: no INSERT triggers, the unmatched row left out.
      {"MERGE INTO lots s USING (SELECT 2 id, 8 qty FROM dual UNION ALL SELECT 5, 1 FROM dual) src ON (s.id = src.id)\n"
       "WHEN MATCHED THEN UPDATE SET s.qty = src.qty",
       "before update;U 2;after update", "1:5:;2:8:7>8"},
      {"MERGE INTO lots s USING (SELECT 5 id, 1 qty FROM dual) src ON (s.id = src.id)\n"
       "WHEN NOT MATCHED THEN INSERT (id, qty) VALUES (src.id, src.qty) WHERE src.qty > 0",
       "before insert;I 5;after insert", "1:5:;2:7:;5:1:new 1"},
      // DELETE WHERE sees the row as updated; the row is updated, then deleted.
      {"MERGE INTO lots s USING (SELECT 1 id, 0 qty FROM dual) src ON (s.id = src.id)\n"
       "WHEN MATCHED THEN UPDATE SET s.qty = src.qty DELETE WHERE s.qty = 0",
       "before update;before delete;U 1;D 1;after update;after delete", "2:7:"},
      // The deleted row is not inserted again: it matched when the statement started.
      {"MERGE INTO lots s USING (SELECT 1 id, 0 qty FROM dual UNION ALL SELECT 3, 4 FROM dual) src ON (s.id = src.id)\n"
       "WHEN MATCHED THEN UPDATE SET s.qty = src.qty DELETE WHERE s.qty = 0\n"
       "WHEN NOT MATCHED THEN INSERT (id, qty) VALUES (src.id, src.qty)",
       "before insert;before update;before delete;U 1;I 3;D 1;after insert;after update;after delete",
       "2:7:;3:4:new 4"},
      {"MERGE INTO lots s USING (SELECT 1 id, 50 qty FROM dual UNION ALL SELECT 4, 500 FROM dual) src ON (s.id = src.id)\n"
       "WHEN MATCHED THEN UPDATE SET s.qty = src.qty WHEN NOT MATCHED THEN INSERT VALUES (src.id, src.qty, NULL)",
       "", stack},
      {"BEGIN\n  MERGE INTO lots s USING (SELECT 4 id, 500 qty FROM dual) src ON (s.id = src.id)\n"
       "  WHEN NOT MATCHED THEN INSERT (id, qty) VALUES (src.id, src.qty);\nEND;",
       "", stack + "\nORA-06512: at line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.merge);
    ASSERT_EQ(Outcome("DELETE FROM trig_log"), "ok");
    const std::string outcome = Outcome(c.merge);
    if (outcome == "ok") EXPECT_EQ(Rows("SELECT id || ':' || qty || ':' || note FROM lots ORDER BY id"), c.rows);
    else EXPECT_EQ(outcome, c.rows);
    EXPECT_EQ(Log(), c.log);
    session_->Rollback();
  }
  // The failing MERGEs changed nothing.
  EXPECT_EQ(Rows("SELECT id || ':' || qty || ':' || note FROM lots ORDER BY id"), "1:5:;2:7:");
}

// MERGE's DELETE WHERE removes rows the MERGE updated, judged on their new values, and nothing
// else: not a matched row the update's WHERE left alone, not a row the MERGE inserts, and a row
// it deletes is not inserted again. Rows merged are those updated and inserted. The same on a
// table without triggers and on one with row triggers.
TEST_F(TriggerTest, MergeDeletesOnlyTheRowsItUpdated) {
  struct Case {
    const char* clauses;  // after MERGE INTO <table> s USING (source) src ON (s.id = src.id)
    const char* source;
    int64_t merged;
    const char* rows;  // id:qty after the MERGE, or its error
  };
  const Case cases[] = {
      {"WHEN MATCHED THEN UPDATE SET s.qty = src.qty DELETE WHERE s.qty = 0 "
       "WHEN NOT MATCHED THEN INSERT (id, qty) VALUES (src.id, src.qty)",
       "SELECT 1 id, 0 qty FROM dual", 1, "2:7"},
      {"WHEN MATCHED THEN UPDATE SET s.qty = src.qty DELETE WHERE s.qty = 0 "
       "WHEN NOT MATCHED THEN INSERT (id, qty) VALUES (src.id, src.qty)",
       "SELECT 1 id, 0 qty FROM dual UNION ALL SELECT 2, 3 FROM dual UNION ALL SELECT 4, 0 FROM dual", 3, "2:3;4:0"},
      // Row 1 is updated (5 is within the WHERE) and deleted on its new value; row 2 meets the
      // DELETE WHERE but was not updated.
      {"WHEN MATCHED THEN UPDATE SET s.qty = src.qty WHERE s.qty BETWEEN 3 AND 6 DELETE WHERE s.qty = 0 OR s.id = 2",
       "SELECT 1 id, 0 qty FROM dual UNION ALL SELECT 2, 0 FROM dual", 1, "2:7"},
      {"WHEN MATCHED THEN UPDATE SET s.qty = s.qty + src.qty DELETE WHERE src.qty < 0",
       "SELECT 1 id, -1 qty FROM dual UNION ALL SELECT 2, 1 FROM dual", 2, "2:8"},
      {"WHEN MATCHED THEN UPDATE SET s.id = src.id + 1, s.qty = 0", "SELECT 1 id, 0 qty FROM dual", 0,
       "ORA-38104: Columns referenced in the ON Clause cannot be updated: \"S\".\"ID\""},
  };
  for (const char* table : {"bins", "lots"}) {
    for (const Case& c : cases) {
      const std::string merge =
          std::string("MERGE INTO ") + table + " s USING (" + c.source + ") src ON (s.id = src.id) " + c.clauses;
      SCOPED_TRACE(merge);
      int64_t merged = -1;
      std::string rows;
      try {
        merged = session_->Execute(merge).rowsAffected;
        rows = Rows(std::string("SELECT id || ':' || qty FROM ") + table + " ORDER BY id");
      } catch (const ServerError& e) {
        merged = 0;
        rows = e.what();
      }
      EXPECT_EQ(rows, c.rows);
      EXPECT_EQ(merged, c.merged);
      session_->Rollback();
    }
  }
}

// A row trigger may not read the table its statement changes row by row (ORA-04091), except for
// the one row of INSERT ... VALUES; a statement trigger may, and a trigger may change other tables.
TEST_F(TriggerTest, RowTriggersMayNotSeeTheirMutatingTable) {
  const std::string mutating =
      "ORA-04091: table HR.COUNTED is mutating, trigger/function may not see it\n"
      "ORA-06512: at \"HR.COUNTED_ROW\", line 2\n"
      "ORA-04088: error during execution of trigger 'HR.COUNTED_ROW'";
  struct Case {
    std::string statement;
    std::string outcome;
    const char* rows;  // id:n of counted afterwards
    const char* log;
  };
  const Case cases[] = {
      {"INSERT INTO counted (id) VALUES (1)", "ok", "1:0", "rows 1"},
      {"BEGIN\n  INSERT INTO counted (id) VALUES (2);\nEND;", "ok", "1:0;2:1", "rows 2"},
      {"INSERT INTO counted (id) SELECT 3 FROM dual", mutating, "1:0;2:1", ""},
      {"UPDATE counted SET id = id + 10 WHERE id = 1", mutating, "1:0;2:1", ""},
      {"BEGIN\n  UPDATE counted SET id = id + 10;\nEND;", mutating + "\nORA-06512: at line 2", "1:0;2:1", ""},
      {"MERGE INTO counted t USING (SELECT 2 id FROM dual) s ON (t.id = s.id) WHEN MATCHED THEN UPDATE SET t.n = 5",
       mutating, "1:0;2:1", ""},
      {"DELETE FROM counted WHERE id = 1", "ok", "2:1", "rows 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    ASSERT_EQ(Outcome("DELETE FROM trig_log"), "ok");
    EXPECT_EQ(Outcome(c.statement), c.outcome);
    EXPECT_EQ(Rows("SELECT id || ':' || n FROM counted ORDER BY id"), c.rows);
    EXPECT_EQ(Log(), c.log);
  }
  session_->Rollback();
}

// SET (a, b) = (query) on a table with row triggers: the query runs for each row, and the BEFORE
// row trigger's :NEW is what is written.
TEST_F(TriggerTest, UpdateOfAColumnListFromAQueryFiresRowTriggers) {
  ASSERT_EQ(Outcome("INSERT INTO priced (id, price) SELECT 10, 50 FROM dual UNION ALL SELECT 11, 100 FROM dual"), "ok");
  ASSERT_EQ(Outcome("DELETE FROM trig_log"), "ok");
  EXPECT_EQ(Outcome("UPDATE priced p SET (price, tax) = (SELECT p.price + s.qty, -1 FROM lots s WHERE s.id = p.id - 9) "
                    "WHERE id >= 10"),
            "ok");
  EXPECT_EQ(Rows("SELECT id || ':' || price || ':' || tax FROM priced WHERE id >= 10 ORDER BY id"),
            "10:55:11;11:107:21.4");
  EXPECT_EQ(Log(), "priced 10 10>11;priced 11 20>21.4");
  EXPECT_EQ(Outcome("UPDATE priced p SET (price, tax) = (SELECT 1 FROM dual) WHERE id >= 10"),
            "ORA-00947: not enough values");
  session_->Rollback();
}

// RETURNING gives each row as written: after the BEFORE row triggers changed :NEW (for DELETE, the
// row that went), with the statement's own binds, one row or a bulk collection of them.
TEST_F(TriggerTest, ReturningShowsRowsAsTheTriggersLeftThem) {
  struct Case {
    const char* block;
    const char* returned;
  };
  const Case cases[] = {
      {"BEGIN\n  INSERT INTO priced (id, price) VALUES (1, 100) RETURNING id || '/' || tax INTO :r;\nEND;", "1/20"},
      {"BEGIN\n  INSERT INTO priced (id, price) SELECT 2, 50 FROM dual RETURNING tax INTO :r;\nEND;", "10"},
      {"BEGIN\n  INSERT INTO items (name, qty) VALUES ('lamp', 0) RETURNING id, name INTO :id, :r;\nEND;", "LAMP"},
      // The binds: i in WHERE, k only in RETURNING.
      {"DECLARE\n  i NUMBER := 1;\n  k NUMBER := 3;\nBEGIN\n"
       "  UPDATE priced SET price = price + 10 WHERE id = i RETURNING tax * k INTO :r;\nEND;",
       "66"},
      {"DECLARE\n  TYPE t_taxes IS TABLE OF NUMBER;\n  taxes t_taxes;\nBEGIN\n"
       "  UPDATE priced SET price = price * 2 RETURNING tax BULK COLLECT INTO taxes;\n"
       "  :r := taxes.COUNT || ':' || taxes(1) || ',' || taxes(2) || ':' || SQL%ROWCOUNT;\nEND;",
       "2:44,20:2"},
      {"BEGIN\n  DELETE FROM priced WHERE id = 2 RETURNING price || '/' || tax INTO :r;\nEND;", "100/20"},
      {"BEGIN\n  UPDATE priced SET price = 0 WHERE id = 99 RETURNING tax INTO :r;\n  :r := NVL(:r, 'none');\nEND;",
       "none"},
  };
  ASSERT_EQ(Outcome("DELETE FROM trig_log"), "ok");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.block);
    BindValues binds{{"R", Value::Null()}, {"ID", Value::Null()}};
    std::unique_ptr<PreparedStatement> statement = session_->Prepare(c.block);
    ASSERT_NO_THROW(session_->Run(*statement, binds));
    EXPECT_EQ(Cell(statement->OutBinds()->at("R")), c.returned);
    if (std::string(c.returned) == "LAMP") {  // the id the BEFORE trigger took from the sequence
      EXPECT_EQ(Cell(statement->OutBinds()->at("ID")), Rows("SELECT id FROM items WHERE name = 'LAMP'"));
    }
  }
  EXPECT_EQ(Rows("SELECT id || ':' || price || ':' || tax FROM priced"), "1:220:44");
  EXPECT_EQ(Log(), "before insert;priced 1 20>22;priced 1 22>44;priced 2 10>20;priced 2 20>");
}

// A single-row INSERT ... VALUES on a table with triggers keeps its statement savepoint: a failure
// undoes what its triggers did, and nothing else. NOT NULL is checked on the row as BEFORE row
// triggers leave it.
TEST_F(TriggerTest, TriggeredInsertFailsAloneAndChecksTheRowAsWritten) {
  ASSERT_EQ(Outcome("INSERT INTO items (id, name, qty) VALUES (500, 'a', 0)"), "ok");
  ASSERT_EQ(Outcome("DELETE FROM trig_log"), "ok");
  EXPECT_EQ(Outcome("INSERT INTO items (id, name, qty) VALUES (500, 'b', 0)").substr(0, 32),
            "ORA-00001: unique constraint (HR");
  EXPECT_EQ(Log(), "");  // the statement trigger's row went with the statement
  EXPECT_EQ(Outcome("INSERT INTO priced (price) VALUES (5)"),
            "ORA-01400: cannot insert NULL into (\"HR\".\"PRICED\".\"ID\")");
  EXPECT_EQ(Outcome("INSERT INTO items (name) VALUES ('filled')"), "ok");  // the BEFORE row trigger sets id
  ASSERT_EQ(Outcome("DELETE FROM trig_log"), "ok");
  EXPECT_EQ(Outcome("BEGIN\n  INSERT INTO trig_log VALUES (0, 'kept');\n  BEGIN\n"
                    "    INSERT INTO items (id, name) VALUES (500, 'c');\n"
                    "  EXCEPTION\n    WHEN DUP_VAL_ON_INDEX THEN NULL;\n  END;\nEND;"),
            "ok");
  EXPECT_EQ(Log(), "kept");
  EXPECT_EQ(Rows("SELECT name FROM items ORDER BY name"), "A;FILLED");
  session_->Rollback();
}

// The HR sample code: the office-hours guard (by the session's clock) and the job history row
// an UPDATE of job or department adds.
TEST_F(TriggerTest, HrCodeBehavesAsItsScriptSays) {
  auto at = [](int day, int hour) {
    SessionOptions options = CompilerOptions();
    options.clock = [day, hour] { return DateTime{2024, 3, day, hour, 30, 0, 0}; };
    return Logon(target_, "hr", "Hr_test_1", ConnectMode::Normal, options);
  };
  auto monday = at(4, 10), mondayNight = at(4, 20), saturday = at(2, 10);
  Session::Call a(*monday), b(*mondayNight), c(*saturday);
  for (const ScriptStatement& statement : ServerStatements(ReadHrFixture("hr_code.sql")))
    ASSERT_EQ(Outcome(*monday, statement.text), "ok") << statement.text;
  ASSERT_EQ(Outcome(*monday, "ALTER TRIGGER secure_employees ENABLE"), "ok");
  const std::string refused =
      "ORA-20205: You may only make changes during normal office hours\n"
      "ORA-06512: at \"HR.SECURE_DML\", line 6\nORA-06512: at \"HR.SECURE_EMPLOYEES\", line 2\n"
      "ORA-04088: error during execution of trigger 'HR.SECURE_EMPLOYEES'";
  const std::string update = "UPDATE employees SET job_id = 'AD_VP', department_id = 90 WHERE employee_id = 100";
  EXPECT_EQ(Outcome(*saturday, update), refused);
  saturday->Rollback();
  EXPECT_EQ(Outcome(*mondayNight, "DELETE FROM employees WHERE 1 = 0"), refused);
  mondayNight->Rollback();
  EXPECT_EQ(Outcome(*monday, "UPDATE employees SET salary = salary + 1 WHERE employee_id = 100"), "ok");
  EXPECT_EQ(RowsOf(*monday, "SELECT count(*) FROM job_history WHERE employee_id = 100"), "0");
  EXPECT_EQ(Outcome(*monday, update), "ok");
  EXPECT_EQ(RowsOf(*monday,
                   "SELECT TO_CHAR(start_date, 'YYYY-MM-DD') || ' ' || TO_CHAR(end_date, 'YYYY-MM-DD HH24:MI') "
                   "|| ' ' || job_id || ' ' || department_id FROM job_history WHERE employee_id = 100"),
            "2013-06-17 2024-03-04 10:30 AD_PRES 90");
  monday->Rollback();
  ASSERT_EQ(Outcome(*monday, "ALTER TRIGGER secure_employees DISABLE"), "ok");
  EXPECT_EQ(Outcome(*saturday, "UPDATE employees SET salary = salary WHERE employee_id = 100"), "ok");
  saturday->Rollback();
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each script's DBMS_OUTPUT lines and, for each failing statement, "ERROR: " and its stack.
TEST_F(TriggerTest, SessionCorpusGivesTheExpectedOutput) {
  const fs::path dir = fs::path(std::getenv("BM_SOURCE_DIR")) / "tests/fixtures/plsql/session";
  int cases = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() != ".sql") continue;
    ++cases;
    SCOPED_TRACE(entry.path().filename().string());
    session_->Output().Enable(0);
    std::string output, line;
    for (const ScriptStatement& statement : ServerStatements(ReadFile(entry.path()))) {
      const std::string outcome = Outcome(statement.text);
      while (session_->Output().GetLine(line)) output += line + "\n";
      if (outcome != "ok") output += "ERROR: " + outcome + "\n";
    }
    fs::path expected = entry.path();
    EXPECT_EQ(output, ReadFile(expected.replace_extension(".out")));
  }
  EXPECT_GE(cases, 2);
}

}  // namespace
