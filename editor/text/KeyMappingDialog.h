#pragma once
// "Key Mapping": every command of the editor with its key and alternate key, each editable; the
// result is the template's key-mapping text that every editor takes.
#include "framework/AnyModal.h"

class QTableWidget;
class QsciScintilla;

namespace editor {

class TdlgKeyMapping : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  // Shows the commands of `memo` with its current keys.
  explicit TdlgKeyMapping(QsciScintilla& memo, QWidget* parent = nullptr);

  // Sets the key (column 1) or alternate key (column 2) of the command in `row`.
  void SetKey(int row, int column, const QKeySequence& keys);
  // Gives `memo` the keys as edited.
  void ApplyTo(QsciScintilla& memo) const;

  QTableWidget* tvCommands = nullptr;
};

}  // namespace editor
