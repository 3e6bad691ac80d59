/*
 * Works out which text ranges a print should show highlighted and paints them into the editor
 * until the print is over. PrintHighlights only reads the caret and the selections and returns
 * plain ranges; a TPrintHighlightsOn object then fills those ranges with indicators and clears
 * them in its destructor. Both steps take their indicator numbers from Indicator, so what is laid
 * on is also what is removed.
 */
#include "editor/text/SyntPrintHighlight.h"

#include "editor/text/ScintillaSend.h"
#include "framework/core/BgrColor.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

using Sci = QsciScintillaBase;

long Bgr(const QColor& color) { return static_cast<long>(framework::ColorToBgr(color)); }
QColor FromBgr(long bgr) { return framework::ColorFromBgr(static_cast<unsigned>(bgr)); }

// The widest style number a lexer may use.
constexpr int kLastLexerStyle = 255;

}  // namespace

QColor LexerStylePaper(QsciScintilla& memo, const QString& styleName, const QColor& fallback) {
  // The first style whose description matches wins. Without a lexer the search is skipped and the
  // fallback is returned.
  if (const QsciLexer* lexer = memo.lexer())
    for (int style = 0; style <= kLastLexerStyle; ++style)
      if (lexer->description(style) == styleName) return lexer->paper(style);
  return fallback;
}

std::vector<TPrintHighlight> PrintHighlights(QsciScintilla& memo, bool line, bool block) {
  std::vector<TPrintHighlight> highlights;
  if (line) {
    const QColor color =
        LexerStylePaper(memo, QStringLiteral("Current Line"), FromBgr(Send(memo, Sci::SCI_GETCARETLINEBACK)));
    const long caretLine =
        Send(memo, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(Send(memo, Sci::SCI_GETCURRENTPOS)));
    const long from = Send(memo, Sci::SCI_POSITIONFROMLINE, static_cast<unsigned long>(caretLine));
    // This end position lies before the line break, so a blank line gives equal ends and is left
    // out.
    const long to = Send(memo, Sci::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(caretLine));
    if (to > from) highlights.push_back({TPrintHighlight::Line, from, to, color});
  }
  if (block) {
    const QColor color =
        LexerStylePaper(memo, QStringLiteral("Marked block"), memo.palette().color(QPalette::Highlight));
    // A rectangular selection counts as one range per line, so it can yield several Block entries.
    const long count = Send(memo, Sci::SCI_GETSELECTIONS);
    for (long i = 0; i < count; ++i) {
      const long from = Send(memo, Sci::SCI_GETSELECTIONNSTART, static_cast<unsigned long>(i));
      const long to = Send(memo, Sci::SCI_GETSELECTIONNEND, static_cast<unsigned long>(i));
      if (to > from) highlights.push_back({TPrintHighlight::Block, from, to, color});
    }
  }
  return highlights;
}

int TPrintHighlightsOn::Indicator(TPrintHighlight::Kind kind) { return kind == TPrintHighlight::Line ? 28 : 29; }

TPrintHighlightsOn::TPrintHighlightsOn(QsciScintilla& memo, const std::vector<TPrintHighlight>& highlights)
    : m_memo(memo) {
  for (const TPrintHighlight& h : highlights) {
    const auto indicator = static_cast<unsigned long>(Indicator(h.kind));
    Send(memo, Sci::SCI_INDICSETSTYLE, indicator, Sci::INDIC_STRAIGHTBOX);
    Send(memo, Sci::SCI_INDICSETFORE, indicator, Bgr(h.color));
    // The box is filled opaquely and would cover the characters, so INDICSETUNDER below puts it
    // beneath them.
    Send(memo, Sci::SCI_INDICSETALPHA, indicator, 255);
    Send(memo, Sci::SCI_INDICSETOUTLINEALPHA, indicator, 255);
    Send(memo, Sci::SCI_INDICSETUNDER, indicator, 1);
    // The fill acts on the current indicator, so this must come first. It takes a length, not an
    // end: 10 to 25 is sent as 10 and 15.
    Send(memo, Sci::SCI_SETINDICATORCURRENT, indicator);
    Send(memo, Sci::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(h.from), h.to - h.from);
  }
}

TPrintHighlightsOn::~TPrintHighlightsOn() {
  // Clears both indicators over the whole text as it stands now, so no ranges need to be
  // remembered.
  const long length = Send(m_memo, Sci::SCI_GETLENGTH);
  for (TPrintHighlight::Kind kind : {TPrintHighlight::Line, TPrintHighlight::Block}) {
    Send(m_memo, Sci::SCI_SETINDICATORCURRENT, static_cast<unsigned long>(Indicator(kind)));
    Send(m_memo, Sci::SCI_INDICATORCLEARRANGE, 0, length);
  }
}

}  // namespace editor
