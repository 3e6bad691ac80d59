#pragma once
// The SQL*Plus lines a script may hold in front of a statement: which lines count as SQL*Plus
// commands, and the filter that strips them (and comments) from a statement's front while obeying
// PROMPT, SET FEEDBACK and SET TIMING.
#include <QString>
#include <QStringList>
#include <functional>

namespace editor {

// Upper-case SQL*Plus command beginnings, each with its trailing blank.
const QStringList& SqlPlusCommandTable();
// Whether `text` (already upper-cased) begins with "@ ", "@@ " or an entry of the table.
bool StartsWithSqlPlusCommand(const QString& upperText);

// What SET FEEDBACK and SET TIMING lines change; kept by the caller from run to run.
struct TSqlPlusSettings {
  int feedback = -1;  // -1 always report rows, 0 never, n > 0 when more than n rows
  bool timing = true;
};

struct TSqlPlusFilterResult {
  int removed = 0;  // characters cut from the statement's front
  bool commentSeen = false;
  bool commandSeen = false;
};

// Cuts the leading SQL*Plus lines and comments of `statement`. Each PROMPT line hands its text
// to `prompt`; SET FEEDBACK and SET TIMING lines change `settings`.
TSqlPlusFilterResult FilterSqlPlusCommands(QString& statement, TSqlPlusSettings& settings,
                                           const std::function<void(const QString&)>& prompt);

// The "Feedback" and "Timing" values of the settings dialog ("dlgSettings", "SQL").
TSqlPlusSettings LoadFeedbackTiming();

}  // namespace editor
