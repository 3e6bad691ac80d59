#pragma once
// Reading the words of a client command line: blanks separate them, single or double quotes keep
// blanks inside one (a doubled quote stands for itself), letter case is kept.
#include <string>
#include <string_view>
#include <vector>

#include "sqllang/Keywords.h"

namespace localdb::sqlplus {

struct Word {
  std::string text;  // without its quotes
  bool quoted = false;
};

std::vector<Word> SplitWords(std::string_view line);
// ASCII letters upper-cased, as sqllang does it.
inline std::string Upper(std::string_view text) { return sqllang::ToUpperAscii(text); }
// True when word is name or an abbreviation of it at least minLength long (any letter case).
bool Abbreviates(std::string_view word, std::string_view name, size_t minLength);
// The text after the first word of line, without the blanks around it.
std::string AfterFirstWord(std::string_view line);
// Text broken into lines of at most width characters as SQL*Plus's WORD_WRAPPED format does: each
// line of text on its own, without the blanks around it, broken after the last blank that fits
// (a word longer than width is cut); empty lines are kept when keepEmpty, else left out.
std::vector<std::string> WordWrap(std::string_view text, size_t width, bool keepEmpty);
// The first line of text, without its line break.
std::string FirstLine(std::string_view text);
// The line without a trailing "-" continuation: continuation breaks become blanks.
std::string JoinContinuations(std::string_view command);
// A statement whose first line ends with "-": SQL*Plus joins the lines that such continuations
// carry before it reads the statement, the hyphen and the line break dropped ("SELECT 200 -" and
// "100 FROM DUAL" make "SELECT 200 100 FROM DUAL"). Lines after the first unbroken one are kept.
std::string JoinLeadingContinuations(std::string_view statement);

}  // namespace localdb::sqlplus
