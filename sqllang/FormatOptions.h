#pragma once
// The settings of the SQL and PL/SQL formatter. One object holds all of them; several settings
// often take the same value from one choice of the user (every kind of keyword takes the one
// keyword case, every list the one list layout).
#include <cstdint>
#include <string>

namespace sqllang {

enum class WordCase : std::uint8_t { Upper, Lower, InitCap, NoChange, InitCapEachWord };
enum class ListLayout : std::uint8_t { MultiLine, SingleLine };
enum class CompactMode : std::uint8_t { Expanded, Compact };
enum class AndOrBreak : std::uint8_t { Before, After, None };
enum class CommaBreak : std::uint8_t { After, Before, BeforeWithSpace, None };
enum class EmptyLines : std::uint8_t { Remove, Merge, Keep };
enum class KeywordAlign : std::uint8_t { Left, Right };

struct FormatOptions {
  // Letter case of unquoted words. Keywords come in six kinds.
  WordCase caseSqlKeywords = WordCase::NoChange;    // SELECT, FROM, CREATE, TABLE ...
  WordCase casePlsqlKeywords = WordCase::NoChange;  // BEGIN, IF, LOOP, CURSOR ...
  WordCase caseDatatypes = WordCase::NoChange;      // NUMBER, VARCHAR2, DATE ...
  WordCase caseOperatorWords = WordCase::NoChange;  // AND, OR, NOT, IN, LIKE ...
  WordCase caseLiteralWords = WordCase::NoChange;   // NULL, TRUE, FALSE
  WordCase casePseudoColumns = WordCase::NoChange;  // SYSDATE, ROWNUM, SQLCODE ...
  WordCase caseIdentifiers = WordCase::NoChange;    // names of tables, columns, variables
  WordCase caseFunctionNames = WordCase::NoChange;  // a name called with "("

  // Whether the items of each kind of list go one per line or run on within the line width.
  ListLayout selectList = ListLayout::MultiLine;
  ListLayout fromList = ListLayout::MultiLine;
  ListLayout intoList = ListLayout::MultiLine;
  ListLayout setList = ListLayout::MultiLine;
  ListLayout groupByList = ListLayout::MultiLine;
  ListLayout orderByList = ListLayout::MultiLine;
  ListLayout returningList = ListLayout::MultiLine;
  ListLayout insertColumnList = ListLayout::MultiLine;
  ListLayout valuesList = ListLayout::MultiLine;
  ListLayout parameterList = ListLayout::MultiLine;

  // Compact: a statement whose one-line form fits in compactWidth stays on one line.
  CompactMode compactMode = CompactMode::Compact;
  int lineWidth = 80;  // longer lines are wrapped between tokens
  int compactWidth = 80;

  AndOrBreak andOrBreak = AndOrBreak::Before;
  // Where list items break at their commas: select lists, parameter lists, all other lists.
  CommaBreak selectListComma = CommaBreak::After;
  CommaBreak parameterComma = CommaBreak::After;
  CommaBreak otherListComma = CommaBreak::After;

  bool lineBreakAfterDeclare = false;  // off: the first declaration follows DECLARE on its line
  bool selectItemInNewline = false;    // the first select item goes on the line below SELECT
  bool fromClauseInNewline = false;    // the first table goes on the line below FROM
  bool removeLineBreaks = false;       // the input's line breaks count as blanks (no kept empty lines)
  int indentLength = 2;
  EmptyLines emptyLines = EmptyLines::Merge;  // empty lines of the input between statements
  bool blankLineBetweenStatements = true;     // an empty line between the statements of a script
  bool useTab = false;                        // indent with tabs of tabSize columns
  int tabSize = 2;
  KeywordAlign keywordAlign = KeywordAlign::Left;  // Right: clause keywords end in one column
  bool andOrUnderWhere = false;                    // AND/OR start in the column of their WHERE
  bool alignIf = false;                            // AND/OR of an IF condition line up with its first condition
  bool alignAliases = false;                       // the aliases of a multi-line select list in one column
  bool sortDeclarations = false;                   // runs of plain variable declarations sorted by name
  // Text pasted from program code: each input line loses the quoting character (one UTF-8
  // character) around it first.
  bool trimQuoteOfEachLine = false;
  std::string quote = "\"";
};

}  // namespace sqllang
