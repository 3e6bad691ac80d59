/*
 * Marks misspelt words in an editor with a squiggle indicator, using a Hunspell dictionary shared
 * between checkers. Edits and scrolling start one timer, and when it fires CheckVisibleLines
 * clears and redraws the marks of the displayed lines only. Each token passes IsSpellCheckedWord,
 * then InCheckedText, then the dictionary lookup, and is underlined when it fails that lookup. The
 * indicator in the control is the only store of results, so MarkedWords reads the words back from
 * it.
 */
#include "editor/text/SpellChecker.h"

#include "editor/text/PlSqlLexer.h"
#include "editor/text/PlSqlScanner.h"
#include "platform/Exceptions.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>
#include <Qsci/qsciscintilla.h>
#include <hunspell/hunspell.h>

namespace editor {

namespace {

// Where Debian's dictionary packages put their files.
const char* const kDictionaryFolders[] = {"/usr/share/hunspell", "/usr/share/myspell/dicts", "/usr/share/myspell"};

long Send(QsciScintilla* memo, unsigned int message, unsigned long w = 0, long l = 0) {
  return memo->SendScintilla(message, w, l);
}

}  // namespace

// Owns the Hunspell handle. The pointer stays null until loading succeeds, so the destructor also
// copes with a constructor that threw halfway.
struct THunspellDictionary::THandle {
  Hunhandle* hunspell = nullptr;
  bool utf8 = true;
  ~THandle() {
    if (hunspell) Hunspell_destroy(hunspell);
  }
};

THunspellDictionary::THunspellDictionary(const QString& affix, const QString& words)
    : m_handle(std::make_unique<THandle>()) {
  if (!QFileInfo::exists(affix) || !QFileInfo::exists(words))
    throw platform::EErrorMessage(QStringLiteral("The spelling dictionary %1 is not installed.").arg(words));
  // The encoded file names are temporaries that live until this statement ends, which is long
  // enough for the call.
  m_handle->hunspell = Hunspell_create(QFile::encodeName(affix).constData(), QFile::encodeName(words).constData());
  if (!m_handle->hunspell)
    throw platform::EErrorMessage(QStringLiteral("The spelling dictionary %1 cannot be read.").arg(words));
  m_handle->utf8 =
      QString::fromLatin1(Hunspell_get_dic_encoding(m_handle->hunspell)).toUpper() == QLatin1String("UTF-8");
}

// Defaulted here because the unique_ptr can only delete THandle where that type is complete.
THunspellDictionary::~THunspellDictionary() = default;

bool THunspellDictionary::Knows(const QString& word) const {
  const QByteArray bytes = m_handle->utf8 ? word.toUtf8() : word.toLatin1();
  return Hunspell_spell(m_handle->hunspell, bytes.constData()) != 0;
}

QString THunspellDictionary::FindAffixFile(const QLocale& locale) {
  // The language is the part before the underscore: "de_AT" gives "de", which then matches files
  // such as "de_DE.aff".
  const QString language = locale.name().section(QLatin1Char('_'), 0, 0);
  for (const char* folder : kDictionaryFolders) {
    const QDir dir(QString::fromLatin1(folder));
    if (!dir.exists()) continue;
    QStringList names{locale.name() + QStringLiteral(".aff")};
    // Sorting by name makes the choice among several countries of one language repeatable.
    const QStringList sameLanguage = dir.entryList({language + QStringLiteral("_*.aff")}, QDir::Files, QDir::Name);
    names << sameLanguage << QStringLiteral("en_US.aff");
    for (const QString& name : names) {
      const QString affix = dir.filePath(name);
      // An affix file counts only with its word list beside it: chopping the four characters of
      // ".aff" and adding ".dic" gives the partner's name.
      if (QFileInfo::exists(affix) && QFileInfo::exists(affix.chopped(4) + QStringLiteral(".dic"))) return affix;
    }
  }
  return {};
}

bool IsSpellCheckedWord(const QString& word) {
  static const QRegularExpression kWord(QStringLiteral("^\\p{L}+('\\p{L}+)?$"));
  if (word.size() < 2 || !kWord.match(word).hasMatch()) return false;
  // Starts at the second letter, so a capital at the start of a sentence is allowed: "Table"
  // passes, "SELECT" fails at its E.
  for (qsizetype i = 1; i < word.size(); ++i)
    if (word[i].isUpper()) return false;  // SELECT, iPhone, McNeil: names rather than words
  return true;
}

// The memo is the QObject parent, so the checker and its timer are destroyed along with it.
TEditorSpellChecker::TEditorSpellChecker(QsciScintilla* memo, std::shared_ptr<const THunspellDictionary> dictionary)
    : QObject(memo), m_memo(memo), m_dictionary(std::move(dictionary)), m_timer(new QTimer(this)) {
  Send(memo, QsciScintillaBase::SCI_INDICSETSTYLE, kIndicator, QsciScintillaBase::INDIC_SQUIGGLE);
  Send(memo, QsciScintillaBase::SCI_INDICSETFORE, kIndicator, 0x0000FF);  // red, in the memo's BGR order
  // Starting a running timer restarts it, so a burst of keystrokes leads to one check, 300 ms
  // after the last of them.
  m_timer->setSingleShot(true);
  m_timer->setInterval(300);
  connect(m_timer, &QTimer::timeout, this, &TEditorSpellChecker::CheckVisibleLines);
  connect(memo, &QsciScintilla::textChanged, m_timer, qOverload<>(&QTimer::start));
  connect(memo, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    // Caret moves and other updates raise this signal too; only the scroll flags bring new text
    // into view.
    if (updated & (QsciScintillaBase::SC_UPDATE_V_SCROLL | QsciScintillaBase::SC_UPDATE_H_SCROLL)) m_timer->start();
  });
}

// With SQL colouring only comments and string literals hold words; without any colouring the
// whole text is words.
bool TEditorSpellChecker::InCheckedText(int bytePosition) const {
  // A memo with some other lexer is not checked at all, since the style numbers tested below
  // belong to TPlSqlLexer.
  if (!dynamic_cast<const TPlSqlLexer*>(m_memo->lexer())) return m_memo->lexer() == nullptr;
  const int style = int(Send(m_memo, QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(bytePosition)));
  return style == psComment || style == psString;
}

void TEditorSpellChecker::CheckVisibleLines() {
  const int lines = m_memo->lines();
  const int firstShown = int(Send(m_memo, QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
  // One more than the full lines that fit, to take in a line cut off at the bottom.
  const int shown = int(Send(m_memo, QsciScintillaBase::SCI_LINESONSCREEN)) + 1;
  // Display lines differ from document lines once text is folded or wrapped, so both ends are
  // converted.
  const int first =
      int(Send(m_memo, QsciScintillaBase::SCI_DOCLINEFROMVISIBLE, static_cast<unsigned long>(firstShown)));
  const int last = std::min(lines - 1, int(Send(m_memo, QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                                                static_cast<unsigned long>(firstShown + shown))));
  if (first > last) return;
  const long start = Send(m_memo, QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(first));
  const long end = Send(m_memo, QsciScintillaBase::SCI_GETLINEENDPOSITION, static_cast<unsigned long>(last));
  // InCheckedText reads the styles, so they must be up to date as far as the last shown line
  // before any word is tested.
  Send(m_memo, QsciScintillaBase::SCI_COLOURISE, 0, end);
  // The clear and fill messages below act on whichever indicator is current, so this has to come
  // first.
  Send(m_memo, QsciScintillaBase::SCI_SETINDICATORCURRENT, kIndicator);
  // Clearing before marking removes the underline of words that have since been corrected.
  Send(m_memo, QsciScintillaBase::SCI_INDICATORCLEARRANGE, static_cast<unsigned long>(start), end - start);
  // Digits, "$", "_" and "#" belong to the token so that a name like emp$nme is rejected whole,
  // rather than having its pieces looked up.
  static const QRegularExpression kToken(QStringLiteral("[\\p{L}\\p{N}_$#']+"));
  for (int line = first; line <= last; ++line) {
    const QString text = m_memo->text(line);
    const long lineStart = Send(m_memo, QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    for (auto it = kToken.globalMatch(text); it.hasNext();) {
      const QRegularExpressionMatch match = it.next();
      QString word = match.captured();
      qsizetype at = match.capturedStart();
      // Quotes around a word are no part of it.
      while (word.startsWith(QLatin1Char('\''))) {
        // Each quote removed moves the start along: 'teh' found at 3 becomes teh at 4. A token of
        // quotes alone ends up empty and fails the length test.
        word.remove(0, 1);
        ++at;
      }
      while (word.endsWith(QLatin1Char('\''))) word.chop(1);
      if (!IsSpellCheckedWord(word)) continue;
      // The match counts UTF-16 units but Scintilla counts bytes. In "-- é teh" the word starts at
      // unit 5, yet at byte 6, because é takes two bytes in UTF-8.
      const long bytes = lineStart + long(text.left(at).toUtf8().size());
      if (!InCheckedText(int(bytes)) || m_dictionary->Knows(word)) continue;
      Send(m_memo, QsciScintillaBase::SCI_INDICATORFILLRANGE, static_cast<unsigned long>(bytes),
           long(word.toUtf8().size()));
    }
  }
}

QStringList TEditorSpellChecker::MarkedWords() const {
  QStringList words;
  const long length = Send(m_memo, QsciScintillaBase::SCI_GETLENGTH);
  long position = 0;
  while (position < length) {
    // Gives the end of the stretch around the position, marked or not, so the loop steps
    // alternately over marked words and the gaps between them.
    const long end = Send(m_memo, QsciScintillaBase::SCI_INDICATOREND, kIndicator, position);
    if (Send(m_memo, QsciScintillaBase::SCI_INDICATORVALUEAT, kIndicator, position) != 0) {
      const QByteArray all = m_memo->bytes(int(position), int(end));
      words << QString::fromUtf8(all.left(all.size() - 1));  // bytes() ends with a zero byte
    }
    // Without progress the loop would never finish, so it stops here.
    if (end <= position) break;
    position = end;
  }
  return words;
}

}  // namespace editor
