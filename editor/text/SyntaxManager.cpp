/*
 * Holds the table of lexers, finds an entry by file name or by name, and carries the user's
 * extensions and styles to and from a key file. The constructor fills the table with built-in
 * defaults, and LoadFromFile then overlays whatever the file sets. An entry keeps a factory rather
 * than a lexer, so each editor can get its own instance, which ApplyLexerStyles then gives the
 * user's styles. The entry's name is also its section in the file, so renaming an entry cuts it
 * off from settings saved before.
 */
#include "editor/text/SyntaxManager.h"

#include "editor/text/PlSqlLexer.h"
#include "framework/core/KeyFile.h"
#include "platform/Exceptions.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerd.h>
#include <Qsci/qscilexerfortran.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexeridl.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexertex.h>
#include <Qsci/qscilexerxml.h>

#include <Qsci/qscilexer.h>

#include <QFileInfo>

namespace editor {

namespace {

// Returns a factory for one lexer class. The new lexer is a child of the given parent, which
// deletes it along with itself.
template <typename Lexer>
std::function<QsciLexer*(QObject*)> Make() {
  return [](QObject* parent) -> QsciLexer* { return new Lexer(parent); };
}

// Turns a space-separated list into extensions; repeated spaces yield no empty entries.
QStringList Split(const char* extensions) {
  return QString::fromLatin1(extensions).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

}  // namespace

QStringList PlSqlExtensions() {
  return Split(
      "sql.lnk sql con fnc prc grt ind pkb pks sqs tab trg vw syn avt rle usr tbs css cls cli db dbl dir "
      "aqn aqp prf aqs aqt rpg rob rgr rbs snp snl typ tyb");
}

// The order matters when two entries list the same extension, because FindByFileName keeps the
// earlier one. An empty third member means that the entry has no lexer to create, and an empty
// extension list means that it can be found by name only.
TSyntaxManager::TSyntaxManager() {
  m_lexers = {
      {QStringLiteral("PL/SQL"), PlSqlExtensions(), Make<TPlSqlLexer>()},
      {QStringLiteral("Def text"), Split("txt log"), {}},
      {QStringLiteral("Pascal"), Split("pas dpr dpk inc"), Make<QsciLexerPascal>()},
      {QStringLiteral("C++"), Split("c cpp cc cxx h hpp hxx"), Make<QsciLexerCPP>()},
      {QStringLiteral("Visual Basic"), Split("bas vb frm"), {}},
      {QStringLiteral("XML documents"), Split("xml xsl xsd dtd"), Make<QsciLexerXML>()},
      {QStringLiteral("Delphi resources"), Split("dfm"), {}},
      {QStringLiteral("Ini files"), Split("ini ora inf"), Make<QsciLexerProperties>()},
      {QStringLiteral("Help contents"), Split("cnt"), {}},
      {QStringLiteral("HTML with scripts"), Split("htm html shtml"), Make<QsciLexerHTML>()},
      {QStringLiteral("HTML documents"), Split("xhtml"), Make<QsciLexerHTML>()},
      {QStringLiteral("Style sheets "), Split("cssx"), Make<QsciLexerCSS>()},
      {QStringLiteral("Assembler"), Split("asm"), {}},
      {QStringLiteral("IDL files"), Split("idl"), Make<QsciLexerIDL>()},
      {QStringLiteral("Batch files"), Split("bat cmd"), Make<QsciLexerBatch>()},
      {QStringLiteral("ASAP 2 database"), Split("a2l"), {}},
      {QStringLiteral("ASAP Meta Languge"), Split("aml"), {}},
      {QStringLiteral("Regular expressions"), Split("re"), {}},
      {QStringLiteral("C#"), Split("cs"), Make<QsciLexerCSharp>()},
      {QStringLiteral("C++Builder project"), Split("bpr bpk"), {}},
      {QStringLiteral("Java Builder"), Split("java jpx"), Make<QsciLexerJava>()},
      {QStringLiteral("Java script"), Split("js"), Make<QsciLexerJavaScript>()},
      {QStringLiteral("Perl"), Split("pl pm cgi"), Make<QsciLexerPerl>()},
      {QStringLiteral("Clarion"), Split("clw"), {}},
      {QStringLiteral("Clipper"), Split("prg ch"), {}},
      {QStringLiteral("Cobol"), Split("cob cbl"), {}},
      {QStringLiteral("Acu Cobol"), Split("acu"), {}},
      {QStringLiteral("Fortran"), Split("f for f90 f95"), Make<QsciLexerFortran>()},
      {QStringLiteral("FoxPro"), Split("fxp"), {}},
      {QStringLiteral("Latex"), Split("tex sty"), Make<QsciLexerTeX>()},
      {QStringLiteral("Modula 2"), Split("mod def"), {}},
      {QStringLiteral("PHP"), Split("php php3 php4"), Make<QsciLexerHTML>()},
      {QStringLiteral("Oberon"), Split("ob2"), {}},
      {QStringLiteral("INNO setup"), Split("iss"), {}},
      {QStringLiteral("Pascal script"), Split("pss"), {}},
      {QStringLiteral("Empty lines"), {}, {}},
      {QStringLiteral("Make files"), Split("mak mk"), Make<QsciLexerMakefile>()},
      {QStringLiteral("Resource files"), Split("rc"), {}},
      {QStringLiteral("PAX Pascal"), Split("pxp"), {}},
      {QStringLiteral("Gold grammar"), Split("grm"), {}},
      {QStringLiteral("My internal gramma old"), {}, {}},
      {QStringLiteral("My internal gramma"), {}, {}},
      {QStringLiteral("RPG/IV"), Split("rpgle"), {}},
      {QStringLiteral("RPG/IV (Free Syntax)"), Split("sqlrpgle"), {}},
      {QStringLiteral("Hyperlink extractor"), {}, {}},
      {QStringLiteral("DigitalMars D"), Split("d"), Make<QsciLexerD>()},
      {QStringLiteral("JCL"), Split("jcl"), {}},
      {QStringLiteral("VAR file"), Split("var"), {}},
      {QStringLiteral("Unix shell"), Split("sh bash ksh"), Make<QsciLexerBash>()},
  };
}

// Compares the end of the lower-cased name with a dot plus each extension, so "MAIN.CPP" matches
// "cpp" but not "c". The longest match wins, which lets "sql.lnk" beat a plain "lnk" if some entry
// listed it. On equal length the earlier entry stays, because the test is strictly greater. A name
// without a dot finds nothing. The result points into m_lexers and is valid only as long as that
// vector is not resized or replaced.
const TLexerInfo* TSyntaxManager::FindByFileName(const QString& fileName) const {
  const QString name = fileName.toLower();
  const TLexerInfo* best = nullptr;
  qsizetype bestLength = 0;
  for (const TLexerInfo& lexer : m_lexers)
    for (const QString& extension : lexer.extensions)
      if (extension.size() > bestLength && name.endsWith(QLatin1Char('.') + extension)) {
        best = &lexer;
        bestLength = extension.size();
      }
  return best;
}

// The name must match exactly, including case.
const TLexerInfo* TSyntaxManager::FindByName(const QString& name) const {
  for (const TLexerInfo& lexer : m_lexers)
    if (lexer.name == name) return &lexer;
  return nullptr;
}

// The writable twin, for callers that change an entry's extensions or styles in place.
TLexerInfo* TSyntaxManager::FindByName(const QString& name) {
  for (TLexerInfo& lexer : m_lexers)
    if (lexer.name == name) return &lexer;
  return nullptr;
}

namespace {

// Loading asks for the keys Style0 to Style127 of each lexer.
constexpr int kMaxLexerStyles = 128;

// An unset colour becomes an empty field, so the four positions stay fixed: red on an unset
// background in bold gives "#ff0000,,1,0".
QString StyleText(const TLexerStyle& style) {
  return QStringList{
      style.fore.isValid() ? style.fore.name() : QString(), style.back.isValid() ? style.back.name() : QString(),
      style.bold ? QStringLiteral("1") : QStringLiteral("0"), style.italic ? QStringLiteral("1") : QStringLiteral("0")}
      .join(QLatin1Char(','));
}

// The inverse of StyleText. A missing field reads as empty, so the shortened text "#0000ff" gives
// a blue foreground, no background and neither bold nor italic. Only "1" switches a flag on.
TLexerStyle StyleFromText(const QString& text) {
  const QStringList parts = text.split(QLatin1Char(','));
  TLexerStyle style;
  if (!parts.value(0).isEmpty()) style.fore = QColor(parts.value(0));
  if (!parts.value(1).isEmpty()) style.back = QColor(parts.value(1));
  style.bold = parts.value(2) == QLatin1String("1");
  style.italic = parts.value(3) == QLatin1String("1");
  return style;
}

QString StyleKey(int number) { return QStringLiteral("Style") + QString::number(number); }

}  // namespace

// Colours that are not set leave the lexer's own in place. Bold and italic have no unset state, so
// a stored style always decides both.
void ApplyLexerStyles(const TLexerInfo& info, QsciLexer& lexer) {
  for (const auto& [number, style] : info.styles) {
    if (style.fore.isValid()) lexer.setColor(style.fore, number);
    if (style.back.isValid()) lexer.setPaper(style.back, number);
    // Starts from the lexer's current font, so family and size survive and only weight and slant
    // change.
    QFont font = lexer.font(number);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    lexer.setFont(font, number);
  }
}

// Both colours come from the lexer itself, so storing this result as a user style fixes them
// instead of leaving them to the default.
TLexerStyle LexerStyleOf(const QsciLexer& lexer, int number) {
  const QFont font = lexer.font(number);
  return {lexer.color(number), lexer.paper(number), font.bold(), font.italic()};
}

void TSyntaxManager::LoadFromFile(const QString& path) {
  // Checked before anything is touched, so an unreadable file raises with the table unchanged.
  if (!QFileInfo(path).isReadable()) throw platform::EErrorMessage(QStringLiteral("Cannot read ") + path);
  const framework::TKeyFile file(path);
  // Driven by the table, not by the file: sections that name no known lexer are ignored.
  for (TLexerInfo& lexer : m_lexers) {
    const QString extensions = file.Value(lexer.name, QStringLiteral("Extensions"));
    // A missing or empty value keeps the present list. The text is lower-cased because
    // FindByFileName lower-cases only the file name.
    if (!extensions.isEmpty()) lexer.extensions = extensions.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (int number = 0; number < kMaxLexerStyles; ++number) {
      const QString text = file.Value(lexer.name, StyleKey(number));
      // Replaces the whole style of that number; styles without a key in the file stay as they
      // are.
      if (!text.isEmpty()) lexer.styles[number] = StyleFromText(text);
    }
  }
}

// Writes the form LoadFromFile reads, for example Extensions=pas dpr dpk inc in the section
// Pascal. Only styles present in the map get a key, so untouched ones go on following the lexer's
// defaults.
void TSyntaxManager::SaveToFile(const QString& path) const {
  framework::TKeyFile file(path);
  for (const TLexerInfo& lexer : m_lexers) {
    file.SetValue(lexer.name, QStringLiteral("Extensions"), lexer.extensions.join(QLatin1Char(' ')));
    for (const auto& [number, style] : lexer.styles) file.SetValue(lexer.name, StyleKey(number), StyleText(style));
  }
  // The values set above reach the disk only here.
  if (!file.Save()) throw platform::EErrorMessage(QStringLiteral("Cannot write ") + path);
}

}  // namespace editor
