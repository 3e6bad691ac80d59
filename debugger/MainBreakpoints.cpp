// The debugger's breakpoint list and the actions on it: add, toggle and remove at the caret line
// or on the selected entry, show a breakpoint's program, and its properties.
#include "debugger/Main.h"

#include "debugger/BreakPtProp.h"
#include "debugger/Debug.h"
#include "debugger/DebuggerExtras.h"
#include "editor/frame/Editor.h"
#include "platform/Exceptions.h"

#include <QListWidget>
#include <Qsci/qsciscintilla.h>

namespace debugger {

namespace {

// The namespace a stored unit of this type lives in.
int NamespaceOfType(int libunitType) {
  switch (libunitType) {
    case 12: return 3;  // trigger
    case 11: return 2;  // package body
    default: return 1;
  }
}

}  // namespace

void TfrmMain::FillBreakpoints() {
  QStringList texts;
  dmDebug().GetBreakpoints(texts, Breakpoints);
  lbBreakpoints->clear();
  lbBreakpoints->addItems(texts);
}

const TBreakPointInfo* TfrmMain::FindBreakpointAtLine(int line) const {
  if (Breakpoints.empty()) return nullptr;
  QWidget* active = focusWidget();
  if (active == lbBreakpoints) {
    const int row = lbBreakpoints->currentRow();
    if (row < 0 || row >= int(Breakpoints.size()))
      throw platform::EErrorMessage(QStringLiteral("Please select Breakpoint."));
    return &Breakpoints[size_t(row)];
  }
  if (active != fraEditor->SyntaxMemo) throw platform::EErrorMessage(QStringLiteral("Please select Breakpoint."));
  const TBreakPointInfo* found = nullptr;
  for (const TBreakPointInfo& breakpoint : Breakpoints)
    if (breakpoint.Line == line && BreakpointInProgram(breakpoint, Displayed)) found = &breakpoint;
  return found;
}

void TfrmMain::actAddBreakpointClick() {
  RequireOracle8();
  const int line = fraEditor->CaretLine() + 1;
  if (FindBreakpointAtLine(line)) throw platform::EErrorMessage(QStringLiteral("Breakpoint already exists."));
  dmDebug().SetBreakpoint(Displayed, line);
  FillBreakpoints();
  MarkBreakpoints(Displayed);
}

void TfrmMain::actToggleBreakpointClick() {
  RequireOracle8();
  const int line = fraEditor->CaretLine() + 1;
  if (const TBreakPointInfo* found = FindBreakpointAtLine(line)) dmDebug().DeleteBreakpoint(found->Number);
  else dmDebug().SetBreakpoint(Displayed, line);
  FillBreakpoints();
  ShowDisplayed();
}

void TfrmMain::actRemoveBreakpointClick() {
  RequireOracle8();
  struct TRefresh {
    TfrmMain* form;
    ~TRefresh() {
      try {
        form->FillBreakpoints();
        form->ShowDisplayed();
      } catch (const std::exception&) {
        // The removal's own error is the one reported.
      }
    }
  } refresh{this};
  const TBreakPointInfo* found = FindBreakpointAtLine(fraEditor->CaretLine() + 1);
  if (!found) throw platform::EErrorMessage(QStringLiteral("There is no breakpoint."));
  dmDebug().DeleteBreakpoint(found->Number);
}

void TfrmMain::lbBreakpointsClick(int row) {
  if (row < 0 || row >= int(Breakpoints.size())) return;
  // While no run stands the editor holds the debug target, which a program's source must not
  // replace.
  if (!Debugging) return;
  const TBreakPointInfo breakpoint = Breakpoints[size_t(row)];
  const bool anonymous = breakpoint.Name == kAnonymousBreakpointName || breakpoint.LibunitType == 0;
  if (!BreakpointInProgram(breakpoint, Displayed)) {
    Displayed.Clear();
    if (anonymous) {
      // The anonymous block is the debug target, as its tab shows it.
      Displayed.SetTypeName(QStringLiteral("ANONYMOUS"));
    } else {
      Displayed.Owner = breakpoint.Owner;
      Displayed.Name = breakpoint.Name;
      Displayed.LibunitType = breakpoint.LibunitType;
      Displayed.Namespace = NamespaceOfType(breakpoint.LibunitType);
    }
    ShowDisplayed();
  }
  fraEditor->GotoLine(breakpoint.Line - 1, 0, true);
  fraEditor->SyntaxMemo->setFocus();
}

void TfrmMain::lbBreakpointsDblClick(int row) {
  if (row < 0 || row >= int(Breakpoints.size())) return;
  dlgBreakPointProp().Execute(Breakpoints[size_t(row)]);
}

}  // namespace debugger
