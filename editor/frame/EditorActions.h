#pragma once
// The editing commands of an editor frame that host windows put into their menus and tool bars:
// undo and redo, the clipboard, find and replace, go to line, bookmarks, block indent, block
// comments, letter case, printing and resetting the statement marks. Each action is enabled
// while it can act on the frame: undo while there is something to undo, cut, copy and the case
// commands while text is selected, paste while the memo takes input.
#include <QObject>
#include <QPointer>
#include <array>

class QAction;

namespace editor {

class TfraEditor;

class TEditorActions : public QObject {
  Q_OBJECT
public:
  static constexpr int kBookmarks = 10;

  explicit TEditorActions(TfraEditor* frame);

  QAction* actUndo = nullptr;
  QAction* actRedo = nullptr;
  QAction* actCut = nullptr;
  QAction* actCopy = nullptr;
  QAction* actPaste = nullptr;
  QAction* actSelectAll = nullptr;
  QAction* actFind = nullptr;
  QAction* actSearchAgain = nullptr;
  QAction* actReplace = nullptr;
  QAction* actGotoLine = nullptr;
  // Bookmark actions carry their number as the "tag" property.
  std::array<QAction*, kBookmarks> actToggleBookmark{};
  std::array<QAction*, kBookmarks> actGotoBookmark{};
  QAction* actClearAllBookmarks = nullptr;
  QAction* actIndent = nullptr;
  QAction* actUnIndent = nullptr;
  QAction* actQuoteBlock = nullptr;
  QAction* actUnquoteBlock = nullptr;
  QAction* actUpperCase = nullptr;
  QAction* actLowerCase = nullptr;
  QAction* actInitCap = nullptr;
  QAction* actResetBgColor = nullptr;
  QAction* actFilePrint = nullptr;

  // Sets each action's enabled state from the frame's state.
  void UpdateActions();

  // ---- handlers ----
  // Asks for a line number (preset to the caret's line) and moves there; Cancel raises the
  // silent abort, a text that is no line number an error.
  void actGotoLineExecute();
  // Indents or unindents the lines of the selection, or the caret line.
  void actIndentExecute(bool indent);
  // Comments the lines of the selection (or the caret line) out with "--", or removes the "--"
  // in front of each.
  void actQuoteBlockExecute();
  void actUnquoteBlockExecute();
  // Replaces the selection by its upper-case, lower-case or capitalised text; the replaced text
  // stays selected.
  void ChangeSelectionCase(QString (*change)(const QString&));

private:
  void CreateEditActions();
  void CreateSearchActions();
  void CreateFormatActions();
  QAction* Make(const char* name, const QString& caption);
  // The first and last line of the selection; a selection that ends at a line's first column
  // leaves that line out.
  std::pair<int, int> SelectedLines() const;

  QPointer<TfraEditor> m_frame;
};

// Each line of `lines` with "--" in front, and without it (lines that do not begin with it, after
// their indentation, stay as they are).
QString QuoteLines(const QString& lines);
QString UnquoteLines(const QString& lines);

}  // namespace editor
