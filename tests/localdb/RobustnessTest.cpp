// Inputs that must neither crash the server nor its client, nor run on after a break, nor wait for
// another session's work: deep expressions, long IN lists, recursion through SQL, regular
// expressions over long strings, misused OCI handles and buffers, runaway memory, damaged files.
// Everything goes through the OCI functions with the server's own compiler.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "localdb/oci/EngineConfig.h"
#include "tests/localdb/LocalDbFixture.h"
#include "tests/localdb/OciHelpers.h"

using namespace localdb;
using namespace localdbtest;

namespace {

// count is the number of terms in all, first included: Repeat("1", "+1", 3) gives "1+1+1". A count
// of 1 or less gives first alone.
std::string Repeat(const std::string& first, const std::string& link, int count) {
  std::string text = first;
  for (int i = 1; i < count; ++i) text += link;
  return text;
}

// Without a newline find gives npos, and substr then takes the whole text.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Runs body on a thread of its own whose stack has bytes, as a client's worker thread may.
void OnStack(std::size_t bytes, const std::function<void()>& body) {
  // std::thread has no way to choose a stack size, hence the pthread calls.
  pthread_attr_t attributes;
  // A failed ASSERT leaves only this function, not the test that called it; the caller then goes
  // on with its results as they were before the call.
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
  pthread_t thread;
  // The lambda captures nothing, so it converts to the plain function pointer pthread_create
  // takes. body travels by address through a void*, which is why its const is cast off here and
  // put back inside the lambda.
  const int started = pthread_create(
      &thread, &attributes,
      [](void* argument) -> void* {
        (*static_cast<const std::function<void()>*>(argument))();
        return nullptr;
      },
      const_cast<std::function<void()>*>(&body));
  // The attributes matter only while the thread is created, and destroying them before the check
  // releases them whether or not it started.
  pthread_attr_destroy(&attributes);
  ASSERT_EQ(started, 0);
  // Joining here keeps body, and whatever it refers to, alive for as long as the thread runs, and
  // lets the caller read its results without locks.
  pthread_join(thread, nullptr);
}

// Wraps inner in depth scalar subqueries, so the text holds depth + 1 queries: Nested("SELECT 7
// FROM dual", 1) gives "SELECT (SELECT 7 FROM dual) FROM dual".
std::string Nested(const std::string& inner, int depth) {
  std::string text = inner;
  for (int i = 0; i < depth; ++i) text = "SELECT (" + text + ") FROM dual";
  return text;
}

// Each test gets an environment and a main connection of its own, but the database is set up once
// for the suite. What a test creates there can still be there for the next one, hence the robust_
// names, CREATE OR REPLACE and the DROPs at the end of tests.
class RobustnessTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { EnsureDatabase("ROBUST"); }
  void SetUp() override {
    // The limits are set low so that tests which run into them end soon: 300 ms for a lock, and 16
    // << 20 = 16777216 for PL/SQL memory. The sizes used in PlsqlMemoryIsLimitedPerCall are chosen
    // around that second number.
    oci::EngineConfig config = oci::DefaultEngineConfig();
    config.sessionOptions.lockTimeoutMs = 300;
    config.sessionOptions.plsqlMemoryLimit = std::size_t{16} << 20;
    env_ = oci::CreateEnvironment(config);
    db_ = Connect();
  }
  void TearDown() override {
    // The connection's handles come from env_, so it has to go before the environment is freed.
    db_.reset();
    OCIHandleFree(env_, OCI_HTYPE_ENV);
  }
  std::unique_ptr<OciConnection> Connect() {
    auto connection = std::make_unique<OciConnection>(env_, "ROBUST", "system", kSystemPassword);
    // ASSERT needs a function returning void, so a failed logon is only recorded here and the
    // connection is returned all the same.
    EXPECT_EQ(connection->status(), OCI_SUCCESS) << connection->failure().text;
    return connection;
  }
  // The first line of the error text ends with, a query's first row fetched; "" when it succeeds.
  std::string ErrorOf(const std::string& text, OciConnection* on = nullptr) {
    // Without a second argument the text runs on the fixture's main connection.
    OciConnection& db = on ? *on : *db_;
    OciStatement stmt(db, text);
    // Only a query has columns to define; for blocks and DDL the define below is skipped.
    ub2 type = 0;
    OCIAttrGet(stmt.get(), OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, db.err());
    char buffer[4000] = {};
    sb2 indicator = 0;
    OCIDefine* define = nullptr;
    if (type == OCI_STMT_SELECT)
      OCIDefineByPos(stmt.get(), &define, db.err(), 1, buffer, sizeof buffer, SQLT_STR, &indicator, nullptr, nullptr,
                     OCI_DEFAULT);
    // One iteration runs a block or DDL once, and for a query also fetches the first row, so
    // errors raised while computing that row show up here.
    const sword status = OCIStmtExecute(db.svc(), stmt.get(), db.err(), 1, 0, nullptr, nullptr, OCI_DEFAULT);
    // A query without rows counts as success. Any other status gives its text, so a warning is
    // reported too: TypesThatHoldThemselvesAreRefusedWhenCreated relies on this to see ORA-24344.
    return status == OCI_SUCCESS || status == OCI_NO_DATA ? std::string() : FirstLine(db.failure().text);
  }
  // Runs text on another thread and breaks it until it ends; the status and error text.
  std::pair<sword, std::string> RunBroken(const std::string& text) {
    OciStatement stmt(*db_, text);
    ub2 type = 0;
    OCIAttrGet(stmt.get(), OCI_HTYPE_STMT, &type, nullptr, OCI_ATTR_STMT_TYPE, db_->err());
    // Queries passed here need a number in their first column, since it is fetched as an 8-byte
    // integer.
    int64_t value = 0;
    sb2 indicator = 0;
    OCIDefine* define = nullptr;
    if (type == OCI_STMT_SELECT)
      OCIDefineByPos(stmt.get(), &define, db_->err(), 1, &value, sizeof value, SQLT_INT, &indicator, nullptr, nullptr,
                     OCI_DEFAULT);
    // done is atomic because this thread polls it while the worker runs; status needs no such
    // care, as it is read only after the join.
    std::atomic<bool> done{false};
    sword status = OCI_SUCCESS;
    std::thread worker([&] {
      status = OCIStmtExecute(db_->svc(), stmt.get(), db_->err(), 1, 0, nullptr, nullptr, OCI_DEFAULT);
      done = true;
    });
    // The break gets an error handle of its own, because the worker's call is using db_->err() at
    // the same time.
    OCIError* breakErr = nullptr;
    OCIHandleAlloc(env_, reinterpret_cast<void**>(&breakErr), OCI_HTYPE_ERROR, 0, nullptr);
    // One break could arrive before the worker's call has begun and be lost on it, so it is
    // repeated every 20 ms. A call that ignores breaks keeps this loop, and with it the test,
    // running.
    while (!done) {
      OCIBreak(db_->svc(), breakErr);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    worker.join();
    OCIHandleFree(breakErr, OCI_HTYPE_ERROR);
    // The worker has been joined, so its call has finished with the connection's error handle and
    // the text belongs to that call.
    return {status, FirstLine(db_->failure().text)};
  }

  // Owned by the fixture as a raw handle: made in SetUp, freed in TearDown after db_.
  OCIEnv* env_ = nullptr;
  std::unique_ptr<OciConnection> db_;
};

TEST_F(RobustnessTest, DeepExpressionsEndWithTheServersErrors) {
  const std::string tooDeep = "ORA-00036: maximum number of recursive SQL levels (200) exceeded";
  // Each text goes past a limit: chains of 5000 to 100000 terms, 5000 parentheses, or IN lists of
  // 1001 and 100000 items. The 1001 is one over the 1000 that the message names.
  struct Case {
    std::string text;
    std::string error;
  } cases[] = {
      {"SELECT 1 FROM dual WHERE " + Repeat("1=1", " OR 1=1", 7000), tooDeep},
      {"SELECT 1 FROM dual WHERE " + Repeat("1=1", " AND 1=1", 7000), tooDeep},
      {"SELECT " + Repeat("1", "+1", 100000) + " FROM dual", tooDeep},
      {"SELECT " + Repeat("2", "*2-1", 5000) + " FROM dual", tooDeep},
      {"SELECT " + Repeat("'a'", "||'a'", 5000) + " FROM dual", tooDeep},
      {"SELECT " + std::string(5000, '(') + "1" + std::string(5000, ')') + " FROM dual", tooDeep},
      {Repeat("SELECT 1 FROM dual", " UNION ALL SELECT 1 FROM dual", 5000), tooDeep},
      {"SELECT 1 FROM dual WHERE 1 IN (" + Repeat("1", ",1", 1001) + ")",
       "ORA-01795: maximum number of expressions in a list is 1000"},
      {"SELECT 1 FROM dual WHERE 1 IN (" + Repeat("1", ",1", 100000) + ")",
       "ORA-01795: maximum number of expressions in a list is 1000"},
  };
  // Some of these texts run to 200 KB, so a failure shows only their first 60 characters.
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.text), c.error) << c.text.substr(0, 60);
  // A block whose expression is too long for the compiler.
  const std::string block = ErrorOf("DECLARE n NUMBER; BEGIN n := " + Repeat("1", " + 1", 100000) + "; END;");
  // Only the code is compared, as ErrorOf returns just the first line. The reason is looked for in
  // the whole text, which has to be read before another call on db_ replaces it.
  EXPECT_EQ(block.substr(0, 10), "ORA-06550:") << block;
  EXPECT_NE(db_->failure().text.find("PLS-00123: program too large"), std::string::npos) << db_->failure().text;
  // Up to the limits the same forms answer, their operators applied left to right.
  const struct {
    // The values can be worked out by hand. Repeat("7", "-1*1", 500) subtracts 1 499 times: 7 -
    // 499 = -492. In 2 - 3 - 4 + 10 / 5 / 2 * 3 the left part is -5 and the right part 2 / 2 * 3 =
    // 3, giving -2; grouping from the right would give something else. The date moves by 1 + 1 - 1
    // + 60 = 61 days, over the 29 days of February 2000, to March 2.
    std::string query;
    std::string value;
  } answers[] = {
      {"SELECT " + Repeat("1", "+1", 1000) + " FROM dual", "1000"},
      {"SELECT " + Repeat("7", "-1*1", 500) + " FROM dual", "-492"},
      {"SELECT 2 - 3 - 4 + 10 / 5 / 2 * 3 FROM dual", "-2"},
      {"SELECT NVL(TO_CHAR(" + Repeat("1", " + 1", 100) + " + NULL - 2 * 3), 'null') FROM dual", "null"},
      {"SELECT TO_CHAR(DATE '2000-01-01' + 1 + 1 - 1 + 30 * 2, 'YYYY-MM-DD') FROM dual", "2000-03-02"},
      {"SELECT LENGTH(" + Repeat("'ab'", "||'ab'", 1000) + ") FROM dual", "2000"},
      {"SELECT count(*) FROM dual WHERE " + Repeat("1=0", " OR 1=0", 999) + " OR 1=1", "1"},
      {"SELECT count(*) FROM dual WHERE " + Repeat("1=1", " AND 1=1", 999) + " AND 1=0", "0"},
      {"SELECT count(*) FROM (" + Repeat("SELECT 1 FROM dual", " UNION ALL SELECT 1 FROM dual", 3000) + ")", "3000"},
      {"SELECT count(*) FROM dual WHERE 1000 IN (" +
           [] {
             // Builds "1,2,...,1000", exactly the longest list allowed. The value looked for is
             // the last one, so a list cut short would give 0.
             std::string list;
             for (int i = 1; i <= 1000; ++i) list += (i > 1 ? "," : "") + std::to_string(i);
             return list;
           }() +
           ")",
       "1"},
  };
  for (const auto& answer : answers) EXPECT_EQ(db_->Scalar(answer.query), answer.value) << answer.query.substr(0, 60);
}

TEST_F(RobustnessTest, RecursionEndsWithTheServersErrors) {
  // Each call runs a new SELECT that calls the function again with no end condition, so only the
  // server's limit stops it. The limit met here is 50 levels, unlike the 200 reported for deep
  // expressions.
  ASSERT_EQ(ErrorOf("CREATE OR REPLACE FUNCTION through_sql(n NUMBER) RETURN NUMBER IS r NUMBER; "
                    "BEGIN SELECT through_sql(n + 1) INTO r FROM dual; RETURN r; END;"),
            "");
  EXPECT_EQ(ErrorOf("SELECT through_sql(1) FROM dual"),
            "ORA-00036: maximum number of recursive SQL levels (50) exceeded");
  // The same endless recursion without SQL between the levels; it ends with a storage error
  // instead of ORA-00036.
  ASSERT_EQ(
      ErrorOf("CREATE OR REPLACE FUNCTION in_plsql(n NUMBER) RETURN NUMBER IS BEGIN RETURN in_plsql(n + 1); END;"), "");
  EXPECT_EQ(ErrorOf("BEGIN DBMS_OUTPUT.PUT_LINE(in_plsql(1)); END;"), "ORA-06500: PL/SQL: storage error");
  // The session goes on.
  EXPECT_EQ(db_->Scalar("SELECT 1 FROM dual"), "1");
}

TEST_F(RobustnessTest, ClientThreadsWithSmallStacksGetErrorsNotCrashes) {
  // Created on the test's own thread, so that the small stacks below only have to run it.
  ASSERT_EQ(
      ErrorOf("CREATE OR REPLACE FUNCTION robust_deep(n NUMBER) RETURN NUMBER IS BEGIN RETURN robust_deep(n + 1); "
              "END;"),
      "");
  // Each answers on a small stack as on the main thread's.
  const std::string deeplyNested = Nested("SELECT 1 FROM dual", 150);  // past the parser's depth
  // The text seen on the test's own thread is the yardstick: the small stacks must give exactly
  // the same line, not just some error.
  const std::string nestedHere = ErrorOf(deeplyNested);
  EXPECT_EQ(nestedHere.substr(0, 10), "ORA-00036:") << nestedHere;
  const std::string shallow = Nested("SELECT 7 FROM dual", 5);
  // Sizes are in KB; 128 << 10 is 131072 bytes.
  for (const std::size_t kib : {128, 256, 512}) {
    std::string recursion, nested, answer;
    // OnStack returns only after its thread has ended, so the strings can be captured by reference
    // and the connection is never used by two threads at once.
    OnStack(kib << 10, [&] {
      recursion = ErrorOf("BEGIN DBMS_OUTPUT.PUT_LINE(robust_deep(1)); END;");
      nested = ErrorOf(deeplyNested);
      // Runs after two failed calls on the same thread and session, so it also shows that neither
      // of them left the session unusable.
      answer = db_->Scalar(shallow);
    });
    EXPECT_EQ(recursion, "ORA-06500: PL/SQL: storage error") << kib << " KB";
    EXPECT_EQ(nested, nestedHere) << kib << " KB";
    EXPECT_EQ(answer, "7") << kib << " KB";
  }
}

// A session driven without OCI keeps its own guard on a small stack: the error comes sooner.
TEST(SmallStackTest, SessionCallsOnASmallStackEndWithAnError) {
  // A database of its own: this test has no fixture and drives the Session directly.
  const ConnectTarget target = EnsureDatabase("ROBUSTSTACK");
  auto session =
      Logon(target, "SYSTEM", kSystemPassword, ConnectMode::Normal, oci::DefaultEngineConfig().sessionOptions);
  for (const std::size_t kib : {128, 256}) {
    // The starting text makes a call that ends without an exception fail the comparison below with
    // a readable message.
    std::string error = "no error";
    OnStack(kib << 10, [&] {
      Session::Call call(*session);
      // The exception has to be caught inside the body, because one that left the thread's start
      // function would end the whole process.
      try {
        session->Execute(
            "DECLARE FUNCTION f(n NUMBER) RETURN NUMBER IS BEGIN RETURN f(n + 1); END; "
            "BEGIN DBMS_OUTPUT.PUT_LINE(f(1)); END;");
      } catch (const ServerError& e) {
        error = e.what();
      }
    });
    EXPECT_EQ(FirstLine(error), "ORA-06500: PL/SQL: storage error") << kib << " KB";
  }
}

TEST_F(RobustnessTest, TypesThatHoldThemselvesAreRefusedWhenCreated) {
  // The four cases are a type with itself as an attribute, two types holding each other, a type
  // holding a collection of itself, and a subtype with an attribute of its own type. Where two
  // types need each other, a bare CREATE TYPE comes first so that the second can name it.
  struct Case {
    std::vector<std::string> creates;  // the last one makes the malformed type
    // In capitals, because the dictionary views are searched for the name as the server stores an
    // unquoted one.
    std::string malformed;
    std::vector<std::string> uses;  // each ends with an error, the session going on
  } cases[] = {
      {{"CREATE OR REPLACE TYPE robust_self AS OBJECT (a NUMBER, b robust_self)"},
       "ROBUST_SELF",
       {"DECLARE x robust_self; BEGIN NULL; END;", "SELECT robust_self(1, NULL) FROM dual"}},
      {{"CREATE OR REPLACE TYPE robust_b", "CREATE OR REPLACE TYPE robust_a AS OBJECT (x NUMBER, y robust_b)",
        "CREATE OR REPLACE TYPE robust_b AS OBJECT (x NUMBER, y robust_a)"},
       "ROBUST_B",
       {"DECLARE v robust_a; BEGIN v := robust_a(1, NULL); END;", "DECLARE w robust_b; BEGIN NULL; END;",
        "SELECT robust_a(1, NULL) FROM dual"}},
      {{"CREATE OR REPLACE TYPE robust_node", "CREATE OR REPLACE TYPE robust_nodes AS TABLE OF robust_node",
        "CREATE OR REPLACE TYPE robust_node AS OBJECT (a NUMBER, kids robust_nodes)"},
       "ROBUST_NODE",
       {"DECLARE k robust_nodes := robust_nodes(); BEGIN k.EXTEND; END;", "SELECT robust_node(1, NULL) FROM dual"}},
      {{"CREATE OR REPLACE TYPE robust_base AS OBJECT (a NUMBER) NOT FINAL",
        "CREATE OR REPLACE TYPE robust_sub UNDER robust_base (b robust_sub)"},
       "ROBUST_SUB",
       {"DECLARE s robust_sub; BEGIN NULL; END;"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.malformed);
    // Runs all statements but the last, which must succeed without a warning. Writing i + 1 < size
    // avoids the wraparound that size - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < c.creates.size(); ++i) ASSERT_EQ(ErrorOf(c.creates[i]), "") << c.creates[i];
    // The malformed type is still stored, with a warning, so its status and error can be read from
    // the dictionary below.
    EXPECT_EQ(ErrorOf(c.creates.back()), "ORA-24344: success with compilation error");
    EXPECT_EQ(db_->Scalar("SELECT status FROM user_objects WHERE object_type = 'TYPE' AND object_name = '" +
                          c.malformed + "'"),
              "INVALID");
    EXPECT_EQ(db_->Scalar("SELECT text FROM user_errors WHERE type = 'TYPE' AND name = '" + c.malformed + "'"),
              "PLS-00318: type \"" + c.malformed + "\" is malformed because it is a non-REF mutually recursive type");
    // The uses may fail with different errors, so only the ORA- prefix is required. An empty
    // result, meaning the use succeeded, fails the check.
    for (const std::string& use : c.uses) {
      const std::string error = ErrorOf(use);
      EXPECT_EQ(error.substr(0, 4), "ORA-") << use << ": " << error;
      EXPECT_EQ(db_->Scalar("SELECT 1 FROM dual"), "1") << use;
    }
  }
  // Types made of other types (one held in a collection) are valid and usable.
  for (const char* create :
       {"CREATE OR REPLACE TYPE robust_leaf AS OBJECT (a NUMBER)",
        "CREATE OR REPLACE TYPE robust_leaves AS TABLE OF robust_leaf",
        "CREATE OR REPLACE TYPE robust_tree AS OBJECT (a NUMBER, kids robust_leaves, first robust_leaf)"})
    ASSERT_EQ(ErrorOf(create), "") << create;
  EXPECT_EQ(db_->Scalar("SELECT status FROM user_objects WHERE object_name = 'ROBUST_TREE'"), "VALID");
  // Reads one value through the collection and one through the plain attribute: 2 + 3 = 5, so
  // nothing is raised.
  EXPECT_EQ(ErrorOf("DECLARE t robust_tree := robust_tree(1, robust_leaves(robust_leaf(2)), robust_leaf(3)); BEGIN "
                    "IF t.kids(1).a + t.first.a <> 5 THEN RAISE NO_DATA_FOUND; END IF; END;"),
            "");
}

TEST_F(RobustnessTest, RegularExpressionsOverLongStrings) {
  // Compared with the length RPAD itself gives, so the check does not depend on how long a string
  // SQL allows.
  EXPECT_EQ(db_->Scalar("SELECT LENGTH(REGEXP_SUBSTR(RPAD('a', 32767, 'a'), '.*')) FROM dual"),
            db_->Scalar("SELECT LENGTH(RPAD('a', 32767, 'a')) FROM dual"));
  // The group repeats once for each of the 15000 characters, so a matcher that recursed per
  // repetition would need a very deep stack.
  EXPECT_EQ(db_->Scalar("SELECT count(*) FROM dual WHERE REGEXP_LIKE(RPAD('ab', 15000, 'ab'), '^(a|b)*$')"), "1");
  // The lazy +? stops after one "ab", so 30000 characters give 15000 matches; a greedy + would
  // give one.
  EXPECT_EQ(db_->Scalar("SELECT REGEXP_COUNT(RPAD('ab', 30000, 'ab'), '(ab)+?')"
                        " FROM dual"),
            "15000");
}

TEST_F(RobustnessTest, ABreakEndsAnyRunningCall) {
  const std::string broken = "ORA-01013: user requested cancel of current operation";
  // The third block has a WHEN OTHERS handler inside its outer loop, so a break that could be
  // handled like other errors would be swallowed and the loop would go on. The last text is a
  // pattern that fails only at the final b: 60 letters can be split into a and aa in more than 2.5
  // trillion ways, which a backtracking matcher would try in turn.
  for (const char* text : {
           "BEGIN LOOP NULL; END LOOP; END;",
           "DECLARE n NUMBER; BEGIN LOOP SELECT 1 INTO n FROM dual; END LOOP; END;",
           "BEGIN LOOP BEGIN LOOP NULL; END LOOP; EXCEPTION WHEN OTHERS THEN NULL; END; END LOOP; END;",
           "DECLARE t DATE := SYSDATE; BEGIN WHILE SYSDATE >= t LOOP NULL; END LOOP; END;",
           "SELECT count(*) FROM dual WHERE REGEXP_LIKE(RPAD('a', 60, 'a') || 'b', '^(a|aa)+$')",
       }) {
    // A call that had ended by itself would give OCI_SUCCESS, so the two checks below also prove
    // that the break was what ended it.
    const auto [status, error] = RunBroken(text);
    EXPECT_EQ(status, OCI_ERROR) << text;
    EXPECT_EQ(error, broken) << text;
    EXPECT_EQ(db_->Scalar("SELECT 1 FROM dual"), "1") << text;
  }
}

TEST_F(RobustnessTest, PlsqlMemoryIsLimitedPerCall) {
  // Only the beginning of the message, compared as a prefix, so details that follow it do not
  // matter.
  const std::string outOfMemory = "ORA-04030: out of process memory when trying to allocate";
  // Each text asks for far more than the 16777216 set in SetUp, each by its own route: a growing
  // CLOB, collections filled or extended, long index keys, records, buffered output and bulk
  // fetches. With strings of 32000 characters the limit is passed at the 525th, while the loops
  // ask for 100000.
  for (const char* text : {
           "DECLARE c CLOB := 'x'; BEGIN LOOP c := c || c; END LOOP; END;",
           "DECLARE TYPE t IS TABLE OF NUMBER; v t := t(); BEGIN v.EXTEND(2147483647); END;",
           "DECLARE TYPE t IS TABLE OF NUMBER INDEX BY PLS_INTEGER; v t; BEGIN FOR i IN 1 .. 100000000 LOOP v(i) := i; "
           "END LOOP; END;",
           "DECLARE TYPE t IS TABLE OF VARCHAR2(32767) INDEX BY PLS_INTEGER; v t; BEGIN FOR i IN 1 .. 100000 LOOP "
           "v(i) := RPAD('y', 32000, 'y'); END LOOP; END;",
           "DECLARE TYPE t IS TABLE OF NUMBER INDEX BY VARCHAR2(32767); v t; BEGIN FOR i IN 1 .. 100000 LOOP "
           "v(RPAD(i, 32000, 'x')) := i; END LOOP; END;",
           "DECLARE TYPE r IS RECORD (s VARCHAR2(32767)); TYPE t IS TABLE OF r; v t := t(); BEGIN v.EXTEND(100000); "
           "FOR i IN 1 .. 100000 LOOP v(i).s := RPAD('y', 32000, 'y'); END LOOP; END;",
           "BEGIN DBMS_OUTPUT.ENABLE(NULL); LOOP DBMS_OUTPUT.PUT_LINE(RPAD('x', 32000, 'x')); END LOOP; END;",
           "DECLARE TYPE t IS TABLE OF VARCHAR2(4000); v t; BEGIN SELECT RPAD('x', 4000, 'x') BULK COLLECT INTO v "
           "FROM dual CONNECT BY LEVEL <= 100000; END;",
           "DECLARE TYPE r IS RECORD (n NUMBER, s VARCHAR2(4000)); TYPE t IS TABLE OF r; v t; BEGIN SELECT LEVEL, "
           "RPAD('x', 4000, 'x') BULK COLLECT INTO v FROM dual CONNECT BY LEVEL <= 100000; END;",
           "DECLARE TYPE t IS TABLE OF VARCHAR2(4000) INDEX BY PLS_INTEGER; v t; CURSOR c IS SELECT RPAD('x', 4000, "
           "'x') FROM dual CONNECT BY LEVEL <= 100000; BEGIN OPEN c; FETCH c BULK COLLECT INTO v; CLOSE c; END;",
       }) {
    EXPECT_EQ(ErrorOf(text).substr(0, outOfMemory.size()), outOfMemory) << text;
    // The limit ends the call, not the session: the same connection must answer right after each
    // failure.
    EXPECT_EQ(db_->Scalar("SELECT 1 FROM dual"), "1") << text;
  }
  // What fits under the limit is collected whole.
  EXPECT_EQ(
      ErrorOf("DECLARE TYPE t IS TABLE OF VARCHAR2(4000); v t; BEGIN SELECT RPAD('x', 4000, 'x') BULK COLLECT "
              "INTO v FROM dual CONNECT BY LEVEL <= 1000; IF v.COUNT <> 1000 THEN RAISE NO_DATA_FOUND; END IF; END;"),
      "");
  // Values replaced again and again take no more room than the last of them.
  EXPECT_EQ(ErrorOf("DECLARE TYPE t IS TABLE OF VARCHAR2(32767) INDEX BY PLS_INTEGER; v t; BEGIN FOR i IN 1 .. 4000 "
                    "LOOP v(MOD(i, 10)) := RPAD('y', 32000, 'y'); END LOOP; END;"),
            "");
}

TEST_F(RobustnessTest, PlsIntegerOverflowRaisesNumericOverflow) {
  // 2147483647 is the largest 32-bit signed integer, so adding 1 leaves the range.
  EXPECT_EQ(ErrorOf("DECLARE i PLS_INTEGER := 2147483647; BEGIN i := i + 1; END;"), "ORA-01426: numeric overflow");
  EXPECT_EQ(ErrorOf("DECLARE i BINARY_INTEGER := -2147483648; BEGIN i := i - 1; END;"), "ORA-01426: numeric overflow");
  // Stays inside the range at each step: 2147483646, then -2147483646 - 1 = -2147483647, one above
  // the lowest value.
  EXPECT_EQ(ErrorOf("DECLARE i PLS_INTEGER := 2147483647; BEGIN i := i - 1; i := -i - 1; END;"), "");
}

TEST_F(RobustnessTest, ReadersDoNotWaitForWriters) {
  ASSERT_EQ(ErrorOf("CREATE TABLE robust_rows(n NUMBER)"), "");
  ASSERT_EQ(ErrorOf("INSERT INTO robust_rows VALUES (1)"), "");  // left uncommitted
  // A second session, opened while the insert on db_ is still uncommitted.
  auto reader = Connect();
  EXPECT_EQ(ErrorOf("SELECT 1 FROM dual", reader.get()), "");
  // The reader gets the committed state at once: it neither sees the new row nor fails with a lock
  // timeout.
  EXPECT_EQ(reader->Scalar("SELECT count(*) FROM robust_rows"), "0");
  // Dropped through db_, the session that made the insert, so no other session's transaction is in
  // the way.
  ASSERT_EQ(ErrorOf("DROP TABLE robust_rows"), "");
}

// SQLite has one writer at a time: a change waits for the transaction another session has open,
// on any table, until it ends or the wait is broken; a finite wait says why it gave up.
TEST_F(RobustnessTest, AWriterWaitsForAnotherSessionsTransaction) {
  // The second line of the errors below, telling the user what was being waited for.
  const std::string elsewhere = "another session holds an open transaction on this database";
  ASSERT_EQ(ErrorOf("CREATE TABLE robust_left(n NUMBER)"), "");
  ASSERT_EQ(ErrorOf("CREATE TABLE robust_right(n NUMBER)"), "");
  // Uses the default lock wait instead of the fixture's 300 ms, so that the writer is still
  // waiting when the holder commits after 700 ms.
  OCIEnv* patient = oci::CreateEnvironment(oci::DefaultEngineConfig());
  {
    // Both connections live in this inner block so that they are closed before their environment
    // is freed after it.
    OciConnection holder(patient, "ROBUST", "system", kSystemPassword);
    OciConnection writer(patient, "ROBUST", "system", kSystemPassword);
    // Until the holder commits, the writer of another table waits; then it goes on.
    ASSERT_EQ(holder.Exec("INSERT INTO robust_left VALUES (1)"), OCI_SUCCESS) << holder.failure().text;
    std::atomic<bool> done{false};
    // Starts as an error, so OCI_SUCCESS can only have come from the thread.
    sword status = OCI_ERROR;
    std::thread waiting([&] {
      // Commits on success, because the row is counted from db_, another session.
      status = writer.Exec("INSERT INTO robust_right VALUES (2)", OCI_COMMIT_ON_SUCCESS);
      done = true;
    });
    // Longer than the 300 ms of the fixture's sessions, so a writer with that limit would already
    // have given up.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_FALSE(done) << "the writer did not wait";
    ASSERT_EQ(OCITransCommit(holder.svc(), holder.err(), OCI_DEFAULT), OCI_SUCCESS);
    // After the join, status and the writer's error text can be read without a race.
    waiting.join();
    EXPECT_EQ(status, OCI_SUCCESS) << writer.failure().text;
    EXPECT_EQ(db_->Scalar("SELECT count(*) FROM robust_right"), "1");

    // A break ends the wait at once.
    ASSERT_EQ(holder.Exec("INSERT INTO robust_left VALUES (3)"), OCI_SUCCESS);
    // Reset before the second thread starts, or the break loop below would end without sending a
    // break.
    done = false;
    std::thread broken([&] {
      status = writer.Exec("UPDATE robust_right SET n = 4");
      done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_FALSE(done);
    // A separate error handle, since writer.err() is in use by the waiting call.
    OCIError* breakErr = nullptr;
    OCIHandleAlloc(patient, reinterpret_cast<void**>(&breakErr), OCI_HTYPE_ERROR, 0, nullptr);
    // Breaks until the call ends, as RunBroken does; the wait before it only makes it likely that
    // the writer has reached the lock.
    while (!done) {
      OCIBreak(writer.svc(), breakErr);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    broken.join();
    OCIHandleFree(breakErr, OCI_HTYPE_ERROR);
    EXPECT_EQ(status, OCI_ERROR);
    EXPECT_EQ(writer.failure().text, "ORA-01013: user requested cancel of current operation\n" + elsewhere);

    // This test's sessions wait 300 ms; LOCK TABLE ... NOWAIT not at all.
    EXPECT_EQ(db_->Exec("INSERT INTO robust_right VALUES (5)"), OCI_ERROR);
    EXPECT_EQ(db_->failure().text, "ORA-30006: resource busy; acquire with WAIT timeout expired\n" + elsewhere);
    // The writer has the patient settings, so a quick answer can only come from NOWAIT. Two
    // seconds leaves room for a slow machine.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(writer.Exec("LOCK TABLE robust_right IN EXCLUSIVE MODE NOWAIT"), OCI_ERROR);
    EXPECT_EQ(writer.failure().text, "ORA-00054: resource busy and acquire with NOWAIT specified or timeout expired");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // Ends the holder's transaction; left open, it would make the DROPs through db_ below time
    // out.
    ASSERT_EQ(OCITransRollback(holder.svc(), holder.err(), OCI_DEFAULT), OCI_SUCCESS);
  }
  OCIHandleFree(patient, OCI_HTYPE_ENV);
  ASSERT_EQ(ErrorOf("DROP TABLE robust_left"), "");
  ASSERT_EQ(ErrorOf("DROP TABLE robust_right"), "");
}

TEST_F(RobustnessTest, AFetchAfterLogoffIsRefused) {
  auto other = Connect();
  OciStatement query(*other, "SELECT LEVEL FROM dual CONNECT BY LEVEL <= 5");
  int value = 0;
  sb2 indicator = 0;
  OCIDefine* define = nullptr;
  OCIDefineByPos(query.get(), &define, other->err(), 1, &value, sizeof value, SQLT_INT, &indicator, nullptr, nullptr,
                 OCI_DEFAULT);
  // Fetches one of the five rows, so the query still has rows to give when its session ends.
  ASSERT_EQ(OCIStmtExecute(other->svc(), query.get(), other->err(), 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS);
  EXPECT_EQ(value, 1);
  // Ends the session but leaves the statement and error handles in place, as both are used
  // afterwards.
  other->EndSession();
  EXPECT_EQ(OCIStmtFetch2(query.get(), other->err(), 1, OCI_FETCH_NEXT, 0, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(other->failure().text, "ORA-03114: not connected to ORACLE");
}

// An out value longer than its bind's buffer is cut to fit and reported: ORA-01406 beside success,
// the indicator holding its whole length, the return length and return code what was written.
TEST_F(RobustnessTest, OutBindsCutToFitAreReported) {
  // indicator follows OCI's convention: -1 for null, 0 for a value that fits, otherwise the whole
  // length of a value that was cut. 32767 is the largest number an sb2 can hold, so the second
  // case is the longest length it can report.
  struct Case {
    std::string value;
    sb2 indicator;
    std::string written;
  } cases[] = {
      {"'abcdefgh'", 8, "abcd"}, {"RPAD('x', 32767, 'x')", 32767, "xxxx"}, {"'abc'", 0, "abc"}, {"NULL", -1, ""}};
  for (const Case& c : cases) {
    OciStatement block(*db_, "DECLARE v VARCHAR2(32767) := " + c.value + "; BEGIN :s := v; END;");
    // Five bytes, of which only four are bound; the fifth keeps its '#' to show whether anything
    // was written past the end.
    char buffer[5];
    std::memset(buffer, '#', sizeof buffer);
    // 99 is none of the expected results, so a variable the call left alone is noticed.
    sb2 indicator = 99;
    ub2 length = 4, code = 99;
    OCIBind* bind = nullptr;
    OCIBindByName(block.get(), &bind, db_->err(), reinterpret_cast<const OraText*>(":s"), -1, buffer, 4, SQLT_CHR,
                  &indicator, &length, &code, 0, nullptr, OCI_DEFAULT);
    const sword status = OCIStmtExecute(db_->svc(), block.get(), db_->err(), 1, 0, nullptr, nullptr, OCI_DEFAULT);
    // For 'abcdefgh' the indicator is 8: the value was cut, the status carries a warning, the code
    // is 1406 and the length covers the 4 characters of "abcd". For 'abc' it is 0 and the status
    // is plain success.
    const bool cut = c.indicator > 0;
    EXPECT_EQ(status, cut ? OCI_SUCCESS_WITH_INFO : OCI_SUCCESS) << c.value << " " << db_->failure().text;
    if (cut) {
      EXPECT_EQ(db_->failure().text, "ORA-01406: fetched column value was truncated") << c.value;
    }
    EXPECT_EQ(indicator, c.indicator) << c.value;
    // For a null only the indicator and the guard byte are checked; length and code are not looked
    // at.
    if (c.indicator >= 0) {
      EXPECT_EQ(code, cut ? 1406 : 0) << c.value;
      EXPECT_EQ(std::string(buffer, length), c.written) << c.value;
    }
    EXPECT_EQ(buffer[4], '#') << c.value;
  }
}

// A define whose buffer cannot take what is fetched is refused; nothing beyond it is written.
TEST_F(RobustnessTest, DefinesAreCheckedAgainstTheirBuffers) {
  // The first three numbers do not fit their integers: 3000000000 is over the 4-byte maximum of
  // 2147483647, -40000 is under the 2-byte minimum of -32768, and 1e30 is beyond 8 bytes. The next
  // two sizes are no width for their type, and the last case has no buffer.
  struct Case {
    const char* query;
    ub2 type;
    sb4 size;
    bool nullBuffer;
    const char* error;
  } cases[] = {
      {"SELECT 3000000000 FROM dual", SQLT_INT, 4, false, "ORA-01455: converting column overflows integer datatype"},
      {"SELECT -40000 FROM dual", SQLT_INT, 2, false, "ORA-01455: converting column overflows integer datatype"},
      {"SELECT 1e30 FROM dual", SQLT_INT, 8, false, "ORA-01455: converting column overflows integer datatype"},
      {"SELECT 1.5 FROM dual", SQLT_FLT, 2, false, "ORA-01460: unimplemented or unreasonable conversion requested"},
      {"SELECT 7 FROM dual", SQLT_INT, 3, false, "ORA-01460: unimplemented or unreasonable conversion requested"},
      {"SELECT 'text' FROM dual", SQLT_STR, 16, true, "ORA-01009: missing mandatory parameter"},
  };
  for (const Case& c : cases) {
    OciStatement stmt(*db_, c.query);
    unsigned char buffer[16];
    // A fixed pattern makes any stray write visible in the loop below.
    std::memset(buffer, 0xAB, sizeof buffer);
    sb2 indicator = 0;
    OCIDefine* define = nullptr;
    // The define itself is accepted even with a bad size or a null buffer; the error comes from
    // the execute, which fetches the first row into it.
    ASSERT_EQ(OCIDefineByPos(stmt.get(), &define, db_->err(), 1, c.nullBuffer ? nullptr : buffer, c.size, c.type,
                             &indicator, nullptr, nullptr, OCI_DEFAULT),
              OCI_SUCCESS);
    EXPECT_EQ(OCIStmtExecute(db_->svc(), stmt.get(), db_->err(), 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR)
        << c.query;
    EXPECT_EQ(db_->failure().text, c.error) << c.query;
    // Checks the bytes from the defined size on. In the null buffer case the size is all 16, so
    // nothing is left to check.
    for (size_t i = static_cast<size_t>(c.size); i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0xAB) << c.query;
  }
  // The same values fit a buffer that can take them.
  OciStatement fits(*db_, "SELECT 3000000000 FROM dual");
  int64_t value = 0;
  sb2 indicator = 0;
  OCIDefine* define = nullptr;
  OCIDefineByPos(fits.get(), &define, db_->err(), 1, &value, sizeof value, SQLT_INT, &indicator, nullptr, nullptr,
                 OCI_DEFAULT);
  ASSERT_EQ(OCIStmtExecute(db_->svc(), fits.get(), db_->err(), 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_SUCCESS)
      << db_->failure().text;
  EXPECT_EQ(value, 3000000000LL);
}

TEST_F(RobustnessTest, LobDefinesAndBindsTakeOnlyLobLocators) {
  // A live handle of the wrong kind: the pointer is valid, so it is the check of what it points to
  // that has to refuse it.
  OCIError* notALob = nullptr;
  OCIHandleAlloc(env_, reinterpret_cast<void**>(&notALob), OCI_HTYPE_ERROR, 0, nullptr);
  OciStatement stmt(*db_, "SELECT TO_CLOB('x') FROM dual");
  void* locator = notALob;
  sb2 indicator = 0;
  OCIDefine* define = nullptr;
  // For a LOB the buffer is the variable holding the locator, so the address of the pointer is
  // passed and not the pointer.
  OCIDefineByPos(stmt.get(), &define, db_->err(), 1, &locator, sizeof locator, SQLT_CLOB, &indicator, nullptr, nullptr,
                 OCI_DEFAULT);
  EXPECT_EQ(OCIStmtExecute(db_->svc(), stmt.get(), db_->err(), 1, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db_->failure().text, "ORA-22275: invalid LOB locator specified");
  // The same wrong pointer on the way in, as a bind value instead of a fetch target.
  OciStatement insert(*db_, "SELECT LENGTH(:c) FROM dual");
  OCIBind* bind = nullptr;
  OCIBindByName(insert.get(), &bind, db_->err(), reinterpret_cast<const OraText*>(":c"), -1, &locator, sizeof locator,
                SQLT_CLOB, nullptr, nullptr, nullptr, 0, nullptr, OCI_DEFAULT);
  // Zero iterations run the query without fetching, as no column has been defined. The error must
  // therefore come from reading the bind.
  EXPECT_EQ(OCIStmtExecute(db_->svc(), insert.get(), db_->err(), 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db_->failure().text, "ORA-22275: invalid LOB locator specified");
  OCIHandleFree(notALob, OCI_HTYPE_ERROR);
}

TEST_F(RobustnessTest, BindLengthsAreCheckedAgainstTheirBuffers) {
  OciStatement stmt(*db_, "SELECT :s FROM dual");
  char text[4] = {'a', 'b', 'c', 'd'};
  // Claims 4000 bytes for a buffer of 4. Taking the length at its word would read far beyond text,
  // which has no terminator either.
  ub2 length = 4000;
  OCIBind* bind = nullptr;
  OCIBindByName(stmt.get(), &bind, db_->err(), reinterpret_cast<const OraText*>(":s"), -1, text, sizeof text, SQLT_CHR,
                nullptr, &length, nullptr, 0, nullptr, OCI_DEFAULT);
  EXPECT_EQ(OCIStmtExecute(db_->svc(), stmt.get(), db_->err(), 0, 0, nullptr, nullptr, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(db_->failure().text, "ORA-01459: invalid length for variable character string");
}

TEST_F(RobustnessTest, FreedHandlesAreNeverUsedAgain) {
  OCIStmt* stmt = nullptr;
  ASSERT_EQ(OCIHandleAlloc(env_, reinterpret_cast<void**>(&stmt), OCI_HTYPE_STMT, 0, nullptr), OCI_SUCCESS);
  EXPECT_EQ(OCIHandleFree(stmt, OCI_HTYPE_STMT), OCI_SUCCESS);
  // The second free must be answered from what the library knows of its handles, since the memory
  // behind the pointer may be gone.
  EXPECT_EQ(OCIHandleFree(stmt, OCI_HTYPE_STMT), OCI_INVALID_HANDLE);
  // The refusal must leave the handle alive, because db_ goes on using it until TearDown.
  EXPECT_EQ(OCIHandleFree(db_->err(), OCI_HTYPE_STMT), OCI_INVALID_HANDLE);  // a live handle of another kind

  // A service context whose session handle was freed answers "not logged on".
  OCIError* err = nullptr;
  // The handles are set up one by one, not through OciConnection, because the test has to free the
  // session handle while the service context still refers to it.
  OCIServer* server = nullptr;
  OCISvcCtx* svc = nullptr;
  OCISession* user = nullptr;
  OCIHandleAlloc(env_, reinterpret_cast<void**>(&err), OCI_HTYPE_ERROR, 0, nullptr);
  OCIHandleAlloc(env_, reinterpret_cast<void**>(&server), OCI_HTYPE_SERVER, 0, nullptr);
  OCIHandleAlloc(env_, reinterpret_cast<void**>(&svc), OCI_HTYPE_SVCCTX, 0, nullptr);
  OCIHandleAlloc(env_, reinterpret_cast<void**>(&user), OCI_HTYPE_SESSION, 0, nullptr);
  const std::string service = "ROBUST", name = "system", password = kSystemPassword;
  ASSERT_EQ(OCIServerAttach(server, err, reinterpret_cast<const OraText*>(service.data()),
                            static_cast<sb4>(service.size()), OCI_DEFAULT),
            OCI_SUCCESS);
  // The service context needs its server before OCISessionBegin can log on through it. A handle
  // attribute is passed as the pointer itself, with size 0.
  OCIAttrSet(svc, OCI_HTYPE_SVCCTX, server, 0, OCI_ATTR_SERVER, err);
  OCIAttrSet(user, OCI_HTYPE_SESSION, const_cast<char*>(name.data()), static_cast<ub4>(name.size()), OCI_ATTR_USERNAME,
             err);
  OCIAttrSet(user, OCI_HTYPE_SESSION, const_cast<char*>(password.data()), static_cast<ub4>(password.size()),
             OCI_ATTR_PASSWORD, err);
  ASSERT_EQ(OCISessionBegin(svc, err, user, OCI_CRED_RDBMS, OCI_DEFAULT), OCI_SUCCESS) << LastError(err).text;
  // Freed without OCISessionEnd, so svc is left pointing to a handle that is gone.
  ASSERT_EQ(OCIHandleFree(user, OCI_HTYPE_SESSION), OCI_SUCCESS);
  OCIStmt* orphan = nullptr;
  const std::string text = "SELECT 1 FROM dual";
  EXPECT_EQ(OCIStmtPrepare2(svc, &orphan, err, reinterpret_cast<const OraText*>(text.data()),
                            static_cast<ub4>(text.size()), nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT),
            OCI_ERROR);
  EXPECT_EQ(LastError(err).text, "ORA-01012: not logged on");
  // Calls that need a session fail, while a break, which has nothing to cancel, still succeeds.
  EXPECT_EQ(OCITransCommit(svc, err, OCI_DEFAULT), OCI_ERROR);
  EXPECT_EQ(OCIBreak(svc, err), OCI_SUCCESS);
  EXPECT_EQ(OCISessionEnd(svc, err, nullptr, OCI_DEFAULT), OCI_INVALID_HANDLE);
  // Detaching still needs both server and err, so err is freed last.
  OCIServerDetach(server, err, OCI_DEFAULT);
  OCIHandleFree(svc, OCI_HTYPE_SVCCTX);
  OCIHandleFree(server, OCI_HTYPE_SERVER);
  OCIHandleFree(err, OCI_HTYPE_ERROR);
}

TEST(DamagedDatabaseTest, ACutOffFileIsRefusedOnOpen) {
  // A database of its own, because the test leaves its file damaged.
  const ConnectTarget target = EnsureDatabase("ROBUSTCUT");
  OCIEnv* env = oci::CreateEnvironment(oci::DefaultEngineConfig());
  {
    OciConnection db(env, "ROBUSTCUT", "system", kSystemPassword);
    ASSERT_EQ(db.Exec("CREATE TABLE kept(n NUMBER, pad VARCHAR2(4000))"), OCI_SUCCESS) << db.failure().text;
    // 50 rows of 3000 characters are about 150000 bytes, so the file is much larger than either
    // cut below.
    ASSERT_EQ(db.Exec("BEGIN FOR i IN 1 .. 50 LOOP INSERT INTO kept VALUES (i, RPAD('x', 3000, 'x')); END LOOP; END;",
                      OCI_COMMIT_ON_SUCCESS),
              OCI_SUCCESS)
        << db.failure().text;
  }
  // With its last session gone the database is all in its file; cutting the file loses committed rows.
  const auto size = std::filesystem::file_size(target.file);
  // The smaller cut comes first so that resize_file shortens the file both times. In the other
  // order the second call would lengthen it again with zero bytes.
  for (const std::uintmax_t cut : {std::uintmax_t{1000}, std::uintmax_t{8192}}) {
    std::filesystem::resize_file(target.file, size - cut);
    OciConnection db(env, "ROBUSTCUT", "system", kSystemPassword);
    EXPECT_EQ(db.status(), OCI_ERROR) << "a file cut by " << cut << " bytes was opened";
    const std::string text = db.failure().text;
    // rfind with position 0 looks only at the start, so this tests that the text begins with the
    // message. The sizes that follow are left out of the comparison.
    EXPECT_EQ(text.rfind("ORA-01200: actual file size of ", 0), 0u) << text;
    EXPECT_NE(text.find(" is smaller than correct size of "), std::string::npos) << text;
    EXPECT_NE(text.find("ORA-01110: data file 1: '" + target.file.string() + "'"), std::string::npos) << text;
  }
  OCIHandleFree(env, OCI_HTYPE_ENV);
}

}  // namespace
