/*
 * Strips SQL*Plus command lines and comments from the front of a statement, so that what is left
 * begins with SQL. The filter looks at a short upper-cased head of the text, sorts it as command
 * line, block comment or SQL, cuts one line or comment and looks again. It stops at the first text
 * that is neither, so lines further down stay as they are. PROMPT text goes to the callback, while
 * SET FEEDBACK and SET TIMING write into the caller's settings object, which can first be filled
 * from the stored dialog values.
 */
#include "editor/run/SqlPlusFilter.h"

#include "framework/core/RegUtils.h"

namespace editor {

namespace {

// SET lines that are SQL statements, not SQL*Plus settings.
const QStringList kSqlSetStatements = {QStringLiteral("SET TRANSACTION"), QStringLiteral("SET ROLE"),
                                       QStringLiteral("SET CONSTRAINT")};

bool StartsWithAny(const QString& text, const QStringList& words) {
  for (const QString& word : words)
    if (text.startsWith(word)) return true;
  return false;
}

// The first 20 characters after leading white space, upper-cased.
QString Head(const QString& text) {
  // The window has to hold the longest text matched against it; "WHENEVER SQLERROR " needs 18
  // characters. A table entry of more than 20 would never match unless this number grows too.
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  return text.mid(i, 20).toUpper();
}

// The order decides the result: "SET ROLE" also begins with the table's "SET ", so the SQL
// statements are turned down before the table is asked. A "--" comment counts as a command line
// here and so sets commandSeen, not commentSeen.
bool IsCommandLine(const QString& head) {
  if (head.startsWith(QStringLiteral("--"))) return true;
  if (StartsWithAny(head, kSqlSetStatements)) return false;
  return StartsWithSqlPlusCommand(head);
}

qsizetype SkipSpace(const QString& text, qsizetype from) {
  while (from < text.size() && text[from].isSpace()) ++from;
  return from;
}

// Integer value of a SET line's argument; `ok` false when it is none.
void ApplySetting(const QString& line, TSqlPlusSettings& settings) {
  const QString upper = line.toUpper();
  if (upper.startsWith(QStringLiteral("SET FEEDBACK"))) {
    // "SET FEEDBACK" has 12 characters, so 13 skips the blank behind it too. "SET FEEDBACK 6"
    // gives "6" and feedback 6; text that is neither ON, OFF nor a number leaves the setting
    // alone.
    const QString value = line.mid(13, 10).toUpper().trimmed();
    if (value == QStringLiteral("OFF")) {
      settings.feedback = 0;
    } else if (value == QStringLiteral("ON")) {
      settings.feedback = -1;
    } else {
      bool ok = false;
      const int number = value.toInt(&ok);
      if (ok) settings.feedback = number;
    }
  } else if (upper.startsWith(QStringLiteral("SET TIMING"))) {
    // "SET TIMING" has 10 characters, so the value starts at 11. Words other than ON and OFF
    // change nothing.
    const QString value = line.mid(11, 10).toUpper().trimmed();
    if (value == QStringLiteral("OFF")) settings.timing = false;
    if (value == QStringLiteral("ON")) settings.timing = true;
  }
}

}  // namespace

const QStringList& SqlPlusCommandTable() {
  // The blank ends the word, so "RUNNING" is not taken for "RUN ". New entries must be upper case,
  // because the comparison is case-sensitive against upper-cased text.
  static const QStringList table = {"ACCEPT ",
                                    "APPEND ",
                                    "ARCHIVE LOG ",
                                    "ATTRIBUTE ",
                                    "BREAK ",
                                    "BTITLE ",
                                    "CHANGE ",
                                    "CLEAR ",
                                    "COLUMN ",
                                    "COMPUTE ",
                                    "CONNECT ",
                                    "COPY ",
                                    "DEFINE ",
                                    "DEL ",
                                    "DESCRIBE ",
                                    "DISCONNECT ",
                                    "EDIT ",
                                    "EXECUTE ",
                                    "EXIT ",
                                    "GET ",
                                    "HELP ",
                                    "HOST ",
                                    "INPUT ",
                                    "LIST ",
                                    "PASSWORD ",
                                    "PAUSE ",
                                    "PRINT ",
                                    "PROMPT ",
                                    "RECOVER ",
                                    "REMARK ",
                                    "REM ",
                                    "REPFOOTER ",
                                    "REPHEADER ",
                                    "RUN ",
                                    "SAVE ",
                                    "SET ",
                                    "SHOW ",
                                    "SHUTDOWN ",
                                    "SPOOL ",
                                    "START ",
                                    "STARTUP ",
                                    "STORE ",
                                    "TIMING ",
                                    "TTITLE ",
                                    "UNDEFINE ",
                                    "VARIABLE ",
                                    "VAR ",
                                    "WHENEVER OSERROR ",
                                    "WHENEVER SQLERROR "};
  return table;
}

bool StartsWithSqlPlusCommand(const QString& upperText) {
  return upperText.startsWith(QStringLiteral("@ ")) || upperText.startsWith(QStringLiteral("@@ ")) ||
         StartsWithAny(upperText, SqlPlusCommandTable());
}

TSqlPlusFilterResult FilterSqlPlusCommands(QString& statement, TSqlPlusSettings& settings,
                                           const std::function<void(const QString&)>& prompt) {
  TSqlPlusFilterResult result;
  QString head = Head(statement);
  // A pass that does not return cuts at least one character, so the loop ends; an emptied
  // statement has an empty head and returns.
  for (;;) {
    if (IsCommandLine(head)) {
      result.commandSeen = true;
      // The search starts at the very front, although Head skipped white space. For "\nSET TIMING
      // OFF" the first pass cuts just the line break and applies an empty line; the second handles
      // the SET line.
      const qsizetype lineBreak = statement.indexOf(QLatin1Char('\n'));
      const qsizetype cut = lineBreak < 0 ? statement.size() : lineBreak + 1;
      QString line = statement.left(cut);
      const qsizetype rest = SkipSpace(statement, cut);
      // The line is copied and the length measured before this, as the removal shifts the
      // positions. White space behind the line goes too and counts in the total.
      statement.remove(0, rest);
      result.removed += int(rest);
      while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
      // The offset 7 below and the 11 and 13 in ApplySetting count from the command's first
      // letter, so leading blanks must go first.
      line = line.mid(SkipSpace(line, 0));
      if (line.left(6).toUpper() == QStringLiteral("PROMPT")) {
        if (prompt) prompt(line.mid(7));
      } else {
        ApplySetting(line, settings);
      }
    } else if (head.startsWith(QStringLiteral("/*"))) {
      result.commentSeen = true;
      const qsizetype close = statement.indexOf(QStringLiteral("*/"));
      // A comment without an end takes the whole rest of the statement with it.
      const qsizetype rest = close < 0 ? statement.size() : SkipSpace(statement, close + 2);
      statement.remove(0, rest);
      result.removed += int(rest);
    } else {
      return result;
    }
    head = Head(statement);
  }
}

TSqlPlusSettings LoadFeedbackTiming() {
  TSqlPlusSettings settings;
  const QString feedback = framework::ReadRegString(QStringLiteral("dlgSettings"), QStringLiteral("SQL"),
                                                    QStringLiteral("Feedback"), QStringLiteral("ON"));
  // The comparisons are case-sensitive, unlike those in ApplySetting: a stored "off" is no number
  // either and ends as -1.
  if (feedback == QStringLiteral("OFF")) {
    settings.feedback = 0;
  } else if (feedback != QStringLiteral("ON")) {
    bool ok = false;
    const int number = feedback.toInt(&ok);
    settings.feedback = ok ? number : -1;
  }
  const QString timing = framework::ReadRegString(QStringLiteral("dlgSettings"), QStringLiteral("SQL"),
                                                  QStringLiteral("Timing"), QStringLiteral("ON"));
  settings.timing = timing == QStringLiteral("ON");
  return settings;
}

}  // namespace editor
