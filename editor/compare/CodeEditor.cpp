// The text pane's display: font measures, scrolling, painting, focus and dropped files. The
// keyboard and mouse live in CodeEditorInput.cpp, the edits in CodeEditorEdit.cpp.
#include "editor/compare/CodeEditor.h"

#include <QDragEnterEvent>
#include <QFontDatabase>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QUrl>

namespace editor {

namespace {

constexpr int kLeftMargin = 4;
constexpr int kTopMargin = 4;
constexpr int kTabWidth = 4;

int DecimalDigits(int value) { return static_cast<int>(QString::number(std::max(0, value)).size()); }

QString ExpandTabs(const QString& text) {
  if (!text.contains(QLatin1Char('\t'))) return text;
  QString expanded = text;
  return expanded.replace(QLatin1Char('\t'), QString(kTabWidth, QLatin1Char(' ')));
}

}  // namespace

TCodeEdit::TCodeEdit(QWidget* parent)
    : QAbstractScrollArea(parent),
      m_lines(new TLines(this)),
      m_undo(std::make_unique<TUndo>(this)),
      m_color(Qt::white),
      m_modifiedLineColor(QColor(0xE0, 0xE0, 0xE0)) {
  QFont font(QStringLiteral("Courier New"), 10);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  setFont(font);
  setFocusPolicy(Qt::StrongFocus);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  viewport()->setCursor(Qt::IBeamCursor);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setAcceptDrops(true);
  MeasureFont();
  UpdateVisibleArea(false);
  UpdateScrollBars();
}

TCodeEdit::~TCodeEdit() = default;

// ---- properties -----------------------------------------------------------------------------

void TCodeEdit::SetColor(const QColor& color) {
  if (color == m_color) return;
  for (int i = 0; i < m_lines->Count(); ++i) {
    TLineObj& obj = m_lines->GetLineObj(i);
    if (obj.colour == m_color) obj.colour = color;
  }
  m_color = color;
  viewport()->update();
}

void TCodeEdit::SetModifiedLineColor(const QColor& color) {
  m_modifiedLineColor = color;
  viewport()->update();
}

void TCodeEdit::SetAutoLineNum(bool value) {
  m_autoLineNum = value;
  if (value) SizeGutterForNumbers();
}

void TCodeEdit::SetGutterWidth(int width) {
  m_gutterWidth = std::max(0, width);
  UpdateVisibleArea(false);
  UpdateScrollBars();
  viewport()->update();
}

void TCodeEdit::SetReadOnly(bool value) {
  m_readOnly = value;
  viewport()->update();
}

void TCodeEdit::SizeGutterForNumbers() { SetGutterWidth((DecimalDigits(m_lines->Count()) + 1) * m_charWidth); }

// ---- line list callbacks ----------------------------------------------------------------------

void TCodeEdit::NoteLineLength(int length) { m_longestLine = std::max(m_longestLine, length); }

void TCodeEdit::ResetForClear() {
  m_longestLine = 60;
  if (m_autoLineNum) m_gutterWidth = 20;
  m_topLine = 0;
  m_leftCol = 0;
  m_caret = QPoint(0, 0);
  m_rememberedCol = 0;
  m_caretOffset = 0;
  m_anchorOffset = 0;
}

void TCodeEdit::LinesChanged() {
  if (m_autoLineNum) m_gutterWidth = (DecimalDigits(m_lines->Count()) + 1) * m_charWidth;
  UpdateVisibleArea(false);
  UpdateScrollBars();
  viewport()->update();
}

// ---- measures and scrolling ------------------------------------------------------------------

void TCodeEdit::MeasureFont() {
  const QFontMetrics metrics(font());
  m_charWidth = std::max(1, metrics.horizontalAdvance(QLatin1Char('0')));
  m_lineHeight = std::max(1, metrics.height() + metrics.leading());
}

void TCodeEdit::UpdateVisibleArea(bool grew) {
  const QSize client = viewport()->size();
  m_visibleRows = std::max(0, (client.height() - kTopMargin) / m_lineHeight - 1);
  m_visibleCols = std::max(0, (client.width() - m_gutterWidth - kLeftMargin) / m_charWidth - 1);
  if (!grew) return;
  // A grown window shows no empty space below the text or right of the longest line.
  int top = m_topLine;
  int left = m_leftCol;
  if (top > 0 && top + m_visibleRows >= m_lines->Count()) top = std::max(0, m_lines->Count() - m_visibleRows - 1);
  if (left > 0 && left + m_visibleCols >= m_longestLine) left = std::max(0, m_longestLine - m_visibleCols - 1);
  if (top != m_topLine || left != m_leftCol) SetScrollPosition(top, left);
}

void TCodeEdit::UpdateScrollBars() {
  const int rows = std::max(1, (viewport()->height() - kTopMargin) / m_lineHeight);
  const int columns = std::max(1, (viewport()->width() - m_gutterWidth) / m_charWidth);
  m_settingScroll = true;
  verticalScrollBar()->setRange(0, std::max(0, m_lines->Count() - rows + 1));
  verticalScrollBar()->setPageStep(rows);
  verticalScrollBar()->setValue(m_topLine);
  horizontalScrollBar()->setRange(0, std::max(0, m_longestLine - columns + 3));
  horizontalScrollBar()->setPageStep(columns);
  horizontalScrollBar()->setValue(m_leftCol);
  m_settingScroll = false;
}

void TCodeEdit::scrollContentsBy(int, int) {
  if (m_settingScroll) return;
  SetScrollPosition(verticalScrollBar()->value(), horizontalScrollBar()->value());
}

void TCodeEdit::SetScrollPosition(int topLine, int leftColumn) {
  topLine = std::max(0, topLine);
  leftColumn = std::max(0, leftColumn);
  if (topLine == m_topLine && leftColumn == m_leftCol) return;
  m_topLine = topLine;
  m_leftCol = leftColumn;
  m_settingScroll = true;
  verticalScrollBar()->setValue(m_topLine);
  horizontalScrollBar()->setValue(m_leftCol);
  m_settingScroll = false;
  if (OnScroll) OnScroll(this);
  viewport()->update();
}

void TCodeEdit::SetTopLine(int line) {
  const int rows = std::max(1, (viewport()->height() - kTopMargin) / m_lineHeight);
  SetScrollPosition(std::clamp(line, 0, std::max(0, m_lines->Count() - rows + 1)), m_leftCol);
}

void TCodeEdit::ScrollToCaret() {
  int left = m_leftCol;
  int top = m_topLine;
  if (m_caret.x() < left) left = m_caret.x();
  else if (m_caret.x() > left + m_visibleCols) left = std::max(0, m_caret.x() - m_visibleCols);
  if (m_caret.y() < top) top = m_caret.y();
  else if (m_caret.y() > top + m_visibleRows) top = std::max(0, m_caret.y() - m_visibleRows);
  SetScrollPosition(top, left);
  viewport()->update();
}

void TCodeEdit::resizeEvent(QResizeEvent* event) {
  const int rowsBefore = m_visibleRows;
  const int colsBefore = m_visibleCols;
  QAbstractScrollArea::resizeEvent(event);
  UpdateVisibleArea(false);
  UpdateVisibleArea(m_visibleRows > rowsBefore || m_visibleCols > colsBefore);
  UpdateScrollBars();
}

void TCodeEdit::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() != QEvent::FontChange) return;
  MeasureFont();
  if (m_autoLineNum) m_gutterWidth = (DecimalDigits(m_lines->Count()) + 1) * m_charWidth;
  UpdateVisibleArea(false);
  UpdateScrollBars();
  viewport()->update();
}

// ---- points and offsets ----------------------------------------------------------------------

int TCodeEdit::PointToOffset(const QPoint& point) const {
  if (point.y() < 0 || point.y() >= m_lines->Count()) return 0;
  return m_lines->GetLineObj(point.y()).start + point.x();
}

QPoint TCodeEdit::OffsetToPoint(int offset) const {
  int low = 0;
  int high = m_lines->Count() - 1;
  if (high < 0) return QPoint(0, 0);
  while (low < high) {
    const int middle = (low + high + 1) / 2;
    if (m_lines->GetLineObj(middle).start <= offset) low = middle;
    else high = middle - 1;
  }
  const TLineObj& obj = m_lines->GetLineObj(low);
  return QPoint(std::clamp(offset - obj.start, 0, obj.length), low);
}

QPoint TCodeEdit::MouseToPoint(const QPoint& position) const {
  const int count = m_lines->Count();
  if (count == 0) return QPoint(0, 0);
  const int line = std::max(0, (position.y() - kTopMargin) / m_lineHeight + m_topLine);
  if (line >= count) return QPoint(m_lines->GetLineObj(count - 1).length, count - 1);
  const int visual = std::max(0, (position.x() - m_gutterWidth - kLeftMargin) / m_charWidth + m_leftCol);
  const QString& text = m_lines->Strings(line);
  int column = visual;
  if (text.contains(QLatin1Char('\t'))) {
    int walked = 0;
    column = 0;
    while (column < text.size() && walked < visual) {
      walked += text.at(column) == QLatin1Char('\t') ? kTabWidth : 1;
      ++column;
    }
  }
  return QPoint(std::min(column, static_cast<int>(text.size())), line);
}

int TCodeEdit::VisualColumn(int line, int column) const {
  if (line < 0 || line >= m_lines->Count()) return column;
  const QString& text = m_lines->Strings(line);
  const int tabs = static_cast<int>(text.left(column).count(QLatin1Char('\t')));
  return column + (kTabWidth - 1) * tabs;
}

// ---- caret -----------------------------------------------------------------------------------

void TCodeEdit::PlaceCaret() {
  const int count = m_lines->Count();
  if (count == 0) {
    m_caret = QPoint(0, 0);
  } else {
    const int line = std::clamp(m_caret.y(), 0, count - 1);
    m_caret = QPoint(std::clamp(m_caret.x(), 0, m_lines->GetLineObj(line).length), line);
  }
  m_caretOffset = PointToOffset(m_caret);
  viewport()->update();
}

void TCodeEdit::MoveCaret(const QPoint& point, bool extend) {
  m_caret = point;
  PlaceCaret();
  m_rememberedCol = m_caret.x();
  if (!extend) m_anchorOffset = m_caretOffset;
}

void TCodeEdit::SetCaretPos(const QPoint& point) {
  MoveCaret(point, false);
  ScrollToCaret();
}

void TCodeEdit::SetSelStart(int value) {
  m_caretOffset = value;
  m_anchorOffset = value;
  viewport()->update();
}

void TCodeEdit::SetSelLength(int length) { SelectOffsets(GetSelStart(), GetSelStart() + length); }

void TCodeEdit::SelectOffsets(int anchor, int caret) {
  m_anchorOffset = anchor;
  m_caret = OffsetToPoint(caret);
  PlaceCaret();
  m_rememberedCol = m_caret.x();
}

// ---- painting --------------------------------------------------------------------------------

void TCodeEdit::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.setFont(font());
  const QColor gutterColor = hasFocus() ? QColor(0xEE, 0xEE, 0xAA) : QColor(0xD0, 0xD0, 0xD0);
  const QRect client = viewport()->rect();
  painter.fillRect(QRect(m_gutterWidth, 0, client.width() - m_gutterWidth, client.height()), m_color);
  if (m_gutterWidth > 0) {
    painter.fillRect(QRect(0, 0, m_gutterWidth, client.height()), gutterColor);
    painter.setPen(Qt::gray);
    painter.drawLine(m_gutterWidth - 1, 0, m_gutterWidth - 1, client.height());
    painter.setPen(Qt::lightGray);
    painter.drawLine(m_gutterWidth - 2, 0, m_gutterWidth - 2, client.height());
  }
  if (m_topLine > 0 && m_topLine <= m_lines->Count()) {
    const TLineObj& above = m_lines->GetLineObj(m_topLine - 1);
    painter.fillRect(QRect(m_gutterWidth + kLeftMargin, 0, client.width(), kTopMargin),
                     above.modified ? m_modifiedLineColor : above.colour);
  }
  for (int row = 0; row <= m_visibleRows + 1 && m_topLine + row < m_lines->Count(); ++row)
    PaintLine(painter, row, m_topLine + row, gutterColor);
  if (hasFocus() && !m_readOnly && m_caret.y() >= m_topLine) {
    const int visual = VisualColumn(m_caret.y(), m_caret.x());
    if (visual >= m_leftCol) {
      const int x = m_gutterWidth + kLeftMargin + (visual - m_leftCol) * m_charWidth;
      const int y = (m_caret.y() - m_topLine) * m_lineHeight + kTopMargin + 1;
      painter.fillRect(QRect(x, y, 2, m_lineHeight - 2), palette().color(QPalette::Text));
    }
  }
}

void TCodeEdit::PaintLine(QPainter& painter, int row, int index, const QColor& gutterColor) {
  const TLineObj& obj = m_lines->GetLineObj(index);
  const int top = row * m_lineHeight + kTopMargin;
  const QRect rowRect(m_gutterWidth + kLeftMargin, top, viewport()->width(), m_lineHeight);
  const QFontMetrics metrics(font());
  const int baseline = top + metrics.ascent();
  if (m_autoLineNum) {
    const QString number = QString::number(index + 1);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(m_gutterWidth - 4 - metrics.horizontalAdvance(number), baseline, number);
  } else if (OnPaintLeftMargin) {
    painter.setBrush(gutterColor);
    painter.setPen(palette().color(QPalette::Text));
    OnPaintLeftMargin(this, painter, QRect(0, top, m_gutterWidth - 3, m_lineHeight), index + 1, obj.tag);
  }
  painter.save();
  painter.setClipRect(rowRect);
  painter.fillRect(rowRect, obj.modified ? m_modifiedLineColor : obj.colour);
  const int x0 = rowRect.left() - m_charWidth * m_leftCol;
  const QString& text = m_lines->Strings(index);
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(x0, baseline, ExpandTabs(text));
  const int selStart = GetSelStart();
  const int selEnd = selStart + GetSelLength();
  const int from = std::max(selStart, obj.start) - obj.start;
  const int to = std::min(selEnd, obj.start + obj.length) - obj.start;
  if (selEnd > selStart && from < to) {
    const int v0 = VisualColumn(index, from);
    const int v1 = VisualColumn(index, to);
    const QRect selected(x0 + v0 * m_charWidth, top, (v1 - v0) * m_charWidth, m_lineHeight);
    painter.fillRect(selected, hasFocus() ? palette().color(QPalette::Highlight) : QColor(Qt::lightGray));
    painter.setPen(palette().color(QPalette::HighlightedText));
    painter.drawText(selected.left(), baseline, ExpandTabs(text.mid(from, to - from)));
  }
  painter.restore();
}

// ---- focus and drops -------------------------------------------------------------------------

void TCodeEdit::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  PlaceCaret();
  if (OnEnter) OnEnter(this);
}

void TCodeEdit::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  viewport()->update();
  if (OnExit) OnExit(this);
}

bool TCodeEdit::focusNextPrevChild(bool next) {
  return m_wantTabs ? false : QAbstractScrollArea::focusNextPrevChild(next);
}

void TCodeEdit::dragEnterEvent(QDragEnterEvent* event) {
  if (OnDropFiles && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TCodeEdit::dragMoveEvent(QDragMoveEvent* event) {
  if (OnDropFiles && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TCodeEdit::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!OnDropFiles || urls.isEmpty() || !urls.constFirst().isLocalFile()) return;
  bool accepted = false;
  OnDropFiles(this, urls.constFirst().toLocalFile(), accepted);
  event->setAccepted(accepted);
}

}  // namespace editor
