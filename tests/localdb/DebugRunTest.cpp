// DBMS_DEBUG driven as the debugger drives it: a target session runs a block on a worker thread
// while a debug session of the same process stops, inspects, changes and resumes it.
#include "dataaccess/Errors.h"
#include "dataaccess/SqlStatement.h"
#include "tests/dataaccess/LocaldbServer.h"
#include "tests/localdb/DebugClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>

using namespace dataaccess;
using namespace debugtest;

namespace {

// Unquoted names are stored in upper case, so the owner and package are sent and compared that way
// although the scripts write them in lower case.
const QString kOwner = QStringLiteral("DA_APP");
const QString kPackage = QStringLiteral("DBG_PKG");

// Declared in the specification, calls is package state with one copy per session. It outlives a
// single call, and the debugger can read it without a frame of the package on the stack.
const char* const kSpec = R"(create or replace package dbg_pkg is
  calls number := 0;
  procedure run(p_in number);
end;)";

// Lines as ALL_SOURCE numbers them: 8 computes, 10 writes the output, 16 calls, 17 writes again.
const char* const kBody = R"(create or replace package body dbg_pkg is
  function twice(p_x number) return number is
    l_result number;
    l_tag varchar2(3) := 'ab';
    l_when date := to_date('2024-01-02', 'YYYY-MM-DD');
    l_none number;
  begin
    l_result := p_x * 2;
    calls := calls + 1;
    dbms_output.put_line('twice=' || l_result);
    return l_result;
  end;
  procedure run(p_in number) is
    l_value number;
  begin
    l_value := twice(p_in);
    dbms_output.put_line('value=' || l_value);
  end;
end;)";

// Line 4 raises ZERO_DIVIDE for a divisor of 0.
const char* const kFailing = R"(create or replace procedure dbg_fail(p_divisor number) is
  l_ratio number;
begin
  l_ratio := 1 / p_divisor;
  dbms_output.put_line('ratio=' || l_ratio);
end;)";

// Line 3 calls dbg_fail, whose exception the handler at line 7 takes.
const char* const kHandledBlock =
    "begin\n  dbms_output.put_line('before');\n  dbg_fail(0);\n  dbms_output.put_line('after');\n"
    "exception\n  when zero_divide then\n    dbms_output.put_line('handled');\nend;";

// The flags are bits and can be added: kException + kNextLine is 34 and asks for both kinds of
// stop. kStepInto is 44, that is 32 + 8 + 4, so it includes the bit of kNextLine.
constexpr int kException = 2, kNextLine = 32, kStepInto = 44, kStepOut = 512, kAbort = 8192;
constexpr int kReasonStarting = 2, kReasonBreakpoint = 3, kReasonEnter = 6, kReasonReturn = 7, kReasonLine = 9,
              kReasonException = 11, kReasonFinished = 25;

// The target's block on a thread of its own, as the debugger's target thread runs it. A test that
// fails before the run ends detaches its debugger, so that the target runs on and its thread ends.
class TargetRun {
public:
  // The thread starts in the constructor's body, when m_error already has its initial 0; started
  // from the initialiser list, it could have its result overwritten by that 0. It holds this and a
  // reference to the session, so the object must stay where it was built and the session must
  // outlive it. The block is copied, since callers pass temporaries.
  TargetRun(Session& target, const QString& block, DebugClient& client) : m_client(client) {
    m_thread = std::thread([this, &target, block] {
      try {
        SqlStatement s(&target);
        s.setText(block);
        s.execute();
      } catch (const OraError& e) {
        // No lock is needed, because finish() reads the code after joining the thread that writes
        // it.
        m_error = e.code();
      }
    });
  }
  ~TargetRun() {
    // A joinable thread here means that the test left before finish(). The detach has to come
    // before the join, which would otherwise wait for a target held at a stop, and destroying a
    // joinable std::thread would end the process.
    if (m_thread.joinable()) {
      try {
        m_client.detach();
      } catch (const OraError&) {
        // The target ends anyway once its debug session is gone.
      }
    }
    finish();
  }
  // Waits for the block to end: 0, or the Oracle error it ended with.
  int finish() {
    // Tests call this and the destructor calls it again; the second call finds nothing to join and
    // returns the stored code.
    if (m_thread.joinable()) m_thread.join();
    return m_error;
  }

private:
  DebugClient& m_client;
  std::thread m_thread;
  int m_error = 0;
};

// Runs call on a thread of its own and breaks session's calls until it has returned: the Oracle
// error it ended with, or 0.
int codeWhenBroken(Session& session, const std::function<void()>& call) {
  // The flag is atomic because both threads use it while the call runs. The error code can be a
  // plain int: it is written before the thread ends and read after the join.
  std::atomic<bool> done{false};
  int code = 0;
  std::thread caller([&] {
    try {
      call();
    } catch (const OraError& e) {
      code = e.code();
    }
    done = true;
  });
  // One break might arrive before the call has begun and hit nothing, so breaks are repeated until
  // the call has come back.
  while (!done) {
    session.breakExecution();
    std::this_thread::yield();
  }
  caller.join();
  return code;
}

// The condition is pasted into the block's text, so it must be complete SQL with its own quotes.
// Tests count on the debug session, which sees just the committed rows of the target: 1 shows that
// the target's work was committed, and 0 after a commit shows that nothing was left to commit.
int count(Session& session, const QString& where) {
  SqlStatement s(&session);
  s.setText(QStringLiteral("begin select count(*) into :n from dbg_log where %1; end;").arg(where));
  s.declareParam(QStringLiteral("n"), ParamType::Integer32, 0, ParamDirection::Output);
  s.paramByName(QStringLiteral("n")).clear();
  s.execute();
  return int(s.paramByName(QStringLiteral("n")).asInteger());
}

// The DBMS_OUTPUT buffer belongs to a session, so this runs on the target itself and has to wait
// until its block has ended and the debugger is detached; otherwise this call would be debugged
// too.
QStringList targetOutput(Session& target) {
  StoredProcCall s(&target);
  s.setCall(QStringLiteral("SYS.DBMS_OUTPUT.GET_LINES(:LINES, :NUMLINES);"));
  // The array has room for 25 elements, the same number that NUMLINES asks for below, so the two
  // must change together.
  s.declareParam(QStringLiteral("LINES"), ParamType::String, 32767, ParamDirection::Output, 25);
  s.declareParam(QStringLiteral("NUMLINES"), ParamType::Float, 0, ParamDirection::InputOutput);
  s.paramByName(QStringLiteral("NUMLINES")).setInt(25);
  s.paramByName(QStringLiteral("LINES")).clear();
  s.execute();
  QStringList lines;
  // NUMLINES goes in as the most lines wanted and comes back as the number fetched, so the loop
  // stops before the unused elements.
  for (int i = 0; i < int(s.paramByName(QStringLiteral("NUMLINES")).asInteger()); ++i)
    lines << s.paramByName(QStringLiteral("LINES")).element(i).toString();
  return lines;
}

class DebugRunTest : public ::testing::Test {
protected:
  // Runs once for the suite: the system session grants the debug privilege before any test
  // connects as DA_APP, and the package specification is created before the body that implements
  // it. The table is dropped first, so rows of an earlier run can't disturb the counts.
  static void SetUpTestSuite() {
    datest::useLocaldbLibrary();
    auto system = datest::connectSystem();
    datest::exec(*system, QStringLiteral("GRANT DEBUG CONNECT SESSION TO DA_APP"));
    system->commit();
    auto app = datest::connectApp();
    datest::dropTable(*app, QStringLiteral("dbg_log"));
    datest::exec(*app, QStringLiteral("CREATE TABLE dbg_log (msg VARCHAR2(20))"));
    datest::exec(*app, QString::fromLatin1(kSpec));
    datest::exec(*app, QString::fromLatin1(kBody));
    datest::exec(*app, QString::fromLatin1(kFailing));
    app->commit();
  }
  static void TearDownTestSuite() { datest::releaseLibrary(); }

  // Each test gets its own target and debug session. The order matters: initialising the target
  // yields the id that attach needs, and debugging is switched on before the debugger attaches.
  void SetUp() override {
    m_target = datest::connectApp();
    m_debug = datest::connectApp();
    m_client = std::make_unique<DebugClient>(*m_debug);
    const QString id = initializeTarget(*m_target);
    ASSERT_GE(id.size(), 32);
    debugOn(*m_target);
    m_client->attach(id);
  }

  // Synchronises with a freshly started target and steps into it, as the debugger's first Run does.
  Runtime start() {
    // The short timeout covers just the wait for the target to start, so a run that does not come
    // up fails within about 2 seconds. The long one then holds for the stops that follow.
    m_client->setDefaultTimeout(2);
    Runtime r = m_client->synchronize();
    m_client->setDefaultTimeout(3600);
    // EXPECT is used because ASSERT returns without a value and can't stand in a function that
    // returns a Runtime. After a failed synchronize whose reason is not kReasonStarting, the loop
    // below is skipped and the caller sees the result.
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.reason, kReasonStarting);
    while (r.reason == kReasonStarting) r = m_client->continueWith(kStepInto, r);
    return r;
  }

  // Members are destroyed in reverse order, so the client goes before the session it refers to. A
  // TargetRun is local to a test body and has ended before any of these go.
  std::unique_ptr<Session> m_target;
  std::unique_ptr<Session> m_debug;
  std::unique_ptr<DebugClient> m_client;
};

TEST_F(DebugRunTest, StepsToABreakpointInAFunctionChangesALocalAndRunsToTheEnd) {
  EXPECT_EQ(m_client->probeVersion(), QStringLiteral("2.4"));
  m_client->selfCheck();
  TargetRun run(*m_target,
                QStringLiteral("begin\n  dbms_output.put_line('start');\n  insert into dbg_log(msg) values ('run');\n"
                               "  dbg_pkg.run(5);\n  dbms_output.put_line('done');\nend;"),
                *m_client);
  Runtime r = start();
  EXPECT_EQ(r.reason, kReasonEnter);
  EXPECT_EQ(r.line, 2);
  EXPECT_EQ(r.ns, 0);
  EXPECT_EQ(r.stackDepth, 1);
  EXPECT_TRUE(m_client->showSource().contains(QStringLiteral("    2->   dbms_output.put_line('start');")));

  int number = 0;
  ASSERT_EQ(m_client->setBreakpoint(2, kOwner, kPackage, 10, &number), 0);
  EXPECT_EQ(number, 1);
  const std::vector<BreakpointRow> marks = m_client->breakpoints();
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].name, kPackage);
  EXPECT_EQ(marks[0].line, 10);
  EXPECT_EQ(marks[0].libunitType, 11);

  r = m_client->continueWith(0, r);
  EXPECT_EQ(r.reason, kReasonBreakpoint);
  EXPECT_EQ(r.breakpoint, 1);
  EXPECT_EQ(r.line, 10);
  EXPECT_EQ(r.ns, 2);
  EXPECT_EQ(r.name, kPackage);
  EXPECT_EQ(r.owner, kOwner);
  // The three levels are the anonymous block, RUN and TWICE.
  EXPECT_EQ(r.stackDepth, 3);

  EXPECT_EQ(m_client->value(QStringLiteral("l_result"), r.stackDepth).value, QStringLiteral("10"));
  EXPECT_EQ(m_client->value(QStringLiteral("P_X"), 0).value, QStringLiteral("5"));
  const ValueResult calls = m_client->packageValue(QStringLiteral("calls"), kOwner, kPackage, 2);
  EXPECT_EQ(calls.result, 0);
  EXPECT_EQ(calls.value, QStringLiteral("1"));
  EXPECT_EQ(m_client->setValue(r.stackDepth, QStringLiteral("l_result := 42;")), 0);
  EXPECT_EQ(m_client->value(QStringLiteral("l_result"), r.stackDepth).value, QStringLiteral("42"));

  const std::vector<Frame> frames = m_client->backtrace();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].ns, 0);
  EXPECT_EQ(frames[0].line, 4);
  EXPECT_EQ(frames[1].entry, QStringLiteral("RUN"));
  EXPECT_EQ(frames[1].line, 16);
  EXPECT_EQ(frames[2].name, kPackage);
  EXPECT_EQ(frames[2].entry, QStringLiteral("TWICE"));
  EXPECT_EQ(frames[2].line, 10);
  EXPECT_EQ(frames[2].libunitType, 11);

  r = m_client->continueWith(kStepOut, r);
  EXPECT_EQ(r.reason, kReasonReturn);
  EXPECT_EQ(r.line, 17);
  EXPECT_EQ(r.stackDepth, 2);
  // Fetching empties the target's buffer, which is why the check after the run finds just the two
  // lines written later.
  EXPECT_EQ(m_client->fetchOutput(), (QStringList{QStringLiteral("start"), QStringLiteral("twice=42")}));

  r = m_client->continueWith(0, r);
  EXPECT_EQ(r.reason, kReasonFinished);
  EXPECT_EQ(r.terminated, 1);
  EXPECT_EQ(run.finish(), 0);
  m_client->detach();  // the target's next calls run unobserved
  EXPECT_EQ(targetOutput(*m_target), (QStringList{QStringLiteral("value=42"), QStringLiteral("done")}));
  m_target->commit();
  EXPECT_EQ(count(*m_debug, QStringLiteral("msg = 'run'")), 1);
}

TEST_F(DebugRunTest, StepOverRunsACallWithoutStoppingInIt) {
  TargetRun run(*m_target, QStringLiteral("begin\n  dbg_pkg.run(1);\n  dbms_output.put_line('after');\nend;"),
                *m_client);
  Runtime r = start();
  EXPECT_EQ(r.line, 2);
  r = m_client->continueWith(kNextLine, r);
  EXPECT_EQ(r.reason, kReasonLine);
  EXPECT_EQ(r.line, 3);
  EXPECT_EQ(r.stackDepth, 1);
  r = m_client->continueWith(kStepInto, r);
  EXPECT_EQ(r.reason, kReasonFinished);
  EXPECT_EQ(run.finish(), 0);
}

TEST_F(DebugRunTest, ValuesAreReadAndAssignedOnlyInTheFormsTheDebuggerSends) {
  int number = 0;
  TargetRun run(*m_target, QStringLiteral("begin\n  dbg_pkg.run(2);\nend;"), *m_client);
  Runtime r = start();
  ASSERT_EQ(m_client->setBreakpoint(2, kOwner, kPackage, 10, &number), 0);
  r = m_client->continueWith(0, r);
  ASSERT_EQ(r.reason, kReasonBreakpoint);
  struct Read {
    const char* name;
    int result;
    const char* value;
  } const reads[] = {
      {"l_tag", 0, "ab"},    {"l_when", 0, "2024_Jan_02_00:00:00"}, {"l_none", 32, ""}, {"nosuch", 3, ""},
      {"l_result.x", 3, ""},
  };
  // A null gives result 32 and no text, which tells it apart from an unknown name or a field of a
  // scalar, both 3. Dates come back in the form that an assignment takes.
  for (const Read& c : reads) {
    const ValueResult v = m_client->value(QString::fromLatin1(c.name), 0);
    EXPECT_EQ(v.result, c.result) << c.name;
    EXPECT_EQ(v.value, QString::fromLatin1(c.value)) << c.name;
  }
  struct Write {
    const char* assignment;
    int result;
  } const writes[] = {
      {"l_tag := 'xyz'", 0},
      {"l_tag := 'long'", 5},
      {"l_result := 'abc'", 7},
      {"l_result := l_result + 1", 7},
      {"l_result := 1; delete from dbg_log", 7},
      {"nosuch := 1", 3},
      {"l_when := to_date('2025_Feb_03_10:11:12', 'YYYY_Mon_DD_HH24:MI:SS');", 0},
      {"l_none := NULL", 0},
  };
  // The codes separate the causes: 5 for four characters in a varchar2(3), 7 for a value that is
  // no number or a text that is not a plain assignment, 3 for an unknown variable. The rows run in
  // order, and the refused 'long' leaves the earlier 'xyz' in place.
  for (const Write& c : writes)
    EXPECT_EQ(m_client->setValue(0, QString::fromLatin1(c.assignment)), c.result) << c.assignment;
  EXPECT_EQ(m_client->value(QStringLiteral("l_tag"), 0).value, QStringLiteral("xyz"));
  EXPECT_EQ(m_client->value(QStringLiteral("l_when"), 0).value, QStringLiteral("2025_Feb_03_10:11:12"));
  // Namespace 1 reaches the same variable that the first test reads through namespace 2.
  EXPECT_EQ(m_client->setPackageValue(kOwner, kPackage, 1, QStringLiteral("calls := 7")), 0);
  EXPECT_EQ(m_client->packageValue(QStringLiteral("calls"), kOwner, kPackage, 1).value, QStringLiteral("7"));
  EXPECT_EQ(m_client->packageValue(QStringLiteral("calls"), kOwner, QStringLiteral("NO_PKG"), 2).result, 3);
  // The stack is three deep, so there is no frame 9, and that is reported as 1 and not as an
  // unknown name.
  EXPECT_EQ(m_client->value(QStringLiteral("l_result"), 9).result, 1);

  EXPECT_EQ(m_client->deleteBreakpoint(number), 0);
  // The number is gone after the first delete, so the second one gets 13.
  EXPECT_EQ(m_client->deleteBreakpoint(number), 13);
  EXPECT_TRUE(m_client->breakpoints().empty());
  EXPECT_EQ(m_client->continueWith(0, r).reason, kReasonFinished);
  EXPECT_EQ(run.finish(), 0);
}

TEST_F(DebugRunTest, AbortEndsTheTargetsCallWithAnErrorAndItsWorkIsRolledBack) {
  TargetRun run(*m_target,
                QStringLiteral("begin\n  insert into dbg_log(msg) values ('abort');\n  dbg_pkg.run(3);\nend;"),
                *m_client);
  Runtime r = start();
  r = m_client->continueWith(kNextLine, r);
  ASSERT_EQ(r.line, 3);  // the insert has run
  r = m_client->continueWith(kAbort, r);
  // The two sides see different ends: the debugger gets an ordinary finish with terminated set,
  // while the target's execute fails with 1013.
  EXPECT_EQ(r.reason, kReasonFinished);
  EXPECT_EQ(r.terminated, 1);
  EXPECT_EQ(run.finish(), 1013);
  // Committing after the failed call would make a surviving row visible to the other session, so
  // the count of 0 proves the rollback.
  m_target->commit();
  EXPECT_EQ(count(*m_debug, QStringLiteral("msg = 'abort'")), 0);
}

TEST_F(DebugRunTest, WaitsEndAtTheTimeoutAndAtOnceWhenDebuggingIsOff) {
  // No block runs yet, so with a timeout of 0 synchronize gives up at once with 31, and reading a
  // value without a stopped target gives 27.
  m_client->setDefaultTimeout(0);
  EXPECT_EQ(m_client->synchronize().result, 31);
  EXPECT_EQ(m_client->value(QStringLiteral("x"), 0).result, 27);
  m_client->setDefaultTimeout(3600);
  // The debugger sends DEBUG_OFF without waiting for it: the call is debugged like any other, and
  // once it has disarmed the target, waits end at once.
  TargetRun off(*m_target, QStringLiteral("begin sys.dbms_debug.debug_off; end;"), *m_client);
  Runtime r = m_client->synchronize();
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.reason, kReasonStarting);
  r = m_client->continueWith(0, r);
  EXPECT_EQ(r.reason, kReasonFinished);
  EXPECT_EQ(off.finish(), 0);
  // The timeout is still 3600 seconds, so these calls return promptly just because debugging is
  // off. Both have been made before the loop body runs, and a default Runtime has result -1, so
  // the 0 comes from the answer.
  for (const Runtime& end : {m_client->synchronize(), m_client->continueWith(0, Runtime{})}) {
    EXPECT_EQ(end.result, 0);
    EXPECT_EQ(end.reason, kReasonFinished);
    EXPECT_EQ(end.terminated, 1);
  }
  m_client->detach();
  // Without an attached target the call raises an Oracle error and does not report a result code.
  EXPECT_THROW(m_client->synchronize(), OraError);
}

TEST_F(DebugRunTest, ABreakEndsAWaitOfTheDebugSessionAndLeavesTheTargetToBeAborted) {
  const QString block = QStringLiteral("begin\n  insert into dbg_log(msg) values ('broken');\n  dbg_pkg.run(4);\nend;");
  struct Case {
    const char* wait;
    bool stoppedFirst;  // the target is at a stop already reported, else no run has started
    std::function<void(DebugClient&)> call;
  } const cases[] = {
      {"synchronize while the target is stopped", true, [](DebugClient& c) { c.synchronize(); }},
      {"continue before the target runs", false, [](DebugClient& c) { c.continueWith(0, Runtime{}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wait);
    // The run starts at a different point in each case, hence the optional. emplace builds it in
    // place, which matters because its thread keeps a pointer to it.
    std::optional<TargetRun> run;
    Runtime r;
    if (c.stoppedFirst) {
      run.emplace(*m_target, block, *m_client);
      r = start();
      r = m_client->continueWith(kNextLine, r);
      ASSERT_EQ(r.line, 3);
    }
    m_client->setDefaultTimeout(3600);
    // With an hour's timeout it is the break that ends the wait. It goes to the debug session
    // alone, and the target stays at its stop or has not started.
    EXPECT_EQ(codeWhenBroken(*m_debug, [&] { c.call(*m_client); }), 1013);
    if (!c.stoppedFirst) {
      run.emplace(*m_target, block, *m_client);
      r = start();
    }
    // The debug session goes on with the target where it stands.
    const std::vector<Frame> frames = m_client->backtrace();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].line, r.line);
    r = m_client->continueWith(kAbort, r);
    EXPECT_EQ(r.reason, kReasonFinished);
    EXPECT_EQ(r.terminated, 1);
    EXPECT_EQ(run->finish(), 1013);
    m_target->commit();
    EXPECT_EQ(count(*m_debug, QStringLiteral("msg = 'broken'")), 0);
  }
}

// One stop as the exception test compares it. Equality lets whole vectors be compared, and the
// output operator makes a mismatch readable in the test's message. The unit is empty for the
// anonymous block.
struct Stop {
  int reason = 0;
  int line = 0;
  int depth = 0;
  QString unit;
  friend bool operator==(const Stop&, const Stop&) = default;
  friend std::ostream& operator<<(std::ostream& out, const Stop& s) {
    return out << "{reason " << s.reason << ", line " << s.line << ", depth " << s.depth << ", " << s.unit.toStdString()
               << "}";
  }
};

TEST_F(DebugRunTest, TheExceptionFlagStopsWhereAnExceptionIsRaisedBeforeItsHandlerRuns) {
  const QString procedure = QStringLiteral("DBG_FAIL");
  // The stop for the exception is at the failing division in DBG_FAIL, two levels deep; the
  // handler is reached as an ordinary line of the block, one level up.
  const Stop raised{kReasonException, 4, 2, procedure}, handler{kReasonLine, 7, 1, QString()},
      finished{kReasonFinished, 0, 0, QString()};
  struct Case {
    int flags;
    std::vector<Stop> stops;
  } const cases[] = {
      {kException, {raised, finished}},
      {kException + kNextLine, {{kReasonLine, 3, 1, QString()}, raised, handler, finished}},
      {0, {finished}},
      {kNextLine, {{kReasonLine, 3, 1, QString()}, handler, finished}},
      {kStepInto, {{kReasonLine, 3, 1, QString()}, {kReasonEnter, 4, 2, procedure}, handler, finished}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    TargetRun run(*m_target, QString::fromLatin1(kHandledBlock), *m_client);
    Runtime r = start();
    ASSERT_EQ(r.line, 2);
    m_client->fetchOutput();  // what the earlier runs wrote
    std::vector<Stop> stops;
    // The second condition ends the loop when a run stops more often than expected. The ASSERT
    // below then leaves the test, and the TargetRun detaches, where finish() would wait for a
    // target still held at a stop.
    while (r.reason != kReasonFinished && stops.size() < c.stops.size()) {
      r = m_client->continueWith(c.flags, r);
      stops.push_back({r.reason, r.line, r.stackDepth, r.name});
      if (r.reason == kReasonException) {
        EXPECT_EQ(m_client->fetchOutput(), QStringList{QStringLiteral("before")});  // the handler has not run
        // Frame 0 is still the procedure that failed, so its parameter can be read before the
        // stack unwinds.
        EXPECT_EQ(m_client->value(QStringLiteral("p_divisor"), 0).value, QStringLiteral("0"));
      }
    }
    EXPECT_EQ(stops, c.stops);
    ASSERT_EQ(r.reason, kReasonFinished);
    EXPECT_EQ(run.finish(), 0);  // the handler took the exception
  }
}

TEST_F(DebugRunTest, AttachNeedsTheSameUserWithTheDebugPrivilegeOrAnAdministrativeOne) {
  auto system = datest::connectSystem();
  for (const char* sql :
       {"CREATE USER da_other IDENTIFIED BY Other1", "GRANT CONNECT, DEBUG CONNECT SESSION TO da_other",
        "CREATE USER da_admin IDENTIFIED BY Admin1", "GRANT CONNECT, DEBUG ANY PROCEDURE TO da_admin"})
    try {
      datest::exec(*system, QString::fromLatin1(sql));
    } catch (const OraError& e) {
      // Other errors are thrown on. The grants are repeated in every run, which does no harm when
      // the user already has them.
      if (e.code() != 1920) throw;  // made by an earlier run of the suite
    }
  system->commit();
  auto other = datest::connect(QStringLiteral("DA_OTHER"), QStringLiteral("Other1"));
  auto admin = datest::connect(QStringLiteral("DA_ADMIN"), QStringLiteral("Admin1"));
  auto second = datest::connectApp();
  const QString id = initializeTarget(*second);
  debugOn(*second);
  // The client is a temporary that holds just a reference to the session, so an attachment made
  // here outlasts it.
  auto attachCode = [&](Session& debugger, const QString& to) {
    try {
      DebugClient(debugger).attach(to);
      return 0;
    } catch (const OraError& e) {
      return e.code();
    }
  };
  // DA_OTHER has the debug privilege, but the target belongs to DA_APP, so the privilege alone is
  // not enough.
  EXPECT_EQ(attachCode(*other, id), 1031);
  auto unattached = datest::connectApp();
  EXPECT_EQ(attachCode(*unattached, QStringLiteral("not-an-id")), 1031);
  // This has to succeed before the next check, which relies on the target already having a
  // debugger.
  EXPECT_EQ(attachCode(*admin, id), 0);
  EXPECT_EQ(attachCode(*m_debug, id), 1031);         // another debugger is attached
  EXPECT_THROW(initializeTarget(*admin), OraError);  // DEBUG ANY PROCEDURE is no DEBUG CONNECT SESSION
}

}  // namespace
