#pragma once
// What only the debugger needs of the shared editor frame and framework: the frame's read-only
// state during a run, saving its text to a chosen file, clearing its breakpoint marks; restoring a
// menu button's saved state; and the version guard of the breakpoint actions.
#include <QString>

class QAction;

namespace editor {
class TfraEditor;
}

namespace debugger {

void SetEditorReadOnly(editor::TfraEditor& frame, bool value);
// Writes the frame's text to `fileName` in the frame's encoding; the frame's own file name stays.
void SaveEditorToFile(editor::TfraEditor& frame, const QString& fileName);
void ClearBreakpointMarks(editor::TfraEditor& frame);

// Sets the button's checked state from the saved one (its current state as default); with
// `fire`, its handler then runs as a click would run it.
void RestoreBarButtonState(QAction* button, bool fire);

// Returns on servers of version 8 or later; raises "This requires Oracle 8 or higher" otherwise.
void RequireOracle8();

}  // namespace debugger
