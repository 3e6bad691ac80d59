#pragma once
// COLUMN's settings per column name: display format, heading, the substitution variable that
// takes the column's last value (NEW_VALUE) and NOPRINT.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace localdb::sqlplus {

struct ColumnFormat {
  std::string format;                  // "A20", "999,990.99"; empty: the default for the type
  std::optional<std::string> heading;  // "|" breaks it into lines
  std::string newValue;                // a substitution variable; empty: none
  bool noPrint = false;
};

class ColumnFormats {
public:
  // Runs COLUMN with the words after it: sets options, or lists one column (or all of them when
  // there are no words). SqlPlusError for an unknown option or column.
  std::string Apply(std::string_view arguments);
  // The settings of a result column, matched without regard to letter case.
  const ColumnFormat* Find(std::string_view column) const;

private:
  std::string Listing(const std::string& name, const ColumnFormat& format) const;

  std::map<std::string, ColumnFormat> columns_;
};

}  // namespace localdb::sqlplus
