#pragma once
// The client's system variables (SET and SHOW): what they hold, SET's parsing of them with
// SQL*Plus's abbreviations and errors, and SHOW's text for each.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace localdb::sqlplus {

struct Settings {
  int feedback = 6;  // 0: OFF; otherwise queries report their row count from this many rows on
  bool heading = true;
  int pageSize = 14;  // 0: no headings and no page breaks
  int lineSize = 80;
  int numWidth = 10;
  bool echo = false;
  bool timing = false;
  bool termOut = true;
  bool sqlBlankLines = false;
  bool verify = true;
  char define = '&';       // '\0': substitution OFF
  bool trimSpool = false;  // lines are written without trailing blanks either way
  bool tab = false;        // blanks, never tabs, lay out the columns either way
  bool serverOutput = false;
  std::optional<std::size_t> serverOutputSize;      // bytes; empty: UNLIMITED
  std::string serverOutputFormat = "WORD_WRAPPED";  // or WRAPPED, TRUNCATED: how lines wider than LINESIZE show
};

// Applies the words after SET ("ECHO OFF FEEDBACK 6 ..."); SqlPlusError for an unknown option or
// a bad value, with the options before it applied.
void ApplySet(Settings& settings, std::string_view arguments);

// SHOW's line for one system variable ("echo OFF"); SqlPlusError for an unknown one.
std::string ShowSetting(const Settings& settings, std::string_view name);

}  // namespace localdb::sqlplus
