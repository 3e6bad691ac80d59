// The OVER clause of an analytic function: PARTITION BY, ORDER BY and the window frame, whose
// RANGE offsets measure distances along a NUMBER, DATE or TIMESTAMP ordering.
#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "localdb/engine/DbError.h"
#include "localdb/translate/Translator.h"
#include "localdb/values/Interval.h"
#include "localdb/values/Number.h"
#include "sqllang/Keywords.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// A month along ldb_month_key: 32 days in microseconds.
constexpr int64_t kMonthKeyUnit = int64_t{32} * 86400 * 1000000;

std::string Unquoted(const std::string& literal) {
  if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') throw DbError(30486);
  std::string text;
  for (size_t i = 1; i + 1 < literal.size(); ++i) {
    text += literal[i];
    if (literal[i] == '\'') ++i;
  }
  return text;
}

// One n PRECEDING or n FOLLOWING bound of a frame.
struct FrameOffset {
  size_t first = 0;  // its tokens, the keyword excluded
  size_t last = 0;
  bool preceding = false;
  std::optional<IntervalValue> interval;  // INTERVAL '...' q, NUMTOYMINTERVAL or NUMTODSINTERVAL
};

// The interval an offset's tokens give, nothing for another value.
std::optional<IntervalValue> OffsetInterval(const std::vector<std::string>& tokens) {
  if (tokens.empty()) return std::nullopt;
  const std::string head = sqllang::ToUpperAscii(tokens.front());
  if (head == "INTERVAL") {
    if (tokens.size() < 3) throw DbError(30486);
    std::string qualifier;
    for (size_t i = 2; i < tokens.size(); ++i) qualifier += (i > 2 ? " " : "") + tokens[i];
    return ParseIntervalLiteral(Unquoted(tokens[1]), qualifier);
  }
  if (head != "NUMTOYMINTERVAL" && head != "NUMTODSINTERVAL") return std::nullopt;
  // A call with a literal number and unit; anything else the frame cannot take here.
  if (tokens.size() != 6 || tokens[1] != "(" || tokens[3] != "," || tokens[5] != ")") throw DbError(3001);
  const Number n = ParseNumber(tokens[2]);
  const std::string unit = Unquoted(tokens[4]);
  const std::string stored =
      head == "NUMTOYMINTERVAL" ? NumToYearToMonth(n.AsDouble(), unit) : NumToDayToSecond(n, unit);
  return ParseStoredInterval(stored);
}

std::vector<FrameOffset> FrameOffsets(const std::vector<std::string>& tokens) {
  std::vector<FrameOffset> offsets;
  size_t start = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    const std::string word = sqllang::ToUpperAscii(tokens[i]);
    if (word == "RANGE" || word == "ROWS" || word == "BETWEEN" || word == "AND") {
      start = i + 1;
    } else if (word == "PRECEDING" || word == "FOLLOWING") {
      if (i == start + 1 && sqllang::ToUpperAscii(tokens[start]) == "UNBOUNDED") continue;
      FrameOffset offset;
      offset.first = start;
      offset.last = i;
      offset.preceding = word == "PRECEDING";
      offset.interval = OffsetInterval(
          {tokens.begin() + static_cast<std::ptrdiff_t>(start), tokens.begin() + static_cast<std::ptrdiff_t>(i)});
      offsets.push_back(std::move(offset));
      start = i + 1;
    }
  }
  return offsets;
}

std::string JoinedTokens(const std::vector<std::string>& tokens, size_t first, size_t last) {
  std::string text;
  for (size_t i = first; i < last; ++i) text += (i > first ? " " : "") + tokens[i];
  return text;
}

// The frame with each offset written as replace gives it.
template <typename F>
std::string RewriteFrame(const std::vector<std::string>& tokens, const std::vector<FrameOffset>& offsets, F replace) {
  std::string text;
  size_t next = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (next < offsets.size() && i == offsets[next].first) {
      text += (text.empty() ? "" : " ") + replace(offsets[next]);
      i = offsets[next++].last - 1;
      continue;
    }
    text += (text.empty() ? "" : " ") + tokens[i];
  }
  return text;
}

}  // namespace

std::string Translator::Window(const OverClause& over, const Scope& scope) {
  std::string text = " OVER (";
  if (!over.partitionBy.empty()) {
    text += "PARTITION BY ";
    for (size_t i = 0; i < over.partitionBy.size(); ++i)
      text += (i ? ", " : "") + Expr(*over.partitionBy[i], scope).text;
  }
  const std::vector<std::string>& tokens = over.frame;
  const int at = static_cast<int>(over.span.begin);
  std::vector<FrameOffset> offsets;
  try {
    offsets = FrameOffsets(tokens);
  } catch (const ServerError& e) {
    if (e.Code() == 30486) throw DbError(30486, at);
    throw DbError(e.Code(), e.Message(), at);
  }
  std::string frame = JoinedTokens(tokens, 0, tokens.size());
  if (!offsets.empty() && sqllang::ToUpperAscii(tokens.front()) == "RANGE") {
    // A RANGE frame n PRECEDING or FOLLOWING measures distances along its one ORDER BY value: a
    // NUMBER as a number, a DATE or TIMESTAMP in days, or in months for year-to-month intervals.
    if (over.orderBy.size() != 1) throw DbError(30486, at);
    const OrderItem& item = over.orderBy.front();
    const Sql key = Expr(*item.expr, scope);
    const bool date = key.type == OraType::Date || key.type == OraType::Timestamp;
    if (!date && key.type != OraType::Number) throw DbError(30486, at);
    const auto months = [](const FrameOffset& o) { return o.interval && o.interval->yearToMonth; };
    const size_t monthOffsets = static_cast<size_t>(std::count_if(offsets.begin(), offsets.end(), months));
    const bool intervals =
        std::any_of(offsets.begin(), offsets.end(), [](const FrameOffset& o) { return o.interval.has_value(); });
    // Intervals along a number, and months beside days, are not measured here.
    if ((intervals && !date) || (monthOffsets && monthOffsets != offsets.size())) throw DbError(3001, at);
    std::string term;
    if (key.type == OraType::Number) {
      term = "ldb_range_key(" + key.text + ")";
    } else if (monthOffsets) {
      // Each row's value is checked as each offset moves it (ORA-01839 for a day the month lacks).
      term = "ldb_month_key(" + key.text;
      for (const FrameOffset& o : offsets)
        term += ", " + std::to_string(o.preceding != item.descending ? -o.interval->months : o.interval->months);
      term += ")";
      frame = RewriteFrame(tokens, offsets,
                           [](const FrameOffset& o) { return std::to_string(o.interval->months * kMonthKeyUnit); });
    } else {
      term = "ldb_day_key(" + key.text + ")";
      frame = RewriteFrame(tokens, offsets, [&](const FrameOffset& o) {
        if (!o.interval) return JoinedTokens(tokens, o.first, o.last);
        char days[40];
        std::snprintf(days, sizeof days, "%.17g", static_cast<double>(o.interval->nanoseconds) / 86400e9);
        return std::string(days);
      });
    }
    bool nullsFirst = item.descending;
    if (item.nulls != OrderItem::Nulls::Default) nullsFirst = item.nulls == OrderItem::Nulls::First;
    text += (over.partitionBy.empty() ? "" : " ") + std::string("ORDER BY ") + term + (item.descending ? " DESC" : "") +
            (nullsFirst ? " NULLS FIRST" : " NULLS LAST");
  } else if (!over.orderBy.empty()) {
    text += (over.partitionBy.empty() ? "" : " ") + OrderItems(over.orderBy, scope);
  }
  if (!frame.empty()) text += " " + frame;
  return text + ")";
}

}  // namespace localdb::translate
