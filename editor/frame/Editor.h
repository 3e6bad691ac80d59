#pragma once
// The one SQL and text editor of the system: a syntax-highlighting memo with its outline tree,
// the edited file (loading, saving, encodings, read-only files, outside changes), the gutter
// marks the debugger shows, statement marks, and the operations other windows call. Tools all
// editors share live once on the editor template; a frame attaches them when it becomes the
// active editor.
#include "editor/text/Outline.h"
#include "editor/text/TextFile.h"

#include <QColor>
#include <QDateTime>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <future>
#include <vector>

class QAction;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class QsciScintilla;

namespace editor {

class TfrmEditorTemplate;
class TEditorCompletion;
class TEditorActionList;
class TEditorSyncEdit;
class TEditorSpellChecker;

// What the frame asks of the window that holds it; the main window fills these in.
struct TEditorHooks {
  // Shows a text in the main window's message panel.
  std::function<void(const QString&)> ShowMessagePanel;
  // Whether the main session is connected, and the main window's Connect action.
  std::function<bool()> IsConnected;
  std::function<void()> Connect;
};

// A breakpoint mark: the zero-based line as decimal text and the debugger's record for it.
struct TBreakpointMark {
  QString line;
  QVariant object;
};

// The file a frame's text belongs to: its name, last-write time as last read or written, encoding,
// and whether the text holds unsaved edits of it.
struct TFileBinding {
  QString fileName;
  QDateTime fileDate;
  TTextEncoding encoding = TTextEncoding::Utf8;
  bool modified = false;
};

// Statement marks of script runs and queries.
enum class TStatementMark { ExecOK, ExecErr, Executing };

// One statement mark: its look, the colour of the lines that bound it, and the tag a script run
// gives it (1 when SQL*Plus lines or comments were cut in front of its statement, which keeps
// the statement from merging into the mark before it). `start` and `end` are its byte range as
// last set; the memo's indicator carries the range along when the text changes.
struct TStatementMarkInfo {
  int id = 0;
  TStatementMark kind = TStatementMark::ExecOK;
  QColor lineColor;
  int tag = 0;
  int start = 0;
  int end = 0;
};

class TfraEditor : public QWidget {
  Q_OBJECT
public:
  static QString NoName() { return QStringLiteral("<No name>"); }

  explicit TfraEditor(QWidget* owner = nullptr, TEditorHooks hooks = {});
  ~TfraEditor() override;

  // ---- life cycle ----
  // Applies the template's properties, attaches its tools, selects plain text and restores the
  // tree settings. Raises the silent abort when there is no editor template.
  void InitEditor();
  // Saves a modified named file (never asks, never raises), detaches from the template. Runs
  // once; later calls do nothing.
  void ReleaseEditor();
  void SetHooks(TEditorHooks hooks) { m_hooks = std::move(hooks); }

  // ---- files ----
  void LoadFromFile(const QString& fileName);
  // Saves when modified (may ask), then empties the text and the file name. A cancelled or
  // failed save leaves text and name as they were and raises.
  void CloseFile();
  void NewIfUnnamed();
  void SaveIfModified();
  void ConfirmDiscardChanges();
  void actFileNewExecute();
  void actFileOpenExecute();
  void actFileSaveExecute();
  void actFileSaveAsExecute();
  void actFileCloseExecute();
  // The memo was entered: attach the tools, reload a file changed outside.
  void EditorEnter();
  QString FileName() const { return FFileName; }
  // The open and save dialogs' file types, "SQL Files (*.SQL)" first and "All Files (*.*)" last.
  static QStringList FileFilters();
  QDateTime FileDate() const { return FFileDate; }
  TTextEncoding FileEncoding() const { return m_encoding; }
  // The file the text belongs to. A window that puts a text of its own into the frame (one that is
  // no file's) takes the binding away first, so that nothing saves that text into the file, and
  // gives it back together with the file's text.
  TFileBinding FileBinding() const;
  void SetFileBinding(const TFileBinding& binding);
  // Binds the frame to no file: "<No name>", unmodified.
  void Unbind() { SetFileBinding({NoName(), {}, TTextEncoding::Utf8, false}); }

  // ---- text ----
  QString GetText() const;
  void SetText(const QString& text, const QString& sourceName, const QString& lexerExtension);
  QStringList GetLines() const;
  void AppendLines(const QStringList& lines);
  void ClearText();
  void SelectAll();
  bool GetModified() const;
  void SetModified(bool modified);
  bool GetReadOnly() const;
  // Selection in characters, each line break counted as two.
  int GetSelStart() const;
  void SetSelStart(int start);
  int GetSelLength() const;
  void SetSelLength(int length);
  QString GetSelText() const;
  void SetSelText(const QString& text);

  // ---- caret ----
  void GotoLine(int line, int column, bool focus);
  void SelectTokenAt(int line, int column);
  void FocusEditor();
  void RememberCaret();
  void RestoreCaret();
  // The message panel shows the caret while the focus is in this frame.
  void ShowCaretPosition();
  // The same whatever has the focus: after a search of this frame's memo.
  void ShowCaretPanel();
  QString GetCaretPosText() const;
  int CaretLine() const;
  int CaretColumn() const;

  // ---- lexer, tools, tree ----
  void SetLexerByExt(const QString& extensionOrFileName);
  QString LexerName() const { return m_lexerName; }
  void HideSyntaxTree();
  void AttachTemplateTools();
  // Takes the template's display properties and key mapping.
  void ApplyTemplateProps();
  void ConnectIfNeeded();
  // ---- search and print (the template's shared dialogs and printer, bound to this memo) ----
  // Shows the find dialog and searches; false when cancelled or nothing was found.
  bool actFindExecute();
  // Searches again with the find dialog's last options.
  bool actSearchAgainExecute();
  // Shows the replace dialog with the replacement counter reset; reports the count afterwards
  // when anything was replaced. Returns the count.
  int actReplaceExecute();
  // Prints the text with the file name as header and the date and time as footer.
  void actFilePrintExecute();

  // Inserts the named code template at the caret; false when there is none of that name.
  bool InsertCodeTemplate(const QString& name);

  // ---- statement marks ----
  // Adds a mark over the byte range; returns its id (never 0).
  int MarkStatement(TStatementMark kind, int bytePos, int byteLength);
  // Marks the next statement of a script run as running. When the last mark has tag 0 and the
  // same line colour as the one before it, the two merge (consecutive statements of one outcome
  // form one block) and the last mark is reused for this statement. The mark gets `tag`.
  int MarkScriptStatement(int bytePos, int byteLength, int tag);
  // Shows mark `id` as a failed statement's.
  void SetStatementMarkFailed(int id);
  void ClearStatementMarks();
  void DeleteStatementMark(int id);
  // The id of the mark of `kind` over the byte position; 0 for none.
  int StatementMarkAt(TStatementMark kind, int bytePos) const;
  const std::vector<TStatementMarkInfo>& StatementMarks() const { return m_marks; }

  // ---- bookmarks 0 to 9 ----
  // Sets bookmark `number` on the caret line, or removes it when it is there already.
  void ToggleBookmark(int number);
  // Moves the caret to the bookmark's line; does nothing when the bookmark is not set.
  void GotoBookmark(int number);
  void ClearAllBookmarks();
  // The bookmark's line, -1 when it is not set.
  int BookmarkLine(int number) const;

  // ---- gutter ----
  void SetCurrentLine(int line);
  int CurrentLine() const { return FCurrentLine; }
  bool IsCurrentLine(int line) const { return line == FCurrentLine; }
  bool HasBreakpointMark(int line) const;
  void AddBreakpointMark(int line, const QVariant& object = {});
  void RemoveBreakpointMark(int line);
  std::vector<TBreakpointMark>& BreakpointMarks() { return FBreakpointMarks; }
  // Gutter objects 0 (current line), 1 (breakpoint), 2 (both): whether each shows on `line`.
  void SyntaxMemoTGutterObjects0CheckLine(int line, bool& show) const;
  void SyntaxMemoTGutterObjects1CheckLine(int line, bool& show) const;
  void SyntaxMemoTGutterObjects2CheckLine(int line, bool& show) const;
  // The gutter's text for `line`: the number on every fifth line, the caret line and the first
  // line of a collapsed range, "." elsewhere.
  QString SyntaxMemoGetLineNumberStr(int line) const;

  // ---- completion (filled by code completion) ----
  std::function<void(QStringList& items, QStringList& display, const QString& separator)> FillCompletionLists;
  bool ExplicitCompletionRequest = false;
  // Completion, name resolution and hints of this frame; it fills FillCompletionLists.
  TEditorCompletion* Completion = nullptr;
  // The frame's commands ("alEditor") and its context menu.
  TEditorActionList* alEditor = nullptr;
  // Synchronised editing and the gutter's hints.
  TEditorSyncEdit* SyncEdit = nullptr;
  // Red wavy underlines under misspelt words; null without a spelling dictionary.
  TEditorSpellChecker* SpellChecker = nullptr;

  // ---- outline ----
  bool OutlineAutoSync() const { return m_autoSync; }
  bool OutlineAlphaSort() const { return m_alphaSort; }
  void SetOutlineAutoSync(bool on);
  void SetOutlineAlphaSort(bool on);
  // Rescans the outline now instead of after the next pause in typing.
  void RefreshOutline();
  const std::vector<TOutlineNode>& OutlineNodes() const;

  // The memo's textChanged and linesChanged come once the event loop runs after an edit, not
  // during it; its SCN_MODIFIED carries only the notices ahead of a change and fold changes.
  QsciScintilla* SyntaxMemo = nullptr;
  QTreeWidget* SyntaxTreeView = nullptr;
  QSplitter* cxSplitterSyntaxMemo = nullptr;
  QMenu* pmTreeView = nullptr;
  QAction* actAutoSynchronize = nullptr;
  QAction* actSortAlphabetically = nullptr;

signals:
  // The outline tree was rebuilt from the current text.
  void OutlineUpdated();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;

private:
  void BuildMemo();
  void WatchTextChanges();
  void PostTextChanged();
  void BuildTree();
  void SetupGutter();
  void UpdateLineNumbers();
  void FitNumberMargin(int digits);
  void UpdateGutterMarks(int line);
  void FillStatementMark(const TStatementMarkInfo& mark);
  void ClearStatementMarkRange(TStatementMark kind, int start, int end);
  // An edit deletes the mark at the caret, or failing that the one over the character before it:
  // noted when the edit begins, deleted once it is done.
  void NoteEditedStatementMark();
  void DeleteEditedStatementMarks();
  void OnCharAdded(int ch);
  void OnCaretMoved();
  void AutoReplaceBeforeCaret();

  // files
  void WriteFile(const QString& fileName);
  void LoadText(const QByteArray& utf8);
  QByteArray TextBytes() const;
  bool FileChangedOutside() const;
  void ReadCaretState();
  void StoreLastUsed(const QString& fileName);
  QString LastUsedFolder() const;
  QString AskFileName(bool save, const QString& folder, const QString& name);

  // outline
  void ScheduleOutline();
  void StartOutlineScan();
  void ShowOutline(std::vector<TOutlineNode> nodes);
  void SyncOutline();
  void OutlineItemClicked(QTreeWidgetItem* item);
  void ReadTreeSettings();
  void WriteSplitterSettings();
  QString SplitterValueName() const;

  QString FFileName = NoName();
  QDateTime FFileDate;
  TTextEncoding m_encoding = TTextEncoding::Utf8;
  int m_rememberedLine = 0;
  int m_rememberedColumn = 0;
  int FCurrentLine = -1;
  std::vector<TBreakpointMark> FBreakpointMarks;
  std::vector<TStatementMarkInfo> m_marks;
  int m_nextMarkId = 1;
  std::vector<int> m_editedMarks;
  TEditorHooks m_hooks;
  QString m_lexerName;
  bool m_released = false;
  bool m_treeHidden = false;
  bool m_autoSync = true;
  bool m_alphaSort = true;
  int m_lastCaretLine = -1;
  // edits are passed on once the event loop runs again
  bool m_textChangePosted = false;
  int m_reportedLines = 1;

  // line-number gutter: the texts set on the lines shown last
  int m_numberedFirst = -1;
  int m_numberedLast = -1;
  int m_numberedCaret = -1;
  int m_numberedLines = -1;

  // outline scanning runs beside the user interface; a newer scan outdates older results
  class QTimer* m_outlineTimer = nullptr;
  std::future<void> m_outlineJob;
  quint64 m_outlineGeneration = 0;
  std::vector<TOutlineNode> m_outline;
  std::vector<QTreeWidgetItem*> m_outlineItems;  // parallel to m_outline; owned by the tree
};

}  // namespace editor
