// The debugger's panes while a run stands: the shown program and its tab, the breakpoint marks,
// the call stack, the watches and the breakpoint list, and the actions on them.
#include "debugger/Main.h"

#include "debugger/Debug.h"
#include "debugger/DebuggerExtras.h"
#include "debugger/Target.h"
#include "editor/Editor.h"
#include "framework/MainStatusBar.h"
#include "framework/UtilsOracle.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTabBar>
#include <Qsci/qsciscintilla.h>

namespace debugger {

namespace {

const QString kAnonymousName = QStringLiteral("<ANONYMOUS>");

bool BreakpointOf(const TBreakPointInfo& breakpoint, const TProgramInfo& program) {
  return breakpoint.Name == program.Name || (breakpoint.Name == kAnonymousName && program.Name.isEmpty());
}

}  // namespace

void TfrmMain::ShowProgram(const TProgramInfo& program, bool selectTab) {
  QString owner;
  if (!program.Owner.isEmpty() && program.Owner != SessTarget.username().toUpper()) owner = program.Owner + QLatin1Char('.');
  hdProgramName->setText(program.TypeNameUpper() + QStringLiteral("   ") + owner + program.Name);
  StatusBar->SetPanelText(framework::TMainStatusBar::pnlConnection, QString::number(program.Line));
  SetStatusText(dmDebug().ReasonText());
  const bool anonymous = program.TypeName() == QStringLiteral("Anonymous") || program.Name.isEmpty();
  const QString source = anonymous ? dmTarget().qyTarget.text() : dmDebug().GetSource(program);
  if (fraEditor->GetText() != source) SetEditorText(source);
  fraEditor->SetCurrentLine(program.Line - 1);
  fraEditor->GotoLine(program.Line - 1, 0, true);
  if (!selectTab) return;
  const QSignalBlocker blocker(tcSourceCode);
  if (program.TypeName() == QStringLiteral("Anonymous")) {
    tcSourceCode->setCurrentIndex(0);
    return;
  }
  for (size_t i = 0; i < m_tabPrograms.size(); ++i) {
    if (TProgramInfo::SameProgram(m_tabPrograms[i], program)) {
      tcSourceCode->setCurrentIndex(int(i) + 1);
      return;
    }
  }
  m_tabPrograms.push_back(program);
  tcSourceCode->setCurrentIndex(tcSourceCode->addTab(OwnerPrefix(program.Owner) + program.Name));
}

void TfrmMain::MarkBreakpoints(const TProgramInfo& program) {
  ClearBreakpointMarks(*fraEditor);
  for (const TBreakPointInfo& breakpoint : Breakpoints)
    if (BreakpointOf(breakpoint, program)) fraEditor->AddBreakpointMark(breakpoint.Line - 1, breakpoint.Number);
}

void TfrmMain::ClearSourceTabs() {
  const QSignalBlocker blocker(tcSourceCode);
  tcSourceCode->setCurrentIndex(0);
  while (tcSourceCode->count() > 1) tcSourceCode->removeTab(tcSourceCode->count() - 1);
  m_tabPrograms.clear();
}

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

void TfrmMain::actOpenAnonymousExecute() {
  Displayed.Clear();
  Displayed.SetTypeName(QStringLiteral("ANONYMOUS"));
  if (Debugging) {
    ShowProgram(Displayed, true);
    MarkBreakpoints(Displayed);
  }
  UpdateDebugActions();
}

void TfrmMain::acrRemoveSourceTabsExecute() {
  ClearSourceTabs();
  actOpenAnonymousExecute();
}

void TfrmMain::FillBacktrace() {
  QStringList texts;
  dmDebug().GetBacktrace(texts, Backtrace);
  lbBacktrace->clear();
  lbBacktrace->addItems(texts);
  if (lbBacktrace->count() > 0) lbBacktrace->setCurrentRow(0);
}

void TfrmMain::FillBreakpoints() {
  QStringList texts;
  dmDebug().GetBreakpoints(texts, Breakpoints);
  lbBreakpoints->clear();
  lbBreakpoints->addItems(texts);
}

namespace {

// "NAME: value" for a watch in the program where the run stands, or the error the server gave.
QString WatchText(TdmDebug& debug, const TProgramInfo& runtime, const TVariableWatch& watch,
                  const QString& separator) {
  try {
    QString value;
    bool isNull = false;
    debug.GetValue(runtime.Owner, runtime.Name, watch.Name, watch.Frame, value, isNull);
    return watch.Name + (isNull ? QStringLiteral(":  IS NULL") : separator + value);
  } catch (const std::exception& e) {
    return watch.Name + separator + QString::fromUtf8(e.what());
  }
}

}  // namespace

void TfrmMain::RefreshWatches() {
  const TProgramInfo& runtime = dmDebug().Runtime;
  for (int i = 0; i < lbWatches->count() && i < int(Watches.size()); ++i) {
    const TVariableWatch& watch = Watches[size_t(i)];
    QString text;
    if (runtime.StackDepth <= 1) {
      text = watch.Name + QStringLiteral(":  [process not accessible]");
    } else {
      text = WatchText(dmDebug(), runtime, watch, QStringLiteral(": "));
    }
    lbWatches->item(i)->setText(text);
  }
}

void TfrmMain::actAddWatchClick() {
  QInputDialog prompt(this);
  prompt.setWindowTitle(QStringLiteral("Add Watch"));
  prompt.setLabelText(QStringLiteral("Variable Name: "));
  prompt.setTextValue(fraEditor->GetSelText());
  if (platform::ModalSeam::Exec(prompt) != QDialog::Accepted) platform::Abort();
  const QString name = prompt.textValue().trimmed();
  if (name.startsWith(QLatin1Char(':')))
    throw platform::Exception(QStringLiteral("The debugger cannot watch variables like :new, :old and bind variables."));
  const TProgramInfo& runtime = dmDebug().Runtime;
  Watches.push_back({name, runtime.StackDepth});
  lbWatches->addItem(name);
  lbWatches->setCurrentRow(lbWatches->count() - 1);
  for (int i = 0; i < int(Watches.size()); ++i)
    lbWatches->item(i)->setText(WatchText(dmDebug(), runtime, Watches[size_t(i)], QStringLiteral(":  ")));
}

void TfrmMain::actRemoveWatchClick() {
  if (Watches.empty()) throw platform::EErrorMessage(QStringLiteral("Nothing to remove."));
  const int row = lbWatches->currentRow();
  if (row < 0 || row >= int(Watches.size()))
    throw platform::EErrorMessage(QStringLiteral("Please select watch to be removed."));
  Watches.erase(Watches.begin() + row);
  delete lbWatches->takeItem(row);
}

const TBreakPointInfo* TfrmMain::FindBreakpointAtLine(int line) const {
  if (Breakpoints.empty()) return nullptr;
  QWidget* active = focusWidget();
  if (active == lbBreakpoints) {
    const int row = lbBreakpoints->currentRow();
    if (row < 0 || row >= int(Breakpoints.size())) throw platform::EErrorMessage(QStringLiteral("Please select Breakpoint."));
    return &Breakpoints[size_t(row)];
  }
  if (active != fraEditor->SyntaxMemo) throw platform::EErrorMessage(QStringLiteral("Please select Breakpoint."));
  const TBreakPointInfo* found = nullptr;
  for (const TBreakPointInfo& breakpoint : Breakpoints)
    if (breakpoint.Line == line && BreakpointOf(breakpoint, Displayed)) found = &breakpoint;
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
  if (const TBreakPointInfo* found = FindBreakpointAtLine(line))
    dmDebug().DeleteBreakpoint(found->Number);
  else
    dmDebug().SetBreakpoint(Displayed, line);
  FillBreakpoints();
  ShowProgram(Displayed, true);
  MarkBreakpoints(Displayed);
}

void TfrmMain::actRemoveBreakpointClick() {
  RequireOracle8();
  struct TRefresh {
    TfrmMain* form;
    ~TRefresh() {
      try {
        form->FillBreakpoints();
        form->ShowProgram(form->Displayed, true);
        form->MarkBreakpoints(form->Displayed);
      } catch (const std::exception&) {
        // The removal's own error is the one reported.
      }
    }
  } refresh{this};
  const TBreakPointInfo* found = FindBreakpointAtLine(fraEditor->CaretLine() + 1);
  if (!found) throw platform::EErrorMessage(QStringLiteral("There is no breakpoint."));
  dmDebug().DeleteBreakpoint(found->Number);
}

}  // namespace debugger
