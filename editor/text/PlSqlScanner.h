#pragma once
// The "PL/SQL" lexer's scanner: styles every byte of a run of whole lines and works out the
// folding depth of each line. It starts from the state the previous line ended in, so an editor
// restyles only from the line where the text changed.
#include <cstdint>
#include <string_view>
#include <vector>

namespace editor {

// The lexer's styles, in the order its style list shows them.
enum TPlSqlStyle : uint8_t {
  psDefault,
  psIdentifier,
  psReservedWord,
  psString,
  psComment,
  psSymbol,
  psNumber,
  psMarkedBlock,
  psReservedPlSqlWord,
  psSqlFunctions,
  psSqlPlusCommands,
  psDatatypes,
  psPredefinedExceptions,
  psOraclePackages,
  psPublicPackageProcedure,
  psFunctionSeparator,
  psCurrentBlock,
  psCurrentFunction,
  psCurrentLine,
  psParentheses,
  psStyleCount
};

// What the scanner carries from one line to the next, packed into the editor's line state.
struct TPlSqlLineState {
  enum Mode : uint8_t { Code, BlockComment, String };
  Mode mode = Code;
  int depth = 0;             // open blocks (BEGIN, IF, LOOP, CASE, declarations, "(" and comments)
  uint32_t awaiting = 0;     // bit d-1: the block at depth d is a declaration still waiting for BEGIN
  bool pendingDecl = false;  // a PACKAGE, PROCEDURE or FUNCTION header waits for its IS or AS
  bool afterEnd = false;     // the last word was END (so a following IF, LOOP or CASE closes nothing new)

  int Pack() const;
  static TPlSqlLineState Unpack(int packed);
  bool operator==(const TPlSqlLineState&) const = default;
};

struct TPlSqlLine {
  int depthAtStart = 0;
  int depthAtEnd = 0;
  TPlSqlLineState endState;
};

// Styles `text` (whole lines) into `styles` (one entry per byte) and appends one entry per line
// to `lines` (a last line without a line break counts).
void ScanPlSql(std::string_view text, TPlSqlLineState state, std::vector<uint8_t>& styles,
               std::vector<TPlSqlLine>& lines);

// Bytes of a PL/SQL word: it starts with a letter, '_' or a byte of a multi-byte character, and goes
// on with those, digits, '$' and '#'.
inline bool IsWordStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c >= 0x80;
}
inline bool IsWordChar(unsigned char c) { return IsWordStart(c) || (c >= '0' && c <= '9') || c == '$' || c == '#'; }

// The keyword style of `word` (any case), psIdentifier for none. `firstOnLine` lets SQL*Plus
// commands count.
TPlSqlStyle KeywordStyle(std::string_view word, bool firstOnLine);

}  // namespace editor
