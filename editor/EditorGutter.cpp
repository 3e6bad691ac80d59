// The editor frame's gutter (line numbers, the debugger's marks, folding) and statement marks.
#include "editor/Editor.h"

#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

constexpr int kNumberMargin = 0;
constexpr int kSpacerMargin = 1;
constexpr int kFoldMargin = 2;
constexpr int kMarkerCurrent = 0;     // gutter object 0
constexpr int kMarkerBreakpoint = 1;  // gutter object 1
constexpr int kMarkerBoth = 2;        // gutter object 2
constexpr int kNumberStyle = QsciScintillaBase::STYLE_LINENUMBER;

int Indicator(TStatementMark kind) {
  switch (kind) {
    case TStatementMark::ExecOK: return 8;
    case TStatementMark::ExecErr: return 9;
    case TStatementMark::Executing: return 10;
  }
  return 8;
}

QString Centered(const QString& text, int width) {
  const int pad = std::max(0, width - static_cast<int>(text.size()));
  return QString(pad / 2, QLatin1Char(' ')) + text + QString(pad - pad / 2, QLatin1Char(' '));
}

}  // namespace

void TfraEditor::SetupGutter() {
  QsciScintilla* m = SyntaxMemo;
  m->setMarginType(kNumberMargin, QsciScintilla::TextMargin);
  m->setMarginWidth(kNumberMargin, 26);
  m->setMarginMarkerMask(kNumberMargin, (1 << kMarkerCurrent) | (1 << kMarkerBreakpoint) | (1 << kMarkerBoth));
  m->setMarginType(kSpacerMargin, QsciScintilla::SymbolMargin);
  m->setMarginWidth(kSpacerMargin, 3);
  m->setMarginMarkerMask(kSpacerMargin, 0);
  m->setFolding(QsciScintilla::BoxedTreeFoldStyle, kFoldMargin);
  m->setMarginWidth(kFoldMargin, 16);
  m->markerDefine(QsciScintilla::RightArrow, kMarkerCurrent);
  m->setMarkerForegroundColor(Qt::white, kMarkerCurrent);
  m->setMarkerBackgroundColor(QColor(0x00, 0x80, 0x80), kMarkerCurrent);
  m->markerDefine(QsciScintilla::Circle, kMarkerBreakpoint);
  m->setMarkerForegroundColor(Qt::red, kMarkerBreakpoint);
  m->setMarkerBackgroundColor(Qt::red, kMarkerBreakpoint);
  m->markerDefine(QsciScintilla::RightArrow, kMarkerBoth);
  m->setMarkerForegroundColor(m->palette().color(QPalette::Base), kMarkerBoth);
  m->setMarkerBackgroundColor(Qt::red, kMarkerBoth);
  const std::pair<TStatementMark, QColor> marks[] = {{TStatementMark::ExecOK, QColor(0xEB, 0xFF, 0xEB)},
                                                     {TStatementMark::ExecErr, QColor(0xFF, 0xEB, 0xEB)},
                                                     {TStatementMark::Executing, QColor(0xC0, 0xC0, 0xC0)}};
  for (const auto& [kind, color] : marks) {
    const int indicator = Indicator(kind);
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator, QsciScintillaBase::INDIC_STRAIGHTBOX);
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, indicator, color);
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETALPHA, indicator, 255);
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, indicator, 1);
  }
  m_numberedFirst = m_numberedLast = m_numberedCaret = m_numberedLines = -1;
}

QString TfraEditor::SyntaxMemoGetLineNumberStr(int line) const {
  const long level = SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line);
  const bool collapsedStart = (level & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG) &&
                              !SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETFOLDEXPANDED, line);
  if ((line + 1) % 5 == 0 || line == CaretLine() || collapsedStart) return QString::number(line + 1);
  return QStringLiteral(".");
}

// Sets the gutter texts of the lines on screen; only when what is on screen changed.
void TfraEditor::UpdateLineNumbers() {
  const int first = static_cast<int>(SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                                               SyntaxMemo->firstVisibleLine()));
  const int shown = static_cast<int>(SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) + 1;
  const int lines = SyntaxMemo->lines();
  const int last = std::min(lines - 1, static_cast<int>(SyntaxMemo->SendScintilla(
                                           QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                           SyntaxMemo->firstVisibleLine() + shown)));
  const int caret = CaretLine();
  if (first == m_numberedFirst && last == m_numberedLast && caret == m_numberedCaret && lines == m_numberedLines) return;
  m_numberedFirst = first;
  m_numberedLast = last;
  m_numberedCaret = caret;
  m_numberedLines = lines;
  const int width = static_cast<int>(QString::number(lines).size());
  for (int line = first; line <= last; ++line) {
    const QByteArray text = Centered(SyntaxMemoGetLineNumberStr(line), width).toUtf8();
    SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_MARGINSETTEXT, line, text.constData());
    SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_MARGINSETSTYLE, line, kNumberStyle);
  }
}

// ---- the debugger's gutter objects ------------------------------------------------------------

bool TfraEditor::HasBreakpointMark(int line) const {
  const QString text = QString::number(line);
  return std::any_of(FBreakpointMarks.begin(), FBreakpointMarks.end(),
                     [&](const TBreakpointMark& mark) { return mark.line == text; });
}

void TfraEditor::AddBreakpointMark(int line, const QVariant& object) {
  if (!HasBreakpointMark(line)) FBreakpointMarks.push_back({QString::number(line), object});
  UpdateGutterMarks(line);
}

void TfraEditor::RemoveBreakpointMark(int line) {
  const QString text = QString::number(line);
  std::erase_if(FBreakpointMarks, [&](const TBreakpointMark& mark) { return mark.line == text; });
  UpdateGutterMarks(line);
}

void TfraEditor::SetCurrentLine(int line) {
  const int old = FCurrentLine;
  FCurrentLine = line;
  if (old >= 0) UpdateGutterMarks(old);
  if (line >= 0) UpdateGutterMarks(line);
}

void TfraEditor::SyntaxMemoTGutterObjects0CheckLine(int line, bool& show) const {
  show = IsCurrentLine(line) && !HasBreakpointMark(line);
}
void TfraEditor::SyntaxMemoTGutterObjects1CheckLine(int line, bool& show) const {
  show = HasBreakpointMark(line) && !IsCurrentLine(line);
}
void TfraEditor::SyntaxMemoTGutterObjects2CheckLine(int line, bool& show) const {
  show = IsCurrentLine(line) && HasBreakpointMark(line);
}

void TfraEditor::UpdateGutterMarks(int line) {
  if (line < 0 || line >= SyntaxMemo->lines()) return;
  bool shows[3] = {};
  SyntaxMemoTGutterObjects0CheckLine(line, shows[0]);
  SyntaxMemoTGutterObjects1CheckLine(line, shows[1]);
  SyntaxMemoTGutterObjects2CheckLine(line, shows[2]);
  const int markers[3] = {kMarkerCurrent, kMarkerBreakpoint, kMarkerBoth};
  for (int i = 0; i < 3; ++i) {
    SyntaxMemo->markerDelete(line, markers[i]);
    if (shows[i]) SyntaxMemo->markerAdd(line, markers[i]);
  }
}

// ---- statement marks ----------------------------------------------------------------------------

void TfraEditor::MarkStatement(TStatementMark kind, int bytePos, int byteLength) {
  SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, Indicator(kind));
  SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, bytePos, byteLength);
}

int TfraEditor::StatementMarkAt(TStatementMark kind, int bytePos) const {
  return static_cast<int>(SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, Indicator(kind), bytePos));
}

void TfraEditor::ClearStatementMarks() {
  const long length = SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  for (TStatementMark kind : {TStatementMark::ExecOK, TStatementMark::ExecErr, TStatementMark::Executing}) {
    SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, Indicator(kind));
    SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, 0, length);
  }
  SyntaxMemo->viewport()->update();
}

}  // namespace editor
