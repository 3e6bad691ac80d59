// The output window of Scrivo's main window against the built-in server: a block that writes a
// thousand lines with DBMS_OUTPUT shows every one of them, in order, long ones whole.
#include "dataaccess/Errors.h"
#include "dataaccess/OciClient.h"
#include "dataaccess/Query.h"
#include "dataaccess/SqlStatement.h"
#include "editor/frame/DbmsOutput.h"
#include "editor/run/DbmsOutputCalls.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "scrivo/Main.h"
#include "framework/core/Application.h"
#include "platform/WindowMessages.h"
#include "localdb/storage/Catalog.h"
#include "localdb/storage/Paths.h"
#include "tests/editor/ScrivoLocalDbFixture.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <filesystem>
#include <thread>

namespace {

using DbmsOutputLocalDbTest = ScrivoLocalDbTest;

// Runs PL/SQL on the main session and reads its output back, first through the output window and
// then through the window's call object alone. The window needs output enabled before the block
// runs and a posted message to start reading. The later tests use one TSessionDbmsOutputCalls per
// test to check enabling, disabling and interrupting on that same session.
TEST_F(DbmsOutputLocalDbTest, AThousandLinesShowInOrder) {
  ASSERT_TRUE(form->OraSession.connected());
  editor::TfrmDbmsOutput* window = editor::EnsureDbmsOutputForm();
  ASSERT_NE(window, nullptr);
  window->EnableServerOutput(true);
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();

  dataaccess::SqlStatement block(&form->OraSession);
  block.setLines({QStringLiteral("begin"), QStringLiteral("  for i in 1 .. 1000 loop"),
                  QStringLiteral("    if i = 500 then"),
                  QStringLiteral("      dbms_output.put_line(rpad('x', 1000, 'x'));"), QStringLiteral("    else"),
                  QStringLiteral("      dbms_output.put_line('line ' || i);"), QStringLiteral("    end if;"),
                  QStringLiteral("  end loop;"), QStringLiteral("end;")});
  block.execute();
  platform::PostMessage(window, platform::WM_GETDBMSOUTPUT);
  // Differs from a count of 0, so the loop delivers messages at least once. It ends when a pass
  // adds no line or an error was collected.
  qsizetype before = -1;
  while (window->Lines().size() != before && errors.isEmpty()) {
    before = window->Lines().size();
    QCoreApplication::sendPostedEvents();
  }
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  const QStringList lines = window->Lines();
  ASSERT_EQ(lines.size(), 1000);
  for (int i = 0; i < 1000; ++i) {
    const QString expected = i == 499 ? QString(1000, QLatin1Char('x')) : QStringLiteral("line %1").arg(i + 1);
    ASSERT_EQ(lines[i], expected) << "line " << i + 1;
  }
}

// The output window's server calls on the main session.
class DbmsOutputCallsLocalDbTest : public ScrivoLocalDbTest {
protected:
  // The text is pasted between single quotes, so it must not contain one itself.
  void PutLine(const QString& text) {
    dataaccess::SqlStatement block(&form->OraSession);
    block.setText(QStringLiteral("begin dbms_output.put_line('%1'); end;").arg(text));
    block.execute();
  }
  void SetUp() override {
    ScrivoLocalDbTest::SetUp();
    owned = std::make_unique<editor::TSessionDbmsOutputCalls>(form->OraSession);
  }
  void TearDown() override {
    // The call object works on the form's session, so it goes before the base class takes the form
    // down.
    owned.reset();
    ScrivoLocalDbTest::TearDown();
  }
  std::unique_ptr<editor::TSessionDbmsOutputCalls> owned;
  // Valid from SetUp to TearDown; outside that span the pointer is empty.
  editor::TSessionDbmsOutputCalls& calls() { return *owned; }
};

TEST_F(DbmsOutputCallsLocalDbTest, DisableDropsTheBufferAndWhatIsWrittenUntilTheNextEnable) {
  calls().Enable(20000);
  PutLine(QStringLiteral("kept"));
  EXPECT_EQ(calls().GetLines(25), QStringList{QStringLiteral("kept")});
  PutLine(QStringLiteral("dropped by the disable"));
  calls().Disable();
  PutLine(QStringLiteral("written while disabled"));
  // Neither line comes back: Disable emptied the buffer of the first, and the second was written
  // while output was off.
  EXPECT_EQ(calls().GetLines(25), QStringList());
  calls().Enable(std::nullopt);
  PutLine(QStringLiteral("after the enable"));
  EXPECT_EQ(calls().GetLines(25), QStringList{QStringLiteral("after the enable")});
}

TEST_F(DbmsOutputCallsLocalDbTest, JavaOutputIsAcceptedAndLeavesServerOutputAsItWas) {
  calls().Enable(20000);
  EXPECT_NO_THROW(calls().JavaSetOutput(20000));
  PutLine(QStringLiteral("still here"));
  EXPECT_EQ(calls().GetLines(25), QStringList{QStringLiteral("still here")});
}

TEST_F(DbmsOutputCallsLocalDbTest, BreakEndsARunningCallWith1013AndTheSessionGoesOn) {
  calls().Enable(20000);
  std::atomic<bool> done{false};
  int code = 0;
  // The query blocks its thread, so it runs on a second one while this thread sends the breaks.
  std::thread caller([&] {
    dataaccess::Query slow(&form->OraSession);
    // Joining the view to itself without a condition gives the square of its row count, which
    // keeps the call busy long enough to be interrupted.
    slow.setText(QStringLiteral("SELECT COUNT(*) FROM all_objects a, all_objects b"));
    try {
      slow.open();
    } catch (const dataaccess::OraError& e) {
      code = e.code();
    }
    // Set after success and after a caught error alike; otherwise the loop below would not end.
    done = true;
  });
  while (!done) {
    // Repeated, because a break sent before the query has started may find nothing to interrupt.
    calls().Break();
    std::this_thread::yield();
  }
  // Joining first makes the plain int safe to read here.
  caller.join();
  EXPECT_EQ(code, 1013);
  PutLine(QStringLiteral("after the break"));
  EXPECT_EQ(calls().GetLines(25), QStringList{QStringLiteral("after the break")});
}

}  // namespace
