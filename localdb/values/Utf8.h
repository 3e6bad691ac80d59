#pragma once
// Character (not byte) positions in UTF-8 text, for Oracle's character-semantics string functions.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace localdb {

// Byte offsets of every character start, plus text.size() at the end (so size() - 1 characters).
std::vector<size_t> CharacterStarts(std::string_view text);
size_t CharacterCount(std::string_view text);
// The code point at text[at], advancing at past it; malformed bytes read as themselves.
uint32_t DecodeCodePoint(std::string_view text, size_t& at);
std::string EncodeCodePoint(uint32_t codePoint);
// Characters of text as separate UTF-8 strings.
std::vector<std::string_view> SplitCharacters(std::string_view text);

// Simple case mapping for ASCII, Latin-1, Latin Extended-A, Greek and Cyrillic; other characters
// are left as they are.
uint32_t UpperOf(uint32_t codePoint);
uint32_t LowerOf(uint32_t codePoint);
bool IsLetterOrDigit(uint32_t codePoint);
std::string ToUpper(std::string_view text);
std::string ToLower(std::string_view text);

// text without the white space (ASCII) it begins and ends with.
std::string TrimSpaces(std::string_view text);

}  // namespace localdb
