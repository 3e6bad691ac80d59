// INSTEAD OF triggers on views: INSERT, UPDATE and DELETE on a view fire them once per row with
// :OLD and :NEW the view's rows, change nothing else and count the rows they fired for; from SQL
// and from PL/SQL; what the view's statement cannot give them is refused as the server refuses it.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"

using namespace localdb;
using namespace localdbtest;

namespace {

class InsteadOfTriggerTest : public HrSessionTest {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("PLSQLINSTEAD");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    for (
        const char* ddl : {
            "CREATE TABLE io_log (seq NUMBER, what VARCHAR2(200))",
            "CREATE SEQUENCE io_seq",
            "CREATE VIEW staff_v AS SELECT e.employee_id, e.last_name, d.department_name FROM employees e "
            "JOIN departments d ON d.department_id = e.department_id",
            "CREATE TRIGGER staff_io INSTEAD OF INSERT OR UPDATE OR DELETE ON staff_v FOR EACH ROW\nBEGIN\n"
            "  IF INSERTING THEN\n"
            "    INSERT INTO io_log VALUES (io_seq.NEXTVAL, 'I ' || :new.employee_id || ' ' || :new.last_name || ' ' "
            "|| :new.department_name);\n"
            "  ELSIF UPDATING THEN\n"
            "    UPDATE employees SET last_name = :new.last_name WHERE employee_id = :old.employee_id;\n"
            "    INSERT INTO io_log VALUES (io_seq.NEXTVAL, 'U ' || :old.last_name || '>' || :new.last_name);\n"
            "  ELSE\n"
            "    INSERT INTO io_log VALUES (io_seq.NEXTVAL, 'D ' || :old.employee_id || ' ' || :old.department_name);\n"
            "  END IF;\nEND;",
            "CREATE VIEW names_v AS SELECT employee_id, last_name FROM employees",
            "CREATE TRIGGER names_io INSTEAD OF UPDATE ON names_v FOR EACH ROW\nBEGIN\n  NULL;\nEND;",
        })
      hr->Execute(ddl);
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  // The statement's row count (or error code; a block counts none itself), the log it left, the
  // number of employees and of those renamed to 'Same' or 'Z'.
  std::string Run(const std::string& statement) {
    std::string outcome;
    try {
      outcome = std::to_string(session_->Execute(statement).rowsAffected);
    } catch (const ServerError& e) {
      outcome = "ORA-" + std::to_string(e.Code());
    }
    outcome += " [" + RowsOf(*session_, "SELECT what FROM io_log ORDER BY what") + "] " +
               RowsOf(*session_,
                      "SELECT count(*) || ' ' || count(CASE WHEN last_name IN ('Same', 'Z') THEN 1 END) "
                      "FROM employees");
    session_->Rollback();
    return outcome;
  }

  static ConnectTarget target_;
};

ConnectTarget InsteadOfTriggerTest::target_;

TEST_F(InsteadOfTriggerTest, FireOncePerRowInPlaceOfTheChange) {
  struct Case {
    const char* statement;
    const char* result;
  };
  const Case cases[] = {
      {"UPDATE staff_v SET last_name = 'Same' WHERE department_name = 'Executive'",
       "3 [U Garcia>Same;U King>Same;U Yang>Same] 107 3"},
      {"DELETE FROM staff_v v WHERE v.employee_id IN (100, 206)", "2 [D 100 Executive;D 206 Accounting] 107 0"},
      {"INSERT INTO staff_v (last_name, employee_id) VALUES ('New', 990 + 9)", "1 [I 999 New ] 107 0"},
      {"INSERT INTO staff_v SELECT 7, 'Copy', 'Nowhere' FROM dual", "1 [I 7 Copy Nowhere] 107 0"},
      {"DECLARE\n  n NUMBER;\nBEGIN\n  UPDATE staff_v SET last_name = 'Z' WHERE employee_id = 101;\n  n := SQL%ROWCOUNT;\n"
       "  INSERT INTO io_log VALUES (0, 'count ' || n);\nEND;",
       "0 [U Yang>Z;count 1] 107 1"},
      {"UPDATE staff_v SET department_name = 'X' WHERE 1 = 0", "0 [] 107 0"},
      {"INSERT INTO staff_v VALUES (1, 'a')", "ORA-947 [] 107 0"},
      {"UPDATE staff_v SET nosuch = 1", "ORA-904 [] 107 0"},
      // A view without an INSTEAD OF trigger for the event changes its table as a simple view
      // does (here the table's foreign keys refuse).
      {"DELETE FROM names_v WHERE employee_id = 100", "ORA-2292 [] 107 0"},
      {"UPDATE names_v SET last_name = 'Q' WHERE employee_id = 100", "1 [] 107 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statement);
    EXPECT_EQ(Run(c.statement), c.result);
  }
}

}  // namespace
