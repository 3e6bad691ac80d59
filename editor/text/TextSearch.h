#pragma once
// Searching and replacing in a memo: the engine behind the find and replace dialogs. Positions
// are the memo's byte positions.
#include <QString>
#include <functional>
#include <optional>

class QsciScintilla;

namespace editor {

struct TSearchOptions {
  QString findText;
  QString replaceText;
  bool matchCase = false;
  bool wholeWord = false;
  bool regExp = false;  // ECMAScript regular expressions; the replacement may use \1 .. \9
  bool backward = false;
  bool wrapAround = true;  // go on at the other end of the text when the end is reached
  bool promptOnReplace = true;
};

struct TTextRange {
  long start = 0;
  long end = 0;
};

// The answer to the question before one replacement.
enum class TReplaceAnswer { Yes, No, All, Cancel };

// The first match of the options' find text between `from` and `to` (searching backwards when
// `to` < `from`), or none.
std::optional<TTextRange> FindInRange(QsciScintilla& memo, const TSearchOptions& options, long from, long to);

// Finds the next occurrence after the selection (before it when searching backwards), wrapping
// round when the options say so, and selects it. False when there is none.
bool FindNextOccurrence(QsciScintilla& memo, const TSearchOptions& options);

struct TReplaceHooks {
  // Called for every occurrence found that is about to be replaced.
  std::function<void()> onFound;
  // Asks before a replacement (only when the options prompt); receives the matched text.
  std::function<TReplaceAnswer(const QString& match)> ask;
};

// Replaces occurrences as one undo step: `all` replaces every occurrence of the whole text,
// otherwise the first one from the selection on that the user accepts (No moves on to the next
// one, All replaces the rest without asking). Returns the number of occurrences found at all
// (0: the text does not occur) and sets `replaced` to the number replaced.
int ReplaceOccurrences(QsciScintilla& memo, const TSearchOptions& options, bool all, const TReplaceHooks& hooks,
                       int& replaced);

}  // namespace editor
