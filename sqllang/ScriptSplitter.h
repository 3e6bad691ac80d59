#pragma once
// Splits a SQL*Plus-style script into the statements to send to the server: ";" ends a SQL
// statement, a line holding only "/" ends a PL/SQL unit (BEGIN, DECLARE, CREATE PROCEDURE ...),
// and SQL*Plus commands (SET, PROMPT, REM, SPOOL, COLUMN, @file, ...) are reported apart.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace sqllang {

struct ScriptItem {
  enum class Kind : std::uint8_t {
    Sql,             // text without the terminating ";"
    Plsql,           // text up to and including "END;" (the "/" line is not part of it)
    SqlPlusCommand,  // a client command line (with "-" continuation lines); never sent to the server
    RunBuffer,       // a "/" line between statements (SQL*Plus line rules only): runs the last statement again
  };
  Kind kind = Kind::Sql;
  std::string_view text;    // views the script
  std::uint32_t begin = 0;  // byte offset of text in the script
  std::uint32_t line = 1;   // 1-based line of its first character
  // False for a statement that a blank line or a "." line ended (SQL*Plus line rules only): it is
  // kept as the last statement but not run.
  bool run = true;
};

// How lines end statements. By default only ";" and the "/" line do (and a "." line, which drops
// the PL/SQL unit it ends, unless dotEndsUnits is off), and a "/" line between statements is skipped. With SQL*Plus's own line rules a "." line ends any statement without
// running it, a blank line does so for SQL unless blankLinesInSql, and a "/" line between
// statements comes as a RunBuffer item.
struct SplitOptions {
  bool sqlPlusLines = false;
  bool blankLinesInSql = false;  // SET SQLBLANKLINES ON
  bool dotEndsUnits = true;
};

// Hands out the items of a script one at a time, so that a reader may change the options between
// them (a SET SQLBLANKLINES command applies to the lines after it). Linear in the script's length.
class ScriptReader {
public:
  explicit ScriptReader(std::string_view script, SplitOptions options = {});
  ~ScriptReader();
  ScriptReader(const ScriptReader&) = delete;
  ScriptReader& operator=(const ScriptReader&) = delete;

  void SetOptions(SplitOptions options);
  // The next item; empty at the end of the script.
  std::optional<ScriptItem> Next();
  // Goes on reading at offset (not before the end of the last item handed out): SQL*Plus reads the
  // lines after an unknown command's first line afresh.
  void ResumeAt(std::size_t offset);

private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

std::vector<ScriptItem> SplitScript(std::string_view script, SplitOptions options = {});

// True when text, after blanks and comments, begins a PL/SQL block ("BEGIN", "DECLARE", "<<label>>")
// or the CREATE of a PL/SQL unit: text whose own semicolons, the last one included, belong to it.
bool StartsPlsqlUnit(std::string_view text);

// True for a SQL*Plus command word or one of its abbreviations that SQL*Plus accepts ("DESC",
// "EXEC", "COL", "SPO", ...), in any letter case. No SQL statement begins with one.
bool IsClientCommand(std::string_view word);

}  // namespace sqllang
