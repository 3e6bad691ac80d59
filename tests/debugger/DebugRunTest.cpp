// Debugger against the built-in server, driven as a person drives it: connect as HR, run a block
// that calls a package procedure, trace into the procedure, step over, trace out and abort; at
// every stop the editor shows the program the run stands in, with the current line marked.
#include "debugger/Debug.h"
#include "debugger/Target.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorActionList.h"
#include "framework/main/MainStatusBar.h"
#include "platform/WindowMessages.h"
#include "tests/debugger/DebuggerFixture.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <QListWidget>
#include <QPlainTextEdit>
#include <Qsci/qsciscintilla.h>

namespace {

const QString kBlock = QStringLiteral(
    "declare\n"
    "  n number := 3;\n"
    "begin\n"
    "  dbg_demo.run(n);\n"
    "  n := n + 1;\n"
    "  dbms_output.put_line('n=' || n);\n"
    "end;");

class DebugRunTest : public DebuggerLocalDbTest {
protected:
  void StartRun() { ConnectWithTarget(kBlock); }
};

TEST_F(DebugRunTest, ConnectSetsUpBothSessionsForDebugging) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  EXPECT_EQ(form->SessTarget.username(), form->OraSession.username());
  EXPECT_EQ(form->SessTarget.connectMode(), form->OraSession.connectMode());
  EXPECT_FALSE(form->DebugSessionId.isEmpty());
  // HR may not read the session view: the SIDs are "undecipherable", and the connect goes on.
  EXPECT_EQ(form->StatusBar->PanelText(framework::TMainStatusBar::pnlStatus),
            QStringLiteral("Probe Version ") + form->dmDebug().ProbeVersionText + QStringLiteral(" Debug-SID: ") +
                form->DebugSid + QStringLiteral("  Target-SID: ") + form->TargetSid +
                QStringLiteral("  Debug-Session-ID: ") + form->DebugSessionId);
  EXPECT_EQ(form->dmDebug().ProbeVersionText.size(), 3) << form->dmDebug().ProbeVersionText.toStdString();
  EXPECT_TRUE(form->actTraceInto->isEnabled());
  EXPECT_FALSE(form->actAbort->isEnabled()) << "no run yet";
  EXPECT_TRUE(form->windowTitle().endsWith(QStringLiteral(" - PL/SQL Debugger"))) << form->windowTitle().toStdString();
}

TEST_F(DebugRunTest, TheEditorsPopupOffersSqlPlusAndOracleHelp) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  editor::TEditorActionList& actions = *form->fraEditor->alEditor;
  actions.UpdateActions();
  for (QAction* action : {actions.actSqlPlus, actions.actOracleHelp}) {
    EXPECT_TRUE(action->isVisible()) << action->objectName().toStdString();
    EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  }
}

TEST_F(DebugRunTest, TraceIntoStepOverTraceOutAndAbort) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  struct TStep {
    QAction* action;
    const char* program;
    int line;
    const char* text;
  };
  const TStep steps[] = {
      {form->actTraceInto, "", 4, "dbg_demo.run(n);"},
      {form->actTraceInto, "DBG_DEMO", 9, "add_to(l_total, p_n);"},
      {form->actStepOver, "DBG_DEMO", 10, "l_total := l_total * 2;"},
      {form->actTraceOut, "", 5, "n := n + 1;"},
      {form->actStepOver, "", 6, "dbms_output.put_line('n=' || n);"},
  };
  for (const TStep& step : steps) {
    step.action->trigger();
    ASSERT_TRUE(errors.isEmpty()) << step.action->text().toStdString() << ": " << errors.join('\n').toStdString();
    ASSERT_TRUE(form->Debugging);
    const TShown shown = Shown();
    EXPECT_EQ(shown.program, QString::fromLatin1(step.program)) << step.line;
    EXPECT_EQ(shown.line, step.line) << step.text;
    EXPECT_EQ(shown.text, QString::fromLatin1(step.text));
    EXPECT_TRUE(form->fraEditor->GetReadOnly()) << "read-only while the run stands";
  }
  EXPECT_EQ(form->lbBacktrace->count(), 1);
  EXPECT_TRUE(form->MemoDbmsOutput->toPlainText().contains(QStringLiteral("total=6")))
      << form->MemoDbmsOutput->toPlainText().toStdString();
  form->actAbort->trigger();
  WaitForRunEnd();
  EXPECT_FALSE(form->Debugging);
  EXPECT_EQ(form->fraEditor->GetText(), kBlock) << "the target block comes back";
  EXPECT_FALSE(form->fraEditor->GetReadOnly());
  EXPECT_EQ(form->fraEditor->CurrentLine(), -1);
  EXPECT_EQ(form->StatusBar->PanelText(framework::TMainStatusBar::pnlStatus), QStringLiteral("Debugging completed."));
  EXPECT_EQ(form->StatusBar->PanelText(framework::TMainStatusBar::pnlConnection), QString())
      << "every panel is emptied";
  // The user asked for the abort: the target's cancel is no error.
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// What the status line says after each step is the text of the event that stopped the run.
TEST_F(DebugRunTest, TheStatusLineNamesTheEventOfEachStop) {
  ASSERT_NO_FATAL_FAILURE(StartRun());
  struct TStep {
    QAction* action;
    const char* status;
  };
  const TStep steps[] = {{form->actTraceInto, "Procedure entry"},
                         {form->actTraceInto, "Procedure entry"},
                         {form->actTraceOut, "Procedure return"},
                         {form->actStepOver, "Reached a new line"}};
  for (const TStep& step : steps) {
    step.action->trigger();
    ASSERT_TRUE(form->Debugging);
    EXPECT_EQ(form->StatusBar->PanelText(framework::TMainStatusBar::pnlStatus), QString::fromLatin1(step.status))
        << step.action->text().toStdString();
  }
  form->actAbort->trigger();
  WaitForRunEnd();
}

// A target block that does not compile ends the run with the server's error alone: no time-out
// of the first synchronize is reported before it.
TEST_F(DebugRunTest, ABlockThatDoesNotCompileShowsOnlyTheServersError) {
  ASSERT_NO_FATAL_FAILURE(ConnectWithTarget(QStringLiteral("begin\n  no_such_thing(;\nend;")));
  testsupport::DialogScript noDialogs;
  form->actTraceInto->trigger();
  WaitForRunEnd();
  EXPECT_FALSE(form->Debugging);
  EXPECT_TRUE(noDialogs.Seen().isEmpty()) << noDialogs.Seen().join('|').toStdString();
  ASSERT_EQ(errorCodes, std::vector<int>{6550}) << errors.join('\n').toStdString();
  EXPECT_EQ(errors.size(), 1);
  EXPECT_EQ(form->StatusBar->PanelText(framework::TMainStatusBar::pnlStatus), QStringLiteral("Debugging completed."));
}

// What the block writes after its last stop is shown when the run ends, and only in that run.
TEST_F(DebugRunTest, OutputWrittenAfterTheLastStopIsShownWhenTheRunEnds) {
  ASSERT_NO_FATAL_FAILURE(ConnectWithTarget(
      QStringLiteral("begin\n  dbms_output.put_line('first');\n  dbms_output.put_line('second');\nend;")));
  form->actTraceInto->trigger();
  ASSERT_EQ(Shown().line, 2);
  form->actRun->trigger();
  WaitForRunEnd();
  ASSERT_FALSE(form->Debugging);
  EXPECT_EQ(form->MemoDbmsOutput->toPlainText(), QStringLiteral("first\nsecond"));
  form->actTraceInto->trigger();
  ASSERT_TRUE(form->Debugging);
  EXPECT_EQ(form->MemoDbmsOutput->toPlainText(), QString()) << "nothing of the run before";
  form->actAbort->trigger();
  WaitForRunEnd();
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// A block that runs far longer than any test waits (minutes), with a line it reaches only after
// its loop.
const QString kLoop = QStringLiteral(
    "declare\n"
    "  n number := 0;\n"
    "begin\n"
    "  for i in 1 .. 100000000 loop\n"
    "    n := n + 1;\n"
    "  end loop;\n"
    "  dbms_output.put_line('looped ' || n);\n"
    "end;");

// While the target runs between two stops the window serves its events: only Abort acts, and it
// ends the run at once; closing the window ends the run quietly.
TEST_F(DebugRunTest, WhileTheTargetRunsAbortAndClosingEndTheRun) {
  struct TCase {
    const char* what;
    std::function<void(debugger::TfrmMain&)> act;
  };
  const TCase cases[] = {
      {"Abort", [](debugger::TfrmMain& window) { window.actAbort->trigger(); }},
      {"closing the window", [](debugger::TfrmMain& window) { window.close(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(ConnectWithTarget(kLoop));
    form->actTraceInto->trigger();
    ASSERT_TRUE(form->Debugging);
    bool acted = false;
    bool waiting = false, abortEnabled = false, stepEnabled = true, runEnabled = true;
    QElapsedTimer sinceAct;
    QTimer::singleShot(700, form.get(), [&] {
      waiting = form->WaitingForTarget();
      abortEnabled = form->actAbort->isEnabled();
      stepEnabled = form->actStepOver->isEnabled();
      runEnabled = form->actRun->isEnabled();
      acted = true;
      sinceAct.start();
      c.act(*form);
    });
    form->actRun->trigger();
    WaitForRunEnd();
    ASSERT_TRUE(acted) << "the window served no events while the target ran";
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(abortEnabled);
    EXPECT_FALSE(stepEnabled);
    EXPECT_FALSE(runEnabled);
    EXPECT_FALSE(form->Debugging);
    // Long before the loop's own end.
    EXPECT_LT(sinceAct.elapsed(), 5000);
    EXPECT_FALSE(form->MemoDbmsOutput->toPlainText().contains(QStringLiteral("looped")))
        << form->MemoDbmsOutput->toPlainText().toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_FALSE(form->WaitingForTarget());
  }
  EXPECT_FALSE(form->OraSession.connected()) << "closing the window ended both sessions";
  EXPECT_FALSE(form->SessTarget.connected());
}

// Records the texts a label paints.
class PaintedTexts : public QObject {
public:
  explicit PaintedTexts(QLabel* label) : m_label(label) { label->installEventFilter(this); }
  ~PaintedTexts() override {
    if (m_label) m_label->removeEventFilter(this);
  }
  QStringList texts;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && (texts.isEmpty() || texts.last() != m_label->text()))
      texts << m_label->text();
    return false;
  }

private:
  QPointer<QLabel> m_label;
};

// While SQL*Plus runs the status line says so; afterwards the debugger's status is cleared.
TEST_F(DebugRunTest, TheStatusLineShowsSqlPlusWhileItRuns) {
  ASSERT_NO_FATAL_FAILURE(UseStandInSqlPlus());
  ASSERT_NO_FATAL_FAILURE(ShowConnected());
  form->fraEditor->SetText(kBlock, QStringLiteral("Debug target"), QStringLiteral("SQL"));
  auto* status = form->StatusBar->findChild<QLabel*>(QStringLiteral("StatusBarPanel3"));
  ASSERT_NE(status, nullptr);
  PaintedTexts painted(status);
  form->fraEditor->alEditor->actSqlPlus->trigger();
  ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  EXPECT_TRUE(painted.texts.contains(QStringLiteral("Running SQL*Plus ..."))) << painted.texts.join('|').toStdString();
  for (int panel : {int(framework::TMainStatusBar::pnlConnection), int(framework::TMainStatusBar::pnlStatus)})
    EXPECT_EQ(form->StatusBar->PanelText(panel), QString()) << panel;
  EXPECT_EQ(form->hdProgramName->text(), QStringLiteral(" "));
}

}  // namespace
