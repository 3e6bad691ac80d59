// HTML and RTF export of the highlighted text through the template's shared exporter.
#include "editor/text/SyntExport.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/DialogScript.h"

#include <Qsci/qscilexer.h>

#include <QAction>
#include <QFileDialog>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <map>

using namespace editor;

namespace {

// Checks that text coloured in the editor comes out of the exporter with its characters, colours,
// weight and slant intact. Two small readers, one for HTML and one for RTF, turn exported bytes
// back into pieces of text and style. The tests join the pieces to compare them with the snippet,
// and look up single tokens to compare them with the lexer's own styles. Where reading back would
// hide an escape, the raw bytes are checked as well. The remaining tests cover selections, the
// export actions with their file dialogs, and failures.
const QString kSnippet = QStringLiteral(
    "-- Grüße: naïve € 日本\n"
    "begin\n"
    "  dbms_output.put_line('a < b & c > d {x} \\ \"q\" 😀');\n"
    "  select count(*) into n from dual;\n"
    "end;\n");

// One styled piece of an exported document.
struct TPiece {
  QString text;
  QString style;  // HTML: the class's rule; RTF: the group's control words
};

// The rules of the style sheet by class name, and the spans of the <pre> block.
struct THtml {
  // The value is the text between the braces plus the rest of that line, which is where the
  // comment with the style's name stands.
  std::map<QString, QString> rules;
  std::vector<TPiece> spans;
  QString title;
  QString error;
};

// Reads the page as strict XML, so a bare ampersand or an unclosed tag ends up in error. A span's
// style field first holds its class name and is exchanged for the rule once the whole page has
// been read.
THtml ParseHtml(const QByteArray& html) {
  THtml out;
  QXmlStreamReader xml(html);
  QString cssText;
  QString spanClass;
  while (!xml.atEnd()) {
    xml.readNext();
    // readElementText leaves the reader on the end tag, so the start-element tests below are false
    // for the rest of this pass.
    if (xml.isStartElement() && xml.name() == QLatin1String("style")) cssText = xml.readElementText();
    if (xml.isStartElement() && xml.name() == QLatin1String("title")) out.title = xml.readElementText();
    if (xml.isStartElement() && xml.name() == QLatin1String("span")) {
      // The class has to be fetched before readElementText moves the reader off the start tag that
      // owns the attributes.
      spanClass = xml.attributes().value(QLatin1String("class")).toString();
      out.spans.push_back({xml.readElementText(), spanClass});
    }
  }
  if (xml.hasError()) out.error = xml.errorString();
  static const QRegularExpression rule(QStringLiteral("\\.(s\\d+) \\{([^}]*)\\}([^\\n]*)"));
  for (auto it = rule.globalMatch(cssText); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out.rules[m.captured(1)] = m.captured(2) + m.captured(3);
  }
  // A class without a rule gets an empty string here, so the style checks fail on it instead of
  // the lookup.
  for (TPiece& span : out.spans) span.style = out.rules[span.style];
  return out;
}

// Reads the text groups of an RTF document written by the exporter: each "{controls text}" after
// the header tables, with "\par" between lines. Also returns the colour table.
struct TRtf {
  std::vector<TPiece> groups;
  QString text;        // all groups' text with line breaks
  QStringList colors;  // "#rrggbb", index 1 first
};

// Undoes the escapes from position i up to the first unescaped closing brace and leaves i on that
// brace. The caller continues from the same cursor.
QString DecodeRtfText(const QByteArray& rtf, qsizetype& i) {
  QString text;
  while (i < rtf.size() && rtf[i] != '}') {
    if (rtf[i] != '\\') {
      text += QLatin1Char(rtf[i++]);
      continue;
    }
    const char next = rtf[i + 1];
    if (next == '\\' || next == '{' || next == '}') {
      text += QLatin1Char(next);
      i += 2;
    } else if (rtf.mid(i, 5) == "\\tab ") {
      // The space belongs to the control word as its delimiter, so five characters are consumed
      // and one tab is added.
      text += QLatin1Char('\t');
      i += 5;
    } else if (next == 'u') {
      const qsizetype end = rtf.indexOf('?', i);
      text += QChar(static_cast<char16_t>(rtf.mid(i + 2, end - i - 2).toInt()));
      i = end + 1;
    } else {
      ADD_FAILURE() << "unexpected control word in text at " << i;
      return text;
    }
  }
  return text;
}

TRtf ParseRtf(const QByteArray& rtf) {
  TRtf out;
  // An entry must have all three components to match, so a bare semicolon in the table adds no
  // colour to the list.
  static const QRegularExpression color(QStringLiteral("\\\\red(\\d+)\\\\green(\\d+)\\\\blue(\\d+);"));
  const qsizetype tableAt = rtf.indexOf("{\\colortbl");
  const QString table = QString::fromLatin1(rtf.mid(tableAt, rtf.indexOf('}', tableAt) - tableAt));
  for (auto it = color.globalMatch(table); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    out.colors << QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()).name();
  }
  // 12 is the length of the marker including its line feed, so reading starts at the first text
  // group.
  qsizetype i = rtf.indexOf("\\pard\\plain\n") + 12;
  while (i < rtf.size()) {
    if (rtf.mid(i, 5) == "\\par\n") {
      out.text += QLatin1Char('\n');
      i += 5;
    } else if (rtf[i] == '{') {
      // Only the first space separates controls from text: "{\f0\fs20\cf1\b a}" gives the controls
      // "\f0\fs20\cf1\b" and the text "a". Later spaces are part of the text.
      const qsizetype space = rtf.indexOf(' ', i);
      TPiece piece{QString(), QString::fromLatin1(rtf.mid(i + 1, space - i - 1))};
      i = space + 1;
      piece.text = DecodeRtfText(rtf, i);
      ++i;
      out.text += piece.text;
      out.groups.push_back(piece);
    } else {
      ++i;  // the closing brace and line end
    }
  }
  return out;
}

// The colour an RTF group's \cfN names.
QString GroupColor(const TRtf& rtf, const QString& controls) {
  static const QRegularExpression cf(QStringLiteral("\\\\cf(\\d+)"));
  const int index = cf.match(controls).captured(1).toInt();
  // \cf2 is the second colour and sits at list position 1. A group without \cf gives index 0 and
  // so position -1, for which value returns an empty string.
  return rtf.colors.value(index - 1);
}

}  // namespace

class ExportTest : public EditorTest {
protected:
  TSyntExporter& Exporter() { return TfrmEditorTemplate::Instance()->SyntExporter; }
  QsciLexer& Lexer() { return *frame->SyntaxMemo->lexer(); }
  // Finds the style number by its description. An unknown name is reported as a failure, yet 0 is
  // returned, so the caller's later comparisons then run against style 0.
  int StyleNamed(const QString& name) {
    for (int style = 0; style < 64; ++style)
      if (Lexer().description(style) == name) return style;
    ADD_FAILURE() << "no style " << name.toStdString();
    return 0;
  }
  void SetSnippet() { frame->SetText(kSnippet, QString(), QStringLiteral("SQL")); }
};

// Each token's piece carries the colour, weight and slant of the lexer style it is shown in.
struct TTokenCase {
  const char* token;
  const char* style;
  // Weight and slant are fixed expectations, whereas the colour is taken from the lexer at run
  // time.
  bool bold;
  bool italic;
};
const TTokenCase kTokens[] = {
    {"-- Grüße: naïve € 日本", "Comment", false, true},
    {"begin", "Reserved word", true, false},
    {"'a < b & c > d {x} \\ \"q\" 😀'", "String", false, false},
    {"dbms_output.put_line", "Public Package Procedure", true, true},
    {"count", "SQL Functions", false, true},
};

TEST_F(ExportTest, HtmlIsWellFormedKeepsTheTextAndColoursEachTokenByItsStyle) {
  SetSnippet();
  Exporter().Title = QStringLiteral("a<b>&c.sql");
  const QByteArray html = Exporter().Document(TExportFormat::Html);
  const THtml doc = ParseHtml(html);
  ASSERT_TRUE(doc.error.isEmpty()) << doc.error.toStdString();
  EXPECT_EQ(doc.title, QStringLiteral("a<b>&c.sql"));
  QString text;
  for (const TPiece& span : doc.spans) text += span.text;
  // The line feeds have to be inside the spans for the joined text to equal the snippet.
  EXPECT_EQ(text, kSnippet);
  // The reader has already turned the entities back into characters, so only the raw bytes show
  // that they were written.
  EXPECT_TRUE(html.contains("a &lt; b &amp; c &gt; d {x} \\ &quot;q&quot;"));
  EXPECT_TRUE(html.contains("😀"));
  for (const TTokenCase& c : kTokens) {
    const QString token = QString::fromUtf8(c.token);
    // Trimming lets a span hold blanks or a line end beside its token. The RTF test compares
    // exactly, since line breaks stand outside the groups there.
    const auto span =
        std::find_if(doc.spans.begin(), doc.spans.end(), [&](const TPiece& p) { return p.text.trimmed() == token; });
    ASSERT_NE(span, doc.spans.end()) << c.token;
    const int style = StyleNamed(QString::fromUtf8(c.style));
    EXPECT_TRUE(span->style.contains(QStringLiteral("color: ") + Lexer().color(style).name())) << c.token;
    EXPECT_EQ(span->style.contains(QStringLiteral("font-weight: bold")), c.bold) << c.token;
    EXPECT_EQ(span->style.contains(QStringLiteral("font-style: italic")), c.italic) << c.token;
    EXPECT_TRUE(span->style.contains(QStringLiteral("/* ") + QString::fromUtf8(c.style) + QStringLiteral(" */")))
        << c.token;
  }
}

TEST_F(ExportTest, RtfIsAsciiWithBalancedGroupsEscapesAndColoursEachTokenByItsStyle) {
  SetSnippet();
  const QByteArray rtf = Exporter().Document(TExportFormat::Rtf);
  ASSERT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
  int depth = 0;
  for (qsizetype i = 0; i < rtf.size(); ++i) {
    // Without the cast a byte from 0x80 up could count as negative where char is signed, and would
    // pass.
    ASSERT_LT(static_cast<unsigned char>(rtf[i]), 0x80) << "byte " << i;
    if (rtf[i] == '\\') {
      ++i;  // an escaped brace or backslash does not count
      continue;
    }
    depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
    // The final zero alone would accept a closing brace that comes before its opening one.
    ASSERT_GE(depth, 0);
  }
  EXPECT_EQ(depth, 0);
  // 😀 is U+1F600: the UTF-16 pair D83D DE00 as signed 16-bit numbers.
  for (const char* escaped :
       {"\\{x\\}", "\\\\ ", "\\u-10179?\\u-8704?", "\\u26085?\\u26412?", "Gr\\u252?\\u223?e", "\\u8364?"})
    EXPECT_TRUE(rtf.contains(escaped)) << escaped;

  const TRtf doc = ParseRtf(rtf);
  EXPECT_EQ(doc.text, kSnippet);
  for (const TTokenCase& c : kTokens) {
    const QString token = QString::fromUtf8(c.token);
    const auto group =
        std::find_if(doc.groups.begin(), doc.groups.end(), [&](const TPiece& p) { return p.text == token; });
    ASSERT_NE(group, doc.groups.end()) << c.token;
    const int style = StyleNamed(QString::fromUtf8(c.style));
    EXPECT_EQ(GroupColor(doc, group->style), Lexer().color(style).name()) << c.token;
    EXPECT_EQ(group->style.contains(QStringLiteral("\\b")), c.bold) << c.token;
    EXPECT_EQ(group->style.contains(QStringLiteral("\\i")), c.italic) << c.token;
  }
}

TEST_F(ExportTest, LineEndsTabsAndControlCharactersAreWrittenSafely) {
  TStyledText text;
  // Size 10 becomes \fs20 because RTF counts half points, and the last value becomes \b. The name
  // contains a comment end and a tag, both of which would break the style sheet if copied
  // unchanged.
  text.styles.push_back({3, QStringLiteral("Odd */ name <x>"), QStringLiteral("Courier New"), 10, true});
  text.runs.push_back({3, QStringLiteral("a\r\nb\rc\td\x01")});
  const THtml html = ParseHtml(HtmlOf(text));
  ASSERT_TRUE(html.error.isEmpty()) << html.error.toStdString();
  ASSERT_EQ(html.spans.size(), 1u);
  // CR LF and a lone CR each become one line feed. The character 0x01 is not allowed in XML, so
  // U+FFFD takes its place.
  EXPECT_EQ(html.spans[0].text, QStringLiteral("a\nb\nc\td\uFFFD"));
  EXPECT_TRUE(html.spans[0].style.contains(QStringLiteral("/* Odd * / name <x> */")));
  EXPECT_FALSE(HtmlOf(text).contains("<x>"));

  // Compared as bytes because DecodeRtfText has no branch for the \'01 form. Each line is a group
  // of its own that repeats the controls.
  const QByteArray rtf = RtfOf(text);
  EXPECT_TRUE(
      rtf.contains("{\\f0\\fs20\\cf1\\b a}\\par\n{\\f0\\fs20\\cf1\\b b}\\par\n{\\f0\\fs20\\cf1\\b c\\tab d\\'01}"))
      << rtf.constData();
}

TEST_F(ExportTest, SelectionIsExportedAloneAndBlockSelectionsLineByLine) {
  SetSnippet();
  // Scintilla counts positions in bytes, and the snippet's first line has multi-byte letters, so
  // the offset is searched in the UTF-8 form.
  const int from = static_cast<int>(kSnippet.toUtf8().indexOf("count(*)"));
  frame->SyntaxMemo->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, from + 8);
  EXPECT_EQ(StyledSelectionOrText(*frame->SyntaxMemo).PlainText(), QStringLiteral("count(*)"));

  QsciScintilla* memo = frame->SyntaxMemo;
  memo->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONANCHOR, memo->positionFromLineIndex(1, 0));
  memo->SendScintilla(QsciScintillaBase::SCI_SETRECTANGULARSELECTIONCARET, memo->positionFromLineIndex(3, 5));
  EXPECT_EQ(StyledSelectionOrText(*memo).PlainText(), QStringLiteral("begin\n  dbm\n  sel"));

  memo->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, 0);
  EXPECT_EQ(StyledSelectionOrText(*memo).PlainText(), kSnippet);
}

TEST_F(ExportTest, ExportActionProposesTheEditorsNameAndWritesTheChosenFile) {
  const QString source = Write(QStringLiteral("report.sql"), kSnippet.toUtf8());
  frame->LoadFromFile(source);
  const QString target = Path(QStringLiteral("out.rtf"));
  QString proposed;
  {
    testsupport::DialogScript script;
    script.Expect(QStringLiteral("Export to RTF"), [&](QDialog& dialog) {
      auto& files = static_cast<QFileDialog&>(dialog);
      // The proposal must be read before selectFile replaces it.
      proposed = files.selectedFiles().value(0);
      files.selectFile(target);
      return int(QDialog::Accepted);
    });
    EXPECT_EQ(tpl->actExportRTFExecute(), target);
    EXPECT_EQ(script.Pending(), 0);
  }
  EXPECT_EQ(proposed, Path(QStringLiteral("report.rtf")));
  EXPECT_EQ(ParseRtf(Read(target)).text, kSnippet);
  // The title names the source file, not the file being written.
  EXPECT_TRUE(Read(target).contains("{\\title report.sql}"));

  testsupport::DialogScript cancel;
  cancel.Expect(QStringLiteral("Export to HTML"), QDialog::Rejected);
  EXPECT_TRUE(tpl->actExportHTMLExecute().isEmpty());
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("report.html"))));
}

TEST_F(ExportTest, ActionsFollowTheBindingAndAFailedWriteRaises) {
  for (QAction* action : tpl->ActionList1()) EXPECT_TRUE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_THROW(Exporter().ExportToFile(TExportFormat::Html, Path(QStringLiteral("no/such/folder/x.html"))),
               platform::EErrorMessage);
  // Comes last because the checks above need the binding. With the tools gone, even a direct call
  // to the exporter raises.
  tpl->BindTools(nullptr);
  EXPECT_FALSE(tpl->actExportHTML->isEnabled());
  EXPECT_FALSE(tpl->actExportRTF->isEnabled());
  EXPECT_THROW(Exporter().Document(TExportFormat::Html), platform::EErrorMessage);
}
