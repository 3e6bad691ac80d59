/*
 * Small helpers through which the debugger works on an editor frame and a menu button, plus a
 * server version check that throws when the server is too old.
 */
#include "debugger/DebuggerExtras.h"

#include "editor/frame/Editor.h"
#include "editor/text/TextFile.h"
#include "framework/RegUtils.h"
#include "framework/UtilsOracle.h"
#include "platform/Exceptions.h"

#include <QAction>
#include <Qsci/qsciscintilla.h>

namespace debugger {

void SetEditorReadOnly(editor::TfraEditor& frame, bool value) { frame.SyntaxMemo->setReadOnly(value); }

void SaveEditorToFile(editor::TfraEditor& frame, const QString& fileName) {
  editor::WriteTextFile(fileName, frame.GetText().toUtf8(), frame.FileEncoding());
}

// The front mark is read afresh each time because removal changes the list; the loop ends only if
// each call removes that mark.
void ClearBreakpointMarks(editor::TfraEditor& frame) {
  while (!frame.BreakpointMarks().empty()) frame.RemoveBreakpointMark(frame.BreakpointMarks().front().line.toInt());
}

void RestoreBarButtonState(QAction* button, bool fire) {
  if (!button) return;
  framework::RestoreBarButtonState(button);
  // In Qt, setting the checked state does not emit triggered, so it is sent by hand.
  if (fire) emit button->triggered(button->isChecked());
}

void RequireOracle8() {
  if (!framework::IsOracle8OrLater()) throw platform::EErrorMessage(QStringLiteral("This requires Oracle 8 or higher"));
}

}  // namespace debugger
