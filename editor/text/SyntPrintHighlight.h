#pragma once
// What a printout highlights beyond the colours of the text: the line holding the caret (line
// highlight) and the selected block (block highlight), in the colours the lexer gives its
// "Current Line" and "Marked block" styles. The editor control leaves both out when it prints,
// so they are laid on the text as print-only indicators for the time of the print.
#include <QColor>
#include <vector>

class QsciScintilla;

namespace editor {

struct TPrintHighlight {
  enum Kind { Line, Block };
  Kind kind = Line;
  long from = 0;  // byte positions
  long to = 0;
  QColor color;
};

// The highlights a print of `memo` shows: the caret's line when `line` is set (not when empty)
// and each non-empty selected range when `block` is set.
std::vector<TPrintHighlight> PrintHighlights(QsciScintilla& memo, bool line, bool block);

// The background of the lexer style described as `styleName`, or `fallback` when the memo's
// lexer has no such style.
QColor LexerStylePaper(QsciScintilla& memo, const QString& styleName, const QColor& fallback);

// Lays the highlights on the memo's text while it lives and removes them afterwards.
class TPrintHighlightsOn {
public:
  TPrintHighlightsOn(QsciScintilla& memo, const std::vector<TPrintHighlight>& highlights);
  ~TPrintHighlightsOn();
  TPrintHighlightsOn(const TPrintHighlightsOn&) = delete;
  TPrintHighlightsOn& operator=(const TPrintHighlightsOn&) = delete;

  // The indicators the highlights are drawn with.
  static int Indicator(TPrintHighlight::Kind kind);

private:
  QsciScintilla& m_memo;
};

}  // namespace editor
