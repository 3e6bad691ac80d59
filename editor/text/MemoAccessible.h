#pragma once
// The accessible that memos get while no assistive technology is running.

namespace editor {

// QScintilla's own accessible turns the caret position into a character offset by counting
// every character from the start of the document, on every user-interface update; in a large
// script that is a full pass over the text per keystroke. While no assistive technology is
// running nothing reads that offset, so memos get Qt's plain editable-text accessible instead;
// when one is running, QScintilla's accessible is kept. Installs once; later calls do nothing.
void UseLightMemoAccessible();

}  // namespace editor
