#pragma once
// Oracle's reserved words (V$RESERVED_WORDS, reserved = 'Y') and helpers for names.
#include <span>
#include <string>
#include <string_view>

namespace sqllang {

// The reserved words in ascending order, upper case.
std::span<const std::string_view> ReservedWords();
// Case-insensitive.
bool IsReservedWord(std::string_view word);
// Keywords the parser knows that are not reserved: usable as names (TYPE, NAME, STATUS, ...).
std::span<const std::string_view> NonReservedKeywords();
bool IsKeyword(std::string_view word);  // reserved or not, case-insensitive

// Upper-cases ASCII letters only; other bytes (UTF-8 sequences) stay as they are.
std::string ToUpperAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// True when a name can be written without double quotes and reads back unchanged:
// upper case, starts with a letter, only A-Z 0-9 _ $ #, not reserved, at most 30 bytes.
bool IsPlainIdentifier(std::string_view name);
// The name as it must be written in SQL text: bare when plain, otherwise in double quotes.
std::string QuoteIdentifierIfNeeded(std::string_view name);

}  // namespace sqllang
