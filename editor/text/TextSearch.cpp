/*
 * Finds, selects and replaces text by driving Scintilla's target search. FindNextOccurrence and
 * ReplaceOccurrences choose the start, the end and the direction, and FindInRange does the
 * matching for both. The target range and the search flags are state held by the memo:
 * SearchTarget relies on the flags FindInRange has just set, and ReplaceMatch sets the target
 * again before it writes. Positions are byte offsets that go stale once text is replaced, so the
 * replace loop works them out anew after each change.
 */
#include "editor/text/TextSearch.h"

#include "editor/text/ScintillaSend.h"

#include <Qsci/qsciscintilla.h>

namespace editor {

namespace {

using Sci = QsciScintillaBase;

int SearchFlags(const TSearchOptions& options) {
  int flags = 0;
  if (options.matchCase) flags |= Sci::SCFIND_MATCHCASE;
  if (options.wholeWord) flags |= Sci::SCFIND_WHOLEWORD;
  // SCFIND_CXX11REGEX only selects the regex engine; without SCFIND_REGEXP beside it the text
  // would be searched literally.
  if (options.regExp) flags |= Sci::SCFIND_REGEXP | Sci::SCFIND_CXX11REGEX;
  return flags;
}

// One search of the target range; an empty match counts as a match here.
std::optional<TTextRange> SearchTarget(QsciScintilla& memo, const QByteArray& text, long from, long to) {
  // A target whose start lies after its end makes Scintilla search backwards, so the order of
  // `from` and `to` alone carries the direction.
  Send(memo, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
  const long at =
      memo.SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<unsigned long>(text.size()), text.constData());
  if (at < 0) return std::nullopt;
  return TTextRange{Send(memo, Sci::SCI_GETTARGETSTART), Send(memo, Sci::SCI_GETTARGETEND)};
}

long TextLength(QsciScintilla& memo) { return Send(memo, Sci::SCI_GETLENGTH); }

void SelectMatch(QsciScintilla& memo, const TTextRange& match, bool backward) {
  const long line = Send(memo, Sci::SCI_LINEFROMPOSITION, static_cast<unsigned long>(match.start));
  // Unfolds the line first, since a match inside a folded block would otherwise be selected out of
  // sight.
  Send(memo, Sci::SCI_ENSUREVISIBLEENFORCEPOLICY, static_cast<unsigned long>(line));
  // the caret goes to the end the search moves on from
  if (backward) Send(memo, Sci::SCI_SETSEL, static_cast<unsigned long>(match.end), match.start);
  else Send(memo, Sci::SCI_SETSEL, static_cast<unsigned long>(match.start), match.end);
  Send(memo, Sci::SCI_SCROLLCARET);
}

QString MatchText(QsciScintilla& memo, const TTextRange& match) {
  // SCI_GETTEXTRANGE also writes a terminating null, hence the extra byte: a match at 10 to 13
  // needs 4 bytes and is then cut back to 3.
  QByteArray bytes(static_cast<qsizetype>(match.end - match.start) + 1, '\0');
  memo.SendScintilla(Sci::SCI_GETTEXTRANGE, match.start, match.end, bytes.data());
  bytes.truncate(match.end - match.start);
  return QString::fromUtf8(bytes);
}

// Replaces `match` with the options' replacement; the length of the inserted text.
long ReplaceMatch(QsciScintilla& memo, const TSearchOptions& options, const TTextRange& match) {
  const QByteArray replacement = options.replaceText.toUtf8();
  Send(memo, Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(match.start), match.end);
  // The regex form expands \1 to \9 from the groups of the latest search, so no other search may
  // run between finding a match and replacing it.
  const unsigned message = options.regExp ? Sci::SCI_REPLACETARGETRE : Sci::SCI_REPLACETARGET;
  return memo.SendScintilla(message, static_cast<unsigned long>(replacement.size()), replacement.constData());
}

}  // namespace

std::optional<TTextRange> FindInRange(QsciScintilla& memo, const TSearchOptions& options, long from, long to) {
  if (options.findText.isEmpty()) return std::nullopt;
  const QByteArray text = options.findText.toUtf8();
  Send(memo, Sci::SCI_SETSEARCHFLAGS, static_cast<unsigned long>(SearchFlags(options)));
  // Fixed before the loop because `from` moves; equal ends count as forward.
  const bool backward = to < from;
  while (true) {
    std::optional<TTextRange> match = SearchTarget(memo, text, from, to);
    // an empty match of a regular expression finds nothing to select or replace: look further
    if (!match || match->end > match->start) return match;
    // Steps by whole characters, never into the middle of a UTF-8 sequence. Searching "abx" for x*
    // gives empty matches at 0 and 1, then the real match 2 to 3.
    from = Send(memo, backward ? Sci::SCI_POSITIONBEFORE : Sci::SCI_POSITIONAFTER,
                static_cast<unsigned long>(match->start));
    // The position stops changing at either end of the text; without this test an empty match
    // there would loop for ever.
    if (from == match->start || (backward ? from < to : from > to)) return std::nullopt;
  }
}

bool FindNextOccurrence(QsciScintilla& memo, const TSearchOptions& options) {
  const long length = TextLength(memo);
  const long selStart = Send(memo, Sci::SCI_GETSELECTIONSTART);
  const long selEnd = Send(memo, Sci::SCI_GETSELECTIONEND);
  std::optional<TTextRange> match =
      options.backward ? FindInRange(memo, options, selStart, 0) : FindInRange(memo, options, selEnd, length);
  // The wrapped search runs up to the far side of the selection, so a sole occurrence that is
  // already selected is found again.
  if (!match && options.wrapAround)
    match = options.backward ? FindInRange(memo, options, length, selStart) : FindInRange(memo, options, 0, selEnd);
  if (!match) return false;
  SelectMatch(memo, *match, options.backward);
  return true;
}

int ReplaceOccurrences(QsciScintilla& memo, const TSearchOptions& options, bool all, const TReplaceHooks& hooks,
                       int& replaced) {
  replaced = 0;
  int found = 0;
  bool askEach = options.promptOnReplace;
  bool stopAfterOne = !all;
  // A single replacement starts at the near edge of the selection, so a match that
  // FindNextOccurrence has just selected is itself the first candidate.
  long pos = all ? (options.backward ? TextLength(memo) : 0)
                 : Send(memo, options.backward ? Sci::SCI_GETSELECTIONEND : Sci::SCI_GETSELECTIONSTART);
  // a single replacement wraps round once and then stops where it started
  bool wrapped = all || !options.wrapAround;
  long stopAt = pos;
  Send(memo, Sci::SCI_BEGINUNDOACTION);
  while (true) {
    // Read again on every round, because replacements change the length.
    const long end = options.backward ? 0 : TextLength(memo);
    const long limit = wrapped && !all ? stopAt : end;
    const std::optional<TTextRange> match = FindInRange(memo, options, pos, limit);
    if (!match && !wrapped) {
      wrapped = true;
      pos = options.backward ? TextLength(memo) : 0;
      continue;
    }
    if (!match) break;
    // Counted before the question, so refused and cancelled matches are included and the result
    // can exceed `replaced`.
    ++found;
    TReplaceAnswer answer = TReplaceAnswer::Yes;
    if (askEach && hooks.ask) {
      SelectMatch(memo, *match, options.backward);
      answer = hooks.ask(MatchText(memo, *match));
    }
    if (answer == TReplaceAnswer::Cancel) break;
    if (answer == TReplaceAnswer::No) {
      pos = options.backward ? match->start : match->end;
      continue;
    }
    if (answer == TReplaceAnswer::All) askEach = false, stopAfterOne = false;
    if (hooks.onFound) hooks.onFound();
    const long inserted = ReplaceMatch(memo, options, *match);
    // Keeps the stopping point on the same text when something before it grows or shrinks: with
    // stopAt 100, replacing 3 bytes at 40 by 5 moves it to 102.
    if (match->start < stopAt) stopAt += inserted - (match->end - match->start);
    ++replaced;
    // Going on behind the inserted text keeps a replacement that contains the find text, such as
    // "a" by "aa", from being matched again without end.
    pos = options.backward ? match->start : match->start + inserted;
    Send(memo, Sci::SCI_SETSEL, static_cast<unsigned long>(match->start), match->start + inserted);
    if (stopAfterOne) break;
  }
  // Closes the undo group opened before the loop; leave the loop with break, not return, or the
  // group stays open.
  Send(memo, Sci::SCI_ENDUNDOACTION);
  return found;
}

}  // namespace editor
