/*
 * Runs the text of an editor frame, or its selection, as a script and shows the run's progress in
 * the memo, the status line and the output window. The constructor connects the runner's signals
 * to handlers here. The runner reports places as character indexes into the executed text, which
 * BytePos turns into the memo's byte positions for marks, caret moves and line numbers. Output and
 * transaction state are not refreshed at every signal: they are held back and brought up to date
 * before events are handled and at the end of the run.
 */
#include "editor/frame/EditorScript.h"

#include "editor/frame/DbmsOutput.h"
#include "editor/frame/Editor.h"
#include "framework/core/Hourglass.h"
#include "framework/main/AnyMain.h"
#include "framework/core/RegUtils.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <QApplication>
#include <Qsci/qsciscintilla.h>
#include <utility>

namespace editor {

namespace {

// A selection shorter than this counts as none: with a length of 4 the whole text runs, with 5
// just the selection does.
constexpr int kMinSelection = 5;
// Texts of a run's output held back at most before they go to the output window together.
constexpr qsizetype kOutputBatch = 500;

framework::TfrmAnyMain* MainWindow() { return framework::TfrmAnyMain::Instance(); }

}  // namespace

TEditorScriptRun::TEditorScriptRun(TfraEditor* frame) : QObject(frame), m_frame(frame) {
  m_runner.Settings = LoadFeedbackTiming();
  actExecuteScript = new QAction(QStringLiteral("Execute &Script"), this);
  actExecuteScript->setObjectName(QStringLiteral("actExecuteScript"));
  actExecuteScript->setEnabled(false);
  actExecuteScript->setVisible(false);
  connect(&m_runner, &TScriptRunner::StatementStarted, this, &TEditorScriptRun::StatementStarted);
  // The signal's two numbers are dropped, because the failing statement is the one whose mark
  // FCurrentMark still holds.
  connect(&m_runner, &TScriptRunner::StatementFailed, this, [this](int, int) { StatementFailed(); });
  connect(&m_runner, &TScriptRunner::OracleError, this, &TEditorScriptRun::OracleError);
  connect(&m_runner, &TScriptRunner::Progress, this, &TEditorScriptRun::Progress);
  // Just notes that the state is stale. BringUpToDate runs the hook later, so many statements
  // between two event rounds cost one update.
  connect(&m_runner, &TScriptRunner::AfterStatement, this, [this] { m_stateStale = true; });
  connect(&m_runner, &TScriptRunner::BeforeEvents, this, &TEditorScriptRun::BringUpToDate);
  connect(&m_runner, &TScriptRunner::ShowOutput, this, &TEditorScriptRun::ShowOutput);
  connect(&m_runner, &TScriptRunner::OutputText, this, &TEditorScriptRun::QueueOutput);
  connect(&m_runner, &TScriptRunner::OutputLines, this,
          [this](const QStringList& lines) { QueueOutput(TfrmDbmsOutput::TextOfLines(lines)); });
}

TEditorScriptRun::~TEditorScriptRun() = default;

// The output window, made on first use and kept: a run writes to it after every statement.
TfrmDbmsOutput* TEditorScriptRun::Output() {
  // m_output is a QPointer and turns null if the window is destroyed, so the form is then asked
  // for again.
  if (!m_output) m_output = EnsureDbmsOutputForm();
  return m_output;
}

void TEditorScriptRun::SendToOutput(int message) {
  if (TfrmDbmsOutput* output = Output()) platform::SendMessage(output, message);
}

// The main window's after-statement hook; the window is looked up once per run.
void TEditorScriptRun::AfterStatement() {
  m_stateStale = false;
  if (m_main) m_main->UpdateTransactionState();
}

// The output of a run reaches the window in batches: between two batches no event is handled,
// so the window never shows a state that AddText for each text would not have shown.
void TEditorScriptRun::QueueOutput(const QString& text) {
  // The limit counts texts, not lines: a list of lines arrives here joined into one text. The
  // 500th text held back triggers the flush.
  m_pendingOutput.append(text);
  if (m_pendingOutput.size() >= kOutputBatch) FlushOutput();
}

void TEditorScriptRun::FlushOutput() {
  if (m_pendingOutput.isEmpty()) return;
  // The queue is emptied before the window is called, so text queued during AddTexts starts a new
  // batch and nothing is written twice.
  const QStringList texts = std::exchange(m_pendingOutput, {});
  if (TfrmDbmsOutput* output = Output()) output->AddTexts(texts, true);
  // The deferred show request goes out after the texts are in the window, and once per request.
  if (std::exchange(m_showPending, false)) SendToOutput(platform::WM_SHOWDBMSOUTPUT);
}

// Output still held back is new output, which shows the window: the window is shown when that
// output goes to it.
void TEditorScriptRun::ShowOutput() {
  if (m_pendingOutput.isEmpty()) SendToOutput(platform::WM_SHOWDBMSOUTPUT);
  else m_showPending = true;
}

void TEditorScriptRun::BringUpToDate() {
  FlushOutput();
  if (m_stateStale) AfterStatement();
}

// Prepares the memo, picks the text to run and hands it to RunText. AfterStatement runs before the
// run, after it and when it throws, so the transaction state is current in each case.
void TEditorScriptRun::actExecuteScriptExecute() {
  if (!m_frame) return;
  framework::TfrmAnyMain* main = MainWindow();
  // Must be set before the AfterStatement call below, which reaches the main window through
  // m_main.
  m_main = main;
  AfterStatement();
  FCurrentMark = 0;
  m_frame->ClearStatementMarks();
  if (main) main->ClearStatusText();
  m_frame->ConnectIfNeeded();
  const framework::THourglass cursor;
  // Saves first if the setting, true by default, asks for it and the frame has a real file name; a
  // frame still carrying NoName is left alone.
  if (framework::ReadRegBool(QStringLiteral("Shared"), QStringLiteral("Editor"),
                             QStringLiteral("Save Before Execution"), true) &&
      !m_frame->FileName().isEmpty() && m_frame->FileName() != TfraEditor::NoName())
    m_frame->SaveIfModified();
  QsciScintilla* memo = m_frame->SyntaxMemo;
  // Scintilla positions count UTF-8 bytes, so the selection is cut from these bytes and decoded
  // afterwards. Cutting the QString at the same numbers would go wrong after the first non-ASCII
  // character.
  const QByteArray bytes = memo->text().toUtf8();
  if (m_frame->GetSelLength() < kMinSelection) {
    FExecOffset = 0;
    m_text = QString::fromUtf8(bytes);
  } else {
    const long start = memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    FExecOffset = int(start);
    // Trailing white space is dropped from the executed text. As nothing is removed at the front,
    // FExecOffset stays right.
    m_text = QString::fromUtf8(bytes.mid(start, end - start));
    while (!m_text.isEmpty() && m_text.back().isSpace()) m_text.chop(1);
  }
  try {
    // If the run throws, the state hook still runs and the exception goes on to the caller,
    // without the completion message.
    RunText(m_text);
  } catch (...) {
    AfterStatement();
    throw;
  }
  if (main) main->SetStatusText(QStringLiteral("Execution completed."));
  AfterStatement();
}

void TEditorScriptRun::RunText(const QString& text) {
  // The cached pair belongs to the previous text and would give wrong positions for this one.
  m_mappedIndex = m_mappedBytes = 0;
  framework::TfrmAnyMain* main = MainWindow();
  if (!main) return;
  m_runner.ServerVersion = main->ServerVersionNumber();
  // Its destructor closes the run on a normal return and on an exception alike. Held-back output
  // is flushed before the server's output is requested, which keeps the run's own texts first.
  struct TFinish {
    TEditorScriptRun* run;
    ~TFinish() {
      run->FlushOutput();
      if (run->m_frame) run->m_frame->SyntaxMemo->viewport()->update();
      run->SendToOutput(platform::WM_GETDBMSOUTPUT);
      run->SendToOutput(platform::WM_SHOWDBMSOUTPUT);
    }
  } finish{this};
  m_runner.Run(main->OraSession, text);
}

// Converts from the last converted index onwards, so rising indexes do not encode the text from
// its start each time; a smaller index starts again at 0. For the text "é;x", index 1 gives
// FExecOffset + 2, and index 2 then adds one byte for the semicolon, giving FExecOffset + 3.
// Indexes outside the text are clamped to its ends.
int TEditorScriptRun::BytePos(int index) {
  index = std::clamp(index, 0, int(m_text.size()));
  if (index < m_mappedIndex) m_mappedIndex = m_mappedBytes = 0;
  m_mappedBytes += int(QStringView(m_text).mid(m_mappedIndex, index - m_mappedIndex).toUtf8().size());
  m_mappedIndex = index;
  return FExecOffset + m_mappedBytes;
}

// The result counts from 0, as Scintilla does; texts shown to the user add 1.
int TEditorScriptRun::LineOf(int index) {
  return int(m_frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, BytePos(index)));
}

void TEditorScriptRun::StatementStarted(int start, int end, bool stripped) {
  if (!m_frame) return;
  const int from = BytePos(start);
  // `end` is the statement's last character, hence the + 1. In plain ASCII with offset 0, start 10
  // and end 19 give a mark at byte 10 with length 10.
  const int to = BytePos(end + 1);
  FCurrentMark = m_frame->MarkScriptStatement(from, std::max(0, to - from), stripped ? 1 : 0);
}

void TEditorScriptRun::StatementFailed() {
  if (!m_frame) return;
  // The mark was set by StatementStarted; 0 means there is none to recolour.
  if (FCurrentMark) m_frame->SetStatementMarkFailed(FCurrentMark);
  m_frame->SyntaxMemo->viewport()->update();
}

void TEditorScriptRun::OracleError(int errorOffset, const QString& message) {
  if (!m_frame) return;
  int line = 0, index = 0;
  m_frame->SyntaxMemo->lineIndexFromPosition(BytePos(errorOffset), &line, &index);
  // With offset 0 no token is selected and the error is just reported. Otherwise events are
  // processed so the selection shows while the script goes on.
  if (errorOffset > 0) {
    m_frame->SelectTokenAt(line, index);
    QCoreApplication::processEvents();
  }
  // The server's output is requested before the error text is added, so the statement's own output
  // is asked for ahead of its error.
  SendToOutput(platform::WM_GETDBMSOUTPUT);
  SendToOutput(platform::WM_SHOWDBMSOUTPUT);
  if (TfrmDbmsOutput* output = Output())
    output->AddText(QStringLiteral("Line %1: %2").arg(line + 1).arg(message), true);
}

void TEditorScriptRun::Progress(int start, const QString& head) {
  if (!m_frame) return;
  const int line = LineOf(start);
  m_frame->GotoLine(line, 0, true);
  m_frame->SyntaxMemo->viewport()->update();
  if (framework::TfrmAnyMain* main = MainWindow())
    main->SetStatusText(QStringLiteral("%1 - %2").arg(line + 1).arg(head));
}

}  // namespace editor
