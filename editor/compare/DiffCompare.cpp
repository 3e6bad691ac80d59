// The comparison window's comparison: hashing, the aligned display, the overview strip,
// stepping through the differences and keeping the two panes in step.
#include "editor/compare/DiffForm.h"

#include "components/Diff.h"
#include "editor/compare/CodeEditor.h"
#include "editor/compare/HashUnit.h"
#include "framework/core/Application.h"
#include "framework/core/Hourglass.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSplitter>

namespace editor {

namespace {

QString ApplicationTitle() {
  if (auto* app = framework::TApplication::Instance(); app && !app->Title().isEmpty()) return app->Title();
  return QGuiApplication::applicationDisplayName();
}

// Asks before a comparison or a rebuilt display throws away unsaved edits; No is the default.
bool ConfirmDiscardEdits(QWidget* parent, const QString& what) {
  QMessageBox box(QMessageBox::Critical, ApplicationTitle(),
                  QStringLiteral("Changes will be lost if you proceed with %1.\nContinue? ...").arg(what),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  return platform::ModalSeam::Exec(box) == QMessageBox::Yes;
}

}  // namespace

// Derives the enabled states from the flags, so it has to be called after a change to m_comparing,
// m_compared or a side's modified flag; the menus do not follow by themselves.
void TdlgDiffForm::UpdateCommandStates() {
  const bool bothLoaded = !m_file[0].lines.isEmpty() && !m_file[1].lines.isEmpty();
  mnuCompare->setEnabled(bothLoaded && !m_comparing);
  mnuCancel->setEnabled(m_comparing);
  mnuNext->setEnabled(m_compared);
  mnuPrev->setEnabled(m_compared);
  mnuSaveReport->setEnabled(m_compared && !m_comparing);
  // With Show Diffs Only the panes hold only the changed lines, so a save would lose the rest.
  const bool sideSaveAllowed = !m_comparing && !(m_compared && mnuShowDiffsOnly->isChecked());
  SaveFile1->setEnabled(sideSaveAllowed && m_file[0].modified);
  SaveFile2->setEnabled(sideSaveAllowed && m_file[1].modified);
  mnuOpen1->setEnabled(!m_comparing);
  mnuOpen2->setEnabled(!m_comparing);
  CopyBlockRight1->setEnabled(m_blockPane == LeftPane && m_blockFirst >= 0);
  CopyBlockLeft1->setEnabled(m_blockPane == RightPane && m_blockFirst >= 0);
}

void TdlgDiffForm::SetPanesReadOnly() {
  const bool readOnly = m_compared && mnuShowDiffsOnly->isChecked();
  LeftPane->SetReadOnly(readOnly);
  RightPane->SetReadOnly(readOnly);
}

// Works on hashes of the lines held in m_file, not on the text in the panes, which is why unsaved
// edits have to be given up first. The result reaches the panes through BuildDisplay.
void TdlgDiffForm::mnuCompareClick() {
  if (m_file[0].lines.isEmpty() || m_file[1].lines.isEmpty() || m_comparing) return;
  if ((m_file[0].modified || m_file[1].modified) && !ConfirmDiscardEdits(this, QStringLiteral("this compare"))) return;
  // BuildDisplay gives unchanged rows the pane's colour, and the overview and the stepping find
  // differences by comparing with it, so it is set before the display is built.
  LeftPane->SetColor(Qt::white);
  RightPane->SetColor(Qt::white);
  const bool ignoreCase = mnuIgnoreCase->isChecked();
  const bool ignoreBlanks = mnuIgnoreBlanks->isChecked();
  QString options;
  if (ignoreCase) options = QStringLiteral("Case Ignored");
  if (ignoreBlanks)
    options += options.isEmpty() ? QStringLiteral("Blanks Ignored") : QStringLiteral(", Blanks Ignored");
  if (!options.isEmpty()) options = QStringLiteral("  (") + options + QLatin1Char(')');
  const std::vector<uint32_t> hashes1 = HashLines(m_file[0].lines, ignoreCase, ignoreBlanks);
  const std::vector<uint32_t> hashes2 = HashLines(m_file[1].lines, ignoreCase, ignoreBlanks);
  m_comparing = true;
  UpdateCommandStates();
  bool finished = false;
  {
    const framework::THourglass cursor;
    // Clears m_comparing even if Execute throws. The scope closes before the result is tested, so
    // the calls to UpdateCommandStates below find the flag down.
    struct ComparingGuard {
      bool& flag;
      ~ComparingGuard() { flag = false; }
    } comparing{m_comparing};
    finished = m_diff->Execute(hashes1.data(), hashes2.data(), static_cast<int>(hashes1.size()),
                               static_cast<int>(hashes2.size()));
  }
  if (!finished) {
    UpdateCommandStates();
    return;
  }
  // Must be set before BuildDisplay, whose SetPanesReadOnly reads it together with the Show Diffs
  // Only box.
  m_compared = true;
  BuildDisplay();
  ShowMessage(QString::asprintf("  Changes: %d %s", m_diff->Count(), qPrintable(options)));
  SetCompared(true);
  // Filling the panes can raise OnChange, which marks a side as modified, so the marks are cleared
  // once the display stands.
  SetSideModified(true, false);
  SetSideModified(false, false);
  LeftPane->setFocus();
  UpdateCommandStates();
}

void TdlgDiffForm::mnuCancelClick() {
  if (!m_comparing) return;
  // An unfinished Execute makes mnuCompareClick return before it touches m_compared or the panes'
  // lines, so an earlier result stays on view.
  m_diff->Cancel();
  ShowMessage(QStringLiteral("Compare cancelled."));
}

// Gives both panes the same number of rows, so that a row index means the same place in each; a
// line missing on one side becomes an empty row. i1 and i2 are the next unread lines of the two
// files, counted from zero.
void TdlgDiffForm::BuildDisplay() {
  TLines& left = *LeftPane->Lines();
  TLines& right = *RightPane->Lines();
  const QStringList& file1 = m_file[0].lines;
  const QStringList& file2 = m_file[1].lines;
  const bool diffsOnly = mnuShowDiffsOnly->isChecked();
  const QColor window = LeftPane->Color();
  left.BeginUpdate();
  right.BeginUpdate();
  left.Clear();
  right.Clear();
  // Empty rows would throw off automatic numbering, so each row carries its file's line number in
  // its tag, counted from one, with 0 for an empty row.
  LeftPane->SetAutoLineNum(false);
  RightPane->SetAutoLineNum(false);
  // Room for the highest line number of each file and one character more.
  LeftPane->SetGutterWidth((QString::number(file1.size()).size() + 1) * LeftPane->CharWidth());
  RightPane->SetGutterWidth((QString::number(file2.size()).size() + 1) * RightPane->CharWidth());
  auto add = [](TLines& lines, const QString& text, const QColor& colour, int tag) {
    const int index = lines.Add(text);
    lines.GetLineObj(index).colour = colour;
    lines.GetLineObj(index).tag = tag;
  };
  int i1 = 0;
  int i2 = 0;
  for (const components::TChangeRec& r : m_diff->Changes()) {
    if (diffsOnly) {
      // i1 stays behind here because each case below sets it from r.x. With i1 = 2 and r.x = 5,
      // three equal lines are skipped and i2 grows by 3.
      i2 += r.x - i1;
    } else {
      for (; i1 < r.x; ++i1, ++i2) {
        add(left, file1.at(i1), window, i1 + 1);
        add(right, file2.at(i2), window, i2 + 1);
      }
    }
    switch (r.Kind) {
      case components::TChangeKind::ckAdd:
        // With r.x = 2, r.y = 2, i2 = 2 and Range = 1, the left gets an empty row and the right
        // its line at index 2 with tag 3; afterwards i2 is 3 while i1 stays 2.
        for (int k = 0; k < r.Range; ++k, ++i2) {
          add(left, QString(), m_addColor, 0);
          add(right, file2.at(i2), m_addColor, i2 + 1);
        }
        i2 = r.y + r.Range;
        i1 = r.x;
        break;
      case components::TChangeKind::ckModify:
        for (int k = 0; k < r.Range; ++k) {
          add(left, file1.at(r.x + k), m_modColor, r.x + k + 1);
          add(right, file2.at(i2 + k), m_modColor, i2 + k + 1);
        }
        i2 = r.y + r.Range;
        i1 = r.x + r.Range;
        break;
      case components::TChangeKind::ckDelete:
        for (int k = 0; k < r.Range; ++k) {
          add(left, file1.at(r.x + k), m_delColor, r.x + k + 1);
          add(right, QString(), m_delColor, 0);
        }
        i1 = r.x + r.Range;
        break;
    }
  }
  if (!diffsOnly) {
    for (; i1 < file1.size(); ++i1, ++i2) {
      add(left, file1.at(i1), window, i1 + 1);
      add(right, i2 < file2.size() ? file2.at(i2) : QString(), window, i2 + 1);
    }
  }
  left.EndUpdate();
  right.EndUpdate();
  left.SetModified(false);
  right.SetModified(false);
  // Undo steps recorded before the display was built refer to a text that is gone.
  LeftPane->ClearUndo();
  RightPane->ClearUndo();
  SetPanesReadOnly();
  BuildOverview();
  PaintBox2->update();
}

void TdlgDiffForm::BuildOverview() {
  // The left pane is enough: BuildDisplay gives both sides of a row the same colour.
  const int count = LeftPane->Lines()->Count();
  const int height = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size().height() : 768;
  m_overview = QImage(std::max(1, PaintBox1->width()), height, QImage::Format_RGB32);
  m_overview.fill(Qt::white);
  if (count == 0 || RightPane->Lines()->Count() == 0) return;
  QPainter painter(&m_overview);
  for (int i = 0; i < count; ++i) {
    const QColor colour = LeftPane->Lines()->GetLineObj(i).colour;
    if (colour == LeftPane->Color()) continue;
    // Floating point keeps the scale when rows outnumber pixels: with height 768 and 1536 rows,
    // row 100 lands at 50, where an integer division would put every row at 0.
    const int y = static_cast<int>(static_cast<double>(height) / count * i);
    painter.fillRect(QRect(0, y, m_overview.width(), 2), colour);
  }
  PaintBox1->update();
}

void TdlgDiffForm::PaintOverview(QPainter& painter) {
  painter.fillRect(PaintBox1->rect(), Qt::white);
  if (!m_overview.isNull()) painter.drawImage(PaintBox1->rect(), m_overview);
}

void TdlgDiffForm::PaintMarker(QPainter& painter) {
  painter.fillRect(PaintBox2->rect(), Qt::white);
  const int count = LeftPane->Lines()->Count();
  if (count == 0) return;
  const int wholeLines = std::max(0, LeftPane->viewport()->height() / std::max(1, LeftPane->LineHeight()));
  const int y =
      static_cast<int>(static_cast<qint64>(PaintBox2->height()) * (LeftPane->TopLine() + wholeLines / 2) / count);
  painter.fillRect(QRect(0, y - 1, PaintBox2->width(), 2), Qt::black);
}

// ---- compared mode ---------------------------------------------------------------------------

void TdlgDiffForm::SetCompared(bool compared) {
  // The argument does not set m_compared: the caller does that first, because SetPanesReadOnly and
  // UpdateCommandStates below read the member.
  BindScroll(compared);
  if (compared) {
    RightPane->SetTopLine(LeftPane->TopLine());
    pnlDisplay->show();
  } else {
    pnlDisplay->hide();
    m_blockFirst = m_blockLast = -1;
    m_blockPane = nullptr;
  }
  SetPanesReadOnly();
  UpdateCommandStates();
}

void TdlgDiffForm::BindScroll(bool bind) {
  for (TCodeEdit* pane : {LeftPane, RightPane}) {
    if (bind) pane->OnScroll = [this](TCodeEdit* sender) { PaneScroll(sender); };
    else pane->OnScroll = nullptr;
  }
}

void TdlgDiffForm::PaneScroll(TCodeEdit* sender) {
  // With the handlers off, SetTopLine on the other pane cannot call back here and set the panes
  // moving each other in turn.
  BindScroll(false);
  TCodeEdit* other = sender == LeftPane ? RightPane : LeftPane;
  other->SetTopLine(sender->TopLine());
  BindScroll(true);
  PaintBox2->update();
}

// Pairs with PaneEnter: rows match across the panes, so the caret enters the other pane on the row
// it left. A caret scrolled out of view gives -1, and the entered pane then keeps its own
// position.
void TdlgDiffForm::PaneExit(TCodeEdit* sender) {
  const int line = sender->CaretPos().y();
  const int top = sender->TopLine();
  m_rememberedLine = line >= top && line <= top + sender->VisibleRows() ? line : -1;
}

void TdlgDiffForm::PaneEnter(TCodeEdit* sender) {
  if (m_compared && m_rememberedLine >= 0) sender->SetCaretPos(QPoint(0, m_rememberedLine));
}

void TdlgDiffForm::PanePaintLeftMargin(TCodeEdit*, QPainter& canvas, const QRect& marginRec, int tag) {
  if (tag == 0) return;
  const QString number = QString::number(tag);
  const QFontMetrics metrics(canvas.font());
  // Right-aligns the number, one pixel left of marginRec.right(): with right 40 and a text width
  // of 14, x = 40 + 3 - 4 - 14 = 25. drawText takes the baseline as y, hence the ascent.
  canvas.drawText(marginRec.right() + 3 - 4 - metrics.horizontalAdvance(number), marginRec.top() + metrics.ascent(),
                  number);
}

TCodeEdit* TdlgDiffForm::FocusedPane() const {
  if (LeftPane->hasFocus()) return LeftPane;
  if (RightPane->hasFocus()) return RightPane;
  return nullptr;
}

// ---- stepping through the differences --------------------------------------------------------

void TdlgDiffForm::mnuNextClick() {
  // Leaves the run of rows under the caret, then skips unchanged rows. Runs are told apart by
  // colour: with rows 5 and 6 modified, 7 added and the rest unchanged, row 2 leads to 5 and row 5
  // leads to 7.
  TCodeEdit* pane = FocusedPane();
  if (!pane) return;
  const TLines& lines = *pane->Lines();
  const int count = lines.Count();
  if (count == 0) return;
  const QColor background = pane->Color();
  int line = pane->CaretPos().y();
  const QColor current = lines.GetLineObj(line).colour;
  while (line < count && lines.GetLineObj(line).colour == current) ++line;
  while (line < count && lines.GetLineObj(line).colour == background) ++line;
  if (line >= count) {
    QApplication::beep();
    return;
  }
  pane->SetCaretPos(QPoint(0, line));
  const QColor found = lines.GetLineObj(line).colour;
  int end = line;
  while (end + 1 < count && lines.GetLineObj(end + 1).colour == found) ++end;
  if (end > pane->TopLine() + pane->VisibleRows()) pane->SetTopLine(line);
}

void TdlgDiffForm::mnuPrevClick() {
  TCodeEdit* pane = FocusedPane();
  if (!pane) return;
  const TLines& lines = *pane->Lines();
  if (lines.Count() == 0) {
    QApplication::beep();
    return;
  }
  const QColor background = pane->Color();
  int line = pane->CaretPos().y();
  // Goes up the same way to the last row of the earlier run, then on to its first. With rows 5 and
  // 6 modified, 7 added and the rest unchanged, row 7 leads to 5, while from row 6 nothing is left
  // above and it beeps.
  const QColor current = lines.GetLineObj(line).colour;
  while (line >= 0 && lines.GetLineObj(line).colour == current) --line;
  while (line >= 0 && lines.GetLineObj(line).colour == background) --line;
  if (line < 0) {
    QApplication::beep();
    return;
  }
  const QColor found = lines.GetLineObj(line).colour;
  while (line > 0 && lines.GetLineObj(line - 1).colour == found) --line;
  pane->SetCaretPos(QPoint(0, line));
}

// ---- options ---------------------------------------------------------------------------------

void TdlgDiffForm::mnuShowDiffsOnlyClick() {
  if (!m_compared) {
    UpdateCommandStates();
    return;
  }
  // The display is built again from the files as loaded: edits typed into the full display would
  // go (the display of the differences alone takes none).
  if (mnuShowDiffsOnly->isChecked() && (m_file[0].modified || m_file[1].modified) &&
      !ConfirmDiscardEdits(this, QStringLiteral("this display change"))) {
    // Puts the box back. setChecked does not emit triggered, so this handler is not run again.
    mnuShowDiffsOnly->setChecked(!mnuShowDiffsOnly->isChecked());
    return;
  }
  BuildDisplay();
  SetSideModified(true, false);
  SetSideModified(false, false);
  UpdateCommandStates();
}

void TdlgDiffForm::mnuSplitHorizontallyClick() {
  m_horizontal = !m_horizontal;
  ApplyLayout();
  if (TCodeEdit* pane = FocusedPane()) pane->ScrollToCaret();
}

void TdlgDiffForm::ApplyLayout() {
  Splitter1->setOrientation(m_horizontal ? Qt::Vertical : Qt::Horizontal);
  mnuSplitHorizontally->setCheckable(true);
  mnuSplitHorizontally->setChecked(m_horizontal);
  const int whole = m_horizontal ? pnlMain->height() : pnlMain->width();
  // With whole = 801 the panes ask for 399 and 401; the lower bound of 1 keeps both sizes positive
  // while the panel is still tiny.
  Splitter1->setSizes({std::max(1, whole / 2 - 1), std::max(1, whole - whole / 2)});
}

void TdlgDiffForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  ApplyLayout();
  if (m_compared) BuildOverview();
}

}  // namespace editor
