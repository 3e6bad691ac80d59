/*
 * Runs or describes what the user has picked in the editor. For a run, the text is taken from the
 * selection or found by PickStatement, marked in the memo, cleaned, tested for its ";" where it
 * has one, and passed to the result window. m_selectionStart and FCurrentMark must be set before
 * that call, because ShowError uses them to place the caret and recolour the mark after a failure.
 * Scintilla positions are UTF-8 bytes while QString indexes count UTF-16 units, so positions are
 * converted at each crossing.
 */
#include "editor/frame/EditorQuery.h"

#include "dataaccess/Query.h"
#include "dataaccess/ScriptSplitter.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorCompletion.h"
#include "editor/run/SqlPlusFilter.h"
#include "editor/frame/SqlQuery.h"
#include "framework/main/AnyMain.h"
#include "framework/core/Application.h"
#include "framework/core/RegUtils.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/Exceptions.h"
#include "platform/WindowMessages.h"

#include <QAction>
#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

constexpr int kMinQuerySelection = 5;

int LineOfIndex(const QString& text, int index) { return int(QStringView(text).left(index).count(QLatin1Char('\n'))); }

int ByteLength(QStringView text) { return int(text.toUtf8().size()); }

}  // namespace

TEditorQueryRun::TEditorQueryRun(TfraEditor* frame) : QObject(frame), m_frame(frame) {
  actExecute = new QAction(QStringLiteral("Execute &Query"), this);
  actExecute->setObjectName(QStringLiteral("actExecute"));
  actExecute->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
  actExecute->setEnabled(false);
  actExecute->setVisible(false);
  actDescribe = new QAction(QStringLiteral("Describe Selected Object"), this);
  actDescribe->setObjectName(QStringLiteral("actDescribe"));
  actDescribe->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  connect(actDescribe, &QAction::triggered, this, [this] { framework::RunGuarded([this] { actDescribeExecute(); }); });
}

std::pair<int, int> TEditorQueryRun::PickStatement(const QString& text, int caretLine) {
  const std::vector<dataaccess::ScriptStatement> statements = dataaccess::splitScript(text, SqlPlusCommandTable());
  std::pair<int, int> picked{-1, -1};
  for (const dataaccess::ScriptStatement& statement : statements) {
    QString sql = text.mid(statement.start, statement.end - statement.start + 1);
    TSqlPlusSettings settings;
    const TSqlPlusFilterResult filtered = FilterSqlPlusCommands(sql, settings, [](const QString&) {});
    // The filter's removed count moves the start past SQL*Plus commands at the head, so they are
    // neither marked nor sent.
    picked = {statement.start + filtered.removed, statement.end};
    if (LineOfIndex(text, statement.end) >= caretLine) break;
  }
  return picked;
}

// "  select 1 from dual /" loses its two leading blanks, adds 2 to the offset and has its "/"
// turned into a blank. The semicolon flag is read before that, so a block ending in "end;" and a
// "/" line reports false and keeps its ";".
QString TEditorQueryRun::CleanStatement(const QString& selected, int& offset, bool& trailingSemicolon) {
  QString statement = selected;
  while (!statement.isEmpty() && statement.back().isSpace()) statement.chop(1);
  trailingSemicolon = statement.endsWith(QLatin1Char(';'));
  if (statement.endsWith(QLatin1Char('/')) && !statement.endsWith(QStringLiteral("*/")))
    statement[statement.size() - 1] = QLatin1Char(' ');
  int cut = 0;
  while (cut < statement.size() && statement[cut].unicode() < '!') ++cut;
  // The caller needs this count to map an error position in the cleaned text back to the
  // selection.
  offset += cut;
  return statement.mid(cut);
}

// A statement ending in ";" is sent with it when the server accepts it so (a PL/SQL block), else
// with the ";" blanked; when neither prepares, the second error is raised.
QString TEditorQueryRun::ResolveSemicolon(const QString& statement) {
  framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
  if (!main) return statement;
  dataaccess::Query probe(&main->OraSession);
  probe.macrosEnabled = false;
  probe.setText(statement);
  try {
    // Preparing shows whether the server takes the text without running the query through this
    // probe.
    probe.prepare();
    return statement;
  } catch (const std::exception&) {
    // tried again without the ";"
  }
  QString without = statement.left(statement.size() - 1);
  while (!without.isEmpty() && without.back().isSpace()) without.chop(1);
  probe.setText(without);
  probe.prepare();
  // Blanking keeps the statement's length, so positions reported for it still fit the editor's
  // text.
  QString blanked = statement;
  blanked[blanked.size() - 1] = QLatin1Char(' ');
  return blanked;
}

void TEditorQueryRun::actExecuteExecute() {
  if (!m_frame) return;
  TfrmSqlQuery* form = EnsureSqlQueryForm();
  if (!form) return;
  FCurrentMark = 0;
  if (framework::ReadRegBool(QStringLiteral("Shared"), QStringLiteral("Editor"),
                             QStringLiteral("Save Before Execution"), true) &&
      !m_frame->FileName().isEmpty() && m_frame->FileName() != TfraEditor::NoName())
    m_frame->SaveIfModified();
  m_frame->ConnectIfNeeded();
  framework::THourglass hourglass;
  // The destructor also runs when an exception leaves the method, so the transaction state is
  // refreshed after a failed statement too. Being declared after the hourglass, it runs while that
  // is still up.
  struct TAfter {
    ~TAfter() {
      if (auto* main = framework::TfrmAnyMain::Instance()) main->UpdateTransactionState();
    }
  } after;
  QsciScintilla* memo = m_frame->SyntaxMemo;
  const QString text = memo->text();
  const QByteArray bytes = text.toUtf8();
  long selStart = memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
  long selEnd = memo->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
  QString selected = QString::fromUtf8(bytes.mid(selStart, selEnd - selStart));
  if (selected.size() < kMinQuerySelection) {
    int line = 0, index = 0;
    memo->getCursorPosition(&line, &index);
    const auto [start, end] = PickStatement(text, line);
    if (start >= 0) {
      selStart = ByteLength(QStringView(text).left(start));
      // The range's end is inclusive, hence the + 1. After "-- é\n" a statement starts at
      // character 5 but at byte 6.
      selEnd = selStart + ByteLength(QStringView(text).mid(start, end - start + 1));
      memo->SendScintilla(QsciScintillaBase::SCI_SETSEL, selStart, selEnd);
      selected = text.mid(start, end - start + 1);
    } else {
      // An empty text leads to the "Please enter valid SQL" error below.
      selected.clear();
      selEnd = selStart;
    }
  }
  m_selectionStart = int(selStart);
  // Iterates over a copy, since DeleteStatementMark changes the frame's own marks. A mark that
  // merely touches the range counts as overlapping: one ending at 10 goes when the selection
  // starts at 10.
  for (const TStatementMarkInfo& mark : std::vector<TStatementMarkInfo>(m_frame->StatementMarks())) {
    const bool overlaps = (mark.start >= selStart && mark.start <= selEnd) ||
                          (mark.end >= selStart && mark.end <= selEnd) ||
                          (mark.start <= selStart && mark.end >= selEnd);
    if (overlaps) m_frame->DeleteStatementMark(mark.id);
  }
  // The mark starts out as succeeded; ShowError turns it to failed.
  FCurrentMark = m_frame->MarkStatement(TStatementMark::ExecOK, int(selStart), int(selEnd - selStart));
  int offset = 0;
  bool semicolon = false;
  QString statement = CleanStatement(selected, offset, semicolon);
  if (statement.trimmed().isEmpty()) {
    m_frame->FocusEditor();
    throw platform::EErrorMessage(QStringLiteral("Please enter valid SQL statement or PL/SQL block."));
  }
  if (semicolon) statement = ResolveSemicolon(statement);
  int errorPosition = 0;
  try {
    form->Execute(statement, errorPosition, m_frame, FCurrentMark);
  } catch (...) {
    // Without a position above 0 the caret and mark are left as they are; the exception goes on to
    // the caller in either case.
    if (errorPosition > 0) ShowError(QStringView(selected).left(offset).size(), errorPosition);
    m_frame->FocusEditor();
    throw;
  }
  m_frame->FocusEditor();
  if (form->isVisible()) platform::PostMessage(form, platform::WM_SHOWROWCOUNT);
}

void TEditorQueryRun::ShowError(int statementOffset, int errorPosition) {
  QsciScintilla* memo = m_frame->SyntaxMemo;
  const QString executed = QString::fromUtf8(memo->text().toUtf8().mid(m_selectionStart));
  // Adds the cut characters and the error position, then converts to bytes: start 20, offset 2 and
  // position 8 give byte 30 in plain ASCII text.
  const int bytePos = m_selectionStart + ByteLength(QStringView(executed).left(statementOffset + errorPosition));
  int line = 0, index = 0;
  memo->lineIndexFromPosition(bytePos, &line, &index);
  m_frame->SelectTokenAt(line, index);
  if (FCurrentMark) m_frame->SetStatementMarkFailed(FCurrentMark);
  memo->viewport()->update();
}

void TEditorQueryRun::actDescribeExecute() {
  if (!m_frame) return;
  m_frame->ConnectIfNeeded();
  const QString name = m_frame->GetSelText().trimmed();
  if (name.isEmpty()) throw platform::EErrorMessage(QStringLiteral("No object name selected"));
  const framework::TOracleObjectDesc desc = m_frame->Completion->ResolveObject(name);
  if (!desc.Found) {
    QString message =
        QStringLiteral("Object ") + name + QStringLiteral(" is unknown in schema ") + desc.Owner + QLatin1Char('.');
    framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
    // The extra advice appears when the owner searched is not the current schema, as may happen if
    // only part of a qualified name was selected.
    if (main && desc.Owner != main->CurrentSchema())
      message += QStringLiteral("\nBe sure both schema prefix and object name are selected");
    throw platform::EErrorMessage(message);
  }
  if (TfrmSqlQuery* form = EnsureSqlQueryForm()) form->Describe(desc);
}

}  // namespace editor
