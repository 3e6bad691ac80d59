// The editor frame's gutter (line numbers, the debugger's marks, bookmarks, folding) and its
// statement marks.
#include "editor/frame/Editor.h"

#include <Qsci/qsciscintilla.h>

#include <utility>

namespace editor {

namespace {

constexpr int kNumberMargin = 0;
constexpr int kNumberMarginWidth = 26;
constexpr int kSpacerMargin = 1;
constexpr int kFoldMargin = 2;
constexpr int kMarkerCurrent = 0;     // gutter object 0
constexpr int kMarkerBreakpoint = 1;  // gutter object 1
constexpr int kMarkerBoth = 2;        // gutter object 2
constexpr int kMarkerBookmark0 = 3;   // bookmarks 0 to 9: markers 3 to 12
constexpr int kBookmarks = 10;
// Ten ones (0x3FF) shifted left by 3 give 0x1FF8, the bits of markers 3 to 12.
constexpr int kBookmarkMask = ((1 << kBookmarks) - 1) << kMarkerBookmark0;
// The debugger's marks also paint their line: white text on teal for the current line, on red for
// a breakpoint, window-coloured text on red for a breakpoint on the current line.
// (Markers 13 and 14 and indicator 12 belong to synchronised editing.)
constexpr int kLineCurrent = 15;
constexpr int kLineBreakpoint = 16;
constexpr int kLineBoth = 17;
// A background marker colours the line but not its letters, so the text colour needs indicators of
// its own.
constexpr int kIndicatorMarkText = 20;
constexpr int kIndicatorBothText = 21;
const QColor kCurrentLineColor(0x00, 0x80, 0x80);
const QColor kExecOkLine(0xAA, 0xFF, 0xAA);
constexpr int kNumberStyle = QsciScintillaBase::STYLE_LINENUMBER;

// Gives each kind its own indicator, so marks of different kinds can be filled and cleared
// separately. Scintilla leaves the indicators below 8 to lexers; a new kind also needs a number
// that synchronised editing and the debugger's text colours don't use.
int Indicator(TStatementMark kind) {
  switch (kind) {
    case TStatementMark::ExecOK: return 8;
    case TStatementMark::ExecErr: return 9;
    case TStatementMark::Executing: return 10;
  }
  return 8;
}

// An odd space goes to the right: "." in width 4 gets one space before and two after. A text wider
// than the width comes back unchanged.
QString Centered(const QString& text, int width) {
  const int pad = std::max(0, width - static_cast<int>(text.size()));
  return QString(pad / 2, QLatin1Char(' ')) + text + QString(pad - pad / 2, QLatin1Char(' '));
}

}  // namespace

void TfraEditor::SetupGutter() {
  QsciScintilla* m = SyntaxMemo;
  m->setMarginType(kNumberMargin, QsciScintilla::TextMargin);
  m->setMarginWidth(kNumberMargin, kNumberMarginWidth);
  // Scintilla paints a marker across the whole line when no margin's mask contains it. The line
  // markers 15 to 17 therefore must stay out of every mask, while the symbols listed here show in
  // the number margin.
  m->setMarginMarkerMask(kNumberMargin,
                         (1 << kMarkerCurrent) | (1 << kMarkerBreakpoint) | (1 << kMarkerBoth) | kBookmarkMask);
  m->setMarginType(kSpacerMargin, QsciScintilla::SymbolMargin);
  m->setMarginWidth(kSpacerMargin, 3);
  // By default Scintilla shows all but the folding markers in margin 1. Left so, the debugger's
  // symbols would appear twice and the line markers would no longer colour their lines.
  m->setMarginMarkerMask(kSpacerMargin, 0);
  m->setFolding(QsciScintilla::BoxedTreeFoldStyle, kFoldMargin);
  // Set after setFolding, which gives the margin a width of its own.
  m->setMarginWidth(kFoldMargin, 16);
  m->markerDefine(QsciScintilla::RightArrow, kMarkerCurrent);
  m->setMarkerForegroundColor(Qt::white, kMarkerCurrent);
  m->setMarkerBackgroundColor(kCurrentLineColor, kMarkerCurrent);
  m->markerDefine(QsciScintilla::Circle, kMarkerBreakpoint);
  m->setMarkerForegroundColor(Qt::red, kMarkerBreakpoint);
  m->setMarkerBackgroundColor(Qt::red, kMarkerBreakpoint);
  m->markerDefine(QsciScintilla::RightArrow, kMarkerBoth);
  // The palette is read once, here; a later change of the window colours shows after another call
  // of SetupGutter.
  m->setMarkerForegroundColor(m->palette().color(QPalette::Base), kMarkerBoth);
  m->setMarkerBackgroundColor(Qt::red, kMarkerBoth);
  const std::pair<int, QColor> lineLooks[] = {
      {kLineCurrent, kCurrentLineColor}, {kLineBreakpoint, QColor(Qt::red)}, {kLineBoth, QColor(Qt::red)}};
  for (const auto& [marker, color] : lineLooks) {
    m->markerDefine(QsciScintilla::Background, marker);
    m->setMarkerBackgroundColor(color, marker);
  }
  const std::pair<int, QColor> textLooks[] = {{kIndicatorMarkText, QColor(Qt::white)},
                                              {kIndicatorBothText, m->palette().color(QPalette::Base)}};
  for (const auto& [indicator, color] : textLooks) {
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator, QsciScintillaBase::INDIC_TEXTFORE);
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, indicator, color);
  }
  for (int number = 0; number < kBookmarks; ++number) {
    // The char overload draws the character itself, so bookmark 3 shows the digit 3 using marker
    // 6.
    m->markerDefine(static_cast<char>('0' + number), kMarkerBookmark0 + number);
    m->setMarkerForegroundColor(Qt::white, kMarkerBookmark0 + number);
    m->setMarkerBackgroundColor(QColor(0x00, 0x00, 0x80), kMarkerBookmark0 + number);
  }
  // A mark is a box in its bounding-line colour filled so thinly that the fill shows the style's
  // background: light green (EBFFEB) for statements that ran, light red (FFEBEB) for failures.
  struct TMarkLook {
    TStatementMark kind;
    QColor line;
    // Alphas run from 0 to 255. Over white, AAFFAA at 60 lowers red and blue by 85 * 60 / 255 =
    // 20, from FF to EB; red at 20 lowers green and blue by the same 20.
    int fillAlpha;
    int outlineAlpha;
  };
  const TMarkLook looks[] = {{TStatementMark::ExecOK, kExecOkLine, 60, 255},
                             {TStatementMark::ExecErr, QColor(Qt::red), 20, 255},
                             {TStatementMark::Executing, QColor(0xC0, 0xC0, 0xC0), 255, 255}};
  for (const TMarkLook& look : looks) {
    const int indicator = Indicator(look.kind);
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, indicator, QsciScintillaBase::INDIC_STRAIGHTBOX);
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, indicator, look.line);
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETALPHA, indicator, look.fillAlpha);
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETOUTLINEALPHA, indicator, look.outlineAlpha);
    // Drawn under the text, so even the opaque fill of an executing statement leaves the letters
    // readable.
    m->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, indicator, 1);
  }
  // No real state equals -1, so the next UpdateLineNumbers can't skip its work and also fits the
  // margin.
  m_numberedFirst = m_numberedLast = m_numberedCaret = m_numberedLines = -1;
}

QString TfraEditor::SyntaxMemoGetLineNumberStr(int line) const {
  const long level = SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETFOLDLEVEL, line);
  const bool collapsedStart = (level & QsciScintillaBase::SC_FOLDLEVELHEADERFLAG) &&
                              !SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETFOLDEXPANDED, line);
  if ((line + 1) % 5 == 0 || line == CaretLine() || collapsedStart) return QString::number(line + 1);
  return QStringLiteral(".");
}

// The number band is 26 pixels wide, wider when the numbers of `digits` digits need more.
void TfraEditor::FitNumberMargin(int digits) {
  // A row of nines stands for any number with that many digits, measured in the style the margin
  // is drawn with.
  const QByteArray widest(digits, '9');
  const int needed =
      static_cast<int>(SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, kNumberStyle, widest.constData()));
  // Four pixels of space are added: a measured 30 gives 34, while a measured 20 stays at the
  // minimum of 26.
  SyntaxMemo->setMarginWidth(kNumberMargin, std::max(kNumberMarginWidth, needed + 4));
}

// Sets the gutter texts of the lines on screen; only when what is on screen changed.
void TfraEditor::UpdateLineNumbers() {
  // Folding hides lines, so a row on screen isn't the same as a line of the document; Scintilla
  // converts one into the other.
  const int first = static_cast<int>(
      SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, SyntaxMemo->firstVisibleLine()));
  // One more than the full rows, for a line cut off at the bottom edge.
  const int shown = static_cast<int>(SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN)) + 1;
  const int lines = SyntaxMemo->lines();
  const int last =
      std::min(lines - 1, static_cast<int>(SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                                                     SyntaxMemo->firstVisibleLine() + shown)));
  const int caret = CaretLine();
  // The caret belongs to the test because its line shows a number instead of a dot, and the line
  // count because it decides the width of the numbers.
  if (first == m_numberedFirst && last == m_numberedLast && caret == m_numberedCaret && lines == m_numberedLines)
    return;
  m_numberedFirst = first;
  m_numberedLast = last;
  m_numberedCaret = caret;
  const int width = static_cast<int>(QString::number(lines).size());
  // Compared before m_numberedLines is overwritten below. Adding or removing lines is what can
  // change the number of digits, so scrolling doesn't measure again.
  if (lines != m_numberedLines) FitNumberMargin(width);
  m_numberedLines = lines;
  for (int line = first; line <= last; ++line) {
    const QByteArray text = Centered(SyntaxMemoGetLineNumberStr(line), width).toUtf8();
    SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_MARGINSETTEXT, line, text.constData());
    // A text margin draws each line in the style set for that line, so the number style has to be
    // given along with the text.
    SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_MARGINSETSTYLE, line, kNumberStyle);
  }
}

// ---- the debugger's gutter objects ------------------------------------------------------------

bool TfraEditor::HasBreakpointMark(int line) const {
  // Marks keep their line as plain decimal text, so the number is converted before comparing. This
  // list, not the markers in the memo, decides whether a line has a breakpoint.
  const QString text = QString::number(line);
  return std::any_of(FBreakpointMarks.begin(), FBreakpointMarks.end(),
                     [&](const TBreakpointMark& mark) { return mark.line == text; });
}

// A second mark on the same line is not added, and the object passed first stays.
void TfraEditor::AddBreakpointMark(int line, const QVariant& object) {
  if (!HasBreakpointMark(line)) FBreakpointMarks.push_back({QString::number(line), object});
  UpdateGutterMarks(line);
}

void TfraEditor::RemoveBreakpointMark(int line) {
  const QString text = QString::number(line);
  std::erase_if(FBreakpointMarks, [&](const TBreakpointMark& mark) { return mark.line == text; });
  UpdateGutterMarks(line);
}

// A negative line means that there is no current line. The field changes before either line is
// redrawn, because the checks read it; otherwise the old line would still count as current and
// keep its arrow.
void TfraEditor::SetCurrentLine(int line) {
  const int old = FCurrentLine;
  FCurrentLine = line;
  if (old >= 0) UpdateGutterMarks(old);
  if (line >= 0) UpdateGutterMarks(line);
}

// The three checks exclude each other, so a line shows at most one symbol: the arrow for the
// current line, the circle for a breakpoint, or the combined arrow when both hold.
void TfraEditor::SyntaxMemoTGutterObjects0CheckLine(int line, bool& show) const {
  show = IsCurrentLine(line) && !HasBreakpointMark(line);
}
void TfraEditor::SyntaxMemoTGutterObjects1CheckLine(int line, bool& show) const {
  show = HasBreakpointMark(line) && !IsCurrentLine(line);
}
void TfraEditor::SyntaxMemoTGutterObjects2CheckLine(int line, bool& show) const {
  show = IsCurrentLine(line) && HasBreakpointMark(line);
}

// Redraws one line from FCurrentLine and the breakpoint list, so it must be called after they
// change. A line outside the text is skipped, though its breakpoint stays in the list.
void TfraEditor::UpdateGutterMarks(int line) {
  if (line < 0 || line >= SyntaxMemo->lines()) return;
  bool shows[3] = {};
  SyntaxMemoTGutterObjects0CheckLine(line, shows[0]);
  SyntaxMemoTGutterObjects1CheckLine(line, shows[1]);
  SyntaxMemoTGutterObjects2CheckLine(line, shows[2]);
  const int markers[3] = {kMarkerCurrent, kMarkerBreakpoint, kMarkerBoth};
  const int lineMarkers[3] = {kLineCurrent, kLineBreakpoint, kLineBoth};
  for (int i = 0; i < 3; ++i) {
    // Scintilla can hold the same marker several times on one line and deletes one copy per call.
    // Deleting before each add keeps it at one.
    SyntaxMemo->markerDelete(line, markers[i]);
    SyntaxMemo->markerDelete(line, lineMarkers[i]);
    if (shows[i]) {
      SyntaxMemo->markerAdd(line, markers[i]);
      SyntaxMemo->markerAdd(line, lineMarkers[i]);
    }
  }
  const long start = SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
  const long length = SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_LINELENGTH, line);
  // Both text colours are cleared first, since a line can change from one to the other, as when
  // the debugger reaches a breakpoint. Clearing and filling act on the indicator selected just
  // before.
  for (const int indicator : {kIndicatorMarkText, kIndicatorBothText}) {
    SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, indicator);
    SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, start, length);
  }
  if (shows[0] || shows[1] || shows[2]) {
    SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT,
                              shows[2] ? kIndicatorBothText : kIndicatorMarkText);
    SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, start, length);
  }
}

// ---- bookmarks -------------------------------------------------------------------------------

int TfraEditor::BookmarkLine(int number) const {
  if (number < 0 || number >= kBookmarks) return -1;
  return SyntaxMemo->markerFindNext(0, 1u << (kMarkerBookmark0 + number));
}

void TfraEditor::ToggleBookmark(int number) {
  if (number < 0 || number >= kBookmarks) return;
  const int line = CaretLine();
  const bool here = BookmarkLine(number) == line;
  SyntaxMemo->markerDeleteAll(kMarkerBookmark0 + number);
  if (!here) SyntaxMemo->markerAdd(line, kMarkerBookmark0 + number);
  SyntaxMemo->viewport()->update();
}

void TfraEditor::GotoBookmark(int number) {
  const int line = BookmarkLine(number);
  if (line >= 0) GotoLine(line, 0, true);
}

void TfraEditor::ClearAllBookmarks() {
  for (int number = 0; number < kBookmarks; ++number) SyntaxMemo->markerDeleteAll(kMarkerBookmark0 + number);
  SyntaxMemo->viewport()->update();
}

// ---- statement marks ----------------------------------------------------------------------------

void TfraEditor::FillStatementMark(const TStatementMarkInfo& mark) {
  SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, Indicator(mark.kind));
  // The id is stored as the indicator's value, which is how StatementMarkAt finds the mark again.
  // Scintilla returns 0 where nothing is set, so an id must never be 0.
  SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORVALUE, mark.id);
  SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORFILLRANGE, mark.start, std::max(0, mark.end - mark.start));
}

// Clears every mark of this kind within the range, whatever its id.
void TfraEditor::ClearStatementMarkRange(TStatementMark kind, int start, int end) {
  SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_SETINDICATORCURRENT, Indicator(kind));
  SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORCLEARRANGE, start, std::max(0, end - start));
}

// Positions are bytes and the end is exclusive: position 100 with length 20 covers 100 to 119. A
// negative length counts as 0.
int TfraEditor::MarkStatement(TStatementMark kind, int bytePos, int byteLength) {
  TStatementMarkInfo mark;
  mark.id = m_nextMarkId++;
  mark.kind = kind;
  mark.lineColor = kind == TStatementMark::ExecErr ? QColor(Qt::red) : kExecOkLine;
  mark.start = bytePos;
  mark.end = bytePos + std::max(0, byteLength);
  FillStatementMark(mark);
  m_marks.push_back(mark);
  return mark.id;
}

// Keeps a long script from piling up marks. If the last two marks share a colour and the last has
// no tag, the last is merged into the one before and reused. With A at 0-10 and B at 11-20, a new
// statement at 21 of length 9 makes A 0-20 and B 21-30. B keeps its id, so the id returned earlier
// now means the new statement, and a failure has to be reported before the next call.
int TfraEditor::MarkScriptStatement(int bytePos, int byteLength, int tag) {
  const size_t count = m_marks.size();
  if (count >= 2 && m_marks[count - 1].tag == 0 && m_marks[count - 1].lineColor == m_marks[count - 2].lineColor) {
    TStatementMarkInfo& before = m_marks[count - 2];
    TStatementMarkInfo& last = m_marks[count - 1];
    // Cleared by its own kind, because an executing mark has the same line colour as a successful
    // one but another indicator.
    ClearStatementMarkRange(last.kind, last.start, last.end);
    before.end = std::max(before.end, last.end);
    FillStatementMark(before);
    last.kind = TStatementMark::ExecOK;
    last.lineColor = kExecOkLine;
    last.start = bytePos;
    last.end = bytePos + std::max(0, byteLength);
    FillStatementMark(last);
  } else {
    MarkStatement(TStatementMark::ExecOK, bytePos, byteLength);
  }
  m_marks.back().tag = tag;
  return m_marks.back().id;
}

// Works on the range stored with the mark, so it is meant for text not edited since. An unknown id
// is ignored.
void TfraEditor::SetStatementMarkFailed(int id) {
  const auto mark =
      std::find_if(m_marks.begin(), m_marks.end(), [id](const TStatementMarkInfo& m) { return m.id == id; });
  if (mark == m_marks.end()) return;
  // Must come before the kind changes, since the kind selects the indicator to clear.
  ClearStatementMarkRange(mark->kind, mark->start, mark->end);
  mark->kind = TStatementMark::ExecErr;
  mark->lineColor = Qt::red;
  FillStatementMark(*mark);
}

int TfraEditor::StatementMarkAt(TStatementMark kind, int bytePos) const {
  return static_cast<int>(SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, Indicator(kind), bytePos));
}

void TfraEditor::DeleteStatementMark(int id) {
  const auto mark =
      std::find_if(m_marks.begin(), m_marks.end(), [id](const TStatementMarkInfo& m) { return m.id == id; });
  if (mark == m_marks.end()) return;
  // The indicator has followed the edits since the mark was set: take its range from there.
  const int indicator = Indicator(mark->kind);
  const long length = SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  // Walks the indicator from run to run, gaps included. With mark 7 at 10-20 the steps are 0-10
  // with value 0, 10-20 with value 7, which is cleared, and then the rest. The walk goes on after
  // a hit because edits can split a mark into several runs.
  for (long pos = 0; pos < length;) {
    const long end = SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, indicator, pos);
    if (SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, pos) == id)
      ClearStatementMarkRange(mark->kind, int(pos), int(end));
    // Stops the loop when Scintilla reports no further end, as for an indicator that is set
    // nowhere.
    if (end <= pos) break;
    pos = end;
  }
  m_marks.erase(mark);
  SyntaxMemo->viewport()->update();
}

// Notes the mark touched by an edit; DeleteEditedStatementMarks removes it later. The byte before
// the caret is tried as well, because after typing at the end of a mark the caret stands just
// behind it. At most one id is noted per call.
void TfraEditor::NoteEditedStatementMark() {
  if (m_marks.empty()) return;
  const long caret = SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
  for (const long pos : {caret, caret - 1}) {
    if (pos < 0) continue;
    for (TStatementMark kind : {TStatementMark::ExecOK, TStatementMark::ExecErr, TStatementMark::Executing}) {
      if (const int id = StatementMarkAt(kind, int(pos))) {
        m_editedMarks.push_back(id);
        return;
      }
    }
  }
}

void TfraEditor::DeleteEditedStatementMarks() {
  // The list is emptied before the deletions start. An id noted twice does no harm, as
  // DeleteStatementMark ignores ids it no longer finds.
  const std::vector<int> edited = std::exchange(m_editedMarks, {});
  for (const int id : edited) DeleteStatementMark(id);
}

// Clears over the whole text instead of the stored ranges, which may no longer match after edits.
void TfraEditor::ClearStatementMarks() {
  const long length = SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  for (TStatementMark kind : {TStatementMark::ExecOK, TStatementMark::ExecErr, TStatementMark::Executing})
    ClearStatementMarkRange(kind, 0, int(length));
  m_marks.clear();
  m_editedMarks.clear();
  SyntaxMemo->viewport()->update();
}

}  // namespace editor
