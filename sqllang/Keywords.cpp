#include "sqllang/Keywords.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace sqllang {
namespace {

constexpr std::array<std::string_view, 109> kReserved = {
    "ACCESS",     "ADD",        "ALL",        "ALTER",   "AND",        "ANY",        "AS",        "ASC",
    "AUDIT",      "BETWEEN",    "BY",         "CHAR",    "CHECK",      "CLUSTER",    "COLUMN",    "COMMENT",
    "COMPRESS",   "CONNECT",    "CREATE",     "CURRENT", "DATE",       "DECIMAL",    "DEFAULT",   "DELETE",
    "DESC",       "DISTINCT",   "DROP",       "ELSE",    "EXCLUSIVE",  "EXISTS",     "FILE",      "FLOAT",
    "FOR",        "FROM",       "GRANT",      "GROUP",   "HAVING",     "IDENTIFIED", "IMMEDIATE", "IN",
    "INCREMENT",  "INDEX",      "INITIAL",    "INSERT",  "INTEGER",    "INTERSECT",  "INTO",      "IS",
    "LEVEL",      "LIKE",       "LOCK",       "LONG",    "MAXEXTENTS", "MINUS",      "MLSLABEL",  "MODE",
    "MODIFY",     "NOAUDIT",    "NOCOMPRESS", "NOT",     "NOWAIT",     "NULL",       "NUMBER",    "OF",
    "OFFLINE",    "ON",         "ONLINE",     "OPTION",  "OR",         "ORDER",      "PCTFREE",   "PRIOR",
    "PRIVILEGES", "PUBLIC",     "RAW",        "RENAME",  "RESOURCE",   "REVOKE",     "ROW",       "ROWID",
    "ROWNUM",     "ROWS",       "SELECT",     "SESSION", "SET",        "SHARE",      "SIZE",      "SMALLINT",
    "START",      "SUCCESSFUL", "SYNONYM",    "SYSDATE", "TABLE",      "THEN",       "TO",        "TRIGGER",
    "UID",        "UNION",      "UNIQUE",     "UPDATE",  "USER",       "VALIDATE",   "VALUES",    "VARCHAR",
    "VARCHAR2",   "VIEW",       "WHENEVER",   "WHERE",   "WITH"};

constexpr std::array<std::string_view, 155> kNonReserved = {
    "ACCOUNT",    "ACTION",        "ADMIN",        "ALWAYS",     "ANALYZE",      "AUTHID",      "BEGIN",
    "BFILE",      "BINARY_DOUBLE", "BINARY_FLOAT", "BITMAP",     "BLOB",         "BODY",        "BOTH",
    "BYTE",       "CACHE",         "CALL",         "CASCADE",    "CASE",         "CAST",        "CHARACTER",
    "CLOB",       "COLUMNS",       "COMMIT",       "COMMITTED",  "CONSTRAINT",   "CONSTRAINTS", "CROSS",
    "CURRVAL",    "CYCLE",         "DAY",          "DEC",        "DECLARE",      "DEFERRABLE",  "DEFERRED",
    "DISABLE",    "DOUBLE",        "EDITIONABLE",  "ENABLE",     "END",          "ESCAPE",      "EXCEPTIONS",
    "EXPIRE",     "EXPLAIN",       "EXTERNALLY",   "EXTRACT",    "FIRST",        "FOLLOWING",   "FORCE",
    "FOREIGN",    "FULL",          "FUNCTION",     "GENERATED",  "GLOBAL",       "HEAP",        "HOUR",
    "INITIALLY",  "INITRANS",      "INNER",        "INT",        "INTERVAL",     "ISOLATION",   "JOIN",
    "KEY",        "LAST",          "LEADING",      "LEFT",       "LIMIT",        "LOCAL",       "LOGGING",
    "MATCHED",    "MAXTRANS",      "MAXVALUE",     "MERGE",      "MINUTE",       "MINVALUE",    "MONITORING",
    "MONTH",      "NATURAL",       "NCHAR",        "NCLOB",      "NEXTVAL",      "NOCACHE",     "NOCYCLE",
    "NOFORCE",    "NOLOGGING",     "NOMAXVALUE",   "NOMINVALUE", "NOMONITORING", "NOORDER",     "NOPARALLEL",
    "NOSORT",     "NOVALIDATE",    "NULLS",        "NUMERIC",    "NVARCHAR2",    "ONLY",        "ORGANIZATION",
    "OUTER",      "OVER",          "PACKAGE",      "PARALLEL",   "PARTITION",    "PASSWORD",    "PCTUSED",
    "PLAN",       "PRECEDING",     "PRECISION",    "PRESERVE",   "PRIMARY",      "PROCEDURE",   "PROFILE",
    "PURGE",      "QUOTA",         "RANGE",        "READ",       "REAL",         "REFERENCES",  "RELY",
    "REPLACE",    "RETURNING",     "REVERSE",      "RIGHT",      "ROLE",         "ROLLBACK",    "SAVEPOINT",
    "SECOND",     "SEQUENCE",      "SERIALIZABLE", "SIBLINGS",   "SOME",         "STORAGE",     "SYSTIMESTAMP",
    "TABLESPACE", "TEMPORARY",     "TIME",         "TIMESTAMP",  "TRAILING",     "TRANSACTION", "TRIM",
    "TRUNCATE",   "TYPE",          "UNBOUNDED",    "UNLIMITED",  "UNLOCK",       "UROWID",      "USING",
    "VIRTUAL",    "WAIT",          "WHEN",         "WORK",       "WRITE",        "XMLTYPE",     "YEAR",
    "ZONE"};

// For each first letter, the range of reserved words starting with it: the lexer asks for every
// word it meets, so the lookup compares lengths before any text.
struct LetterRange {
  std::uint8_t begin = 0;
  std::uint8_t end = 0;
};

constexpr std::array<LetterRange, 26> BuildLetterIndex() {
  std::array<LetterRange, 26> index{};
  for (std::size_t i = 0; i < kReserved.size(); ++i) {
    LetterRange& range = index[static_cast<std::size_t>(kReserved[i][0] - 'A')];
    if (range.end == 0) range.begin = static_cast<std::uint8_t>(i);
    range.end = static_cast<std::uint8_t>(i + 1);
  }
  return index;
}

constexpr std::array<LetterRange, 26> kReservedByLetter = BuildLetterIndex();
constexpr std::size_t kLongestReserved = 10;

bool IsUpperWordChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' || c == '#';
}

bool FindUpper(std::span<const std::string_view> sorted, std::string_view word) {
  if (word.empty() || word.size() > 16) return false;
  char buffer[16];
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    buffer[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  }
  return std::binary_search(sorted.begin(), sorted.end(), std::string_view(buffer, word.size()));
}

}  // namespace

std::span<const std::string_view> ReservedWords() { return kReserved; }

bool IsReservedWord(std::string_view word) {
  if (word.size() < 2 || word.size() > kLongestReserved) return false;
  char first = word[0];
  if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 32);
  if (first < 'A' || first > 'Z') return false;
  const LetterRange range = kReservedByLetter[static_cast<std::size_t>(first - 'A')];
  for (std::size_t i = range.begin; i < range.end; ++i) {
    if (kReserved[i].size() == word.size() && EqualsIgnoreCase(kReserved[i], word)) return true;
  }
  return false;
}

std::span<const std::string_view> NonReservedKeywords() { return kNonReserved; }

bool IsKeyword(std::string_view word) { return IsReservedWord(word) || FindUpper(NonReservedKeywords(), word); }

std::string ToUpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = static_cast<char>(x - 32);
    if (y >= 'a' && y <= 'z') y = static_cast<char>(y - 32);
    if (x != y) return false;
  }
  return true;
}

bool IsPlainIdentifier(std::string_view name) {
  if (name.empty() || name.size() > 30 || !(name[0] >= 'A' && name[0] <= 'Z')) return false;
  if (!std::all_of(name.begin(), name.end(), IsUpperWordChar)) return false;
  return !IsReservedWord(name);
}

std::string QuoteIdentifierIfNeeded(std::string_view name) {
  if (IsPlainIdentifier(name)) return std::string(name);
  std::string out;
  out.reserve(name.size() + 2);
  out += '"';
  out += name;
  out += '"';
  return out;
}

}  // namespace sqllang
