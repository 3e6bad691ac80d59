// The debugger's variables while a run stands: the watch list, Evaluate/Modify and the value hint
// over a name in the editor.
#include "debugger/Main.h"

#include "debugger/Debug.h"
#include "debugger/EvaluateModify.h"
#include "editor/frame/Editor.h"
#include "editor/text/PlSqlScanner.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QInputDialog>
#include <QListWidget>
#include <QToolTip>
#include <Qsci/qsciscintilla.h>

namespace debugger {

namespace {

// "NAME: value" for a watch in the program where the run stands, or the error the server gave.
QString WatchText(TdmDebug& debug, const TProgramInfo& runtime, const TVariableWatch& watch, const QString& separator) {
  // A failed read becomes the text of its own row, so one bad watch does not keep the others from
  // being filled. The separator is not used for a null: X gives "X: 5" or "X:  IS NULL".
  try {
    QString value;
    bool isNull = false;
    debug.GetValue(runtime.Owner, runtime.Name, watch.Name, watch.Frame, value, isNull);
    return watch.Name + (isNull ? QStringLiteral(":  IS NULL") : separator + value);
  } catch (const std::exception& e) {
    return watch.Name + separator + QString::fromUtf8(e.what());
  }
}

constexpr int kHintDelayMs = 500;

}  // namespace

// Row i of lbWatches belongs to Watches[i]. Adding and removing must change both, or values would
// appear beside the wrong names.
void TfrmMain::RefreshWatches() {
  const TProgramInfo& runtime = dmDebug().Runtime;
  for (int i = 0; i < lbWatches->count() && i < int(Watches.size()); ++i) {
    const TVariableWatch& watch = Watches[size_t(i)];
    QString text;
    // At depth 1 or less the server is not asked, and the row gets a fixed text.
    if (runtime.StackDepth <= 1) {
      text = watch.Name + QStringLiteral(":  [process not accessible]");
    } else {
      text = WatchText(dmDebug(), runtime, watch, QStringLiteral(": "));
    }
    lbWatches->item(i)->setText(text);
  }
}

void TfrmMain::actAddWatchClick() {
  QInputDialog prompt(this);
  prompt.setWindowTitle(QStringLiteral("Add Watch"));
  prompt.setLabelText(QStringLiteral("Variable Name: "));
  prompt.setTextValue(fraEditor->GetSelText());
  // Cancelling leaves here, before the list is touched.
  if (platform::ModalSeam::Exec(prompt) != QDialog::Accepted) platform::Abort();
  const QString name = prompt.textValue().trimmed();
  // The name is already trimmed, so " :new" is refused as well.
  if (name.startsWith(QLatin1Char(':')))
    throw platform::Exception(
        QStringLiteral("The debugger cannot watch variables like :new, :old and bind variables."));
  const TProgramInfo& runtime = dmDebug().Runtime;
  // The watch keeps the stack depth at which it was added, and WatchText passes it as the frame on
  // each later read.
  Watches.push_back({name, runtime.StackDepth});
  lbWatches->addItem(name);
  lbWatches->setCurrentRow(lbWatches->count() - 1);
  // All rows are read again, not just the new one.
  for (int i = 0; i < int(Watches.size()); ++i)
    lbWatches->item(i)->setText(WatchText(dmDebug(), runtime, Watches[size_t(i)], QStringLiteral(":  ")));
}

void TfrmMain::actRemoveWatchClick() {
  if (Watches.empty()) throw platform::EErrorMessage(QStringLiteral("Nothing to remove."));
  const int row = lbWatches->currentRow();
  if (row < 0 || row >= int(Watches.size()))
    throw platform::EErrorMessage(QStringLiteral("Please select watch to be removed."));
  Watches.erase(Watches.begin() + row);
  // takeItem hands the item over to the caller, who must delete it.
  delete lbWatches->takeItem(row);
}

void TfrmMain::actEvaluateModifyClick() {
  // The expression is evaluated where the run stands, not in Displayed. UpdateDebugActions enables
  // the action only while both are the same program.
  const TProgramInfo& runtime = dmDebug().Runtime;
  dlgEvaluateModify().Execute(runtime.Owner, runtime.Name, fraEditor->GetSelText(), runtime.StackDepth);
}

// The hint shows while the mouse rests on a name in the editor.
void TfrmMain::CreateTokenHint() {
  QsciScintilla* memo = fraEditor->SyntaxMemo;
  // Scintilla sends no dwell notifications until a dwell time is set.
  memo->SendScintilla(QsciScintillaBase::SCI_SETMOUSEDWELLTIME, kHintDelayMs);
  connect(memo, &QsciScintillaBase::SCN_DWELLSTART, this, [this, memo](int position, int x, int y) {
    const QString hint = GetTokenHint(position);
    if (!hint.isEmpty()) QToolTip::showText(memo->viewport()->mapToGlobal(QPoint(x, y)), hint, memo);
  });
  // Both connections have this form as their context, so they end with it.
  connect(memo, &QsciScintillaBase::SCN_DWELLEND, this, [] { QToolTip::hideText(); });
}

QString TfrmMain::GetTokenHint(int position) {
  // The value is read through the debug session, which is busy while m_waiting is set.
  if (!OraSession.connected() || !Debugging || m_waiting || position < 0) return {};
  QString name;
  try {
    QsciScintilla* memo = fraEditor->SyntaxMemo;
    // The memo styles text as it paints it; the hovered line may not have been styled yet.
    const long line =
        memo->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, static_cast<unsigned long>(position));
    // Styling starts at position 0 because a comment or string opened on an earlier line decides
    // how the hovered line is styled.
    memo->SendScintilla(
        QsciScintillaBase::SCI_COLOURISE, 0UL,
        memo->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(line)));
    const long style = memo->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position));
    // Keywords, comments and literals carry other styles and get no hint.
    if (style != editor::psIdentifier) return {};
    const long start =
        memo->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, static_cast<unsigned long>(position), 1L);
    const long end =
        memo->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, static_cast<unsigned long>(position), 1L);
    if (end <= start) return {};
    // The memo writes a terminating zero after the range.
    QByteArray bytes(int(end - start) + 1, '\0');
    memo->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
    // A name from position 10 to 15 takes a buffer of six bytes: five for the name and one for the
    // zero, which is cut off here.
    bytes.chop(1);
    // Oracle keeps unquoted names in upper case.
    name = QString::fromUtf8(bytes).toUpper();
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  }
  try {
    QString value;
    bool isNull = false;
    // The hint reads from the program shown and its frame, unlike the watches, which read from
    // Runtime.
    dmDebug().GetValue(Displayed.Owner, Displayed.Name, name, Displayed.StackDepth, value, isNull);
    return name + (isNull ? QStringLiteral(":  IS NULL") : QStringLiteral(": ") + value);
  } catch (const std::exception&) {
    // A hovered name need not be a readable variable, so a failed read shows no hint instead of
    // the error.
    return {};
  }
}

}  // namespace debugger
