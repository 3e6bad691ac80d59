#pragma once
// One Scintilla message to an editor control; the parameters left out are 0.
#include <Qsci/qsciscintilla.h>

namespace editor {

inline long Send(QsciScintilla& memo, unsigned message, unsigned long wParam = 0, long lParam = 0) {
  return memo.SendScintilla(message, wParam, lParam);
}

}  // namespace editor
