// Compound triggers: one trigger with sections for the timing points of a statement, sharing the
// declarations made when the statement starts and gone when it ends; compiled at CREATE as other
// triggers are.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

constexpr const char* kAudit =
    "CREATE OR REPLACE TRIGGER items_audit\nFOR INSERT OR UPDATE ON ct_items\nCOMPOUND TRIGGER\n"
    "  n PLS_INTEGER := 0;\n  total NUMBER := 0;\n"
    "  PROCEDURE note(what VARCHAR2) IS\n  BEGIN\n    INSERT INTO ct_log VALUES (ct_seq.NEXTVAL, what);\n  END;\n"
    "  BEFORE STATEMENT IS\n  BEGIN\n    note('start ' || n);\n  END BEFORE STATEMENT;\n"
    "  BEFORE EACH ROW IS\n  BEGIN\n    IF :new.qty < 0 THEN\n      :new.qty := 0;\n    END IF;\n  END BEFORE EACH ROW;\n"
    "  AFTER EACH ROW IS\n    delta NUMBER := :new.qty;\n  BEGIN\n    n := n + 1;\n    total := total + delta;\n"
    "  END AFTER EACH ROW;\n"
    "  AFTER STATEMENT IS\n  BEGIN\n    IF total > 100 THEN\n      raise_application_error(-20001, 'too many: ' || total);\n"
    "    END IF;\n    note(CASE WHEN INSERTING THEN 'ins ' ELSE 'upd ' END || n || ' rows ' || total);\n"
    "  END AFTER STATEMENT;\nEND items_audit;";

class CompoundTriggerTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("PLSQLCOMPOUND");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    for (const char* ddl :
         {"CREATE TABLE ct_items (id NUMBER, qty NUMBER)", "CREATE TABLE ct_log (seq NUMBER, what VARCHAR2(200))",
          "CREATE SEQUENCE ct_seq", "INSERT INTO ct_items VALUES (1, 1)", "INSERT INTO ct_items VALUES (2, 2)",
          "INSERT INTO ct_items VALUES (3, 3)", "COMMIT", kAudit})
      hr->Execute(ddl);
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  // Each statement's row count (or error code), then the log and the rows the statements left.
  std::string Run(const std::vector<std::string>& statements) {
    std::string outcome;
    for (const std::string& statement : statements) {
      try {
        outcome += std::to_string(session_->Execute(statement).rowsAffected) + " ";
      } catch (const ServerError& e) {
        outcome += "ORA-" + std::to_string(e.Code()) + " ";
      }
    }
    outcome += "[" + RowsOf(*session_, "SELECT what FROM ct_log ORDER BY seq") + "] " +
               RowsOf(*session_, "SELECT id || '=' || qty FROM ct_items ORDER BY id");
    session_->Rollback();
    return outcome;
  }

  static ConnectTarget target_;
};

ConnectTarget CompoundTriggerTest::target_;

TEST_F(CompoundTriggerTest, SectionsShareStateForOneStatement) {
  struct Case {
    std::vector<std::string> statements;
    const char* outcome;
  };
  const Case cases[] = {
      // The row sections count into the shared variables the AFTER STATEMENT section reports.
      {{"UPDATE ct_items SET qty = qty + 1"}, "3 [start 0;upd 3 rows 9] 1=2;2=3;3=4"},
      // Each statement starts from the declarations again.
      {{"UPDATE ct_items SET qty = 5 WHERE id = 1", "UPDATE ct_items SET qty = 7 WHERE id > 1"},
       "1 2 [start 0;upd 1 rows 5;start 0;upd 2 rows 14] 1=5;2=7;3=7"},
      // BEFORE EACH ROW changes the row written.
      {{"INSERT INTO ct_items VALUES (4, -5)"}, "1 [start 0;ins 1 rows 0] 1=1;2=2;3=3;4=0"},
      // Statement sections fire for a statement that changes no row.
      {{"INSERT INTO ct_items SELECT id, qty FROM ct_items WHERE 1 = 0"}, "0 [start 0;ins 0 rows 0] 1=1;2=2;3=3"},
      // An event the trigger does not name fires nothing.
      {{"DELETE FROM ct_items WHERE id = 3"}, "1 [] 1=1;2=2"},
      // A section's error undoes the statement and what the trigger did for it, not earlier statements.
      {{"UPDATE ct_items SET qty = 1 WHERE id = 1", "UPDATE ct_items SET qty = 50"},
       "1 ORA-20001 [start 0;upd 1 rows 1] 1=1;2=2;3=3"},
      // From PL/SQL: each statement of the block is a triggering statement of its own (a block counts no rows).
      {{"BEGIN\n  UPDATE ct_items SET qty = 0 WHERE id = 1;\n  INSERT INTO ct_items VALUES (9, 9);\nEND;"},
       "0 [start 0;upd 1 rows 0;start 0;ins 1 rows 9] 1=0;2=2;3=3;9=9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statements.front());
    EXPECT_EQ(Run(c.statements), c.outcome);
  }
}

TEST_F(CompoundTriggerTest, ErrorStackNamesTheTrigger) {
  std::string message;
  try {
    session_->Execute("UPDATE ct_items SET qty = 60");
  } catch (const ServerError& e) {
    message = e.what();
  }
  session_->Rollback();
  EXPECT_EQ(message.substr(0, message.find('\n')), "ORA-20001: too many: 180");
  EXPECT_NE(message.find("ORA-04088: error during execution of trigger 'HR.ITEMS_AUDIT'"), std::string::npos)
      << message;
}

TEST_F(CompoundTriggerTest, DictionaryAndCompileErrors) {
  EXPECT_EQ(RowsOf(*session_,
                   "SELECT trigger_type || ',' || triggering_event || ',' || status FROM user_triggers "
                   "WHERE trigger_name = 'ITEMS_AUDIT'"),
            "COMPOUND,INSERT OR UPDATE,ENABLED");
  EXPECT_EQ(RowsOf(*session_, "SELECT status FROM user_objects WHERE object_name = 'ITEMS_AUDIT'"), "VALID");
  EXPECT_EQ(
      RowsOf(*session_, "SELECT substr(trigger_body, 1, 16) FROM user_triggers WHERE trigger_name = 'ITEMS_AUDIT'"),
      "COMPOUND TRIGGER");
  std::string outcome;
  try {
    session_->Execute(
        "CREATE TRIGGER broken_compound FOR UPDATE ON ct_items COMPOUND TRIGGER\n  n NUMBER;\n"
        "  AFTER EACH ROW IS\n  BEGIN\n    n := n + missing;\n  END AFTER EACH ROW;\nEND;");
  } catch (const ServerError& e) {
    outcome = e.what();
  }
  EXPECT_EQ(outcome, "ORA-24344: success with compilation error");
  EXPECT_EQ(RowsOf(*session_,
                   "SELECT line || ',' || position || ',' || text FROM user_errors WHERE name = 'BROKEN_COMPOUND' "
                   "ORDER BY sequence"),
            "5,14,PLS-00201: identifier 'MISSING' must be declared;5,5,PL/SQL: Statement ignored");
  EXPECT_EQ(RowsOf(*session_, "SELECT status FROM user_objects WHERE object_name = 'BROKEN_COMPOUND'"), "INVALID");
  // The same timing point closes each section.
  outcome.clear();
  try {
    session_->Execute(
        "CREATE TRIGGER mismatched FOR UPDATE ON ct_items COMPOUND TRIGGER\n"
        "  BEFORE STATEMENT IS\n  BEGIN\n    NULL;\n  END AFTER STATEMENT;\nEND;");
  } catch (const ServerError& e) {
    outcome = e.what();
  }
  EXPECT_EQ(outcome, "ORA-24344: success with compilation error");
  session_->Execute("DROP TRIGGER broken_compound");
  session_->Execute("DROP TRIGGER mismatched");
}

}  // namespace
