// The client commands: the table of command words with SQL*Plus's abbreviations and what each does.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "localdb/engine/DbError.h"
#include "localdb/session/Session.h"
#include "localdb/sqlplus/Console.h"
#include "localdb/sqlplus/QueryPrinter.h"
#include "localdb/sqlplus/ServerQueries.h"
#include "localdb/sqlplus/SqlPlus.h"
#include "localdb/sqlplus/SqlPlusError.h"
#include "localdb/sqlplus/Words.h"
#include "localdb/values/Number.h"

namespace localdb::sqlplus {

namespace {

// One row of bind variable values, for PRINT.
class OneRow : public RowCursor {
public:
  explicit OneRow(Value value) : value_(std::move(value)) {}
  bool Next(std::vector<Value>& row) override {
    if (done_) return false;
    row = {value_};
    done_ = true;
    return true;
  }

private:
  Value value_;
  bool done_ = false;
};

std::string Unquoted(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
  text.erase(0, start);
  if (text.size() >= 2 && (text[0] == '\'' || text[0] == '"') && text.back() == text[0]) {
    const std::vector<Word> words = SplitWords(text);
    if (words.size() == 1) return words[0].text;
  }
  return text;
}

}  // namespace

void SqlPlus::RunCommand(std::string_view raw) {
  if (raw.starts_with("@")) {
    const bool nested = raw.starts_with("@@");
    StartCommand(Substituted(raw.substr(nested ? 2 : 1), false), nested);
    return;
  }
  const std::vector<Word> first = SplitWords(raw.substr(0, raw.find_first_of(" \t")));
  std::string word = first.empty() ? std::string() : first[0].text;
  // "EXIT;" and "exit;" are the command with the SQL terminator after it.
  while (!word.empty() && word.back() == ';') word.pop_back();
  if (Abbreviates(word, "REMARK", 3)) return;
  std::string_view command = raw;
  // Commands may end with the SQL terminator; a prompt's text keeps it.
  if (!Abbreviates(word, "PROMPT", 3)) {
    while (!command.empty() && (command.back() == ' ' || command.back() == '\t')) command.remove_suffix(1);
    if (command.ends_with(";")) command.remove_suffix(1);
  }
  const std::string text = Substituted(command, false);
  const std::string args = AfterFirstWord(text);
  if (Abbreviates(word, "PROMPT", 3)) {
    console_.Print(args + "\n");
  } else if (Abbreviates(word, "SET", 3)) {
    ApplySet(settings_, args);
  } else if (Abbreviates(word, "SHOW", 3)) {
    Show(args);
  } else if (Abbreviates(word, "DEFINE", 3)) {
    DefineCommand(args);
  } else if (Abbreviates(word, "UNDEFINE", 5)) {
    Undefine(args);
  } else if (Abbreviates(word, "ACCEPT", 3)) {
    Accept(args);
  } else if (Abbreviates(word, "COLUMN", 3)) {
    console_.Print(columns_.Apply(args));
  } else if (Abbreviates(word, "SPOOL", 3)) {
    Spool(args);
  } else if (Abbreviates(word, "WHENEVER", 8)) {
    Whenever(args);
  } else if (Abbreviates(word, "EXIT", 4) || Abbreviates(word, "QUIT", 4)) {
    Exit(args);
  } else if (Abbreviates(word, "START", 3)) {
    StartCommand(args, false);
  } else if (Abbreviates(word, "CONNECT", 4)) {
    Connect(args);
  } else if (Abbreviates(word, "DISCONNECT", 4)) {
    if (session_) EndTransaction("COMMIT");
    Disconnect(true);
  } else if (Abbreviates(word, "EXECUTE", 4)) {
    std::string call = args;
    while (!call.empty() && (call.back() == ';' || call.back() == ' ')) call.pop_back();
    RunStatement("BEGIN " + call + "; END;");
  } else if (Abbreviates(word, "VARIABLE", 3)) {
    console_.Print(binds_.Apply(args));
  } else if (Abbreviates(word, "PRINT", 3)) {
    Print(args);
  } else if (Abbreviates(word, "DESCRIBE", 4)) {
    DescribeCommand(args);
  } else {
    UnknownCommand(FirstLine(raw));
  }
}

void SqlPlus::Accept(std::string_view arguments) {
  const std::vector<Word> words = SplitWords(arguments);
  if (words.empty()) throw SqlPlusError("SP2-0003: Ill-formed ACCEPT command starting as ");
  bool number = false;
  bool hidden = false;
  std::optional<std::string> defaultValue;
  std::string prompt;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& option = words[i].text;
    auto value = [&] {
      if (i + 1 >= words.size()) throw SqlPlusError("SP2-0003: Ill-formed ACCEPT command starting as " + option);
      return words[++i].text;
    };
    if (Abbreviates(option, "NUMBER", 3)) number = true;
    else if (Abbreviates(option, "CHAR", 4) || Abbreviates(option, "DATE", 4)) number = false;
    else if (Abbreviates(option, "FORMAT", 3)) value();
    else if (Abbreviates(option, "DEFAULT", 3)) defaultValue = value();
    else if (Abbreviates(option, "PROMPT", 3)) prompt = value();
    else if (Abbreviates(option, "NOPROMPT", 4)) prompt = "\n";
    else if (Abbreviates(option, "HIDE", 4)) hidden = true;
    else throw SqlPlusError("SP2-0003: Ill-formed ACCEPT command starting as " + option);
  }
  for (;;) {
    std::string answer = *Ask(prompt, hidden);
    if (answer.empty() && defaultValue) answer = *defaultValue;
    if (number && !answer.empty()) {
      try {
        ParseNumber(answer);
      } catch (const std::exception&) {
        console_.Print("SP2-0425: \"" + answer + "\" is not a valid NUMBER\n");
        continue;
      }
    }
    variables_.Define(words[0].text, answer);
    return;
  }
}

void SqlPlus::DefineCommand(std::string_view arguments) {
  const std::string text(arguments);
  const size_t equals = text.find('=');
  if (equals == std::string::npos) {
    const std::vector<Word> words = SplitWords(text);
    console_.Print(words.empty() ? variables_.ListingOfAll() : variables_.Listing(words[0].text) + "\n");
    return;
  }
  const std::string name = Unquoted(text.substr(0, equals));
  if (name.empty()) throw SqlPlusError("SP2-0017: missing variable name");
  variables_.Define(name, Unquoted(text.substr(equals + 1)));
}

void SqlPlus::Undefine(std::string_view arguments) {
  for (const Word& word : SplitWords(arguments)) variables_.Undefine(word.text);
}

void SqlPlus::Show(std::string_view arguments) {
  const std::vector<Word> words = SplitWords(arguments);
  if (words.empty()) throw SqlPlusError("SP2-0158: unknown SHOW option \"\"");
  const std::string option = words[0].text;
  if (Upper(option) == "USER") {
    console_.Print("USER is \"" + (session_ ? session_->User() : std::string()) + "\"\n");
    return;
  }
  if (!Abbreviates(option, "ERRORS", 3)) {
    console_.Print(ShowSetting(settings_, option) + "\n");
    return;
  }
  if (!session_) throw SqlPlusError("SP2-0640: Not connected");
  std::optional<StoredUnit> unit = lastUnit_;
  if (words.size() > 1) {
    size_t at = 1;
    StoredUnit named;
    named.type = Upper(words[at++].text);
    if (at < words.size() && Upper(words[at].text) == "BODY") {
      named.type += " BODY";
      ++at;
    }
    if (at >= words.size()) throw SqlPlusError("SP2-0565: Illegal identifier.");
    const std::string full = Upper(words[at].text);
    const size_t dot = full.find('.');
    named.owner = dot == std::string::npos ? std::string() : full.substr(0, dot);
    named.name = dot == std::string::npos ? full : full.substr(dot + 1);
    unit = named;
  }
  if (!unit) {
    console_.Print("No errors.\n");
    return;
  }
  Session::Call call(*session_);
  console_.Print(ShowErrors(*session_, unit->type, unit->owner, unit->name));
}

void SqlPlus::Spool(std::string_view arguments) {
  const std::vector<Word> words = SplitWords(arguments);
  if (words.empty()) {
    const auto file = console_.SpoolFile();
    console_.Print(file ? "currently spooling to " + file->string() + "\n" : std::string("not spooling currently\n"));
    return;
  }
  const std::string name = words[0].text;
  if (Upper(name) == "OFF" || Upper(name) == "OUT") {
    if (!console_.SpoolOff()) console_.Print("not spooling currently\n");
    return;
  }
  std::filesystem::path file(name);
  if (!file.has_extension()) file += ".lst";
  const bool append = words.size() > 1 && Abbreviates(words[1].text, "APPEND", 3);
  console_.SpoolTo(file, append);
}

void SqlPlus::Whenever(std::string_view arguments) {
  const std::vector<Word> words = SplitWords(arguments);
  const char* usage =
      "Usage: WHENEVER SQLERROR\n"
      "  { EXIT [SUCCESS|FAILURE|WARNING|n|<variable>|:<bindvariable>]\n"
      "  [COMMIT|ROLLBACK] | CONTINUE [COMMIT|ROLLBACK|NONE] }";
  if (words.size() < 2) throw SqlPlusError(usage);
  const std::string which = Upper(words[0].text);
  if (which != "SQLERROR" && which != "OSERROR") throw SqlPlusError(usage);
  WheneverAction action;
  const std::string verb = Upper(words[1].text);
  if (verb == "EXIT") action.exit = true;
  else if (!Abbreviates(verb, "CONTINUE", 4)) throw SqlPlusError(usage);
  for (size_t i = 2; i < words.size(); ++i) {
    const std::string word = Upper(words[i].text);
    if (word == "COMMIT" || word == "ROLLBACK" || (!action.exit && word == "NONE")) action.transaction = word;
    else if (action.exit && i == 2) action.code = words[i].text;
    else throw SqlPlusError(usage);
  }
  (which == "SQLERROR" ? sqlError_ : osError_) = action;
}

void SqlPlus::Exit(std::string_view arguments) {
  const std::vector<Word> words = SplitWords(arguments);
  std::string code = "SUCCESS";
  std::string transaction = "COMMIT";
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string word = Upper(words[i].text);
    if (word == "COMMIT" || word == "ROLLBACK") transaction = word;
    else if (i == 0) code = words[i].text;
    else throw SqlPlusError("SP2-0584: EXIT variable \"" + words[i].text + "\" was non-numeric");
  }
  const int exitCode = ExitCodeOf(code, lastSqlCode_);
  if (session_) EndTransaction(transaction);
  Disconnect(!silent_);
  exitCode_ = exitCode;
}

void SqlPlus::StartCommand(std::string_view arguments, bool nested) {
  const std::vector<Word> words = SplitWords(arguments);
  if (words.empty()) throw SqlPlusError("SP2-1506: START, @ or @@ command has no arguments");
  std::vector<std::string> parameters;
  for (size_t i = 1; i < words.size(); ++i) parameters.push_back(words[i].text);
  std::filesystem::path file(words[0].text);
  if (nested && file.is_relative() && !scriptFolders_.empty()) file = scriptFolders_.back() / file;
  RunFile(file.string(), parameters);
}

void SqlPlus::RunFile(std::string_view name, const std::vector<std::string>& arguments) {
  std::filesystem::path file{std::string(name)};
  if (!file.has_extension()) file += ".sql";
  if (depth_ >= 20) throw SqlPlusError("SP2-0309: SQL*Plus command procedures may only be nested to a depth of 20.");
  std::ifstream in(file, std::ios::binary);
  std::error_code error;
  if (!in || std::filesystem::is_directory(file, error))
    throw OsError("SP2-0310: unable to open file \"" + file.string() + "\"");
  std::stringstream script;
  script << in.rdbuf();
  for (size_t i = 0; i < arguments.size(); ++i) variables_.Define(std::to_string(i + 1), arguments[i]);
  ++depth_;
  scriptFolders_.push_back(file.parent_path());
  try {
    RunScript(script.str());
  } catch (...) {
    --depth_;
    scriptFolders_.pop_back();
    throw;
  }
  --depth_;
  scriptFolders_.pop_back();
}

void SqlPlus::Print(std::string_view arguments) {
  std::vector<std::string> names;
  for (const Word& word : SplitWords(arguments)) names.push_back(word.text);
  for (const auto& [name, variable] : binds_.Select(names)) {
    if (variable->refCursor) {
      PrintCursor(name);
      continue;
    }
    const std::vector<ColumnDescription> columns = {{name, variable->type}};
    QueryPrinter printer(columns, settings_, columns_, session_ ? session_->Nls() : NlsSettings{});
    OneRow row(variable->value);
    printer.Print(row, console_, variables_);
    if (settings_.pageSize > 0) console_.Print("\n");
  }
}

// A REFCURSOR variable's rows, once: PRINT reads the cursor to its end and closes it.
void SqlPlus::PrintCursor(const std::string& name) {
  const std::shared_ptr<OpenedCursor> cursor = binds_.TakeCursor(name);
  try {
    if (!cursor || !cursor->rows || !session_) throw DbError(24338);
    Session::Call call(*session_);
    PrintRows(cursor->columns, *cursor->rows);
  } catch (const ServerError& error) {
    console_.Print(std::string("ERROR:\n") + error.what() + "\n\n\nSP2-0625: Error printing variable \"" + name +
                   "\"\n");
    OnSqlError(error.Code());
  }
}

void SqlPlus::DescribeCommand(std::string_view arguments) {
  const std::vector<Word> words = SplitWords(arguments);
  if (words.empty()) throw SqlPlusError("Usage: DESCRIBE [schema.]object[@db_link]");
  if (!session_) throw SqlPlusError("SP2-0640: Not connected");
  try {
    Session::Call call(*session_);
    console_.Print(Describe(*session_, std::string(arguments)) + "\n");
  } catch (const ServerError& error) {
    console_.Print(std::string("ERROR:\n") + error.what() + "\n\n");
    OnSqlError(error.Code());
  }
}

}  // namespace localdb::sqlplus
