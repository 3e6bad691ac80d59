#pragma once
// The editors' spell checker: words of comments and string literals (of every word in a text
// without SQL colouring) that the system's Hunspell dictionary does not know get a red wavy
// underline. One dictionary, for the user's language, serves every editor.
#include <QObject>
#include <QString>

#include <memory>

class QLocale;
class QTimer;
class QsciScintilla;

namespace editor {

class THunspellDictionary {
public:
  // Loads the dictionary of `affix` and `words` (a Hunspell ".aff" and ".dic" pair); raises the
  // user's message when it cannot.
  THunspellDictionary(const QString& affix, const QString& words);
  ~THunspellDictionary();
  THunspellDictionary(const THunspellDictionary&) = delete;
  THunspellDictionary& operator=(const THunspellDictionary&) = delete;

  bool Knows(const QString& word) const;

  // The ".aff" file of the installed dictionary that best fits `locale` (its language and
  // country, its language, else American English); empty when none is installed.
  static QString FindAffixFile(const QLocale& locale);

private:
  struct THandle;
  std::unique_ptr<THandle> m_handle;
};

// Whether a word of a comment or text is one to look up: letters only (an apostrophe inside),
// two or more, and not written like a name of the database (all capitals, or capitals inside).
bool IsSpellCheckedWord(const QString& word);

class TEditorSpellChecker : public QObject {
  Q_OBJECT
public:
  // Checks `memo` with `dictionary` after each pause in typing or scrolling.
  TEditorSpellChecker(QsciScintilla* memo, std::shared_ptr<const THunspellDictionary> dictionary);

  // The indicator the underlines are drawn with.
  static constexpr int kIndicator = 12;

  // Checks the lines on display now.
  void CheckVisibleLines();
  // The misspelt words now marked, in text order.
  QStringList MarkedWords() const;

private:
  bool InCheckedText(int bytePosition) const;

  QsciScintilla* m_memo;
  std::shared_ptr<const THunspellDictionary> m_dictionary;
  QTimer* m_timer;
};

}  // namespace editor
