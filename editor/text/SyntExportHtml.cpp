// Writes styled text as an HTML document: one style-sheet class per editor style and the text in
// one <pre> block of spans. The document is also well-formed XML.
#include "editor/text/SyntExport.h"

namespace editor {

namespace {

// Of the control characters below 0x20, only tab and line feed pass; carriage returns are turned
// into line feeds by Escaped before this test.
bool IsXmlChar(char16_t c) { return c >= 0x20 || c == u'\t' || c == u'\n'; }

// Escapes markup characters; line breaks become "\n"; characters XML cannot carry become U+FFFD.
QString Escaped(const QString& text) {
  QString out;
  // Room for an eighth more than the input, so that a few escapes do not force a reallocation.
  out.reserve(text.size() + text.size() / 8);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    switch (c) {
      case u'&': out += QLatin1String("&amp;"); break;
      case u'<': out += QLatin1String("&lt;"); break;
      case u'>': out += QLatin1String("&gt;"); break;
      case u'"': out += QLatin1String("&quot;"); break;
      case u'\r':
        out += QLatin1Char('\n');
        // Skips the line feed of a CR LF pair: "a\r\nb" gives one line break, and so does a lone
        // CR.
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
        break;
      default: out += IsXmlChar(c) ? QChar(c) : QChar(0xFFFD); break;
    }
  }
  return out;
}

QString CssString(const QString& text) {
  QString out = text;
  // Backslashes must be doubled first, or those added before the quotes would be doubled too. A'B
  // becomes 'A\'B'.
  out.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
  // Keeps a name from closing the style element. The space after 3c ends the hex escape, so a
  // following digit or letter is not read as part of it.
  out.replace(QLatin1Char('<'), QLatin1String("\\3c "));
  return QLatin1Char('\'') + out + QLatin1Char('\'');
}

QString CssComment(const QString& text) {
  QString out = text;
  out.replace(QLatin1String("*/"), QLatin1String("* /")).replace(QLatin1Char('<'), QLatin1String("&lt;"));
  return QStringLiteral("/* ") + out + QStringLiteral(" */");
}

QString StyleRule(const TExportStyle& style, const QColor& paper) {
  QString rule = QStringLiteral(".s%1 { ").arg(style.id);
  if (!style.family.isEmpty()) rule += QStringLiteral("font-family: %1, monospace; ").arg(CssString(style.family));
  if (style.pointSize > 0) rule += QStringLiteral("font-size: %1pt; ").arg(style.pointSize);
  rule += QStringLiteral("color: %1; ").arg(style.fore.name());
  // The body already has the paper colour, so only a differing background needs a rule.
  if (style.back != paper) rule += QStringLiteral("background-color: %1; ").arg(style.back.name());
  if (style.bold) rule += QStringLiteral("font-weight: bold; ");
  if (style.italic) rule += QStringLiteral("font-style: italic; ");
  if (style.underline) rule += QStringLiteral("text-decoration: underline; ");
  return rule + QStringLiteral("} ") + CssComment(style.name) + QLatin1Char('\n');
}

}  // namespace

QByteArray HtmlOf(const TStyledText& text) {
  QString out = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\"/>\n<title>") +
                Escaped(text.title) + QStringLiteral("</title>\n<style>\n");
  out += QStringLiteral("body { background-color: %1; }\n").arg(text.paper.name());
  out += QStringLiteral("pre { tab-size: %1; -moz-tab-size: %1; }\n").arg(text.tabWidth);
  for (const TExportStyle& style : text.styles) out += StyleRule(style, text.paper);
  // No line break follows the tag, because whitespace inside pre is shown; the spans are joined
  // without any for the same reason.
  out += QStringLiteral("</style>\n</head>\n<body>\n<pre>");
  for (const TStyledRun& run : text.runs)
    out += QStringLiteral("<span class=\"s%1\">").arg(run.style) + Escaped(run.text) + QStringLiteral("</span>");
  out += QStringLiteral("</pre>\n</body>\n</html>\n");
  return out.toUtf8();
}

}  // namespace editor
