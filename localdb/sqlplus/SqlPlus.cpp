#include "localdb/sqlplus/SqlPlus.h"

#include <chrono>
#include <cstdio>

#include "localdb/engine/DbError.h"
#include "localdb/session/Session.h"
#include "localdb/sqlplus/Console.h"
#include "localdb/sqlplus/QueryPrinter.h"
#include "localdb/sqlplus/SqlPlusError.h"
#include "localdb/sqlplus/Words.h"
#include "localdb/values/Utf8.h"
#include "sqllang/Lexer.h"
#include "sqllang/StatementVerbs.h"

namespace localdb::sqlplus {

namespace {

std::string Elapsed(std::chrono::steady_clock::duration duration) {
  const long long centis = std::chrono::duration_cast<std::chrono::milliseconds>(duration).count() / 10;
  char text[64];
  std::snprintf(text, sizeof text, "Elapsed: %02lld:%02lld:%02lld.%02lld", centis / 360000, centis / 6000 % 60,
                centis / 100 % 60, centis % 100);
  return text;
}

}  // namespace

SqlPlus::SqlPlus(Console& console, std::filesystem::path databaseFolder, bool silent)
    : console_(console), folder_(std::move(databaseFolder)), silent_(silent) {
  DefineSessionVariables();
}

SqlPlus::~SqlPlus() {
  // Open cursors read from the session's connection: they go first.
  if (!session_) return;
  Session::Call call(*session_);
  binds_.CloseCursors();
}

void SqlPlus::RunTyped(std::string_view text) { RunScript(text); }

bool SqlPlus::TypedTextComplete(std::string_view text) const {
  sqllang::ScriptReader reader(text, SplitOptions());
  std::optional<sqllang::ScriptItem> last;
  while (std::optional<sqllang::ScriptItem> item = reader.Next()) {
    // An unknown first line is refused at once, as SQL*Plus does.
    if (item->kind == sqllang::ScriptItem::Kind::Sql && !sqllang::StartsStatement(item->text)) return true;
    last = item;
  }
  if (!last) return true;
  size_t end = text.size();
  while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ') --end;
  const size_t itemEnd = last->begin + last->text.size();
  switch (last->kind) {
    case sqllang::ScriptItem::Kind::SqlPlusCommand: return last->text.back() != '-' || itemEnd < end;
    case sqllang::ScriptItem::Kind::RunBuffer: return true;
    default: return !last->run || itemEnd < end;
  }
}

void SqlPlus::RunScript(std::string_view script) {
  sqllang::ScriptReader reader(script, SplitOptions());
  while (!exitCode_ && !(stop_ && *stop_)) {
    std::optional<sqllang::ScriptItem> item = reader.Next();
    if (!item) break;
    console_.SetSilenced(InScript() && !settings_.termOut);
    try {
      RunItem(*item, reader, script);
    } catch (const EndOfInput&) {
      throw;
    } catch (const OsError& e) {
      console_.Print(std::string(e.what()) + "\n");
      OnOsError(e.what());
    } catch (const SqlPlusError& e) {
      console_.Print(std::string(e.what()) + "\n");
    } catch (const ServerError& e) {
      console_.Print(std::string("ERROR:\n") + e.what() + "\n\n");
    }
    reader.SetOptions(SplitOptions());
  }
  console_.SetSilenced(false);
}

void SqlPlus::RunItem(const sqllang::ScriptItem& item, sqllang::ScriptReader& reader, std::string_view script) {
  using Kind = sqllang::ScriptItem::Kind;
  Echo(item);
  switch (item.kind) {
    case Kind::SqlPlusCommand: RunCommand(JoinContinuations(item.text)); return;
    case Kind::RunBuffer:
      if (buffer_.text.empty()) throw SqlPlusError("SP2-0103: Nothing in SQL buffer to run.");
      RunBuffer();
      return;
    case Kind::Sql:
    case Kind::Plsql:
      if (item.kind == Kind::Sql && !sqllang::StartsStatement(item.text)) {
        // SQL*Plus refuses the first line and reads the lines after it afresh.
        const size_t lineEnd = script.find('\n', item.begin);
        if (lineEnd != std::string_view::npos) reader.ResumeAt(lineEnd + 1);
        UnknownCommand(script.substr(
            item.begin, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - item.begin));
        return;
      }
      buffer_ = {JoinLeadingContinuations(item.text), item.kind == Kind::Plsql};
      // A statement that the end of the input cut off, without its ";" or "/", stays in the
      // buffer unrun, as in SQL*Plus.
      if (item.run && script.find_first_not_of(" \t\r\n", item.begin + item.text.size()) != std::string_view::npos)
        RunBuffer();
      return;
  }
}

void SqlPlus::Echo(const sqllang::ScriptItem& item) {
  if (!InScript() || !settings_.echo) return;
  std::string text(item.text);
  if (item.kind == sqllang::ScriptItem::Kind::Sql && item.run) text += ";";
  std::string echoed;
  size_t start = 0;
  for (int line = 1;; ++line) {
    const size_t end = text.find('\n', start);
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%3d  ", line);
    echoed += (line == 1 ? std::string(silent_ ? "" : "SQL> ") : std::string(prefix)) +
              text.substr(start, end == std::string::npos ? std::string::npos : end - start) + "\n";
    if (end == std::string::npos) break;
    start = end + 1;
  }
  if (item.kind == sqllang::ScriptItem::Kind::Plsql && item.run) echoed += "  /\n";
  console_.Print(echoed);
}

void SqlPlus::RunBuffer() {
  const std::string text = Substituted(buffer_.text, settings_.verify);
  RunStatement(text);
}

void SqlPlus::RunStatement(const std::string& text) {
  if (!session_) throw SqlPlusError("SP2-0640: Not connected");
  const auto started = std::chrono::steady_clock::now();
  try {
    Execute(text);
  } catch (const ServerError& error) {
    if (error.Code() == 24344) {
      lastUnit_ = CreatedUnit(text);
      PrintFeedback(CompilationWarning(text));
    } else {
      ReportError(text, error);
      ++failures_;
      OnSqlError(error.Code());
    }
  }
  if (settings_.timing) console_.Print(Elapsed(std::chrono::steady_clock::now() - started) + "\n");
}

void SqlPlus::Execute(const std::string& text) {
  Session::Call call(*session_);
  ApplyServerOutput();
  std::unique_ptr<PreparedStatement> prepared = session_->Prepare(text);
  BindValues binds = binds_.ValuesFor(prepared->BindNames());
  ExecuteResult result = session_->Run(*prepared, binds);
  if (const BindValues* out = prepared->OutBinds()) binds_.Store(*out);
  binds_.Store(prepared->TakeCursors());
  if (result.cursor) {
    PrintRows(prepared->Columns(), *result.cursor);
    PrintServerOutput();
    return;
  }
  if (std::optional<StoredUnit> unit = CreatedUnit(text)) lastUnit_ = unit;
  // A block's lines come before its feedback.
  PrintServerOutput();
  if (settings_.feedback) PrintFeedback(StatementFeedback(text, prepared->Kind(), result.rowsAffected));
}

void SqlPlus::PrintRows(const std::vector<ColumnDescription>& columns, RowCursor& cursor) {
  QueryPrinter printer(columns, settings_, columns_, session_->Nls());
  const int64_t rows = printer.Print(cursor, console_, variables_);
  if (rows == 0) {
    if (settings_.feedback) PrintFeedback("no rows selected");
  } else if (settings_.feedback && rows >= settings_.feedback) {
    PrintFeedback(std::to_string(rows) + (rows == 1 ? " row selected." : " rows selected."));
  } else if (settings_.pageSize > 0) {
    console_.Print("\n");
  }
}

void SqlPlus::PrintFeedback(const std::string& message) { console_.Print("\n" + message + "\n\n"); }

void SqlPlus::ApplyServerOutput() {
  const std::optional<std::size_t> wanted =
      settings_.serverOutput ? std::optional<std::size_t>(settings_.serverOutputSize.value_or(0)) : std::nullopt;
  if (serverOutputApplied_ && wanted == appliedServerOutput_) return;
  std::unique_ptr<PreparedStatement> call =
      session_->Prepare(wanted ? "BEGIN DBMS_OUTPUT.ENABLE(:BUFFER_SIZE); END;" : "BEGIN DBMS_OUTPUT.DISABLE; END;");
  BindValues binds;
  if (wanted) binds["BUFFER_SIZE"] = *wanted ? Value::Integer(static_cast<int64_t>(*wanted)) : Value::Null();
  session_->Run(*call, binds);
  appliedServerOutput_ = wanted;
  serverOutputApplied_ = true;
}

void SqlPlus::PrintServerOutput() {
  if (!settings_.serverOutput) return;
  const size_t width = static_cast<size_t>(settings_.lineSize);
  std::string text;
  for (std::string line; session_->Output().GetLine(line);) {
    if (settings_.serverOutputFormat == "WORD_WRAPPED") {
      for (const std::string& piece : WordWrap(line, width, true)) text += piece + "\n";
      continue;
    }
    const std::vector<size_t> starts = CharacterStarts(line);  // ends with line.size()
    const size_t characters = starts.size() - 1;
    if (characters == 0) text += "\n";
    for (size_t at = 0; at < characters; at += width) {
      text += line.substr(starts[at], starts[std::min(at + width, characters)] - starts[at]) + "\n";
      if (settings_.serverOutputFormat == "TRUNCATED") break;
    }
  }
  console_.Print(text);
}

void SqlPlus::ReportError(const std::string& text, const ServerError& error) {
  const size_t offset = std::min(static_cast<size_t>(std::max(ErrorOffset(error), 0)), text.size());
  const size_t lineStart = text.rfind('\n', offset == 0 ? 0 : offset - 1);
  const size_t from = lineStart == std::string::npos || offset == 0 ? 0 : lineStart + 1;
  size_t line = 1;
  for (size_t i = 0; i < from; ++i) line += text[i] == '\n';
  const size_t lineEnd = text.find('\n', from);
  const std::string shown = text.substr(from, lineEnd == std::string::npos ? std::string::npos : lineEnd - from);
  console_.Print(shown + "\n" + std::string(offset - from, ' ') + "*\nERROR at line " + std::to_string(line) + ":\n" +
                 error.what() + "\n\n\n");
}

void SqlPlus::OnSqlError(int code) {
  lastSqlCode_ = code;
  DoWhenever(sqlError_, code);
}

void SqlPlus::OnOsError(const std::string& message) {
  (void)message;
  DoWhenever(osError_, 0);
}

void SqlPlus::DoWhenever(const WheneverAction& action, int code) {
  if (!action.exit) {
    if (session_ && !action.transaction.empty() && action.transaction != "NONE") EndTransaction(action.transaction);
    return;
  }
  const int exitCode = ExitCodeOf(action.code, code);
  if (session_) EndTransaction(action.transaction.empty() ? "COMMIT" : action.transaction);
  Disconnect(!silent_);
  exitCode_ = exitCode;
}

void SqlPlus::UnknownCommand(std::string_view line) {
  std::string start(line.substr(0, 10));
  console_.Print("SP2-0734: unknown command beginning \"" + start + "...\" - rest of line ignored.\n");
}

std::string SqlPlus::Substituted(std::string_view text, bool verify) {
  if (!settings_.define || text.find(settings_.define) == std::string_view::npos) return std::string(text);
  const std::string result = Substitute(text, settings_.define, variables_, [this](const std::string& name) {
    return Ask("Enter value for " + name + ": ", false);
  });
  if (verify && result != text) console_.Print(VerifyReport(text, result));
  return result;
}

std::optional<std::string> SqlPlus::Ask(const std::string& prompt, bool hidden) {
  std::optional<std::string> answer = console_.ReadLine(prompt, hidden);
  if (!answer) throw EndOfInput();
  return answer;
}

}  // namespace localdb::sqlplus
