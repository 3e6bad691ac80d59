/*
 * Connects the PL/SQL scanner to the Scintilla control. The constructor fills in font, colour and
 * paper for each style, and afterwards the control calls styleText() with the range it needs
 * styled. That method widens the range to whole lines, takes the scanner state stored on the line
 * before, runs the scanner, and writes back style bytes, fold levels and the new line states.
 * Because each line keeps its end state in the control, styling can resume at any line whose
 * predecessor is already done.
 */
#include "editor/text/PlSqlLexer.h"

#include "editor/text/PlSqlScanner.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>

namespace editor {

namespace {

// Text the editor starts with: Courier New 13 pixels (at 96 dpi), or the closest the system has.
QFont BaseFont() {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  // 13 pixels at 96 dpi come to 9.75 points, hence the fractional setter.
  font.setPointSizeF(13 * 72.0 / 96.0);  // the control takes point sizes
  return font;
}

}  // namespace

TPlSqlLexer::TPlSqlLexer(QObject* parent) : QsciLexerCustom(parent) {
  setDefaultFont(BaseFont());
  // Virtual calls made in a constructor reach this class's own versions, so a further subclass
  // cannot change these defaults by overriding them.
  for (int style = 0; style < psStyleCount; ++style) {
    setFont(defaultFont(style), style);
    setColor(defaultColor(style), style);
    setPaper(defaultPaper(style), style);
  }
}

// The position in the list is the style number, so a new style needs its name at the matching
// place: index 0 is Default and index 19 is the parentheses.
QStringList TPlSqlLexer::StyleNames() {
  return {QStringLiteral("Default"),
          QStringLiteral("Identifier"),
          QStringLiteral("Reserved word"),
          QStringLiteral("String"),
          QStringLiteral("Comment"),
          QStringLiteral("Symbol"),
          QStringLiteral("Number"),
          QStringLiteral("Marked block"),
          QStringLiteral("Reserved PL/SQL word"),
          QStringLiteral("SQL Functions"),
          QStringLiteral("SQL*Plus Meta Commands"),
          QStringLiteral("Datatypes"),
          QStringLiteral("Predefined Exceptions"),
          QStringLiteral("Default Oracle Packages"),
          QStringLiteral("Public Package Procedure"),
          QStringLiteral("Function separator"),
          QStringLiteral("Current block"),
          QStringLiteral("Current function"),
          QStringLiteral("Current Line"),
          QStringLiteral("()")};
}

QString TPlSqlLexer::description(int style) const {
  const QStringList names = StyleNames();
  // QScintilla takes an empty description to mean that the style number is not in use.
  return style >= 0 && style < names.size() ? names[style] : QString();
}

QColor TPlSqlLexer::defaultColor(int style) const {
  switch (style) {
    case psReservedWord: return QColor(0x00, 0x00, 0x80);
    case psReservedPlSqlWord: return QColor(0x00, 0x00, 0xC0);
    case psString: return QColor(0x80, 0x00, 0x80);
    case psComment: return QColor(0x00, 0x80, 0x00);
    case psNumber: return QColor(0x00, 0x80, 0x80);
    case psSymbol: return QColor(0x80, 0x00, 0x00);
    case psSqlFunctions: return QColor(0x80, 0x40, 0x00);
    case psSqlPlusCommands: return QColor(0xA0, 0x00, 0x00);
    case psDatatypes: return QColor(0x00, 0x60, 0x60);
    case psPredefinedExceptions: return QColor(0xC0, 0x00, 0x00);
    case psOraclePackages: return QColor(0x60, 0x00, 0x60);
    // Same colour as the package style; defaultFont() tells the two apart by making this one bold
    // italic.
    case psPublicPackageProcedure: return QColor(0x60, 0x00, 0x60);
    default: return QColor(Qt::black);
  }
}

QFont TPlSqlLexer::defaultFont(int style) const {
  QFont font = BaseFont();
  switch (style) {
    case psReservedWord:
    case psSymbol:
    case psNumber:
    case psReservedPlSqlWord:
    case psSqlPlusCommands:
    case psCurrentBlock:
    case psParentheses: font.setBold(true); break;
    case psComment:
    case psSqlFunctions:
    case psPredefinedExceptions: font.setItalic(true); break;
    case psDatatypes:
    case psPublicPackageProcedure:
      font.setBold(true);
      font.setItalic(true);
      break;
    default: break;
  }
  return font;
}

QColor TPlSqlLexer::defaultPaper(int style) const {
  if (style == psMarkedBlock) return QColor(0xC0, 0xD8, 0xF0);
  if (style == psCurrentLine) return QColor(0xF0, 0xF0, 0xFF);
  return QColor(Qt::white);
}

const char* TPlSqlLexer::wordCharacters() const {
  // Includes _, $ and #, so a name such as v$session is treated as one word.
  return "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_$#";
}

QStringList TPlSqlLexer::autoCompletionWordSeparators() const { return {QStringLiteral(".")}; }

// Styles whole lines from `start` (a line start) to the end of the line holding `end`, carrying
// the state the previous line ended in, and sets each line's fold level.
void TPlSqlLexer::styleText(int start, int end) {
  QsciScintilla* ed = editor();
  // There is no editor while the lexer is not attached to one.
  if (!ed || end <= start) return;
  const long firstLine = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
  // The end is exclusive. If it falls on the start of a line, using it directly would take in that
  // line too.
  const long lastLine = ed->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, end - 1);
  const long realEnd = lastLine + 1 < ed->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT)
                           ? ed->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, lastLine + 1)
                           : ed->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
  // Points into the control's own buffer without copying, so the scan must finish before anything
  // changes the document.
  const auto* text =
      reinterpret_cast<const char*>(ed->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, start, realEnd - start));
  // The first line has no predecessor and starts from the default state.
  const TPlSqlLineState before = firstLine > 0 ? TPlSqlLineState::Unpack(static_cast<int>(ed->SendScintilla(
                                                     QsciScintillaBase::SCI_GETLINESTATE, firstLine - 1)))
                                               : TPlSqlLineState{};

  std::vector<uint8_t> styles;
  std::vector<TPlSqlLine> lines;
  ScanPlSql(std::string_view(text, static_cast<size_t>(realEnd - start)), before, styles, lines);

  // Styling advances from here by one position per style byte, so the scanner must return exactly
  // one byte per text byte.
  startStyling(start);
  ed->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()),
                    reinterpret_cast<const char*>(styles.data()));
  long line = firstLine;
  for (const TPlSqlLine& info : lines) {
    // The base level is 1024 and depth is at most 1023, so the sum stays clear of Scintilla's flag
    // bits.
    int level = QsciScintillaBase::SC_FOLDLEVELBASE + info.depthAtStart;
    if (info.depthAtEnd > info.depthAtStart) level |= QsciScintillaBase::SC_FOLDLEVELHEADERFLAG;
    ed->SendScintilla(QsciScintillaBase::SCI_SETFOLDLEVEL, line, level);
    // The next call that starts on the following line reads this value back.
    ed->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, line, info.endState.Pack());
    ++line;
  }
}

}  // namespace editor
