#pragma once
// Execute Script of an editor frame: runs the frame's text, or its selection, through a script
// runner on the main session, marks each statement in the frame (green when it ran, red when it
// failed), moves the caret to a failing statement and writes the run's output, its "Line N:"
// error reports and at the end the server's DBMS_OUTPUT lines to the output window.
#include "editor/run/ScriptRunner.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QAction;

namespace framework {
class TfrmAnyMain;
}

namespace editor {

class TfraEditor;
class TfrmDbmsOutput;

class TEditorScriptRun : public QObject {
  Q_OBJECT
public:
  explicit TEditorScriptRun(TfraEditor* frame);
  ~TEditorScriptRun() override;

  // The frame's Execute Script.
  void actExecuteScriptExecute();

  TScriptRunner& Runner() { return m_runner; }
  // Disabled and hidden until a host window binds it.
  QAction* actExecuteScript = nullptr;

private:
  void StatementStarted(int start, int end, bool stripped);
  void StatementFailed();
  void OracleError(int errorOffset, const QString& message);
  void Progress(int start, const QString& head);
  void AfterStatement();
  void QueueOutput(const QString& text);
  void FlushOutput();
  void ShowOutput();
  // Before the program handles events during a run: the output window and the transaction
  // state show what the run has done so far.
  void BringUpToDate();
  TfrmDbmsOutput* Output();
  void SendToOutput(int message);
  void RunText(const QString& text);
  // The memo's byte position of character `index` of the executed text.
  int BytePos(int index);
  int LineOf(int index);

  QPointer<TfraEditor> m_frame;
  QPointer<framework::TfrmAnyMain> m_main;
  QPointer<TfrmDbmsOutput> m_output;
  TScriptRunner m_runner;
  // The executed text as the memo holds it, and where it begins in the memo.
  QString m_text;
  int FExecOffset = 0;   // in the memo's bytes
  int FCurrentMark = 0;  // the running statement's mark; 0 for none
  // Output of the run not yet in the output window.
  QStringList m_pendingOutput;
  // The run asked to show the output window while output was held back.
  bool m_showPending = false;
  // A statement ended since the after-statement hook last ran; the hook runs before events are
  // handled and at the end of the run, where its outcome can be seen.
  bool m_stateStale = false;
  // The last character index converted and its byte offset within the executed text.
  int m_mappedIndex = 0;
  int m_mappedBytes = 0;
};

}  // namespace editor
