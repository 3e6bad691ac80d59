#pragma once
// The "SQL Code Snippets" tool window: a tree of ready-made SQL and PL/SQL fragments read from
// "CodeSnip.txt" in the templates folder at every show; a click shows a node's fragment in the
// memo below. Nodes and the memo's text are dragged into the SQL editor.
#include "framework/AnyRollUp.h"

class QPlainTextEdit;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace editor {

class TdlgCodeSnip : public framework::TdlgAnyRollup {
  Q_OBJECT
public:
  explicit TdlgCodeSnip(QWidget* owner = nullptr);
  ~TdlgCodeSnip() override;

  // The snippet file: the templates folder of the settings dialog + "CodeSnip.txt".
  static QString SnippetFileName();
  // Rebuilds the tree from `fileName`; a missing file empties it, a reading error keeps the
  // nodes read before it.
  void LoadSnippets(const QString& fileName);

  void FormShow();
  void TreeCodeSnipClick();

  QTreeWidget* TreeCodeSnip = nullptr;
  QSplitter* Splitter1 = nullptr;
  QPlainTextEdit* MemoCodeSnip = nullptr;

protected:
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QPoint m_rightPress;
  bool m_rightDown = false;
};

// The program's snippet window, made on first use and kept.
TdlgCodeSnip& EnsureCodeSnipDialog();

}  // namespace editor
