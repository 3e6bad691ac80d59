// The comparison window's output and editing commands: saving a side, the difference report,
// copying a changed block across, the Edit menu, colours and font.
#include "editor/compare/DiffForm.h"

#include "editor/compare/CodeEditor.h"
#include "editor/text/TextFile.h"
#include "framework/core/DateFormats.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QSaveFile>

namespace editor {

namespace {

QString DateText(const QDateTime& when) {
  const QLocale locale;
  return locale.toString(when.date(), framework::ProgramShortDateFormat()) + QStringLiteral(", ") +
         locale.toString(when.time(), locale.timeFormat(QLocale::ShortFormat));
}

// Writes `bytes` to `path` in one piece; raises the system's message on failure.
void WriteWhole(const QString& path, const QByteArray& bytes) {
  // QSaveFile writes to a temporary file and puts it in place of `path` in commit(), which the
  // condition reaches once the whole array was written. If a step fails, the previous file keeps
  // its contents and the caller gets an exception.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw platform::EErrorMessage(file.errorString());
}

}  // namespace

// One dialog, made on first use and owned by the window, serves both the saving of a side and the
// report. It keeps its settings between uses, so a caller sets title, filter, suffix and file name
// again.
QFileDialog* TdlgDiffForm::SaveDialog() {
  if (!m_saveDialog) {
    m_saveDialog = new QFileDialog(this);
    m_saveDialog->setObjectName(QStringLiteral("SaveDialog1"));
    m_saveDialog->setOption(QFileDialog::DontUseNativeDialog);
    m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_saveDialog->setFileMode(QFileDialog::AnyFile);
  }
  return m_saveDialog;
}

void TdlgDiffForm::SaveFile1Click(bool left) {
  const FileSide& side = m_file[left ? 0 : 1];
  // The text is taken from the pane, not from m_file, so a compared pane is not written while
  // mnuShowDiffsOnly is checked, nor is a side while a comparison runs.
  if (!side.modified || m_comparing || (m_compared && mnuShowDiffsOnly->isChecked())) return;
  QFileDialog& dialog = *SaveDialog();
  dialog.setWindowTitle(left ? QStringLiteral("Save File1") : QStringLiteral("Save File2"));
  // A side is saved under any name: the report's text filter and extension are not for it.
  dialog.setNameFilter(QStringLiteral("All Files (*)"));
  dialog.setDefaultSuffix(QString());
  dialog.selectFile((left ? pnlCaptionLeft : pnlCaptionRight)->text().trimmed());
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QString path = dialog.selectedFiles().constFirst();
  const TLines& lines = *Pane(left)->Lines();
  QByteArray bytes;
  if (m_compared) {
    // Filler lines that nobody typed into are no part of the file.
    for (int i = 0; i < lines.Count(); ++i) {
      const TLineObj& obj = lines.GetLineObj(i);
      // Rows with tags 1, 0 and 2 give two lines in the file, or three when the middle one is
      // marked as modified.
      if (obj.tag != 0 || obj.modified) bytes += lines.Strings(i).toUtf8() + "\r\n";
    }
    WriteWhole(path, bytes);
  } else {
    WriteTextFile(path, lines.ToStringList().join(QLatin1Char('\n')).toUtf8() + "\n", TTextEncoding::Utf8);
  }
  LoadFile(path, left);
}

// Walks the rows of the left pane and tells the kind of difference by the row's colour. The right
// text is looked up by the same row number, which relies on the panes being aligned.
QStringList TdlgDiffForm::ReportLines(const QDateTime& now) const {
  const QString separator(80, QLatin1Char('='));
  QStringList report{QStringLiteral("Difference Report - ") + DateText(now), separator, QString()};
  for (int side = 0; side < 2; ++side) {
    report << QStringLiteral("File %1: \"%2\"").arg(side + 1).arg(m_file[static_cast<size_t>(side)].name);
    report << QStringLiteral("        Last modified on ") + DateText(m_file[static_cast<size_t>(side)].date);
  }
  report << QString();
  const TLines& left = *LeftPane->Lines();
  const TLines& right = *RightPane->Lines();
  const QColor window = LeftPane->Color();
  QColor previous = window;
  int highest = 0;
  for (int i = 0; i < left.Count(); ++i) {
    const TLineObj& obj = left.GetLineObj(i);
    // Filler rows have tag 0 and do not raise the maximum. After a row with tag 4, a block of
    // added lines is therefore headed "Lines added at 5", and a modified block that starts with
    // tag 5 is headed "Lines modified at 5".
    highest = std::max(highest, obj.tag);
    const QString rightText = i < right.Count() ? right.Strings(i) : QString();
    if (obj.colour != previous) {
      QString heading;
      if (obj.colour == m_addColor) heading = QStringLiteral("Lines added at %1").arg(highest + 1);
      else if (obj.colour == m_modColor) heading = QStringLiteral("Lines modified at %1").arg(highest);
      else if (obj.colour == m_delColor) heading = QStringLiteral("Lines deleted at %1").arg(highest);
      if (!heading.isEmpty()) report << separator << heading << separator;
      // Remembered even when the row has no heading, so that two modified blocks with unchanged
      // rows between them get a heading each, while neighbouring rows of one colour share one.
      previous = obj.colour;
    }
    if (obj.colour == m_addColor) {
      report << QStringLiteral("+ ") + rightText;
    } else if (obj.colour == m_modColor) {
      report << QStringLiteral("- ") + left.Strings(i) << QStringLiteral("+ ") + rightText;
    } else if (obj.colour == m_delColor) {
      report << QStringLiteral("- ") + left.Strings(i);
    }
  }
  return report;
}

void TdlgDiffForm::mnuSaveReportClick() {
  if (!m_compared || m_comparing) return;
  QFileDialog& dialog = *SaveDialog();
  dialog.setWindowTitle(QStringLiteral("Save Report"));
  dialog.setDirectory(QFileInfo(m_file[0].name).path());
  dialog.setNameFilter(QStringLiteral("Text Files (*.txt)"));
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.selectFile(QString());
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  const QStringList lines = ReportLines(QDateTime::currentDateTime());
  WriteWhole(dialog.selectedFiles().constFirst(),
             (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
}

// ---- copying a block across ------------------------------------------------------------------

bool TdlgDiffForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == LeftPane || watched == RightPane) {
    if (event->type() == QEvent::KeyPress) {
      auto* key = static_cast<QKeyEvent*>(event);
      FormKeyDown(key);
      // FormKeyDown accepts a key it acted on. An arrow used for the block stops here, or the pane
      // would handle it as well; other keys go on to the pane.
      if (key->isAccepted() && m_blockFirst >= 0 && (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right))
        return true;
    } else if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
      // Releasing any key, the arrow included, ends the gesture. Releases that come from
      // auto-repeat are passed over, since the key is still held down.
      EndBlock();
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TdlgDiffForm::FormKeyDown(QKeyEvent* event) {
  // Key events start out accepted in Qt, so the mark is cleared first; eventFilter reads it
  // afterwards to learn whether the key was used here.
  event->setAccepted(false);
  if (!m_compared) return;
  // The modifiers of an event may lack the modifier key whose own press it reports. With Ctrl held
  // and Alt going down, adding the pressed key completes the pair, whichever of the two comes
  // first.
  Qt::KeyboardModifiers held = event->modifiers();
  if (event->key() == Qt::Key_Control) held |= Qt::ControlModifier;
  if (event->key() == Qt::Key_Alt) held |= Qt::AltModifier;
  const bool both = (held & Qt::ControlModifier) && (held & Qt::AltModifier);
  if (both && m_blockFirst < 0) {
    SelectBlock();
    event->setAccepted(true);
    return;
  }
  if (m_blockFirst < 0) return;
  if (event->key() == Qt::Key_Right && m_blockPane == LeftPane) {
    CopyBlockRight1Click();
    event->setAccepted(true);
  } else if (event->key() == Qt::Key_Left && m_blockPane == RightPane) {
    CopyBlockLeft1Click();
    event->setAccepted(true);
  }
}

// Grows the block up and down from the caret row while the colour stays the same. With rows
// coloured plain, modified, modified, plain and the caret on row 2, counted from 0, it spans rows
// 1 to 2. CopyBlock uses the same row numbers in the other pane.
void TdlgDiffForm::SelectBlock() {
  TCodeEdit* pane = FocusedPane();
  if (!m_compared || !pane || pane->Lines()->Count() == 0) return;
  const TLines& lines = *pane->Lines();
  const int caret = pane->CaretPos().y();
  const QColor colour = lines.GetLineObj(caret).colour;
  int first = caret;
  int last = caret;
  while (first > 0 && lines.GetLineObj(first - 1).colour == colour) --first;
  while (last + 1 < lines.Count() && lines.GetLineObj(last + 1).colour == colour) ++last;
  m_blockFirst = first;
  m_blockLast = last;
  m_blockPane = pane;
  pane->SelectOffsets(lines.GetLineObj(first).start, lines.GetLineObj(last).start + lines.GetLineObj(last).length);
  UpdateCommandStates();
}

void TdlgDiffForm::EndBlock() {
  // Key releases in a pane call this even when no block is held, and then there is nothing to
  // update.
  if (m_blockFirst < 0 && !m_blockPane) return;
  m_blockFirst = m_blockLast = -1;
  m_blockPane = nullptr;
  UpdateCommandStates();
}

void TdlgDiffForm::CopyBlockRight1Click() {
  if (m_blockPane == LeftPane) CopyBlock(LeftPane, RightPane);
}

void TdlgDiffForm::CopyBlockLeft1Click() {
  if (m_blockPane == RightPane) CopyBlock(RightPane, LeftPane);
}

void TdlgDiffForm::CopyBlock(TCodeEdit* from, TCodeEdit* to) {
  const TLines& source = *from->Lines();
  TLines& target = *to->Lines();
  // The first and last row must have the same colour on both sides, as a sign that the block has
  // the same bounds there. The target must also be writable and long enough: a block that ends at
  // row 7 needs 8 rows. Otherwise nothing changes.
  if (m_blockFirst < 0 || to->ReadOnly() || target.Count() <= m_blockLast ||
      source.GetLineObj(m_blockFirst).colour != target.GetLineObj(m_blockFirst).colour ||
      source.GetLineObj(m_blockLast).colour != target.GetLineObj(m_blockLast).colour) {
    QApplication::beep();
    return;
  }
  const QString text = from->GetSelText();
  // A block without text empties the clipboard, or the paste below would bring in whatever was
  // copied earlier.
  if (text.isEmpty()) QGuiApplication::clipboard()->clear();
  else from->CopyToClipboard();
  to->SelectOffsets(target.GetLineObj(m_blockFirst).start,
                    target.GetLineObj(m_blockLast).start + target.GetLineObj(m_blockLast).length);
  to->PasteFromClipboard();
}

// ---- Edit menu, colours, font ----------------------------------------------------------------

void TdlgDiffForm::Edit1Click() {
  TCodeEdit* pane = FocusedPane();
  mnuUndo->setEnabled(pane && pane->CanUndo());
  mnuRedo->setEnabled(pane && pane->CanRedo());
  mnuCut->setEnabled(pane && pane->GetSelLength() > 0);
  mnuCopy->setEnabled(mnuCut->isEnabled());
  mnuPaste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
}

void TdlgDiffForm::ColorClick(int which) {
  if (which >= 0) {
    // A reference, so that the accepted colour lands in the member itself. A negative number skips
    // the dialog and just brings the swatches up to date.
    QColor& colour = which == 0 ? m_addColor : which == 1 ? m_modColor : m_delColor;
    QColorDialog dialog(colour, this);
    dialog.setObjectName(QStringLiteral("ColorDialog1"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return;
    colour = dialog.selectedColor();
  }
  const QColor colours[] = {m_addColor, m_modColor, m_delColor};
  for (size_t i = 0; i < Swatches.size(); ++i) {
    if (!Swatches[i]) continue;
    QPalette palette = Swatches[i]->palette();
    palette.setColor(QPalette::Window, colours[i]);
    Swatches[i]->setPalette(palette);
  }
}

void TdlgDiffForm::mnuFontClick() {
  QFontDialog dialog(LeftPane->font(), this);
  dialog.setObjectName(QStringLiteral("FontDialog1"));
  dialog.setOptions(QFontDialog::MonospacedFonts | QFontDialog::DontUseNativeDialog);
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted) return;
  LeftPane->setFont(dialog.selectedFont());
  // Both panes need the same font, since different line heights would pull aligned rows apart.
  RightPane->setFont(LeftPane->font());
}

}  // namespace editor
