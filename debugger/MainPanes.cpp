// The debugger's source view while a run stands: the shown program and its tab, the breakpoint
// marks, stored sources opened by name, and the call stack.
#include "debugger/Main.h"

#include "debugger/Debug.h"
#include "debugger/DebuggerExtras.h"
#include "debugger/OpenSource.h"
#include "debugger/ProgramImages.h"
#include "debugger/Target.h"
#include "editor/frame/Editor.h"
#include "framework/main/MainStatusBar.h"

#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabBar>
#include <Qsci/qsciscintilla.h>

namespace debugger {

// With selectTab false the tab bar is left as it is, which tcSourceCodeChange needs because its
// tab is already current.
void TfrmMain::ShowProgram(const TProgramInfo& program, bool selectTab) {
  QString owner;
  // The owner is shown only for programs outside the target login's own schema.
  if (!program.Owner.isEmpty() && program.Owner != SessTarget.username().toUpper())
    owner = program.Owner + QLatin1Char('.');
  hdProgramName->setText(program.TypeNameUpper() + QStringLiteral("   ") + owner + program.Name);
  StatusBar->SetPanelText(framework::TMainStatusBar::pnlConnection, QString::number(program.Line));
  SetStatusText(dmDebug().ReasonText());
  const bool anonymous = program.TypeName() == QStringLiteral("Anonymous") || program.Name.isEmpty();
  // An anonymous block is not stored on the server, so its text comes from the target statement,
  // which StartDebugRun filled from the editor.
  const QString source = anonymous ? dmTarget().qyTarget.text() : dmDebug().GetSource(program);
  ShowRunText(source);
  // Program lines count from 1 and editor lines from 0. A result of 0 from RunLineIn becomes -1,
  // which takes the current-line mark away.
  fraEditor->SetCurrentLine(RunLineIn(program) - 1);
  fraEditor->GotoLine(program.Line - 1, 0, true);
  if (!selectTab) return;
  const QSignalBlocker blocker(tcSourceCode);
  if (program.TypeName() == QStringLiteral("Anonymous")) {
    tcSourceCode->setCurrentIndex(0);
    return;
  }
  // Tab 0 is the anonymous block, so m_tabPrograms[i] belongs to tab i + 1. A new program is
  // appended to both lists to keep them in step.
  for (size_t i = 0; i < m_tabPrograms.size(); ++i) {
    if (TProgramInfo::SameProgram(m_tabPrograms[i], program)) {
      tcSourceCode->setCurrentIndex(int(i) + 1);
      return;
    }
  }
  m_tabPrograms.push_back(program);
  const int tab = tcSourceCode->addTab(ProgramImage(program.ImageIndex()), OwnerPrefix(program.Owner) + program.Name);
  tcSourceCode->setCurrentIndex(tab);
}

// The current-line mark goes where the run stands in the shown program: the frame it was picked
// from, else the deepest frame of that program; a program the run is not in has none.
int TfrmMain::RunLineIn(const TProgramInfo& program) const {
  std::vector<const TProgramInfo*> frames{&dmDebug().Runtime};
  for (const TProgramInfo& frame : Backtrace) frames.push_back(&frame);
  for (const TProgramInfo* frame : frames)
    if (TProgramInfo::SameProgram(*frame, program) && frame->StackDepth == program.StackDepth &&
        frame->Line == program.Line)
      return program.Line;
  for (const TProgramInfo* frame : frames)
    if (TProgramInfo::SameProgram(*frame, program)) return frame->Line;
  return 0;
}

void TfrmMain::ShowDisplayed() {
  ShowProgram(Displayed, true);
  MarkBreakpoints(Displayed);
}

void TfrmMain::MarkBreakpoints(const TProgramInfo& program) {
  ClearBreakpointMarks(*fraEditor);
  for (const TBreakPointInfo& breakpoint : Breakpoints)
    if (BreakpointInProgram(breakpoint, program)) fraEditor->AddBreakpointMark(breakpoint.Line - 1, breakpoint.Number);
  fraEditor->SyntaxMemo->viewport()->update();
}

// Signals are blocked, so Displayed still names the old program afterwards;
// acrRemoveSourceTabsExecute resets it through actOpenAnonymousExecute.
void TfrmMain::ClearSourceTabs() {
  const QSignalBlocker blocker(tcSourceCode);
  tcSourceCode->setCurrentIndex(0);
  while (tcSourceCode->count() > 1) tcSourceCode->removeTab(tcSourceCode->count() - 1);
  m_tabPrograms.clear();
}

// Tab 2 shows m_tabPrograms[1]. Without a run only Displayed changes and the editor keeps its
// text.
void TfrmMain::tcSourceCodeChange(int index) {
  if (index <= 0) {
    Displayed.Clear();
    Displayed.SetTypeName(QStringLiteral("ANONYMOUS"));
  } else if (size_t(index) <= m_tabPrograms.size()) {
    Displayed = m_tabPrograms[size_t(index) - 1];
  }
  if (Debugging) {
    ShowProgram(Displayed, false);
    MarkBreakpoints(Displayed);
  }
  UpdateDebugActions();
}

// Tab 0 has no entry in m_tabPrograms and cannot be closed.
void TfrmMain::tcSourceCodeCanClose(int index) {
  if (index <= 0 || size_t(index) > m_tabPrograms.size()) return;
  // The program goes first, so that the tab that becomes current finds its own.
  m_tabPrograms.erase(m_tabPrograms.begin() + (index - 1));
  tcSourceCode->removeTab(index);
}

void TfrmMain::actOpenAnonymousExecute() {
  Displayed.Clear();
  Displayed.SetTypeName(QStringLiteral("ANONYMOUS"));
  if (Debugging) ShowDisplayed();
  UpdateDebugActions();
}

void TfrmMain::acrRemoveSourceTabsExecute() {
  ClearSourceTabs();
  actOpenAnonymousExecute();
}

void TfrmMain::actOpenPlsqlSourceExecute() {
  // The dialog works on a copy, so an exception out of it leaves Displayed unchanged.
  TProgramInfo chosen = Displayed;
  dlgOpenSource().Execute(chosen);
  Displayed = chosen;
  ShowDisplayed();
  UpdateDebugActions();
}

void TfrmMain::FillBacktrace() {
  QStringList texts;
  dmDebug().GetBacktrace(texts, Backtrace);
  lbBacktrace->clear();
  lbBacktrace->addItems(texts);
  // Row i of the list is frame i of Backtrace, and the bounds cover both in case their lengths
  // differ.
  for (int i = 0; i < lbBacktrace->count() && i < int(Backtrace.size()); ++i) {
    const TProgramInfo& program = Backtrace[size_t(i)];
    // The unnamed frame at the bottom of the stack is the block being debugged, so it gets the
    // anonymous image.
    const bool target =
        program.StackDepth == 1 && (program.Name.isEmpty() || program.Name == QStringLiteral("Anonymous"));
    lbBacktrace->item(i)->setIcon(ProgramImage(target ? kAnonymousImage : program.ImageIndex()));
  }
  if (lbBacktrace->count() > 0) lbBacktrace->setCurrentRow(0);
}

}  // namespace debugger
