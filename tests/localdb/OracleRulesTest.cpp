// The server's rules where a looser answer would be wrong without an error: the result types of
// CASE, COALESCE, NVL, DECODE and set operators; blank-padded CHAR comparisons; the errors of bad
// ORDER BY positions, circular outer joins and bad sequences; constraint states; national text
// sizes; NLS settings.
#include <gtest/gtest.h>

#include "localdb/engine/DbError.h"
#include "tests/localdb/HrSchema.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/localdb/OracleAnswers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Checks the text of answers and errors against a database that is built once for the suite from
// the HR schema, with two small tables of padded and national text added. Most tests give Expect a
// list of statements with the answer each must give, and some first run statements through
// session_. The statements in a list build on one another: an ALTER decides what later entries
// read, so their order matters. Tables created inside tests are not dropped there, so their names
// must not clash with those of other tests.
class OracleRulesTest : public OracleAnswersFixture {
protected:
  static void SetUpTestSuite() {
    target_ = CreateHrDatabase("RULES");
    auto hr = LogonHr(target_);
    Session::Call call(*hr);
    // Blank padding makes these rows useful: a holds 'AB' and three blanks, b holds 'AB' and one,
    // and v holds the bare 'AB'. In nat_t, a is likewise padded from one character to three.
    const char* setup[] = {
        "CREATE TABLE char_t (a CHAR(5), b CHAR(3), v VARCHAR2(5))",
        "INSERT INTO char_t VALUES ('AB', 'AB', 'AB')",
        "CREATE TABLE nat_t (a NCHAR(3), b NVARCHAR2(5))",
        "INSERT INTO nat_t VALUES ('a', 'ab')",
    };
    for (const char* sql : setup) hr->Execute(sql);
    // The inserts must be committed, because this session ends here and the tests read the rows
    // from sessions of their own.
    hr->Commit();
    hr->End();
  }

  const ConnectTarget& Target() const override { return target_; }

  // Static because SetUpTestSuite fills it before any fixture object exists, while googletest
  // makes a new fixture object for each test.
  static ConnectTarget target_;
};

ConnectTarget OracleRulesTest::target_;

const char* const kExpectedNumberGotChar = "ORA-00932: inconsistent datatypes: expected NUMBER got CHAR";

// CASE and COALESCE refuse mixed types even when the odd branch would not be chosen: with 1 = 1
// the 'a' is not needed, yet the statement fails. DECODE converts just the result it picks, so
// DECODE(1, 1, 1, 'a') gives 1 and DECODE(2, 1, 1, 'a') fails on 'a'. In the '7' case the text
// becomes 7, and adding 1 gives 8.
TEST_F(OracleRulesTest, ResultsOfOneExpressionAreOfOneKind) {
  Expect({
      {"SELECT CASE WHEN 1 = 1 THEN 1 ELSE 'a' END FROM dual", kExpectedNumberGotChar},
      {"SELECT CASE 2 WHEN 1 THEN 'a' WHEN 2 THEN SYSDATE END FROM dual",
       "ORA-00932: inconsistent datatypes: expected CHAR got DATE"},
      {"SELECT CASE WHEN 1 = 1 THEN NULL ELSE 2 END, CASE WHEN 1 = 2 THEN 'x' ELSE 'y' END FROM dual", "NULL,y"},
      {"SELECT COALESCE(1, 'a') FROM dual", kExpectedNumberGotChar},
      {"SELECT COALESCE(NULL, 2, 3) FROM dual", "2"},
      // NVL converts its second argument to the first's type; both are evaluated.
      {"SELECT NVL(1, 'a') FROM dual", "ORA-01722: invalid number"},
      {"SELECT NVL(NULL, 1) + NVL(2, '3') FROM dual", "3"},
      {"SELECT NVL(SYSDATE, 1) FROM dual", "ORA-00932: inconsistent datatypes: expected DATE got NUMBER"},
      {"SELECT NVL('a', 1) FROM dual", "a"},
      // DECODE converts the result it chooses to the first result's type.
      {"SELECT DECODE(1, 1, 1, 'a') FROM dual", "1"},
      {"SELECT DECODE(2, 1, 1, 'a') FROM dual", "ORA-01722: invalid number"},
      {"SELECT DECODE(3, 1, 1, 3, '7') + 1 FROM dual", "8"},
      {"SELECT DECODE(2, 1, 1, SYSDATE) FROM dual", "ORA-00932: inconsistent datatypes: expected NUMBER got DATE"},
  });
}

// CHAR values of different lengths meet in a set operator as VARCHAR2 (not padded to the longer);
// two CHAR values compare blank-padded, a CHAR and a VARCHAR2 do not.
TEST_F(OracleRulesTest, CharValuesCompareAsTheServerDoes) {
  // 'TABLE' and 'VIEW' differ in length, so their column is VARCHAR2 and 'VIEW' matches without
  // padding. 'AB' and 'CD' have the same length, so theirs stays CHAR and 'CD ' still matches. In
  // char_t, a equals b despite lengths of 5 and 3, but a does not equal the unpadded v.
  Expect({
      {"SELECT COUNT(*) FROM (SELECT 'TABLE' t FROM dual UNION ALL SELECT 'VIEW' FROM dual) WHERE t = 'VIEW'", "1"},
      {"SELECT COUNT(*) FROM (SELECT 'AB' t FROM dual UNION SELECT 'CD' FROM dual) WHERE t = 'CD '", "1"},
      {"SELECT COUNT(*) FROM char_t WHERE a = b", "1"},
      {"SELECT COUNT(*) FROM char_t WHERE a = v", "0"},
      {"SELECT COUNT(*) FROM char_t x JOIN char_t y ON x.b = y.a", "1"},
  });
}

TEST_F(OracleRulesTest, ErrorsTheServerGives) {
  // A descending sequence has a default MAXVALUE of -1, which is why START WITH 5 is too high. The
  // outer join to location 1700 keeps all 107 employees, since a condition marked (+) decides what
  // is joined and not which employees remain. The last query shows that no refused CREATE SEQUENCE
  // left an entry behind.
  Expect({
      {"SELECT 1 FROM dual ORDER BY 2", "ORA-01785: ORDER BY item must be the number of a SELECT-list expression"},
      {"SELECT last_name FROM employees ORDER BY 0",
       "ORA-01785: ORDER BY item must be the number of a SELECT-list expression"},
      {"SELECT e.employee_id FROM employees e, departments d WHERE e.department_id = d.department_id(+) "
       "AND e.manager_id(+) = d.manager_id",
       "ORA-01416: two tables cannot be outer-joined to each other"},
      {"SELECT COUNT(*) FROM employees e, departments d WHERE e.department_id = d.department_id(+) "
       "AND d.location_id(+) = 1700",
       "107"},
      {"CREATE SEQUENCE bad_seq INCREMENT BY -1 START WITH 5", "ORA-04008: START WITH cannot be more than MAXVALUE"},
      {"CREATE SEQUENCE bad_seq INCREMENT BY -1 MINVALUE 1 MAXVALUE 10 START WITH 0",
       "ORA-04006: START WITH cannot be less than MINVALUE"},
      {"CREATE SEQUENCE bad_seq INCREMENT BY 0", "ORA-04002: INCREMENT must be a non-zero integer"},
      {"CREATE SEQUENCE bad_seq MINVALUE 5 MAXVALUE 5", "ORA-04004: MINVALUE must be less than MAXVALUE"},
      {"SELECT COUNT(*) FROM user_sequences WHERE sequence_name = 'BAD_SEQ'", "0"},
  });
  // A DBMS_OUTPUT line, however it is put together, holds at most 32767 bytes.
  const std::string tooLong = Answer(
      "BEGIN DBMS_OUTPUT.ENABLE(NULL); DBMS_OUTPUT.PUT(RPAD('x', 32000, 'x')); DBMS_OUTPUT.PUT_LINE(RPAD('y', 800, 'y')); "
      "END;");
  // Neither piece is too long alone, but 32000 + 800 = 32800 bytes on one line passes 32767. The
  // comparison stops at the first newline, so lines that follow the message do not matter; without
  // a newline, substr takes the whole answer.
  EXPECT_EQ(tooLong.substr(0, tooLong.find('\n')),
            "ORA-20000: ORU-10028: line length overflow, limit of 32767 bytes per line");
}

TEST_F(OracleRulesTest, KeysDisabledAndEnabledAgain) {
  session_->Execute("CREATE TABLE key_t (a NUMBER CONSTRAINT key_pk PRIMARY KEY)");
  session_->Execute("ALTER TABLE key_t DISABLE PRIMARY KEY");
  // Goes in while the key is disabled, so enabling it must take in a row that already exists. The
  // second insert of 1 below is then refused because of this row.
  session_->Execute("INSERT INTO key_t VALUES (1)");
  session_->Execute("ALTER TABLE key_t ENABLE PRIMARY KEY");
  Expect({
      {"SELECT status, validated FROM user_constraints WHERE constraint_name = 'KEY_PK'", "ENABLED,VALIDATED"},
      {"INSERT INTO key_t VALUES (1)", "ORA-00001: unique constraint (HR.KEY_PK) violated"},
      {"CREATE TABLE key_t2 (a NUMBER PRIMARY KEY)", ""},
  });
}

// ENABLE NOVALIDATE checks the rows written from then on, not those there are.
TEST_F(OracleRulesTest, EnableNovalidateLeavesTheRowsThereAre) {
  session_->Execute("CREATE TABLE nov_t (n NUMBER)");
  // Breaks the CHECK (n > 0) added below, so a plain validating ADD would fail.
  session_->Execute("INSERT INTO nov_t VALUES (-5)");
  session_->Commit();
  const std::string state = "SELECT status, validated FROM user_constraints WHERE constraint_name = 'NOV_POS'";
  // The insert of -1 is refused, so -5 stays the one row. That row makes ENABLE VALIDATE fail for
  // n > 0, yet it satisfies n < 0, so the second constraint, added without NOVALIDATE, ends up
  // VALIDATED.
  Expect({
      {"ALTER TABLE nov_t ADD CONSTRAINT nov_pos CHECK (n > 0) ENABLE NOVALIDATE", ""},
      {state, "ENABLED,NOT VALIDATED"},
      {"INSERT INTO nov_t VALUES (-1)", "ORA-02290: check constraint (HR.NOV_POS) violated"},
      {"ALTER TABLE nov_t DISABLE CONSTRAINT nov_pos", ""},
      {state, "DISABLED,NOT VALIDATED"},
      {"ALTER TABLE nov_t ENABLE NOVALIDATE CONSTRAINT nov_pos", ""},
      {state, "ENABLED,NOT VALIDATED"},
      {"ALTER TABLE nov_t ENABLE VALIDATE CONSTRAINT nov_pos",
       "ORA-02293: cannot validate (HR.NOV_POS) - check constraint violated"},
      {"ALTER TABLE nov_t ADD CONSTRAINT nov_neg CHECK (n < 0)", ""},
      {"SELECT validated FROM user_constraints WHERE constraint_name = 'NOV_NEG'", "VALIDATED"},
  });
}

// NCHAR and NVARCHAR2 hold AL16UTF16, the national character set: two bytes a character.
TEST_F(OracleRulesTest, NationalTextCountsItsOwnBytes) {
  // The escapes are the UTF-8 bytes of é (two) and € (three): five bytes as ordinary text, but two
  // UTF-16 units, or four bytes, as national text. Column a is padded to three characters and so
  // takes six bytes, while the unpadded 'ab' in b takes four.
  Expect({
      {"SELECT LENGTHB(N'abc'), VSIZE(N'abc'), LENGTHB('abc'), VSIZE('abc') FROM dual", "6,6,3,3"},
      {"SELECT LENGTHB(N'\xC3\xA9\xE2\x82\xAC'), LENGTHB('\xC3\xA9\xE2\x82\xAC') FROM dual", "4,5"},
      {"SELECT LENGTHB(a), VSIZE(b), LENGTH(a) FROM nat_t", "6,4,3"},
      {"SELECT value FROM nls_database_parameters WHERE parameter = 'NLS_NCHAR_CHARACTERSET'", "AL16UTF16"},
  });
}

TEST_F(OracleRulesTest, NlsSettingsAreHonouredOrRefused) {
  const char* refused = "ORA-12705: Cannot access NLS data files or invalid environment specified";
  // In NLS_NUMERIC_CHARACTERS the decimal character comes first and the group separator second, so
  // ',.' turns 1234.5 into 1.234,50. The ALTER SESSION entries change the entries after them: once
  // the comma is the decimal character, '2,5' converts to 2.5 and doubles to 5. Cases that rely on
  // the default settings must therefore stay above them.
  Expect({
      {"ALTER SESSION SET NLS_DATE_LANGUAGE = GERMAN", refused},
      {"ALTER SESSION SET NLS_ISO_CURRENCY = ATLANTIS", refused},
      {"ALTER SESSION SET NLS_DATE_LANGUAGE = ENGLISH", ""},
      {"SELECT TO_CHAR(DATE '2024-03-05', 'FMMonth DY') FROM dual", "March TUE"},
      {"SELECT TO_CHAR(DATE '2024-03-05', 'DD MON', 'NLS_DATE_LANGUAGE = FRENCH') FROM dual",
       "ORA-12702: invalid NLS parameter string used in SQL function"},
      {"SELECT TO_CHAR(DATE '2024-03-05', 'DD MON', 'NLS_DATE_LANGUAGE = AMERICAN') FROM dual", "05 MAR"},
      {"SELECT TO_CHAR(1234.5, '9G999D99', 'NLS_NUMERIC_CHARACTERS = '',.''') FROM dual", " 1.234,50"},
      {"SELECT TO_NUMBER('1.234,5', '9G999D9', 'NLS_NUMERIC_CHARACTERS = '',.''') FROM dual", "1234.5"},
      {"SELECT TO_CHAR(12, 'FML99', 'NLS_CURRENCY = ''EUR''') FROM dual", "EUR12"},
      {"SELECT TO_CHAR(12, 'FMC99', 'NLS_ISO_CURRENCY = GERMANY') FROM dual", "EUR12"},
      {"SELECT TO_CHAR(1, '9', 'NLS_SORT = BINARY') FROM dual",
       "ORA-12702: invalid NLS parameter string used in SQL function"},
      {"ALTER SESSION SET NLS_NUMERIC_CHARACTERS = ',.'", ""},
      {"SELECT TO_CHAR(1.5) || '|' || TO_NUMBER('2,5') * 2 || '|' || TO_CHAR(1234.5, 'FM9G999D9') FROM dual",
       "1,5|5|1.234,5"},
      {"ALTER SESSION SET NLS_CURRENCY = 'Kr' NLS_ISO_CURRENCY = SWEDEN", ""},
      {"SELECT TO_CHAR(3, 'FML9') || ' ' || TO_CHAR(3, 'FMC9') FROM dual", "Kr3 SEK3"},
  });
}

}  // namespace
