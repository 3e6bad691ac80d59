/*
 * Works out how many bytes and characters a text expression can take, so that a result column can
 * be described. WidthOf measures one value, Widest and Concatenated fold several, and DescribeText
 * writes a width back as a column type. An empty optional means the width is unknown, and one such
 * value makes the whole fold unknown.
 */
#include "localdb/translate/TextWidths.h"

#include <algorithm>

namespace localdb::translate {

namespace {

constexpr int kMaxWidth = 4000;
// The longest text of a NUMBER: 40 characters.
constexpr int kNumberWidth = 40;

bool BoundedText(OraType type) {
  return type == OraType::Varchar2 || type == OraType::NVarchar2 || type == OraType::Char || type == OraType::NChar;
}

}  // namespace

std::optional<TextWidth> WidthOf(const Sql& sql) {
  // An untyped NULL has width zero, so it never widens a result.
  if (!sql.type && sql.text == "NULL") return TextWidth{};
  if (sql.column.type == OraType::Number && sql.type == OraType::Number) return TextWidth{kNumberWidth, kNumberWidth};
  if (!sql.type || !BoundedText(sql.column.type) || !IsCharacterType(*sql.type)) return std::nullopt;
  // Without a character length, the byte size stands in for it.
  const int characters = sql.column.charLength > 0 ? sql.column.charLength : sql.column.size;
  return TextWidth{sql.column.size, characters};
}

void DescribeText(Sql& sql, TextWidth width, OraType type) {
  sql.column = ColumnType{};
  sql.column.type = type;
  sql.column.size = std::min(width.bytes, kMaxWidth);
  sql.column.charLength = std::min(width.characters, kMaxWidth);
}

std::optional<TextWidth> Widest(const std::vector<const Sql*>& values) {
  TextWidth widest;
  for (const Sql* value : values) {
    const std::optional<TextWidth> width = WidthOf(*value);
    if (!width) return std::nullopt;
    widest.bytes = std::max(widest.bytes, width->bytes);
    widest.characters = std::max(widest.characters, width->characters);
  }
  return widest;
}

// The cap applies at each step: widths of 3000 and 2000 give 4000.
std::optional<TextWidth> Concatenated(const std::vector<const Sql*>& values) {
  TextWidth sum;
  for (const Sql* value : values) {
    const std::optional<TextWidth> width = WidthOf(*value);
    if (!width) return std::nullopt;
    sum.bytes = std::min(sum.bytes + width->bytes, kMaxWidth);
    sum.characters = std::min(sum.characters + width->characters, kMaxWidth);
  }
  return sum;
}

// When either side is not bounded text, a is returned as it is.
ColumnType CombinedColumn(const ColumnType& a, const ColumnType& b) {
  if (!BoundedText(a.type) || !BoundedText(b.type)) return a;
  ColumnType combined = a;
  combined.size = std::max(a.size, b.size);
  combined.charLength = std::max(a.charLength, b.charLength);
  combined.charUsed = a.charUsed || b.charUsed;
  // CHAR only when both are, of one length: a VARCHAR2 side, or the shorter CHAR, keeps its values
  // unpadded.
  const bool fixed = a.type == OraType::Char || a.type == OraType::NChar;
  // CHAR(3) with CHAR(5) becomes VARCHAR2 of size 5. Whether the result is a national type depends
  // on a alone.
  if (a.type != b.type || (fixed && (a.size != b.size || a.charLength != b.charLength)))
    combined.type = a.type == OraType::NChar || a.type == OraType::NVarchar2 ? OraType::NVarchar2 : OraType::Varchar2;
  return combined;
}

}  // namespace localdb::translate
