// Oracle's value types through the compiler: NUMBER is decimal (literals, operators, functions,
// aggregates, stored columns and PL/SQL give the server's exact digits, never a binary double's);
// INTERVAL literals, functions and date arithmetic.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localdb/session/Logon.h"
#include "localdb/session/Session.h"
#include "localdb/compiler/OracleCompiler.h"
#include "localdb/values/Number.h"
#include "localdb/values/ServerError.h"
#include "tests/localdb/LocalDbFixture.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// Runs SQL and PL/SQL through a session that uses the default compiler, and compares what comes
// back as text. Each test logs on anew to one database shared by the suite, creates the tables and
// functions it needs, then passes pairs of statement and expected text to Expect. Expect sends
// each statement through Rows, which turns a result or a server error into one string. Setup
// statements go through Run, where an error is not turned into text. Statements of a test share a
// session, so an INSERT in a list affects the queries after it.
SessionOptions CompilerOptions() {
  SessionOptions options;
  options.makeCompiler = [] { return compiler::MakeDefaultCompiler(); };
  return options;
}

// No test drops the tables it creates, and the database outlives the single test, so a new test
// needs table names that the others do not use. Functions are made with CREATE OR REPLACE and do
// not have this limit.
class OracleTypesTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { target_ = EnsureDatabase("EXACTNUM"); }

  void SetUp() override {
    session_ = Logon(target_, "SYSTEM", kSystemPassword, ConnectMode::Normal, CompilerOptions());
    // Built on the session, so it comes after the logon, and it stays open for the whole test body
    // so that Run, Rows and Prepare all work inside it.
    call_ = std::make_unique<Session::Call>(*session_);
  }
  void TearDown() override {
    // The rollback comes first, while the call is still open, and discards rows the test left
    // uncommitted. The call is then released before the session it refers to.
    session_->Rollback();
    call_.reset();
  }

  // The rows as "a,b;c,d" with numbers in the server's text form, or "ORA-nnnnn".
  std::string Rows(const std::string& sql) {
    // Execute and the fetch loop share one try block, so an error raised while reading rows is
    // reported like one raised at the start, and rows gathered before it are dropped. Exceptions
    // other than ServerError pass through and fail the test.
    try {
      ExecuteResult result = session_->Execute(sql, {});
      std::string text;
      std::vector<Value> row;
      // A statement without a cursor, such as an INSERT, skips the loop, so its success reads as
      // an empty string.
      while (result.cursor && result.cursor->Next(row)) {
        if (!text.empty()) text += ";";
        for (size_t i = 0; i < row.size(); ++i) {
          const Value& v = row[i];
          text += i ? "," : "";
          // The null check comes first because the conversions after it need a value. Numbers go
          // through FormatNumber, which is why expected texts read .3 and not 0.3. A value that is
          // neither number nor text shows as <blob>, so queries here turn dates and RAW values
          // into text themselves.
          text += v.IsNull()        ? "NULL"
                  : v.IsAnyNumber() ? FormatNumber(v.ToNumber())
                  : v.IsText()      ? v.AsText()
                                    : "<blob>";
        }
      }
      return text;
    } catch (const ServerError& e) {
      char code[16];
      // Pads the code to five digits, so 1476 becomes ORA-01476. The message is left out, which
      // means that cases in this suite check the error number and not its wording.
      std::snprintf(code, sizeof code, "ORA-%05d", e.Code());
      return code;
    }
  }

  // Lets errors escape, unlike Rows, so a setup statement that fails ends the test at once instead
  // of leading to puzzling mismatches later.
  void Run(const std::string& sql) { session_->Execute(sql, {}); }

  // Holds bare pointers, so the texts must be literals or outlive the list. A temporary
  // std::string built inside the list would leave them dangling.
  struct Case {
    const char* sql;
    const char* expected;
  };
  void Expect(const std::vector<Case>& cases) {
    // EXPECT_EQ carries on after a mismatch, so one run reports each failing case, and the SQL is
    // printed to tell which one it was.
    for (const Case& c : cases) EXPECT_EQ(Rows(c.sql), c.expected) << c.sql;
  }

  static ConnectTarget target_;
  // Declared before call_ on purpose to be destroyed after it: members go in reverse order, and
  // the call refers to the session.
  std::unique_ptr<Session> session_;
  std::unique_ptr<Session::Call> call_;
};

ConnectTarget OracleTypesTest::target_;

// NUMBER keeps twenty base-100 digits, so the count of decimal digits depends on where the pairs
// fall. 1/3 fills twenty pairs and shows 40 digits, while 10/3 spends its first pair on the single
// digit 3 and shows 39. 1/30 likewise starts with the pair 03, which leaves 39 significant digits.
TEST_F(OracleTypesTest, OperatorsGiveTheServersDigits) {
  // Several cases sit just past a limit of binary types or of NUMBER itself. 9223372036854775807 +
  // 1 leaves the 64-bit range and must stay exact, and 1e125 * 10 is too large and raises an
  // error. 1e-100 * 1e-40 is too small and becomes 0 without one.
  Expect({
      {"SELECT 0.1 + 0.2 FROM dual", ".3"},
      {"SELECT 24000 * (1 + 10/100) FROM dual", "26400"},
      {"SELECT 12345678901234567890 FROM dual", "12345678901234567890"},
      {"SELECT 9223372036854775807 + 1 FROM dual", "9223372036854775808"},
      {"SELECT -9223372036854775807 - 10 FROM dual", "-9223372036854775817"},
      {"SELECT 1/3 FROM dual", ".3333333333333333333333333333333333333333"},
      {"SELECT 2/3 FROM dual", ".6666666666666666666666666666666666666667"},
      {"SELECT 10/3 FROM dual", "3.33333333333333333333333333333333333333"},
      {"SELECT 1/30 FROM dual", ".0333333333333333333333333333333333333333"},
      {"SELECT 0.1 * 3 - 0.3 FROM dual", "0"},
      {"SELECT -(0.1 + 0.7) FROM dual", "-.8"},
      {"SELECT 1.1 * 1.1 FROM dual", "1.21"},
      {"SELECT 99999999999999999999 * 99999999999999999999 FROM dual", "9999999999999999999800000000000000000001"},
      {"SELECT TO_CHAR(1/3) || '!' FROM dual", ".3333333333333333333333333333333333333333!"},
      {"SELECT COUNT(*) FROM dual WHERE 0.1 + 0.2 = 0.3", "1"},
      {"SELECT 1/0 FROM dual", "ORA-01476"},
      {"SELECT 1e125 * 10 FROM dual", "ORA-01426"},
      {"SELECT 1e-100 * 1e-40 FROM dual", "0"},
      {"SELECT '1.5' + 1 FROM dual", "2.5"},
      {"SELECT 'x' + 1 FROM dual", "ORA-01722"},
  });
}

// MOD takes the sign of its first argument and returns that argument when the divisor is 0.
// REMAINDER uses the nearest whole quotient, with ties going to the even one: 11/4 = 2.75 goes to
// 3 and leaves 11 - 12 = -1, while 10/4 = 2.5 goes to 2 and leaves 2.
TEST_F(OracleTypesTest, NumericFunctionsAreDecimal) {
  // ROUND(2.675, 2) tells decimal from binary arithmetic: a double holds slightly less than 2.675
  // and would round to 2.67. A negative base takes whole exponents, so POWER(-2, 3) is -8 while
  // POWER(-8, 1/3) is refused.
  Expect({
      {"SELECT POWER(2, 100) FROM dual", "1267650600228229401496703205376"},
      {"SELECT POWER(1.1, 2), POWER(2, -2), POWER(-2, 3) FROM dual", "1.21,.25,-8"},
      {"SELECT POWER(-8, 1/3) FROM dual", "ORA-01428"},
      // The smallest NUMBER, though the power it is the reciprocal of is past the largest.
      {"SELECT TO_CHAR(POWER(10, -130)), TO_CHAR(POWER(0.1, 130)) FROM dual",
       "1.000000000000000000000000000000000E-130,1.000000000000000000000000000000000E-130"},
      {"SELECT POWER(10, -131) FROM dual", "0"},
      {"SELECT POWER(10, 126) FROM dual", "ORA-01426"},
      {"SELECT ROUND(2.675, 2), ROUND(-2.5), TRUNC(-1.99), TRUNC(1234.5678, -2) FROM dual", "2.68,-3,-1,1200"},
      {"SELECT CEIL(1.0001), FLOOR(-1.0001), CEIL(-0.5), FLOOR(2) FROM dual", "2,-2,0,2"},
      {"SELECT MOD(-7.5, 2), MOD(7, 0), MOD(10.5, 0.2) FROM dual", "-1.5,7,.1"},
      {"SELECT REMAINDER(11, 4), REMAINDER(10, 4), REMAINDER(5.5, 2) FROM dual", "-1,2,-.5"},
      {"SELECT ABS(-0.1), SIGN(-0.001), SIGN(0) FROM dual", ".1,-1,0"},
      {"SELECT SQRT(2) FROM dual", "1.41421356237309504880168872420969807857"},
      {"SELECT SQRT(0.25), SQRT(1e-6) FROM dual", ".5,.001"},
      {"SELECT EXP(4) FROM dual", "54.59815003314423907811026120286087840279"},
      {"SELECT LN(1), LOG(10, 1000), LOG(2, 1024) FROM dual", "0,3,10"},
      {"SELECT SQRT(-1) FROM dual", "ORA-01428"},
      {"SELECT GREATEST(0.1 + 0.2, 0.3, 1/3), LEAST(1/3, 0.3333) FROM dual",
       ".3333333333333333333333333333333333333333,.3333"},
  });
}

TEST_F(OracleTypesTest, MoneyColumnsStoreSumAndOrderExactly) {
  Run("CREATE TABLE ledger (id NUMBER PRIMARY KEY, amount NUMBER(12,2), exact NUMBER)");
  // The repeated 1085.55 gives SUM(DISTINCT) something to drop and makes ORDER BY amount DESC need
  // id to settle the tie. The loop numbers these rows 1 to 6, and the cases below refer to them by
  // those ids.
  const char* amounts[] = {"1085.55", "1085.55", "1085.12", "0.1", "0.2", "-0.05"};
  int id = 0;
  for (const char* amount : amounts)
    Run("INSERT INTO ledger VALUES (" + std::to_string(++id) + ", " + amount + ", NULL)");
  // The column's scale rounds 123.456 to 123.46, while the unscaled column keeps 1/3 to 40 digits.
  Run("INSERT INTO ledger VALUES (7, 123.456, 1/3)");
  // The NULL amount must stay out of the aggregates, so COUNT(amount) is 7 for eight rows.
  Run("INSERT INTO ledger VALUES (8, NULL, 12345678901234567890123456789.5)");
  // The first three rows add up to 3256.22, the next three add .25 and row 7 adds 123.46, which
  // makes 3379.93; without the second 1085.55 the distinct sum is 2294.38. The stored 1/3 is
  // already rounded, so three times it is a row of nines and not 1. MEDIAN over four rows takes
  // the mean of the middle two, .1 and .2.
  Expect({
      {"SELECT SUM(amount), COUNT(amount) FROM ledger", "3379.93,7"},
      {"SELECT SUM(amount) FROM ledger WHERE id <= 3", "3256.22"},
      {"SELECT AVG(amount) FROM ledger WHERE id <= 3", "1085.406666666666666666666666666666666667"},
      {"SELECT amount FROM ledger WHERE id = 7", "123.46"},
      {"SELECT exact FROM ledger WHERE exact IS NOT NULL ORDER BY id",
       ".3333333333333333333333333333333333333333;12345678901234567890123456789.5"},
      {"SELECT id FROM ledger WHERE exact = 1/3", "7"},
      {"SELECT exact * 3 FROM ledger WHERE id = 7", ".9999999999999999999999999999999999999999"},
      {"SELECT id FROM ledger WHERE amount > 0.15 AND amount < 1000 ORDER BY amount", "5;7"},
      {"SELECT id FROM ledger WHERE amount IS NOT NULL ORDER BY amount DESC, id", "1;2;3;7;5;4;6"},
      {"SELECT MIN(amount), MAX(amount) FROM ledger", "-.05,1085.55"},
      {"SELECT SUM(DISTINCT amount) FROM ledger", "2294.38"},
      {"SELECT id, SUM(amount) OVER (ORDER BY id) FROM ledger WHERE id BETWEEN 4 AND 6 ORDER BY id", "4,.1;5,.3;6,.25"},
      {"SELECT id, SUM(amount) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM ledger "
       "WHERE id BETWEEN 3 AND 6 ORDER BY id",
       "3,1085.12;4,1085.22;5,.3;6,.15"},
      {"SELECT AVG(amount) OVER (ORDER BY id ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM ledger "
       "WHERE id IN (4, 5) ORDER BY id",
       ".1;.15"},
      {"SELECT MEDIAN(amount) FROM ledger WHERE id IN (4, 5, 6, 7)", ".15"},
  });
}

TEST_F(OracleTypesTest, VarianceAndDeviationAreComputedExactly) {
  Run("CREATE TABLE samples (x NUMBER)");
  for (const char* x : {"1", "2", "3", "4"}) Run(std::string("INSERT INTO samples VALUES (") + x + ")");
  // The mean is 2.5 and the squared deviations add up to 5, so VARIANCE gives 5/3 and VAR_POP 5/4.
  // In the sliding window the first row stands alone and has variance 0, and each later pair of
  // neighbours gives .5.
  Expect({
      {"SELECT VARIANCE(x), VAR_POP(x) FROM samples", "1.66666666666666666666666666666666666667,1.25"},
      {"SELECT STDDEV_POP(x) FROM samples", "1.11803398874989484820458683436563811772"},
      {"SELECT SUM(x * 0.1), AVG(x / 10) FROM samples", "1,.25"},
      {"SELECT VARIANCE(x) OVER (ORDER BY x ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) FROM samples ORDER BY x",
       "0;.5;.5;.5"},
  });
}

TEST_F(OracleTypesTest, PlsqlNumbersAreDecimal) {
  // Ten additions of 0.1 must make exactly 1. With binary doubles the sum would fall just short,
  // and the function would return -1 instead of 1 + 1/3.
  Run("CREATE OR REPLACE FUNCTION exact_sum RETURN NUMBER IS\n"
      "  total NUMBER := 0;\n"
      "BEGIN\n"
      "  FOR i IN 1 .. 10 LOOP total := total + 0.1; END LOOP;\n"
      "  IF total = 1 THEN RETURN total + 1/3; END IF;\n"
      "  RETURN -1;\n"
      "END;");
  // The assignment to NUMBER(8,2) has to round before the multiplication: 1085.555 becomes
  // 1085.56, and three times that is 3256.68. Unrounded, the result would be 3256.665.
  Run("CREATE OR REPLACE FUNCTION money(p NUMBER) RETURN VARCHAR2 IS\n"
      "  v NUMBER(8,2) := p;\n"
      "BEGIN\n"
      "  RETURN TO_CHAR(v * 3);\n"
      "END;");
  Expect({
      {"SELECT exact_sum FROM dual", "1.33333333333333333333333333333333333333"},
      {"SELECT money(1085.555) FROM dual", "3256.68"},
  });
}

// A literal takes two day digits and six fraction digits unless it declares others, so '123' DAY
// is refused. NUMTODSINTERVAL and TO_DSINTERVAL show nine of each, which explains the wider
// expected texts.
TEST_F(OracleTypesTest, IntervalsLiteralsFunctionsAndDateArithmetic) {
  // Adding a month changes the month and keeps the day, so 31 January plus one month would be 31
  // February and is an error rather than the last day of February. Taking a year from 31 January
  // lands on a real date and works. '30' MONTH is normalised to two years and six months.
  Expect({
      {"SELECT INTERVAL '1 02:03:04' DAY TO SECOND FROM dual", "+01 02:03:04.000000"},
      {"SELECT INTERVAL '90' MINUTE, INTERVAL '1-2' YEAR TO MONTH, INTERVAL '30' MONTH FROM dual",
       "+00 01:30:00.000000,+01-02,+02-06"},
      {"SELECT INTERVAL '123' DAY FROM dual", "ORA-01873"},
      {"SELECT INTERVAL '1 25:00:00' DAY TO SECOND FROM dual", "ORA-01850"},
      {"SELECT TO_CHAR(DATE '2021-01-01' + INTERVAL '90' MINUTE, 'YYYY-MM-DD HH24:MI') FROM dual", "2021-01-01 01:30"},
      {"SELECT TO_CHAR(DATE '2021-01-31' - INTERVAL '1' YEAR, 'YYYY-MM-DD') FROM dual", "2020-01-31"},
      {"SELECT DATE '2021-01-31' + INTERVAL '1' MONTH FROM dual", "ORA-01839"},
      {"SELECT NUMTODSINTERVAL(90, 'MINUTE'), NUMTOYMINTERVAL(1.5, 'YEAR') FROM dual",
       "+000000000 01:30:00.000000000,+000000001-06"},
      {"SELECT TO_DSINTERVAL('2 10:00:00'), TO_YMINTERVAL('03-11') FROM dual",
       "+000000002 10:00:00.000000000,+000000003-11"},
      {"SELECT TIMESTAMP '2021-01-02 06:00:00.5' - TIMESTAMP '2021-01-01 00:00:00' FROM dual",
       "+000000001 06:00:00.500000"},
      {"SELECT EXTRACT(HOUR FROM INTERVAL '1 02:03:04' DAY TO SECOND), EXTRACT(MONTH FROM INTERVAL '1-2' YEAR TO MONTH) "
       "FROM dual",
       "2,2"},
      {"SELECT INTERVAL '1' DAY + INTERVAL '12' HOUR FROM dual", "+01 12:00:00.000000"},
      {"SELECT DATE '2021-01-02' - DATE '2021-01-01' + 1/24 FROM dual", "1.04166666666666666666666666666666666667"},
      {"SELECT TO_CHAR(DATE '9999-12-31', 'YYYY-MM-DD') FROM dual", "9999-12-31"},
  });
}

// Dates from 4712 BC to 9999 AD in the server's calendar: BC years through SYYYY, BC and DATE
// literals, the Julian calendar before 15 October 1582 and the ten days it dropped, Julian day
// numbers, arithmetic across the eras. DATE '-0001-12-31' + 1 is a date in year 0 on the server,
// which no date may hold: it is refused with the server's year error.
TEST_F(OracleTypesTest, DatesReachBackTo4712BC) {
  // Day 1721057 is the last day of 1 BC and 1721424 the first of 1 AD; the 367 between them are
  // the 366 days of year 0 plus one. Adding 1 to the first therefore lands in year 0 and fails,
  // while adding 367 works. The day after 4 October 1582 is the 15th. From 1500 to 1582 there are
  // 82 * 365 = 29930 days plus 21 Julian leap days, 1500 included, which makes 29951. In the
  // Gregorian part 1700 has no 29 February. SYYYY puts a blank before AD years.
  Expect({
      {"SELECT TO_CHAR(DATE '-4712-01-01', 'J'), TO_CHAR(DATE '9999-12-31', 'J') FROM dual", "0000001,5373484"},
      {"SELECT TO_CHAR(TO_DATE(1, 'J'), 'DD-MON-YYYY BC'), TO_CHAR(TO_DATE(2440588, 'J'), 'YYYY-MM-DD') FROM dual",
       "01-JAN-4712 BC,1970-01-01"},
      {"SELECT TO_CHAR(DATE '0001-01-01', 'J'), TO_CHAR(DATE '-0001-12-31', 'J') FROM dual", "1721424,1721057"},
      {"SELECT TO_DATE(1721058, 'J') FROM dual", "ORA-01841"},
      {"SELECT TO_CHAR(DATE '-4712-01-01', 'SYYYY-MM-DD'), TO_CHAR(DATE '2021-03-04', 'SYYYY') FROM dual",
       "-4712-01-01, 2021"},
      {"SELECT TO_CHAR(DATE '-0044-03-15', 'DD-MON-YYYY AD'), TO_CHAR(DATE '-0044-03-15', 'YYYY B.C.') FROM dual",
       "15-MAR-0044 BC,0044 B.C."},
      {"SELECT TO_CHAR(DATE '-4712-01-01', 'SCC CC YY'), TO_CHAR(DATE '2001-01-01', 'SCC') FROM dual", "-48 48 12, 21"},
      {"SELECT TO_CHAR(TO_DATE('15-03-0044 BC', 'DD-MM-YYYY BC'), 'SYYYY-MM-DD') FROM dual", "-0044-03-15"},
      {"SELECT TO_CHAR(TO_DATE('-1', 'SYYYY'), 'YYYY BC') FROM dual", "0001 BC"},
      {"SELECT TO_DATE('-4713', 'SYYYY') FROM dual", "ORA-01841"},
      {"SELECT TO_DATE('0', 'SYYYY') FROM dual", "ORA-01841"},
      {"SELECT TO_DATE('4713 BC', 'YYYY BC') FROM dual", "ORA-01841"},
      {"SELECT EXTRACT(YEAR FROM DATE '-4712-01-01') FROM dual", "-4712"},
      // Arithmetic across 1 BC / 1 AD counts the server's year 0.
      {"SELECT DATE '0001-01-01' - DATE '-0001-12-31' FROM dual", "367"},
      {"SELECT DATE '-0001-12-31' + 1 FROM dual", "ORA-01841"},
      {"SELECT TO_CHAR(DATE '-0001-12-31' + 367, 'YYYY-MM-DD AD') FROM dual", "0001-01-01 AD"},
      {"SELECT DATE '-4712-01-01' - 1 FROM dual", "ORA-01841"},
      {"SELECT DATE '9999-12-31' + 1 FROM dual", "ORA-01841"},
      // The change of calendar.
      {"SELECT TO_CHAR(DATE '1582-10-04' + 1, 'YYYY-MM-DD Dy') FROM dual", "1582-10-15 Fri"},
      {"SELECT DATE '1582-10-15' - DATE '1582-10-04', DATE '1582-01-01' - DATE '1500-01-01' FROM dual", "1,29951"},
      {"SELECT DATE '2000-01-01' - DATE '1600-01-01' FROM dual", "146097"},
      {"SELECT DATE '1582-10-10' FROM dual", "ORA-01839"},
      {"SELECT TO_DATE('1582-10-05', 'YYYY-MM-DD') FROM dual", "ORA-01839"},
      {"SELECT TO_CHAR(DATE '1500-02-29' + 1, 'YYYY-MM-DD') FROM dual", "1500-03-01"},
      {"SELECT DATE '1700-02-29' FROM dual", "ORA-01839"},
      {"SELECT TO_CHAR(ADD_MONTHS(DATE '1500-01-31', 1), 'YYYY-MM-DD'), TO_CHAR(LAST_DAY(DATE '-0004-02-01'), 'DD') "
       "FROM dual",
       "1500-02-29,29"},
      {"SELECT TO_CHAR(TRUNC(DATE '-0044-08-20', 'MM'), 'SYYYY-MM-DD'), "
       "TO_CHAR(ROUND(DATE '-0044-08-20', 'YYYY'), 'SYYYY-MM-DD') FROM dual",
       "-0044-08-01,-0043-01-01"},
      {"SELECT TO_CHAR(TIMESTAMP '-0044-03-15 12:30:00.25', 'SYYYY-MM-DD HH24:MI:SS.FF2') FROM dual",
       "-0044-03-15 12:30:00.25"},
      {"SELECT TO_CHAR(TIMESTAMP '-0001-12-31 23:00:00' + INTERVAL '367' DAY(3), 'YYYY-MM-DD HH24 AD') FROM dual",
       "0001-01-01 23 AD"},
  });
}

// Stored BC and Julian dates sort, compare and index in date order.
TEST_F(OracleTypesTest, BcDatesStoreSortAndCompareInDateOrder) {
  Run("CREATE TABLE eras (id NUMBER PRIMARY KEY, d DATE, t TIMESTAMP)");
  // Lets the filters on d be answered by index, where the key order must agree with date order for
  // BC years too.
  Run("CREATE INDEX eras_d ON eras (d)");
  // Deliberately out of date order, so that insertion order cannot pass for sorted output. Ids
  // follow the position in this list: the earliest date is id 4 and the latest id 3.
  const char* dates[] = {"1582-10-15",  "-0001-12-31", "9999-12-31",  "-4712-01-01", "0001-01-01",
                         "-0044-03-15", "1582-10-04",  "-1000-06-01", "2024-02-29"};
  int id = 0;
  for (const char* d : dates) {
    // The quotes are part of the string, so it can follow DATE as it is. For the timestamp the
    // closing quote is cut off, the time is appended and the quote is put back, as in TIMESTAMP
    // '1582-10-15 12:00:00.5'.
    const std::string literal = std::string("'") + d + "'";
    Run("INSERT INTO eras VALUES (" + std::to_string(++id) + ", DATE " + literal + ", TIMESTAMP " +
        literal.substr(0, literal.size() - 1) + " 12:00:00.5')");
  }
  // The double blanks in the first answer are the separator plus the blank that SYYYY writes
  // before an AD year. In the RANGE case, 1 January 1 AD reaches back exactly 367 days and counts
  // the last day of 1 BC, and 15 October 1582 counts the 4th as the day before it. The other three
  // rows count just themselves.
  Expect({
      {"SELECT LISTAGG(TO_CHAR(d, 'SYYYY-MM-DD'), ' ') WITHIN GROUP (ORDER BY d) FROM eras",
       "-4712-01-01 -1000-06-01 -0044-03-15 -0001-12-31  0001-01-01  1582-10-04  1582-10-15  2024-02-29  9999-12-31"},
      {"SELECT LISTAGG(id, ',') WITHIN GROUP (ORDER BY t DESC) FROM eras", "3,9,1,7,5,2,6,8,4"},
      {"SELECT COUNT(*) FROM eras WHERE d < DATE '0001-01-01'", "4"},
      {"SELECT COUNT(*) FROM eras WHERE d BETWEEN DATE '-1000-06-01' AND DATE '-0044-03-15'", "2"},
      {"SELECT TO_CHAR(MIN(d), 'YYYY BC'), TO_CHAR(MAX(t), 'YYYY') FROM eras", "4712 BC,9999"},
      {"SELECT id FROM eras WHERE d = TO_DATE('44 BC-03-15', 'YYYY BC-MM-DD')", "6"},
      {"SELECT id FROM eras WHERE d > DATE '1582-10-04' AND d < DATE '2000-01-01'", "1"},
      {"SELECT MAX(d) - MIN(d) FROM eras", "5373483"},
      // A RANGE window measures days in the same calendar: 1 BC's last day lies 367 days before 1 AD.
      {"SELECT LISTAGG(n, ',') WITHIN GROUP (ORDER BY id) FROM (SELECT id, COUNT(*) OVER (ORDER BY d RANGE BETWEEN "
       "367 PRECEDING AND CURRENT ROW) n FROM eras WHERE id IN (2, 5, 6, 7, 1))",
       "2,1,2,1,1"},
  });
}

// PL/SQL variables and literals hold the same dates and count the same way.
TEST_F(OracleTypesTest, PlsqlDatesReachBackTo4712BC) {
  // Takes its dates from both DATE literals and TO_DATE, and f + 1 steps over the dropped days to
  // 15 October, so the PL/SQL arithmetic is held to the same calendar as the SQL cases.
  Run("CREATE OR REPLACE FUNCTION era_days RETURN VARCHAR2 IS\n"
      "  d DATE := DATE '-0001-12-31';\n"
      "  e DATE := TO_DATE('01-01-0001 AD', 'DD-MM-YYYY AD');\n"
      "  f DATE := DATE '1582-10-04';\n"
      "BEGIN\n"
      "  f := f + 1;\n"
      "  RETURN TO_CHAR(e - d) || ' ' || TO_CHAR(d, 'YYYY BC J') || ' ' || TO_CHAR(f, 'YYYY-MM-DD') || ' ' ||\n"
      "         TO_CHAR(DATE '-4712-01-01', 'SYYYY J');\n"
      "END;");
  // Creating the function succeeds; the year error comes when d + 1 is worked out during the call
  // below.
  Run("CREATE OR REPLACE FUNCTION year_zero RETURN DATE IS\n"
      "  d DATE := DATE '-0001-12-31';\n"
      "BEGIN\n"
      "  RETURN d + 1;\n"
      "END;");
  Expect({
      {"SELECT era_days FROM dual", "367 0001 BC 1721057 1582-10-15 -4712 0000001"},
      {"SELECT year_zero FROM dual", "ORA-01841"},
  });
}

// Interval columns keep their declared precisions: values are rounded and shown in them, the
// dictionary shows them, and what does not fit is refused with the server's error.
TEST_F(OracleTypesTest, IntervalColumnsStoreShowAndDescribeTheirPrecisions) {
  // Columns a and b take the default precisions and c and d declare theirs, so the same kind of
  // value is shown with different widths.
  Run("CREATE TABLE spans (a INTERVAL DAY TO SECOND, b INTERVAL YEAR TO MONTH, c INTERVAL DAY(3) TO SECOND(2), "
      "d INTERVAL YEAR(4) TO MONTH)");
  // The seconds 03.456789 do not fit the two fraction digits of c and are rounded to 03.46. Column
  // d shows four year digits, as +0003-04.
  Run("INSERT INTO spans VALUES (INTERVAL '1 02:03:04' DAY TO SECOND, INTERVAL '1-2' YEAR TO MONTH, "
      "INTERVAL '5 01:02:03.456789' DAY TO SECOND, INTERVAL '3-4' YEAR TO MONTH)");
  // Fills a and b from plain text, which is converted to the column's interval type, and c and d
  // from function results that have wider precisions than the columns.
  Run("INSERT INTO spans VALUES ('2 03:04:05.5', '10-11', NUMTODSINTERVAL(90, 'MINUTE'), NUMTOYMINTERVAL(30, 'MONTH'))");
  // Adding a to a DATE drops the half second of the second row, because a DATE has whole seconds.
  // In the dictionary rows, precision is that of the leading field and scale that of the fraction.
  // The refused inserts each break a different rule: wrong kind of interval, a plain number, three
  // day digits in a two-digit column, and unreadable text.
  Expect({
      {"SELECT a, b, c, d FROM spans ORDER BY a",
       "+01 02:03:04.000000,+01-02,+005 01:02:03.46,+0003-04;+02 03:04:05.500000,+10-11,+000 01:30:00.00,+0002-06"},
      {"SELECT TO_CHAR(DATE '2021-01-01' + a, 'YYYY-MM-DD HH24:MI:SS') FROM spans ORDER BY a",
       "2021-01-02 02:03:04;2021-01-03 03:04:05"},
      {"SELECT data_type, data_length, data_precision, data_scale FROM user_tab_columns WHERE table_name = 'SPANS' "
       "ORDER BY column_id",
       "INTERVAL DAY(2) TO SECOND(6),11,2,6;INTERVAL YEAR(2) TO MONTH,5,2,0;INTERVAL DAY(3) TO SECOND(2),11,3,2;"
       "INTERVAL YEAR(4) TO MONTH,5,4,0"},
      {"INSERT INTO spans (a) VALUES (INTERVAL '1-2' YEAR TO MONTH)", "ORA-00932"},
      {"INSERT INTO spans (b) VALUES (5)", "ORA-00932"},
      {"INSERT INTO spans (a) VALUES (INTERVAL '123' DAY(3))", "ORA-01873"},
      {"INSERT INTO spans (a) VALUES ('abc')", "ORA-01867"},
      {"CREATE TABLE wide (x INTERVAL DAY(10) TO SECOND)", "ORA-30088"},
  });
  // The table already has four columns and two rows, so the query below picks out the new columns
  // by column_id > 4. For the TIMESTAMP the digits of the fraction appear as scale, and precision
  // stays NULL.
  Run("ALTER TABLE spans ADD (e INTERVAL DAY TO SECOND(3), t TIMESTAMP(3))");
  Expect(
      {{"SELECT data_type, data_precision, data_scale FROM user_tab_columns WHERE table_name = 'SPANS' "
        "AND column_id > 4 ORDER BY column_id",
        "INTERVAL DAY(2) TO SECOND(3),2,3;TIMESTAMP(3),NULL,3"}});
}

// Text stored into or compared with RAW is read as hexadecimal digits; a RAW column holds at most
// its length in bytes.
TEST_F(OracleTypesTest, RawColumnsReadTextAsHexAndKeepTheirLength) {
  Run("CREATE TABLE bytes (r RAW(4))");
  Run("INSERT INTO bytes VALUES ('0a0b')");
  Run("INSERT INTO bytes VALUES (HEXTORAW('FF'))");
  // '0102030405' is five bytes and does not fit RAW(4), while 'xyz' fails earlier because it is
  // not hexadecimal. Ordering goes byte by byte, so 0A0B comes before the shorter FF.
  Expect({
      {"SELECT RAWTOHEX(r) FROM bytes ORDER BY r", "0A0B;FF"},
      {"SELECT COUNT(*) FROM bytes WHERE r = '0A0B'", "1"},
      {"INSERT INTO bytes VALUES ('xyz')", "ORA-01465"},
      {"INSERT INTO bytes VALUES ('0102030405')", "ORA-12899"},
  });
}

// Numbers of more than 15 digits compare with shorter ones by value, in every ordering comparison.
TEST_F(OracleTypesTest, LongAndShortNumbersCompareByValue) {
  Run("CREATE TABLE mixed (n NUMBER, p NUMBER(6))");
  Run("INSERT INTO mixed VALUES (0.1, 1)");
  // Greater than 0.1 by 1e-20, a difference a binary double cannot hold. Together with the two
  // 23-digit values of opposite sign it puts long numbers on each side of the short ones.
  Run("INSERT INTO mixed VALUES (0.10000000000000000001, 2)");
  Run("INSERT INTO mixed VALUES (12345678901234567890123, 3)");
  Run("INSERT INTO mixed VALUES (-12345678901234567890123, 4)");
  // Comparing digits as text would put 12345678901234567890123 below 5, since 1 sorts before 5; by
  // value it lies above, so three rows are under 5. The literal '1' is compared as a number as
  // well. A NULL lower bound leaves the BETWEEN condition not true for each row, hence 0.
  Expect({
      {"SELECT COUNT(*) FROM mixed WHERE n < 5", "3"},
      {"SELECT COUNT(*) FROM mixed WHERE n >= 0.1", "3"},
      {"SELECT COUNT(*) FROM mixed WHERE n BETWEEN 0 AND 1", "2"},
      {"SELECT COUNT(*) FROM mixed WHERE n NOT BETWEEN 0 AND 1", "2"},
      {"SELECT p FROM mixed WHERE n > p ORDER BY p", "3"},
      {"SELECT p FROM mixed WHERE n < '1' ORDER BY p", "1;2;4"},
      {"SELECT p, CASE WHEN n < 1 THEN 'lt' ELSE 'ge' END FROM mixed ORDER BY p", "1,lt;2,lt;3,ge;4,lt"},
      {"SELECT COUNT(*) FROM mixed WHERE n BETWEEN NULL AND 1", "0"},
  });
}

// The dictionary describes each declared type as the server does, also for columns added later.
TEST_F(OracleTypesTest, DictionaryDescribesDeclaredTypes) {
  Run("CREATE TABLE described (a TIMESTAMP WITH TIME ZONE, b TIMESTAMP(3) WITH LOCAL TIME ZONE, c CHAR(10 CHAR), "
      "d LONG, e UROWID, f FLOAT(10), g NUMBER(*,2))");
  Run("ALTER TABLE described ADD (h VARCHAR2(5), i TIMESTAMP(2))");
  // Six fields per column, in the order of the select list below. CHAR(10 CHAR) takes 40 bytes, at
  // four bytes a character, and is marked C, while VARCHAR2(5) counts bytes and is marked B.
  // NUMBER(*,2) has a scale but no precision.
  const std::string rows =
      "TIMESTAMP(6) WITH TIME ZONE,13,NULL,6,0,NULL;TIMESTAMP(3) WITH LOCAL TIME ZONE,11,NULL,3,0,NULL;"
      "CHAR,40,NULL,NULL,10,C;LONG,0,NULL,NULL,0,NULL;UROWID,4000,NULL,NULL,0,NULL;FLOAT,22,10,NULL,0,NULL;"
      "NUMBER,22,NULL,2,0,NULL;VARCHAR2,5,NULL,NULL,5,B;TIMESTAMP(2),11,NULL,2,0,NULL";
  // Compared directly because the expected text is a std::string, while the cases of Expect hold
  // plain pointers.
  EXPECT_EQ(Rows("SELECT data_type, data_length, data_precision, data_scale, char_length, char_used "
                 "FROM user_tab_columns WHERE table_name = 'DESCRIBED' ORDER BY column_id"),
            rows);
}

// Intervals scale by numbers as the server scales them (into YEAR(9) TO MONTH and DAY(9) TO
// SECOND(9)), keep nine digits of the second where their type has them, and hold more days than
// 64 bits of nanoseconds would.
TEST_F(OracleTypesTest, IntervalsScaleByNumbersAndKeepNineDigits) {
  Run("CREATE TABLE fine_spans (x INTERVAL DAY TO SECOND(9))");
  Run("INSERT INTO fine_spans VALUES ('0 00:00:00.123456789')");
  // Results of scaling take the wide precisions, but a literal keeps its own, so x and the
  // SECOND(9) literal show two day digits. A signed 64-bit count of nanoseconds ends near 106751
  // days, so 150000.5 days and the 153402 days since 1601 both lie beyond it. One hour divided by
  // 7 is not a whole number of nanoseconds and is refused, while a third of a second from
  // NUMTODSINTERVAL is rounded to nine digits.
  Expect({
      {"SELECT INTERVAL '1' HOUR * 2, 1.5 * INTERVAL '1' DAY FROM dual",
       "+000000000 02:00:00.000000000,+000000001 12:00:00.000000000"},
      {"SELECT INTERVAL '1' DAY / 4, INTERVAL '1-6' YEAR TO MONTH * 2 FROM dual",
       "+000000000 06:00:00.000000000,+000000003-00"},
      {"SELECT TO_CHAR(DATE '2021-01-01' + INTERVAL '20' MINUTE * 3, 'YYYY-MM-DD HH24:MI') FROM dual",
       "2021-01-01 01:00"},
      {"SELECT INTERVAL '1' DAY / 0 FROM dual", "ORA-01476"},
      {"SELECT INTERVAL '1' DAY * INTERVAL '1' DAY FROM dual", "ORA-00932"},
      {"SELECT 2 / INTERVAL '1' DAY FROM dual", "ORA-00932"},
      {"SELECT NUMTOYMINTERVAL(999999999, 'YEAR') * 2 FROM dual", "ORA-01873"},
      // Between whole months or nanoseconds the server's rounding would decide: refused.
      {"SELECT INTERVAL '1' MONTH * 1.5 FROM dual", "ORA-03001"},
      {"SELECT INTERVAL '1' HOUR / 7 FROM dual", "ORA-03001"},
      {"SELECT INTERVAL '0 00:00:00.123456789' DAY TO SECOND(9), x FROM fine_spans",
       "+00 00:00:00.123456789,+00 00:00:00.123456789"},
      {"SELECT NUMTODSINTERVAL(1/3, 'SECOND'), TO_DSINTERVAL('0 00:00:01.987654321') FROM dual",
       "+000000000 00:00:00.333333333,+000000000 00:00:01.987654321"},
      {"SELECT NUMTODSINTERVAL(150000.5, 'DAY') FROM dual", "+000150000 12:00:00.000000000"},
      {"SELECT TIMESTAMP '2021-01-01 00:00:00' - TIMESTAMP '1601-01-01 00:00:00' FROM dual",
       "+000153402 00:00:00.000000"},
      // A TIMESTAMP keeps microseconds: a finer interval added to it is refused, not cut.
      {"SELECT TIMESTAMP '2021-01-01 00:00:00' + x FROM fine_spans", "ORA-03001"},
  });
}

// RAW values in PL/SQL hold bytes: UTL_RAW builds and takes them apart, text assigned to or
// compared with a RAW is read as hexadecimal digits, and a RAW shown as text is its hex.
TEST_F(OracleTypesTest, PlsqlRawValuesAndUtlRaw) {
  // The CASE has no ELSE, so if either comparison failed, 'same' would be missing from the answer.
  // Assigning r to the VARCHAR2 s gives the hex text 616263 and not abc; getting the characters
  // back takes CAST_TO_VARCHAR2.
  Run("CREATE OR REPLACE FUNCTION raw_facts RETURN VARCHAR2 IS\n"
      "  r RAW(10) := UTL_RAW.CAST_TO_RAW('abc');\n"
      "  h RAW(10) := HEXTORAW('616263');\n"
      "  t RAW(10) := 'ff';\n"
      "  s VARCHAR2(20) := r;\n"
      "BEGIN\n"
      "  RETURN RAWTOHEX(r) || ',' || RAWTOHEX(h) || ',' || CASE WHEN r = h AND t = 'FF' THEN 'same' END || ',' ||\n"
      "         t || ',' || s || ',' || UTL_RAW.LENGTH(r) || ',' || UTL_RAW.CAST_TO_VARCHAR2(h);\n"
      "END;");
  // RAW(2) makes the assignment the point of failure: '010203' is three bytes and 'xyz' is not
  // hexadecimal. Both give ORA-06502 here, whereas the same mistakes in an INSERT have codes of
  // their own.
  Run("CREATE OR REPLACE FUNCTION raw_of(p VARCHAR2) RETURN VARCHAR2 IS\n"
      "  r RAW(2) := p;\n"
      "BEGIN\n"
      "  RETURN r;\n"
      "END;");
  Run("CREATE TABLE raw_copies (r RAW(8))");
  // The bytes go from a variable into the table, back into the variable, and then in reversed as a
  // second row. SELECT INTO must come before the second insert, since it accepts exactly one row.
  Run("BEGIN\n"
      "  DECLARE v RAW(8);\n"
      "  BEGIN\n"
      "    v := UTL_RAW.CONCAT(HEXTORAW('00FF'), UTL_RAW.CAST_TO_RAW('A'));\n"
      "    INSERT INTO raw_copies VALUES (v);\n"
      "    SELECT r INTO v FROM raw_copies;\n"
      "    INSERT INTO raw_copies VALUES (UTL_RAW.REVERSE(v));\n"
      "  END;\n"
      "END;");
  Expect({
      {"SELECT raw_facts FROM dual", "616263,616263,same,FF,616263,3,abc"},
      {"SELECT raw_of('0a0b') FROM dual", "0A0B"},
      {"SELECT raw_of('xyz') FROM dual", "ORA-06502"},
      {"SELECT raw_of('010203') FROM dual", "ORA-06502"},
      {"SELECT RAWTOHEX(r) FROM raw_copies ORDER BY r", "00FF41;41FF00"},
  });
}

// UTL_RAW's functions called from SQL, with the server's answers at the edges.
TEST_F(OracleTypesTest, UtlRawFunctions) {
  // SUBSTR counts from 1, or from the end when negative, and refuses a length that runs past the
  // last byte. COMPARE gives the position of the first difference, or 0, and pads the shorter
  // value with 00 or with the byte given, so '01' equals '0100'. The bit functions work over the
  // shorter length and copy the rest of the longer value: 0F0F with F3 gives 03, then the
  // untouched 0F.
  Expect({
      {"SELECT RAWTOHEX(UTL_RAW.CAST_TO_RAW('abc')), UTL_RAW.CAST_TO_VARCHAR2('414243') FROM dual", "616263,ABC"},
      {"SELECT UTL_RAW.LENGTH('0A0B0C') FROM dual", "3"},
      {"SELECT RAWTOHEX(UTL_RAW.SUBSTR('0A0B0C0D', 2, 2)), RAWTOHEX(UTL_RAW.SUBSTR('0A0B0C0D', -1)) FROM dual",
       "0B0C,0D"},
      {"SELECT UTL_RAW.SUBSTR('0A0B', 0) FROM dual", "ORA-06502"},
      {"SELECT UTL_RAW.SUBSTR('0A0B', 2, 2) FROM dual", "ORA-06502"},
      {"SELECT RAWTOHEX(UTL_RAW.CONCAT('01', NULL, '0203')) FROM dual", "010203"},
      {"SELECT UTL_RAW.COMPARE('0102', '0103'), UTL_RAW.COMPARE('01', '0100'), UTL_RAW.COMPARE('01', '01FF', 'FF'), "
       "UTL_RAW.COMPARE(NULL, NULL) FROM dual",
       "2,0,0,0"},
      {"SELECT RAWTOHEX(UTL_RAW.BIT_AND('0F0F', 'F3')), RAWTOHEX(UTL_RAW.BIT_OR('F0', '0F0F')), "
       "RAWTOHEX(UTL_RAW.BIT_XOR('FF', '0F')), RAWTOHEX(UTL_RAW.BIT_COMPLEMENT('0F')) FROM dual",
       "030F,FF0F,F0,F0"},
      {"SELECT UTL_RAW.BIT_AND('0F', NULL) FROM dual", "NULL"},
      {"SELECT RAWTOHEX(UTL_RAW.COPIES('AB', 3)), RAWTOHEX(UTL_RAW.REVERSE('010203')) FROM dual", "ABABAB,030201"},
      {"SELECT RAWTOHEX(UTL_RAW.CAST_FROM_NUMBER(100)), UTL_RAW.CAST_TO_NUMBER('C202') FROM dual", "C202,100"},
  });
}

// CAST to a character type keeps to the type's length as the server does: a literal that does not
// fit is refused, a longer character value is cut (never inside a character), CHAR is padded, and
// a number whose text does not fit is refused rather than cut to other digits.
TEST_F(OracleTypesTest, CastToCharacterTypesKeepsTheirLength) {
  Run("CREATE TABLE casts (name VARCHAR2(20), code VARCHAR2(5), n NUMBER)");
  Run("INSERT INTO casts VALUES ('Steven', 'ab', 12345)");
  // The second byte of é lies at the third position, so cuts at two and at four bytes fall in
  // different places around it. When changing the text, mind that a C++ hex escape swallows
  // following hex digits: a letter from a to f right after \xA9 would become part of it.
  Run("INSERT INTO casts VALUES ('h\xC3\xA9llo', NULL, 1.5)");
  // A cut to four bytes keeps h, the two bytes of é and l; a cut to two bytes stops after h, as é
  // would need a third. With 2 CHAR, both characters fit. The NULL code is not padded and stays
  // NULL, so the brackets close at once. For numbers, 1.5 fits three characters while 12345 does
  // not, and that row makes the whole query fail.
  Expect({
      {"SELECT CAST('ROAD-1234' AS VARCHAR2(8)) FROM dual", "ORA-25137"},
      {"SELECT CAST('ROAD-123' AS VARCHAR2(8)) FROM dual", "ROAD-123"},
      {"SELECT CAST(12345 AS VARCHAR2(3)) FROM dual", "ORA-25137"},
      {"SELECT CAST('h\xC3\xA9llo' AS VARCHAR2(4 CHAR)) FROM dual", "ORA-25137"},
      {"SELECT CAST(name AS VARCHAR2(4)) FROM casts ORDER BY n DESC", "Stev;h\xC3\xA9l"},
      {"SELECT CAST(name AS VARCHAR2(2)) FROM casts WHERE n < 2", "h"},
      {"SELECT CAST(name AS VARCHAR2(2 CHAR)) FROM casts WHERE n < 2", "h\xC3\xA9"},
      {"SELECT '[' || CAST(code AS CHAR(4)) || ']' FROM casts ORDER BY n DESC", "[ab  ];[]"},
      {"SELECT CAST(n AS VARCHAR2(3)) FROM casts WHERE n < 2", "1.5"},
      {"SELECT CAST(n AS VARCHAR2(3)) FROM casts", "ORA-25137"},
      {"SELECT CAST(1.256 AS NUMBER(5,2)), CAST('7' AS NUMBER(1)) FROM dual", "1.26,7"},
      {"SELECT CAST(123456 AS NUMBER(3)) FROM dual", "ORA-01438"},
  });
}

// Text results are described as the server describes them (what a client sizes its buffers and a
// SQL*Plus column by): as wide as the rule for each expression gives, never narrower than a value.
TEST_F(OracleTypesTest, TextExpressionsAreDescribedWithTheirComputedWidths) {
  Run("CREATE TABLE widths (name VARCHAR2(25), code CHAR(4), wide VARCHAR2(10 CHAR), n NUMBER, d DATE)");
  // Here sql is an expression and not a statement, and expected is its type, size in bytes and
  // length in characters. Concatenation adds widths: 25 + 4 + 1 = 30, and a NUMBER counts as 40,
  // so 'n=' || n is 42. SUBSTR(name, 1, 3) may hold three characters of four bytes, hence 12, but
  // the result is capped at the width of its source. CASE, NVL and DECODE take their widest
  // result.
  const Case cases[] = {
      {"'abc'", "CHAR,3,3"},
      {"'h\xC3\xA9'", "CHAR,3,2"},
      {"'abc' || name", "VARCHAR2,28,28"},
      {"name || code || 'x'", "VARCHAR2,30,30"},
      {"CONCAT(name, code)", "VARCHAR2,29,29"},
      {"'n=' || n", "VARCHAR2,42,42"},
      {"name || d", "VARCHAR2,4000,4000"},
      {"UPPER(name)", "VARCHAR2,25,25"},
      {"LOWER(wide)", "VARCHAR2,40,10"},
      {"TRIM(code)", "VARCHAR2,4,4"},
      {"SUBSTR(name, 1, 3)", "VARCHAR2,12,3"},
      {"SUBSTR(code, 2, 10)", "VARCHAR2,4,4"},
      {"SUBSTR(name, 2)", "VARCHAR2,25,25"},
      {"CASE WHEN n > 0 THEN 'positive' ELSE name END", "VARCHAR2,25,25"},
      {"CASE n WHEN 1 THEN 'one' WHEN 2 THEN 'three' END", "VARCHAR2,5,5"},
      {"NVL(name, 'unknown')", "VARCHAR2,25,25"},
      {"DECODE(n, 1, 'one', 2, 'two-two')", "VARCHAR2,7,7"},
      {"DECODE(n, 1, 'one', name)", "VARCHAR2,25,25"},
      {"CAST(name AS VARCHAR2(8))", "VARCHAR2,8,8"},
      {"CAST(n AS CHAR(5))", "CHAR,5,5"},
      {"REPLACE(name, 'a', 'bb')", "VARCHAR2,4000,4000"},
  };
  for (const Case& c : cases) {
    // Preparing is enough to get the description. Nothing is executed and the table holds no rows,
    // so the widths come from the expressions and the declared columns alone.
    const std::unique_ptr<PreparedStatement> prepared =
        session_->Prepare(std::string("SELECT ") + c.sql + " FROM widths");
    const ColumnType& type = prepared->Columns().at(0).type;
    EXPECT_EQ(
        std::string(OraTypeName(type.type)) + "," + std::to_string(type.size) + "," + std::to_string(type.charLength),
        c.expected)
        << c.sql;
  }
  // A set operation's column holds the values of both sides.
  const std::unique_ptr<PreparedStatement> both =
      session_->Prepare("SELECT 'x' FROM widths UNION ALL SELECT name FROM widths");
  // 'x' alone would be a CHAR of one byte; joined with name, the column must become VARCHAR2 and
  // wide enough for 25 bytes.
  EXPECT_EQ(both->Columns().at(0).type.type, OraType::Varchar2);
  EXPECT_EQ(both->Columns().at(0).type.size, 25);
}

}  // namespace

namespace {

// PL/SQL INTERVAL variables: literals, the interval functions, arithmetic with dates, timestamps,
// intervals and numbers, comparison, EXTRACT, and conversion into a declared precision.
TEST_F(OracleTypesTest, PlsqlIntervalVariables) {
  // Each part of the returned text checks one operation. d * 2 is 2 04:06:08, and 90 minutes more
  // make 2 05:36:08, shown with the three day digits and two fraction digits of s. Midnight minus
  // 11:30:00.5 leaves 12:29:59.5 for g. Taking 14 months from January 2021 gives November 2019.
  // The CASE without ELSE would leave out 'ordered' if a comparison failed.
  Run("CREATE OR REPLACE FUNCTION span_facts RETURN VARCHAR2 IS\n"
      "  d INTERVAL DAY TO SECOND := INTERVAL '1 02:03:04' DAY TO SECOND;\n"
      "  m INTERVAL YEAR TO MONTH := NUMTOYMINTERVAL(14, 'MONTH');\n"
      "  s INTERVAL DAY(3) TO SECOND(2);\n"
      "  g INTERVAL DAY TO SECOND;\n"
      "BEGIN\n"
      "  s := d * 2 + NUMTODSINTERVAL(90, 'MINUTE');\n"
      "  g := TIMESTAMP '2021-01-02 00:00:00' - TIMESTAMP '2021-01-01 11:30:00.5';\n"
      "  RETURN d || ',' || m || ',' || s || ',' || g || ',' ||\n"
      "         TO_CHAR(DATE '2021-01-31' + d, 'YYYY-MM-DD HH24:MI:SS') || ',' ||\n"
      "         TO_CHAR(DATE '2021-01-01' - m, 'YYYY-MM-DD') || ',' ||\n"
      "         CASE WHEN d > INTERVAL '1' DAY AND m = INTERVAL '1-2' YEAR TO MONTH THEN 'ordered' END || ',' ||\n"
      "         EXTRACT(HOUR FROM d) || ',' || (DATE '2021-03-01' - DATE '2021-02-01');\n"
      "END;");
  // The default DAY(2) limits what p may hold, so 123 days is refused. Unreadable text gives
  // ORA-06502 here, not the ORA-01867 that an interval column reports.
  Run("CREATE OR REPLACE FUNCTION ds_of(p VARCHAR2) RETURN VARCHAR2 IS\n"
      "  v INTERVAL DAY TO SECOND := p;\n"
      "BEGIN\n"
      "  RETURN v;\n"
      "END;");
  // The two kinds of interval cannot be added, so the body does not compile. The CREATE itself
  // still goes through, as Run would let an error escape, and the compile error appears when the
  // function is called below.
  Run("CREATE OR REPLACE FUNCTION mixed_spans RETURN VARCHAR2 IS\n"
      "  v INTERVAL DAY TO SECOND;\n"
      "BEGIN\n"
      "  v := INTERVAL '1' DAY + INTERVAL '1' MONTH;\n"
      "  RETURN v;\n"
      "END;");
  Expect({
      {"SELECT span_facts FROM dual",
       "+01 02:03:04.000000,+01-02,+002 05:36:08.00,+00 12:29:59.500000,2021-02-01 02:03:04,2019-11-01,ordered,2,28"},
      {"SELECT ds_of('2 10:00:00') FROM dual", "+02 10:00:00.000000"},
      {"SELECT ds_of('abc') FROM dual", "ORA-06502"},
      {"SELECT ds_of('123 00:00:00') FROM dual", "ORA-01873"},
      {"SELECT mixed_spans FROM dual", "ORA-06550"},
  });
}

}  // namespace
