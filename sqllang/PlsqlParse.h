#pragma once
// Entry points of the PL/SQL parser. sqllang::Parse() runs it for BEGIN/DECLARE/<<label>> texts
// and CREATE of PL/SQL units; these give the same result with the errors collected instead.
#include <string_view>
#include <vector>

#include "sqllang/AstPlsql.h"
#include "sqllang/ParseError.h"

namespace sqllang::plsql {

struct ParseResult {
  PlsqlKind kind = PlsqlKind::AnonymousBlock;
  UnitPtr unit;                      // null when a syntax error stopped the parse
  std::vector<CompileError> errors;  // in text order; empty when the unit is clean
};

// Parses an anonymous block or a CREATE [OR REPLACE] [EDITIONABLE|NONEDITIONABLE] PROCEDURE,
// FUNCTION, PACKAGE [BODY], TRIGGER or TYPE [BODY] text. Never throws for bad text.
// Lines count from the unit's first line: line 1 of the text for an anonymous block, the line of
// the unit keyword for a CREATE (the first line of its stored source, whose columns count from
// that keyword).
ParseResult ParseUnit(std::string_view text);

// Line and column (1-based, bytes) of byte offsets, in a unit's numbering.
struct SourcePosition {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
};

class LineMap {
public:
  // unitBegin: the byte offset of the unit's line 1 column 1 (0 for anonymous blocks).
  LineMap(std::string_view text, std::uint32_t unitBegin);
  SourcePosition Position(std::uint32_t offset) const;

private:
  std::vector<std::uint32_t> lineStarts_;  // offsets where the unit's lines begin (first: unitBegin)
};

// ORA-06550 as an anonymous block with compile errors raises it: "line L, column C:\nPLS-..."
// for each error (joined by "\nORA-06550: "), at the first error's offset.
ParseError BlockCompileError(const std::vector<CompileError>& errors);

}  // namespace sqllang::plsql
