#pragma once
// Prints the rows of a query as SQL*Plus lays them out: a column per result column, as wide as
// its type (or its COLUMN format) asks, numbers and their headings to the right, text wrapped
// inside its column, columns that do not fit in LINESIZE continued on further lines, and the
// headings again at the top of every page of PAGESIZE lines.
#include <cstdint>
#include <string>
#include <vector>

#include "localdb/engine/Statement.h"
#include "localdb/session/SessionState.h"

namespace localdb::sqlplus {

class Console;
class ColumnFormats;
class SubstitutionVariables;
struct Settings;

class QueryPrinter {
public:
  QueryPrinter(const std::vector<ColumnDescription>& columns, const Settings& settings, const ColumnFormats& formats,
               const NlsSettings& nls);

  // Prints every row of cursor; COLUMN ... NEW_VALUE variables take the last row's values. The
  // number of rows.
  int64_t Print(RowCursor& cursor, Console& console, SubstitutionVariables& variables);

private:
  struct Shown {
    size_t index = 0;
    std::vector<std::string> heading;
    size_t width = 0;
    bool right = false;
    std::string format;
  };

  // The lines of one cell: a number on one line, text cut into pieces of the column's width.
  std::vector<std::string> CellLines(const Shown& column, const Value& value) const;
  std::string DisplayText(size_t index, const Value& value) const;
  // Groups of columns that fit in one line each.
  std::vector<std::vector<const Shown*>> Bands() const;
  std::vector<std::string> HeadingLines() const;
  std::vector<std::string> RowLines(const std::vector<Value>& row) const;

  const std::vector<ColumnDescription>& columns_;
  const Settings& settings_;
  const NlsSettings& nls_;
  std::vector<Shown> shown_;
  std::vector<std::pair<size_t, std::string>> newValues_;  // column index, variable
};

// A number's text in at most width characters, as SQL*Plus shows numbers without a format:
// rounded to fit, else in scientific notation; "#" marks when even that does not fit.
std::string FitNumber(const std::string& text, double value, size_t width);

}  // namespace localdb::sqlplus
