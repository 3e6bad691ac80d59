// Writes styled text as an RTF document: a font table and a colour table built from the styles
// in use, one group per styled piece, one paragraph per line. Only ASCII appears in the file;
// other characters are written as \uN? (UTF-16 units, surrogate pairs as two).
#include "editor/text/SyntExport.h"

#include <cmath>

namespace editor {

namespace {

// Escapes one piece of text without line breaks.
QString RtfText(QStringView text) {
  QString out;
  for (const QChar ch : text) {
    const char16_t c = ch.unicode();
    if (c == u'\\' || c == u'{' || c == u'}') {
      out += QLatin1Char('\\');
      out += ch;
    } else if (c == u'\t') {
      out += QLatin1String("\\tab ");
    } else if (c < 0x20) {
      out += QStringLiteral("\\'%1").arg(int(c), 2, 16, QLatin1Char('0'));
    } else if (c >= 0x80) {
      out += QStringLiteral("\\u%1?").arg(int(static_cast<int16_t>(c)));
    } else {
      out += ch;
    }
  }
  return out;
}

// The lines of `text`: split at CR LF, CR and LF.
QStringList Lines(const QString& text) {
  QString unified = text;
  unified.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return unified.split(QLatin1Char('\n'));
}

// Index tables of the fonts and colours in use, in order of first use.
class TTables {
public:
  int Font(const QString& family) { return Index(m_fonts, family); }
  int Color(const QColor& color) { return Index(m_colors, color.name()) + 1; }  // 0 is "auto"

  QString FontTable() const {
    QString out = QStringLiteral("{\\fonttbl");
    for (qsizetype i = 0; i < m_fonts.size(); ++i)
      out += QStringLiteral("{\\f%1\\fmodern\\fcharset0 %2;}").arg(i).arg(RtfText(m_fonts[i]));
    return out + QStringLiteral("}\n");
  }
  QString ColorTable() const {
    QString out = QStringLiteral("{\\colortbl ;");
    for (const QString& name : m_colors) {
      const QColor c(name);
      out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
    }
    return out + QStringLiteral("}\n");
  }

private:
  static int Index(QStringList& list, const QString& value) {
    qsizetype at = list.indexOf(value);
    if (at < 0) {
      at = list.size();
      list << value;
    }
    return static_cast<int>(at);
  }
  QStringList m_fonts;
  QStringList m_colors;
};

// The control words that open a group in `style`.
QString Formatting(const TExportStyle& style, TTables& tables) {
  const QString family = style.family.isEmpty() ? QStringLiteral("Courier New") : style.family;
  QString out = QStringLiteral("\\f%1\\fs%2\\cf%3")
                    .arg(tables.Font(family))
                    .arg(std::lround(std::max(1.0, style.pointSize) * 2))
                    .arg(tables.Color(style.fore));
  if (style.back != QColor(Qt::white)) out += QStringLiteral("\\highlight%1").arg(tables.Color(style.back));
  if (style.bold) out += QLatin1String("\\b");
  if (style.italic) out += QLatin1String("\\i");
  if (style.underline) out += QLatin1String("\\ul");
  return out + QLatin1Char(' ');
}

}  // namespace

QByteArray RtfOf(const TStyledText& text) {
  TTables tables;
  tables.Font(text.styles.empty() || text.styles.front().family.isEmpty() ? QStringLiteral("Courier New")
                                                                          : text.styles.front().family);
  QString body;
  const TExportStyle plain;
  for (const TStyledRun& run : text.runs) {
    const TExportStyle* style = text.Style(run.style);
    const QString open = QLatin1Char('{') + Formatting(style ? *style : plain, tables);
    const QStringList lines = Lines(run.text);
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) body += QLatin1String("\\par\n");
      if (!lines[i].isEmpty()) body += open + RtfText(lines[i]) + QLatin1Char('}');
    }
  }
  const QString title =
      text.title.isEmpty() ? QString() : QStringLiteral("{\\info{\\title %1}}\n").arg(RtfText(text.title));
  const QString document = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n") + tables.FontTable() +
                           tables.ColorTable() + title + QStringLiteral("\\pard\\plain\n") + body +
                           QStringLiteral("\n}\n");
  return document.toLatin1();
}

}  // namespace editor
