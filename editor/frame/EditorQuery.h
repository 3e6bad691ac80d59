#pragma once
// Execute Query of an editor frame: the selection (five characters or more) or the statement at
// the caret, found with the script splitter, is cleaned of its trailing ";" or "/", marked in the
// editor and handed to the result window, which opens a query in its grid or executes any other
// statement. An error moves the caret to the failing token and marks the statement red.
#include <QObject>
#include <QPointer>

class QAction;

namespace editor {

class TfraEditor;

class TEditorQueryRun : public QObject {
  Q_OBJECT
public:
  explicit TEditorQueryRun(TfraEditor* frame);

  // The frame's Execute Query.
  void actExecuteExecute();
  // Describes the object whose name is selected in the result window.
  void actDescribeExecute();
  // The statement the picker chooses in `text` for a caret on `caretLine` (0-based), as the
  // character range [start, end] (end inclusive); {-1, -1} for a text without statements.
  static std::pair<int, int> PickStatement(const QString& text, int caretLine);
  // The statement as sent: without trailing blanks, a trailing "/" (not "*/") blanked, leading
  // blanks and control characters cut (`offset` grows by each). `trailingSemicolon` reports a
  // ";" at the end, which the caller keeps or drops by what the server accepts.
  static QString CleanStatement(const QString& selected, int& offset, bool& trailingSemicolon);

  // Disabled and hidden until a host window binds it.
  QAction* actExecute = nullptr;
  QAction* actDescribe = nullptr;

private:
  QString ResolveSemicolon(const QString& statement);
  void ShowError(int statementOffset, int errorPosition);

  QPointer<TfraEditor> m_frame;
  int FCurrentMark = 0;
  // The executed text's start in the memo, in bytes.
  int m_selectionStart = 0;
};

}  // namespace editor
