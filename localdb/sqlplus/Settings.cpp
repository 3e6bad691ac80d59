#include "localdb/sqlplus/Settings.h"

#include <charconv>
#include <cstdio>
#include <functional>
#include <vector>

#include "localdb/sqlplus/SqlPlusError.h"
#include "localdb/sqlplus/Words.h"

namespace localdb::sqlplus {

namespace {

// The words of a SET command, consumed left to right.
class WordStream {
public:
  explicit WordStream(std::vector<Word> words) : words_(std::move(words)) {}
  bool AtEnd() const { return next_ >= words_.size(); }
  const Word* Peek() const { return AtEnd() ? nullptr : &words_[next_]; }
  std::string Take() { return AtEnd() ? std::string() : words_[next_++].text; }

private:
  std::vector<Word> words_;
  size_t next_ = 0;
};

bool OnOff(const std::string& name, const std::string& value) {
  const std::string upper = Upper(value);
  if (upper == "ON") return true;
  if (upper == "OFF") return false;
  throw SqlPlusError("SP2-0265: " + name + " must be set ON or OFF");
}

int Number(const std::string& name, const std::string& value, int low, int high) {
  int n = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
  if (value.empty() || error != std::errc() || end != value.data() + value.size())
    throw SqlPlusError("SP2-0268: " + name + " option not a valid number");
  if (n < low || n > high)
    throw SqlPlusError("SP2-0267: " + name + " option " + value + " out of range (" + std::to_string(low) +
                       " through " + std::to_string(high) + ")");
  return n;
}

void SetFeedback(Settings& s, WordStream& words) {
  const std::string value = words.Take();
  const std::string upper = Upper(value);
  if (upper == "ON") s.feedback = 1;
  else if (upper == "OFF") s.feedback = 0;
  else s.feedback = Number("feedback", value, 0, 50000);
}

void SetDefine(Settings& s, WordStream& words) {
  const std::string value = words.Take();
  const std::string upper = Upper(value);
  if (upper == "ON") s.define = '&';
  else if (upper == "OFF") s.define = '\0';
  else if (value.size() == 1 && !std::isalnum(static_cast<unsigned char>(value[0])) && value[0] != ' ')
    s.define = value[0];
  else throw SqlPlusError("SP2-0272: define character cannot be alphanumeric or whitespace");
}

// SET SCAN, the old name of SET DEFINE ON|OFF.
void SetScan(Settings& s, WordStream& words) {
  if (OnOff("scan", words.Take())) {
    if (!s.define) s.define = '&';
  } else {
    s.define = '\0';
  }
}

void SetServerOutput(Settings& s, WordStream& words) {
  s.serverOutput = OnOff("serveroutput", words.Take());
  while (const Word* word = words.Peek()) {
    const std::string option = Upper(word->text);
    if (option == "SIZE" || option == "SIZ" || option == "SI" || option == "S") {
      words.Take();
      const std::string size = words.Take();
      if (Abbreviates(size, "UNLIMITED", 1)) s.serverOutputSize.reset();
      else s.serverOutputSize = static_cast<std::size_t>(Number("serveroutput", size, 2000, 1000000));
    } else if (Abbreviates(option, "FORMAT", 3)) {
      words.Take();
      const std::string format = Upper(words.Take());
      if (Abbreviates(format, "WORD_WRAPPED", 2)) s.serverOutputFormat = "WORD_WRAPPED";
      else if (Abbreviates(format, "WRAPPED", 2)) s.serverOutputFormat = "WRAPPED";
      else if (Abbreviates(format, "TRUNCATED", 2)) s.serverOutputFormat = "TRUNCATED";
      else throw SqlPlusError("SP2-0158: unknown SET SERVEROUTPUT option \"" + format + "\"");
    } else {
      break;
    }
  }
}

struct SetOption {
  std::string_view name;
  size_t minLength;
  std::function<void(Settings&, WordStream&)> apply;
  std::function<std::string(const Settings&)> show;
};

std::string OnOffText(bool value) { return value ? "ON" : "OFF"; }

template <bool Settings::*Member>
SetOption Switch(std::string_view name, size_t minLength, const char* lower) {
  return {name, minLength, [lower](Settings& s, WordStream& words) { s.*Member = OnOff(lower, words.Take()); },
          [lower](const Settings& s) { return std::string(lower) + " " + OnOffText(s.*Member); }};
}

template <int Settings::*Member>
SetOption Count(std::string_view name, size_t minLength, const char* lower, int low, int high) {
  return {name, minLength, [=](Settings& s, WordStream& words) { s.*Member = Number(lower, words.Take(), low, high); },
          [lower](const Settings& s) { return std::string(lower) + " " + std::to_string(s.*Member); }};
}

const std::vector<SetOption>& Options() {
  static const std::vector<SetOption> options = {
      {"FEEDBACK", 4, SetFeedback,
       [](const Settings& s) {
         return s.feedback ? "FEEDBACK ON for " + std::to_string(s.feedback) + " or more rows"
                           : std::string("feedback OFF");
       }},
      Switch<&Settings::heading>("HEADING", 3, "heading"),
      Count<&Settings::pageSize>("PAGESIZE", 5, "pagesize", 0, 50000),
      Count<&Settings::lineSize>("LINESIZE", 3, "linesize", 1, 32767),
      Count<&Settings::numWidth>("NUMWIDTH", 4, "numwidth", 2, 50),
      Switch<&Settings::echo>("ECHO", 4, "echo"),
      Switch<&Settings::timing>("TIMING", 4, "timing"),
      Switch<&Settings::termOut>("TERMOUT", 4, "termout"),
      Switch<&Settings::sqlBlankLines>("SQLBLANKLINES", 5, "sqlblanklines"),
      Switch<&Settings::verify>("VERIFY", 3, "verify"),
      Switch<&Settings::trimSpool>("TRIMSPOOL", 5, "trimspool"),
      Switch<&Settings::tab>("TAB", 3, "tab"),
      {"DEFINE", 3, SetDefine,
       [](const Settings& s) {
         if (!s.define) return std::string("define OFF");
         char hex[8];
         std::snprintf(hex, sizeof hex, "%x", static_cast<unsigned char>(s.define));
         return std::string("define \"") + s.define + "\" (hex " + hex + ")";
       }},
      {"SCAN", 4, SetScan, [](const Settings& s) { return std::string("scan ") + OnOffText(s.define != '\0'); }},
      {"SERVEROUTPUT", 9, SetServerOutput,
       [](const Settings& s) {
         if (!s.serverOutput) return std::string("serveroutput OFF");
         return "serveroutput ON SIZE " + (s.serverOutputSize ? std::to_string(*s.serverOutputSize) : "UNLIMITED") +
                " FORMAT " + s.serverOutputFormat;
       }},
  };
  return options;
}

const SetOption* FindOption(const std::string& word) {
  for (const SetOption& option : Options())
    if (Abbreviates(word, option.name, option.minLength)) return &option;
  return nullptr;
}

}  // namespace

void ApplySet(Settings& settings, std::string_view arguments) {
  WordStream words(SplitWords(arguments));
  if (words.AtEnd()) throw SqlPlusError("SP2-0158: unknown SET option \"\"");
  while (!words.AtEnd()) {
    const std::string name = words.Take();
    const SetOption* option = FindOption(name);
    if (!option) throw SqlPlusError("SP2-0158: unknown SET option \"" + name + "\"");
    option->apply(settings, words);
  }
}

std::string ShowSetting(const Settings& settings, std::string_view name) {
  const SetOption* option = FindOption(std::string(name));
  if (!option) throw SqlPlusError("SP2-0158: unknown SHOW option \"" + std::string(name) + "\"");
  return option->show(settings);
}

}  // namespace localdb::sqlplus
