/*
 * Sorts words into kinds by fixed lists and changes their letter case by the options. The
 * formatter passes the upper-case form of a word to ClassifyWord, turns the resulting kind into a
 * WordCase with CaseFor, and applies that to the original spelling with ApplyCase. The kinds also
 * steer layout, such as the blank before a parenthesis and the search for aliases, so moving a
 * word to another list changes more than its case. Nothing here keeps state between calls.
 */
#include "sqllang/FormatWords.h"

#include <algorithm>
#include <array>

namespace sqllang::format {
namespace {

// Sorted upper-case word lists, one per kind.
constexpr std::string_view kSql[] = {
    "ADD",        "AFTER",       "ALL",
    "ALTER",      "AS",          "ASC",
    "BEFORE",     "BODY",        "BY",
    "CACHE",      "CASCADE",     "CHECK",
    "COLUMN",     "COMMENT",     "COMMIT",
    "CONNECT",    "CONSTRAINT",  "CREATE",
    "CROSS",      "CURRENT",     "CYCLE",
    "DEFAULT",    "DELETE",      "DESC",
    "DISABLE",    "DISTINCT",    "DROP",
    "EACH",       "EDITIONABLE", "ENABLE",
    "FETCH",      "FIRST",       "FOLLOWING",
    "FOR",        "FORCE",       "FOREIGN",
    "FROM",       "FULL",        "FUNCTION",
    "GRANT",      "GROUP",       "HAVING",
    "IDENTIFIED", "INCREMENT",   "INDEX",
    "INNER",      "INSERT",      "INSTEAD",
    "INTERSECT",  "INTO",        "JOIN",
    "KEY",        "LAST",        "LEFT",
    "LOCKED",     "MATCHED",     "MAXVALUE",
    "MERGE",      "MINUS",       "MINVALUE",
    "MODIFY",     "NATURAL",     "NEW",
    "NEXT",       "NOCACHE",     "NOCYCLE",
    "NOMAXVALUE", "NOMINVALUE",  "NONEDITIONABLE",
    "NOORDER",    "NOWAIT",      "NULLS",
    "OF",         "OFFSET",      "OLD",
    "ON",         "ONLY",        "OPTION",
    "ORDER",      "OUTER",       "OVER",
    "PACKAGE",    "PARTITION",   "PRECEDING",
    "PRIMARY",    "PRIOR",       "PROCEDURE",
    "PUBLIC",     "RANGE",       "READ",
    "REFERENCES", "REFERENCING", "RENAME",
    "REPLACE",    "RETURNING",   "REVOKE",
    "RIGHT",      "ROLLBACK",    "ROW",
    "ROWS",       "SAVEPOINT",   "SELECT",
    "SEQUENCE",   "SET",         "SIBLINGS",
    "SKIP",       "START",       "STATEMENT",
    "SYNONYM",    "TABLE",       "TO",
    "TRIGGER",    "TRUNCATE",    "UNBOUNDED",
    "UNION",      "UNIQUE",      "UPDATE",
    "USING",      "VALUES",      "VIEW",
    "WAIT",       "WHERE",       "WITH",
    "WITHIN",     "WORK",
};
// The order is by character code, in which the underscore comes after the capital letters:
// EXCEPTIONS stands before EXCEPTION_INIT. The lookup is a binary search, so a word put in the
// wrong place may not be found and would then count as a plain name.
constexpr std::string_view kPlsql[] = {
    "AUTHID",
    "AUTONOMOUS_TRANSACTION",
    "BEGIN",
    "BULK",
    "CASE",
    "CLOSE",
    "COLLECT",
    "CONSTANT",
    "CONSTRUCTOR",
    "CONTINUE",
    "CURSOR",
    "DECLARE",
    "DEFINER",
    "DETERMINISTIC",
    "ELSE",
    "ELSIF",
    "END",
    "EXCEPTION",
    "EXCEPTIONS",
    "EXCEPTION_INIT",
    "EXECUTE",
    "EXIT",
    "EXTERNAL",
    "FINAL",
    "FORALL",
    "GOTO",
    "IF",
    "IMMEDIATE",
    "INDICES",
    "INSTANTIABLE",
    "IS",
    "LANGUAGE",
    "LIMIT",
    "LOOP",
    "MAP",
    "MEMBER",
    "NOCOPY",
    "OBJECT",
    "OPEN",
    "OTHERS",
    "OUT",
    "OVERRIDING",
    "PIPE",
    "PIPELINED",
    "PRAGMA",
    "RAISE",
    "RECORD",
    "REF",
    "RESULT_CACHE",
    "RETURN",
    "REVERSE",
    "ROWTYPE",
    "SAVE",
    "SELF",
    "SERIALLY_REUSABLE",
    "STATIC",
    "SUBTYPE",
    "THEN",
    "TYPE",
    "UNDER",
    "VARRAY",
    "WHEN",
    "WHILE",
};
// A parenthesis after one of these words is written without a blank, as in NUMBER(10).
constexpr std::string_view kDatatypes[] = {
    "BFILE",     "BINARY_DOUBLE", "BINARY_FLOAT", "BINARY_INTEGER", "BLOB",
    "BOOLEAN",   "BYTE",          "CHAR",         "CHARACTER",      "CLOB",
    "DATE",      "DAY",           "DECIMAL",      "DOUBLE",         "FLOAT",
    "INT",       "INTEGER",       "INTERVAL",     "LOCAL",          "LONG",
    "MONTH",     "NATURALN",      "NCHAR",        "NCLOB",          "NUMBER",
    "NUMERIC",   "NVARCHAR2",     "PLS_INTEGER",  "POSITIVE",       "POSITIVEN",
    "PRECISION", "RAW",           "REAL",         "SECOND",         "SIMPLE_INTEGER",
    "SMALLINT",  "SYS_REFCURSOR", "TIME",         "TIMESTAMP",      "UROWID",
    "VARCHAR",   "VARCHAR2",      "VARYING",      "XMLTYPE",        "YEAR",
    "ZONE",
};
// Unlike names and datatypes, these words keep a blank before a parenthesis, as in IN (1, 2).
constexpr std::string_view kOperators[] = {
    "AND", "ANY", "BETWEEN", "ESCAPE", "EXISTS", "IN", "LIKE", "NOT", "OR", "SOME",
};
constexpr std::string_view kLiterals[] = {"FALSE", "NULL", "TRUE"};
// These stand for values, so a minus after one of them is binary: SYSDATE - 1 keeps its blanks.
constexpr std::string_view kPseudo[] = {
    "CURRENT_DATE", "CURRENT_TIMESTAMP", "CURRVAL", "DBTIMEZONE", "LEVEL",   "LOCALTIMESTAMP", "NEXTVAL",      "ROWID",
    "ROWNUM",       "SESSIONTIMEZONE",   "SQL",     "SQLCODE",    "SQLERRM", "SYSDATE",        "SYSTIMESTAMP", "UID",
    "USER",
};
// Words that are functions when "(" follows. LEFT, REPLACE and RIGHT are in kSql as well, so
// ClassifyWord alone reports them as keywords and the caller has to check for the parenthesis.
constexpr std::string_view kKeywordFunctions[] = {
    "CAST", "EXTRACT", "LEFT", "REPLACE", "RIGHT", "TRIM",
};

template <std::size_t N>
bool In(const std::string_view (&list)[N], std::string_view word) {
  return std::binary_search(std::begin(list), std::end(list), word);
}

// Changes ASCII letters only and doesn't depend on the locale, so the bytes of multi-byte UTF-8
// characters pass through unchanged.
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char Down(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

// The first list that holds the word wins. A word in none of them is a Name, and so is an empty
// one.
WordKind ClassifyWord(std::string_view upper) {
  if (In(kSql, upper)) return WordKind::SqlKeyword;
  if (In(kPlsql, upper)) return WordKind::PlsqlKeyword;
  if (In(kDatatypes, upper)) return WordKind::Datatype;
  if (In(kOperators, upper)) return WordKind::OperatorWord;
  if (In(kLiterals, upper)) return WordKind::LiteralWord;
  if (In(kPseudo, upper)) return WordKind::PseudoColumn;
  return WordKind::Name;
}

bool IsKeywordFunction(std::string_view upper) { return In(kKeywordFunctions, upper); }

// Works on a copy, and the length in bytes stays the same in all cases.
std::string ApplyCase(std::string_view word, WordCase wordCase) {
  std::string out(word);
  switch (wordCase) {
    case WordCase::NoChange: break;
    case WordCase::Upper: std::transform(out.begin(), out.end(), out.begin(), Up); break;
    case WordCase::Lower: std::transform(out.begin(), out.end(), out.begin(), Down); break;
    case WordCase::InitCap:
    case WordCase::InitCapEachWord: {
      bool start = true;
      for (char& c : out) {
        c = start ? Up(c) : Down(c);
        // With InitCap only the first character is raised: ORDER_ITEMS becomes Order_items.
        // InitCapEachWord starts again after a character that is neither letter nor digit, which
        // gives Order_Items. A digit doesn't start a word, so T1A becomes T1a.
        start = wordCase == WordCase::InitCapEachWord && !IsLetter(c) && !(c >= '0' && c <= '9');
      }
      break;
    }
  }
  return out;
}

// The parenthesis matters for names only; the other kinds ignore it. A keyword used as a function
// must therefore arrive here as Name to get the case for function names.
WordCase CaseFor(const FormatOptions& options, WordKind kind, bool calledWithParen) {
  switch (kind) {
    case WordKind::Name: return calledWithParen ? options.caseFunctionNames : options.caseIdentifiers;
    case WordKind::SqlKeyword: return options.caseSqlKeywords;
    case WordKind::PlsqlKeyword: return options.casePlsqlKeywords;
    case WordKind::Datatype: return options.caseDatatypes;
    case WordKind::OperatorWord: return options.caseOperatorWords;
    case WordKind::LiteralWord: return options.caseLiteralWords;
    case WordKind::PseudoColumn: return options.casePseudoColumns;
  }
  return WordCase::NoChange;
}

}  // namespace sqllang::format
