/*
 * Translates parsed Oracle expressions into SQLite expression text, carrying along the Oracle type
 * and column description that later decisions depend on. Expr is the centre: it dispatches on the
 * kind of node, and the handlers call back into it for their operands, passing the scope in which
 * names are looked up. Where SQLite's own operators would give another answer than Oracle's, the
 * text calls a registered function instead, chosen by the operands' types. Binds, aliases and
 * sequence slots are numbered in state shared by the whole translation, so one Translator must
 * serve one statement. Long runs of an operator are flattened or balanced to keep both recursion
 * here and nesting in SQLite low.
 */
#include <algorithm>
#include <cctype>
#include <random>

#include "localdb/translate/DeclaredType.h"
#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/engine/StackDepth.h"
#include "localdb/session/Session.h"
#include "localdb/translate/TextWidths.h"
#include "localdb/translate/Translator.h"
#include "localdb/values/DateFormat.h"
#include "localdb/values/Interval.h"
#include "localdb/values/Utf8.h"
#include "sqllang/Keywords.h"
#include "sqllang/Lexer.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// The most expressions an IN list may hold.
constexpr size_t kMaxListExpressions = 1000;

bool IsDate(const Sql& sql) { return sql.type == OraType::Date || sql.type == OraType::Timestamp; }
// An operand without a type, such as a bind or NULL, is not text, so the conversions chosen by
// this test leave it alone.
bool IsText(const Sql& sql) { return sql.type && IsCharacterType(*sql.type); }
bool IsInterval(const Sql& sql) {
  return sql.type == OraType::IntervalDayToSecond || sql.type == OraType::IntervalYearToMonth;
}

// Sets the type and a default description: 22 bytes for NUMBER, 7 for DATE, 4000 for character
// types. With no type the description says VARCHAR2 while sql.type stays empty, so it still counts
// as unknown in comparisons. Callers that know the real length replace column afterwards.
Sql Typed(std::string text, std::optional<OraType> type) {
  Sql sql;
  sql.text = std::move(text);
  sql.type = type;
  sql.column.type = type.value_or(OraType::Varchar2);
  if (sql.column.type == OraType::Number) sql.column.size = 22;
  if (sql.column.type == OraType::Date) sql.column.size = 7;
  if (IsCharacterType(sql.column.type)) sql.column.size = sql.column.charLength = 4000;
  return sql;
}

// The blanks are part of the result, since callers splice it straight between two operands.
// Operators without an entry, such as Divide and Concat, give nullptr; Binary handles those before
// it gets here.
const char* ComparisonOperator(BinaryOp op) {
  switch (op) {
    case BinaryOp::Eq: return " = ";
    case BinaryOp::Ne: return " <> ";
    case BinaryOp::Lt: return " < ";
    case BinaryOp::Le: return " <= ";
    case BinaryOp::Gt: return " > ";
    case BinaryOp::Ge: return " >= ";
    case BinaryOp::And: return " AND ";
    case BinaryOp::Or: return " OR ";
    case BinaryOp::Add: return " + ";
    case BinaryOp::Subtract: return " - ";
    case BinaryOp::Multiply: return " * ";
    default: return nullptr;
  }
}

// Text compared with a date converts to a date, text compared with a number to a number
// (ORA-01722 when it is none), and text compared with RAW to RAW (read as hexadecimal digits), as
// Oracle converts them.
std::string ComparedWith(const Sql& side, const Sql& other) {
  // Only side is converted, and other's type decides how. A caller that wants either side
  // converted calls this twice with the arguments swapped, as Comparison does.
  if (IsDate(other) && IsText(side)) return "ora_to_date_auto(" + side.text + ")";
  if (other.type == OraType::Number && IsText(side)) return "ora_to_number(" + side.text + ")";
  if (other.type == OraType::Raw && IsText(side)) return "ora_hextoraw(" + side.text + ")";
  return side.text;
}

// Numbers of more than 15 digits are stored as BLOBs (Representation.h), which SQLite orders after
// every other number. An operand is short when it cannot hold one: a column of precision 1 to 15
// or a whole-number literal of at most 15 digits.
bool ShortNumber(const Sql& sql) {
  // A precision of 0 or less does not bound the digits, so such a NUMBER column counts as long.
  // NUMBER(10) is short, NUMBER(20) is not.
  if (sql.isColumn) return sql.column.type == OraType::Number && sql.column.precision > 0 && sql.column.precision <= 15;
  const std::string_view text = sql.text;
  const size_t digits = text.substr(0, 1) == "-" ? 1 : 0;
  // Accepts only digits after an optional minus sign: -123 has three digits and passes, while a
  // lone minus sign, 1.5 and a function call do not.
  return text.size() > digits && text.size() - digits <= 15 &&
         text.find_first_not_of("0123456789", digits) == std::string_view::npos;
}

// Whether an ordering comparison of these operands is a NUMBER comparison that SQLite's own order
// may get wrong: one side a NUMBER, the other a NUMBER, a bind or a text (read as a number), and
// not both short.
bool NeedsNumberOrder(const Sql& a, const Sql& b) {
  auto numeric = [](const Sql& s) { return s.type == OraType::Number; };
  // An operand without a type may turn out to hold a long number, so it takes part as if it were
  // one. NUMBER(10) against the literal 100 needs no special order; an unbounded NUMBER column
  // against 100 does.
  auto comparable = [&](const Sql& s) { return !s.type || numeric(s) || IsText(s); };
  if (!(numeric(a) && comparable(b)) && !(numeric(b) && comparable(a))) return false;
  return !(ShortNumber(a) && ShortNumber(b));
}

// An operand cheap and safe to name twice: a column, a short literal or a bind.
bool PlainOperand(const Sql& sql) {
  const std::string_view text = sql.text;
  // NumberOrder repeats its operands in the text, so one with a cost or an effect, such as a call
  // that takes a sequence number, must not pass here. A bind such as ?12 is only read again.
  return sql.isColumn || ShortNumber(sql) ||
         (text.size() > 1 && text[0] == '?' && text.find_first_not_of("0123456789", 1) == std::string_view::npos);
}

// a op b for NUMBERs: SQLite's own comparison where no BLOB-stored number takes part (the common,
// fast case), the decimal comparison where one does.
std::string NumberOrder(const Sql& a, const Sql& b, const char* op) {
  // With a an unbounded column and b the literal 100, a < b becomes CASE WHEN typeof(a) = 'blob'
  // THEN (ldb_compare(a, 100) < 0) ELSE a < 100 END. When neither side is a BLOB a NULL takes the
  // ELSE branch and gives NULL as usual.
  const std::string exact = "(ldb_compare(" + a.text + ", " + b.text + ")" + op + "0)";
  if (!PlainOperand(a) || !PlainOperand(b)) return exact;
  // At least one side must not be short, or the WHEN condition would stay empty. Comparison
  // ensures it by asking NeedsNumberOrder first.
  std::string longTest;
  for (const Sql* side : {&a, &b})
    if (!ShortNumber(*side)) longTest += (longTest.empty() ? "" : " OR ") + ("typeof(" + side->text + ") = 'blob'");
  return "(CASE WHEN " + longTest + " THEN " + exact + " ELSE " + a.text + op + b.text + " END)";
}

// Equality and inequality are left out, so they keep SQLite's own operator whatever the size of
// the numbers.
bool IsOrdering(BinaryOp op) {
  return op == BinaryOp::Lt || op == BinaryOp::Le || op == BinaryOp::Gt || op == BinaryOp::Ge;
}

// A text literal compared with a CHAR column compares blank-padded, as Oracle compares CHAR
// values (stored blank-padded): the literal padded to the column's length, its own trailing blanks
// beyond that length dropped. Nothing for other operands.
std::optional<Sql> PaddedForChar(const sqllang::Expr& operand, const Sql& other) {
  const OraType type = other.column.type;
  if (!other.isColumn || (type != OraType::Char && type != OraType::NChar)) return std::nullopt;
  const auto* literal = TryAs<LiteralExpr>(&operand);
  // An empty literal is NULL in Oracle and must not become a string of blanks.
  if (!literal || literal->value.empty() ||
      (literal->literal != LiteralKind::String && literal->literal != LiteralKind::NationalString))
    return std::nullopt;
  const bool inCharacters = type == OraType::NChar || other.column.charUsed;
  const size_t length = static_cast<size_t>(inCharacters ? other.column.charLength : other.column.size);
  std::string value = literal->value;
  // Measured anew at each call, because value changes in between. Against CHAR(5), 'AB' grows to
  // five characters and 'AB' with six trailing blanks shrinks to five. 'ABCDEFG' stays whole,
  // since only blanks are dropped, and so cannot equal a stored value.
  auto measure = [&] { return inCharacters ? CharacterCount(value) : value.size(); };
  while (measure() > length && value.back() == ' ') value.pop_back();
  if (measure() < length) value.append(length - measure(), ' ');
  return Typed(SqlString(value), type);
}

// Whether an operand compares as a CHAR value: a text literal or a CHAR value (a column's
// comparisons with literals PaddedForChar settles).
bool CharOperand(const sqllang::Expr* operand, const Sql& sql) {
  if (const auto* literal = TryAs<LiteralExpr>(operand))
    return !literal->value.empty() &&
           (literal->literal == LiteralKind::String || literal->literal == LiteralKind::NationalString);
  return sql.type == OraType::Char || sql.type == OraType::NChar;
}

// How ORA-00932 names a kind of values.
const char* KindName(OraType type) {
  // Callers must leave out family 0, which would fall into the default case and be named as an
  // interval.
  switch (TypeFamily(type)) {
    case 1: return "NUMBER";
    case 2: return "CHAR";
    case 3: return type == OraType::Date ? "DATE" : "TIMESTAMP";
    case 4: return "INTERVAL YEAR TO MONTH";
    default: return "INTERVAL DAY TO SECOND";
  }
}

// DATE or TIMESTAMP plus or minus an interval, and intervals added or subtracted; nothing for
// other operands.
std::optional<Sql> IntervalArithmetic(BinaryOp op, const Sql& left, const Sql& right) {
  if (op != BinaryOp::Add && op != BinaryOp::Subtract) return std::nullopt;
  const char* sign = op == BinaryOp::Add ? "1" : "-1";
  // The sign travels as an argument, so one function serves both directions. The result keeps the
  // type of the date operand, which the last argument also tells the function.
  auto shifted = [&](const Sql& date, const Sql& interval) {
    const bool timestamp = date.type == OraType::Timestamp;
    return Typed("ora_date_add_interval(" + date.text + ", " + interval.text + ", " + sign + ", " +
                     (timestamp ? "1" : "0") + ")",
                 date.type);
  };
  if (IsDate(left) && IsInterval(right)) return shifted(left, right);
  // Addition may be written either way round, so the operands are swapped here. An interval minus
  // a date matches none of the cases and gives nothing.
  if (op == BinaryOp::Add && IsInterval(left) && IsDate(right)) return shifted(right, left);
  if (IsInterval(left) && IsInterval(right))
    return Typed("ora_interval_add(" + left.text + ", " + right.text + ", " + sign + ")", left.type);
  return std::nullopt;
}

// interval * number, number * interval and interval / number; any other product or quotient with
// an interval is ORA-00932.
Sql ScaledInterval(BinaryOp op, const Sql& left, const Sql& right) {
  // At least one operand must be an interval, which Arithmetic checks. For 3 * i the interval is
  // the right operand and the factor the left.
  const bool intervalFirst = IsInterval(left);
  const Sql& interval = intervalFirst ? left : right;
  const Sql& factor = intervalFirst ? right : left;
  // Refused are an interval times or divided by another interval, a date as the factor, and a
  // number divided by an interval. With two intervals the message names the factor's kind.
  if (IsInterval(factor) || IsDate(factor) || (op == BinaryOp::Divide && !intervalFirst)) {
    const bool yearToMonth = (IsInterval(factor) ? factor : interval).type == OraType::IntervalYearToMonth;
    const std::string got = IsDate(factor) ? (factor.type == OraType::Date ? "DATE" : "TIMESTAMP")
                            : yearToMonth  ? "INTERVAL YEAR TO MONTH"
                                           : "INTERVAL DAY TO SECOND";
    throw DbError(932, {"NUMBER", got});
  }
  return Typed(
      "ora_interval_scale(" + interval.text + ", " + factor.text + ", " + (op == BinaryOp::Divide ? "1" : "0") + ")",
      interval.type);
}

// CAST(operand AS type) for the types it converts here: numbers (rounded to a NUMBER(p,s)), dates
// and the character types, described with the type's own length. A literal that does not fit the
// length is ORA-25137; a longer character value is cut to it, a number's or a date's text refused.
Sql Cast(const CastExpr& cast, const Sql& operand) {
  const DataType& target = cast.type;
  switch (target.id) {
    case TypeId::Number:
    case TypeId::Float: {
      Sql sql = Typed("ora_to_number(" + operand.text + ")", OraType::Number);
      // INTEGER is NUMBER with scale 0 and NUMBER(*, s) has the full 38 digits.
      if (target.id == TypeId::Number && (target.precision || target.scale)) {
        // NUMBER(5,2) is fitted to 5 and 2, NUMBER(*,2) to 38 and 2, and a scale of 0 without a
        // precision to 38 and 0. Plain NUMBER and FLOAT skip the fit and are only converted.
        const int precision = target.starPrecision ? 38 : target.precision.value_or(38);
        const int scale = target.scale.value_or(0);
        sql.text = "ldb_fit_number(" + sql.text + ", " + std::to_string(precision) + ", " + std::to_string(scale) + ")";
        if (target.precision) sql.column.precision = precision;
        sql.column.scale = scale;
      }
      return sql;
    }
    case TypeId::Date:
      return Typed(IsDate(operand) ? operand.text : "ora_to_date_auto(" + operand.text + ")", OraType::Date);
    case TypeId::Timestamp: return Typed("ora_to_timestamp_auto(" + operand.text + ")", OraType::Timestamp);
    case TypeId::Varchar2:
    case TypeId::NVarchar2:
    case TypeId::Char:
    case TypeId::NChar: {
      // A character type without a length has nothing to fit, so it leaves the switch and becomes
      // a plain ora_to_char described as VARCHAR2.
      if (!target.precision) break;
      const bool national = target.id == TypeId::NVarchar2 || target.id == TypeId::NChar;
      const bool pad = target.id == TypeId::Char || target.id == TypeId::NChar;
      const bool inCharacters = national || target.semantics == DataType::Semantics::Char;
      const int length = *target.precision;
      // A literal's length is known now, so the error can point at it before the statement runs.
      // 'abcd' cast to VARCHAR2(3) measures 4 and is refused; a number literal is measured by its
      // source text.
      if (const auto* literal = TryAs<LiteralExpr>(cast.operand.get())) {
        const std::string& value = literal->value;
        const size_t size = inCharacters ? CharacterCount(value) : value.size();
        if ((literal->literal == LiteralKind::String || literal->literal == LiteralKind::NationalString ||
             literal->literal == LiteralKind::Number) &&
            size > static_cast<size_t>(length))
          throw DbError(25137, static_cast<int>(literal->span.begin));
      }
      // Cutting is allowed for text and for operands of unknown type such as binds. Any other
      // known type is strict.
      const bool strict = !IsText(operand) && operand.type;
      Sql sql = Typed(
          "ldb_cast_text(ora_to_char(" + operand.text + "), " + std::to_string(length) + ", " +
              (inCharacters ? "1" : "0") + ", " + (pad ? "1" : "0") + ", " + (strict ? "1" : "0") + ")",
          pad ? (national ? OraType::NChar : OraType::Char) : (national ? OraType::NVarchar2 : OraType::Varchar2));
      // Replaces the 4000 that Typed assumed with the length of the target type.
      sql.column = ColumnTypeOf(target);
      return sql;
    }
    default: break;
  }
  return Typed("ora_to_char(" + operand.text + ")", OraType::Varchar2);
}

// Dates are turned into their display text before they are joined, since their SQL text yields the
// stored form. Every other type goes to ora_concat as it stands.
std::string ConcatOperand(const Sql& sql) {
  if (sql.type == OraType::Date) return "ora_to_char_date(" + sql.text + ")";
  if (sql.type == OraType::Timestamp) return "ora_to_char_timestamp(" + sql.text + ")";
  return sql.text;
}

// The operands of a run of one operator (a OR b OR c, a || b || c), left to right, without
// recursion however long the run.
std::vector<const sqllang::Expr*> RunOperands(const BinaryExpr& expr) {
  std::vector<const sqllang::Expr*> operands, pending{&expr};
  while (!pending.empty()) {
    const sqllang::Expr* next = pending.back();
    pending.pop_back();
    if (auto* binary = TryAs<BinaryExpr>(next); binary && binary->op == expr.op) {
      // The right operand is pushed first so that the left one is popped first. For (a OR b) OR c
      // the stack gives a, b, c; a OR (b OR c) gives the same list.
      pending.push_back(binary->right.get());
      pending.push_back(binary->left.get());
    } else {
      operands.push_back(next);
    }
  }
  return operands;
}

bool IsArithmetic(BinaryOp op) {
  return op == BinaryOp::Add || op == BinaryOp::Subtract || op == BinaryOp::Multiply || op == BinaryOp::Divide;
}

// function(arguments...) within SQLite's limit of arguments per call: arguments[0] and then
// groups of `step`; where one call cannot take them all, its result becomes the first argument of
// the next. The calls nest once per call, not once per argument.
std::string ChainedCall(const std::string& function, const std::vector<std::string>& arguments, size_t step) {
  // The arguments must not be empty, and those after the first must come in whole groups of step,
  // since an incomplete last group is not copied. With step 1 and 200 arguments the inner call
  // takes 127 and the outer one its result and the other 73. With step 2 a call holds the first
  // argument and 63 pairs.
  constexpr size_t kMaxArguments = 127;
  std::string call = function + "(" + arguments[0];
  size_t count = 1;
  for (size_t i = 1; i + step <= arguments.size(); i += step) {
    if (count + step > kMaxArguments) {
      // The inner call is closed here and the new outer one left open, to be closed by the next
      // wrap or by the return.
      call = function + "(" + call + ")";
      count = 1;
    }
    for (size_t j = i; j < i + step; ++j) call += ", " + arguments[j];
    count += step;
  }
  return call + ")";
}

// operands[begin, end) joined by op as a balanced tree.
std::string BalancedRun(const std::vector<std::string>& operands, size_t begin, size_t end, const char* op) {
  // The range must hold at least one operand, as an empty one would never reach this end of the
  // recursion. Four operands give ((a OR b) OR (c OR d)), so nesting grows with the logarithm of
  // their number and a long condition stays within SQLite's limit on expression depth.
  if (end - begin == 1) return operands[begin];
  const size_t middle = begin + (end - begin) / 2;
  return "(" + BalancedRun(operands, begin, middle, op) + op + BalancedRun(operands, middle, end, op) + ")";
}

}  // namespace

// A single operand comes back as it is, without added parentheses. The list must not be empty.
std::string JoinedRun(const std::vector<std::string>& operands, const char* op) {
  return BalancedRun(operands, 0, operands.size(), op);
}

namespace {

// A query that aggregates without GROUP BY: one row, none when HAVING drops it.
bool GivesOneRowAtMost(const sqllang::Query& query) {
  // A set operation such as UNION can give several rows even when each branch aggregates, so it is
  // never taken as one row. Answering false where one row is certain is harmless: the caller then
  // only adds the SingleRowValue wrapper.
  if (query.body->kind != QueryExprKind::Block) return false;
  const auto& block = As<QueryBlock>(*query.body);
  if (!block.groupBy.empty()) return false;
  bool aggregates = false;
  for (const SelectItem& item : block.items)
    VisitExpr(item.expr.get(), [&](const sqllang::Expr& e) {
      // A call with OVER is a window function, which gives a value for each row and does not
      // reduce the query to one.
      if (auto* call = TryAs<FunctionCallExpr>(&e); call && !call->over && IsAggregateCall(*call)) aggregates = true;
      return !aggregates;
    });
  return aggregates;
}

}  // namespace

// Reading at most two rows is enough to tell none, one and too many apart, whatever the size of
// the source. The count goes to ora_single_row together with min, which for a single row is just
// that row's value.
std::string SingleRowValue(const std::string& from, const std::string& column) {
  return "(SELECT ora_single_row(count(*), min(ldb_v)) FROM (SELECT " + column + " AS ldb_v FROM " + from +
         " LIMIT 2))";
}

// Doubles each single quote so the text stays one SQL literal: O'Brien becomes 'O''Brien'. Values
// from the statement are put into generated SQL through here.
std::string SqlString(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

std::string SqlName(std::string_view name) { return QuoteSqliteIdentifier(name); }

// Outside quotes blanks are dropped and letters raised; quoted parts are copied as written, so
// count( x ) || 'a b' gives COUNT(X)||'a b'. A doubled quote closes and at once reopens the quoted
// part, so nothing between is changed. The result is cut to 30 bytes.
std::string ExpressionLabel(std::string_view source) {
  std::string label;
  char quote = 0;
  for (char c : source) {
    if (quote) {
      label += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') {
      quote = c;
      label += c;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    label += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return label.substr(0, 30);
}

// The first value of a known family sets the kind for the rest. Values without a type, such as
// NULL and binds, and those of family 0 are passed over. The error points at the later,
// conflicting expression, or at 0 when the caller gave none.
void RequireOneKind(const std::vector<std::pair<const Sql*, const sqllang::Expr*>>& values) {
  std::optional<OraType> first;
  for (const auto& [sql, expr] : values) {
    if (!sql->type || TypeFamily(*sql->type) == 0) continue;
    if (!first) {
      first = sql->type;
    } else if (TypeFamily(*first) != TypeFamily(*sql->type)) {
      throw DbError(932, {KindName(*first), KindName(*sql->type)}, expr ? static_cast<int>(expr->span.begin) : 0);
    }
  }
}

bool TextToFirstsNumber(const std::vector<std::pair<const Sql*, const sqllang::Expr*>>& values) {
  if (values.empty() || !values[0].first->type) return false;
  const OraType first = *values[0].first->type;
  bool convert = false;
  for (size_t i = 1; i < values.size(); ++i) {
    const Sql& value = *values[i].first;
    if (!value.type) continue;
    // The two families are read as two digits, the first value's in front. 12 is a text after a
    // leading NUMBER, which the caller must convert; 13 and 31 mix a NUMBER with a date and are
    // refused. A leading text followed by a number gives 21 and asks for nothing.
    const int kinds = TypeFamily(first) * 10 + TypeFamily(*value.type);
    convert = convert || kinds == 12;
    if (kinds == 13 || kinds == 31) {
      const sqllang::Expr* expr = values[i].second;
      throw DbError(932, {KindName(first), KindName(*value.type)}, expr ? static_cast<int>(expr->span.begin) : 0);
    }
  }
  // Returned only after the whole list is seen, so a date after a convertible text still raises
  // its error.
  return convert;
}

Translator::Translator(Session& session, SchemaCatalog& catalog, std::string_view text)
    : session_(session), catalog_(catalog), schemaTypes_(session), text_(text) {}

// A name seen before keeps its number, because emplace leaves an existing entry alone: :a, :b, :a
// become ?1, ?2, ?1. The name of placeholder n is binds_[n - 1], which whoever supplies the values
// relies on.
std::string Translator::Placeholder(const std::string& name) {
  auto [it, added] = bindIndex_.emplace(name, static_cast<int>(binds_.size()) + 1);
  if (added) binds_.push_back(name);
  return "?" + std::to_string(it->second);
}

// The counter only rises, so nested queries of one translation never share an alias.
std::string Translator::NewAlias() { return "q" + std::to_string(++aliasCounter_); }

// Converts a value for storing by the column's type, where ComparedWith converts for comparing. A
// value of unknown type passes unchanged, except into an interval column, where each value goes
// through ora_interval_fit to meet the column's precisions.
std::string Translator::ForColumn(const Sql& value, const ColumnType& target) {
  if ((target.type == OraType::Date || target.type == OraType::Timestamp) && IsText(value))
    return "ora_to_date_auto(" + value.text + ")";
  if (target.type == OraType::Number && IsText(value)) return "ora_to_number(" + value.text + ")";
  // Text stored into RAW is read as hexadecimal digits, as HEXTORAW reads it.
  if ((target.type == OraType::Raw || target.type == OraType::LongRaw) && IsText(value))
    return "ora_hextoraw(" + value.text + ")";
  if (target.type == OraType::IntervalYearToMonth || target.type == OraType::IntervalDayToSecond) {
    const bool yearToMonth = target.type == OraType::IntervalYearToMonth;
    return "ora_interval_fit(" + value.text + ", " + (yearToMonth ? "1" : "0") + ", " +
           std::to_string(target.precision) + ", " + std::to_string(target.scale) + ")";
  }
  return value.text;
}

Sql Translator::Literal(const LiteralExpr& literal) {
  switch (literal.literal) {
    case LiteralKind::Null: return Typed("NULL", std::nullopt);
    case LiteralKind::String:
    case LiteralKind::NationalString:
      // Oracle takes the empty string as NULL. The text type is kept so that the surrounding
      // expression still sees a character value.
      if (literal.value.empty()) return Typed("NULL", OraType::Varchar2);
      {
        // A text literal is described as a CHAR as long as itself.
        Sql sql = Typed(SqlString(literal.value), OraType::Varchar2);
        // Bytes and characters are counted apart because they differ beyond ASCII: a single é in
        // UTF-8 is two bytes and one character.
        const int bytes = static_cast<int>(literal.value.size());
        DescribeText(sql, {bytes, static_cast<int>(CharacterCount(literal.value))},
                     literal.literal == LiteralKind::NationalString ? OraType::NChar : OraType::Char);
        return sql;
      }
    case LiteralKind::Number: {
      const std::string& v = literal.value;
      const bool integral = v.find_first_of(".eE") == std::string::npos;
      // Up to 18 digits always fit SQLite's 64-bit integer and can stand as they are. Longer
      // numbers and those with a point or exponent go over as text, since SQLite would otherwise
      // read them as binary floating point and could lose digits.
      if (integral && v.size() < 19) return Typed(v, OraType::Number);
      return Typed("ora_number_literal(" + SqlString(v) + ")", OraType::Number);
    }
    case LiteralKind::Date:
      return Typed("ora_to_date(" + SqlString(literal.value) + ", " + SqlString(kDateLiteralFormat) + ")",
                   OraType::Date);
    case LiteralKind::Timestamp:
      return Typed("ora_to_timestamp(" + SqlString(literal.value) + ", " + SqlString(kTimestampLiteralFormat) + ")",
                   OraType::Timestamp);
    // The interval is parsed during translation, so a bad one is reported at its place in the
    // statement and the SQL holds the finished stored form as a constant.
    case LiteralKind::Interval: {
      IntervalValue value;
      try {
        value = ParseIntervalLiteral(literal.value, literal.intervalQualifier);
      } catch (const ServerError& e) {
        throw DbError(e.Code(), static_cast<int>(literal.span.begin));
      }
      return Typed(SqlString(FormatStoredInterval(value)),
                   value.yearToMonth ? OraType::IntervalYearToMonth : OraType::IntervalDayToSecond);
    }
    case LiteralKind::Boolean:  // PL/SQL only; a condition value inside SQL
      return Typed(literal.value == "TRUE" ? "1" : "0", std::nullopt);
  }
  return Typed("NULL", std::nullopt);
}

Sql Translator::Pseudo(const PseudoColumnExpr& pseudo, const Scope& scope) {
  switch (pseudo.which) {
    case PseudoColumn::Sysdate: return Typed("ora_sysdate()", OraType::Date);
    case PseudoColumn::Systimestamp: return Typed("ora_systimestamp()", OraType::Timestamp);
    case PseudoColumn::User: return Typed("ora_user()", OraType::Varchar2);
    case PseudoColumn::Uid: return Typed("ora_uid()", OraType::Number);
    case PseudoColumn::Rownum: return Rownum(static_cast<int>(pseudo.span.begin));
    case PseudoColumn::Level:
      // LEVEL has a value only while a level column is set; elsewhere it is refused with
      // ORA-00976.
      if (levelColumn_.empty()) throw DbError(976, static_cast<int>(pseudo.span.begin));
      return Typed(levelColumn_, OraType::Number);
    case PseudoColumn::Rowid: {
      // The first item of this scope that has a rowid supplies it; outer scopes are not searched.
      // An item may bring its own rowid expression, which then replaces the alias's plain rowid.
      // The object id goes in as well, because the text of a ROWID is made from both.
      for (const ScopeItem& item : scope.items)
        if (item.hasRowid) {
          Sql sql = Typed("ldb_rowid(" + std::to_string(item.objectId) + ", " +
                              (item.rowidSql.empty() ? item.sqlAlias + ".rowid" : item.rowidSql) + ")",
                          OraType::RowId);
          sql.column.size = 18;
          return sql;
        }
      throw DbError(ora::kInvalidIdentifier, {"\"ROWID\""}, static_cast<int>(pseudo.span.begin));
    }
  }
  return Typed("NULL", std::nullopt);
}

namespace {

// The reference must have at least two parts: the last is NEXTVAL or CURRVAL and the one before it
// the sequence. In SCOTT.S.NEXTVAL the third part from the end is the schema. An unknown name and
// an object of another type both raise ORA-02289.
int64_t SequenceObject(Session& session, SchemaCatalog& catalog, const ColumnRefExpr& ref) {
  ObjectName name;
  name.span = ref.parts.front().span;
  if (ref.parts.size() == 3) name.schema = ref.parts[0];
  name.name = ref.parts[ref.parts.size() - 2];
  std::optional<CatalogObject> sequence = catalog.Lookup(session, name);
  if (!sequence || sequence->type != "SEQUENCE") throw DbError(2289, static_cast<int>(name.span.begin));
  catalog.CheckAccess(session, *sequence, "SELECT", static_cast<int>(name.span.begin), 2289);
  return sequence->id;
}

}  // namespace

// Gives the plain call, without the sharing of one number per row that Sequence arranges for
// several references.
std::string Translator::SequenceCall(const ColumnRefExpr& ref) {
  const int64_t id = SequenceObject(session_, catalog_, ref);
  return (ref.parts.back().name == "NEXTVAL" ? "ldb_nextval(" : "ldb_currval(") + std::to_string(id) + ")";
}

// Counts NEXTVAL (first) and CURRVAL (second) of one sequence by reading the whole statement text
// again. The count is needed ahead of time, because the first reference is translated before the
// later ones have been reached. Owners are ignored, so sequences of the same name are counted
// together.
std::pair<int, int> Translator::SequenceReferences(const std::string& name) const {
  sqllang::Lexer lexer(text_);
  std::pair<int, int> counts;
  sqllang::Token before, dot;
  for (sqllang::Token token = lexer.Next(); token.kind != sqllang::TokenKind::EndOfInput; token = lexer.Next()) {
    // A hint is skipped without moving the window of the last two tokens, so it cannot separate a
    // name from its dot.
    if (token.kind == sqllang::TokenKind::Hint) continue;
    if (dot.Is(sqllang::Op::Dot) && (token.IsWord("NEXTVAL") || token.IsWord("CURRVAL"))) {
      // A quoted name is compared exactly, without its quotes; an unquoted one is raised to upper
      // case first, as Oracle stores it.
      const bool named = before.kind == sqllang::TokenKind::QuotedIdentifier
                             ? before.text.substr(1, before.text.size() - 2) == name
                             : before.kind == sqllang::TokenKind::Word && ToUpperAscii(before.text) == name;
      if (named) ++(token.IsWord("NEXTVAL") ? counts.first : counts.second);
    }
    before = dot;
    dot = token;
  }
  return counts;
}

Sql Translator::Sequence(const ColumnRefExpr& ref) {
  const int64_t id = SequenceObject(session_, catalog_, ref);
  // Every reference to the sequence in one row reads one number, taken once for the row, when the
  // statement names its NEXTVAL (more than once, or with CURRVAL).
  const auto [nexts, currents] = SequenceReferences(ref.parts[ref.parts.size() - 2].name);
  // A single NEXTVAL needs no sharing, and a statement that names only CURRVAL takes no number at
  // all, so both use the plain calls.
  if (nexts == 0 || nexts + currents < 2)
    return Typed((ref.parts.back().name == "NEXTVAL" ? "ldb_nextval(" : "ldb_currval(") + std::to_string(id) + ")",
                 OraType::Number);
  // Zero means no token has been drawn yet. The token is drawn once and shared by all sequences of
  // the statement; being random, it keeps apart the row state of different statements in one
  // session.
  if (sequenceToken_ == 0) {
    std::random_device random;
    sequenceToken_ = (static_cast<int64_t>(random()) << 31) ^ static_cast<int64_t>(random()) ^ 1;
  }
  // Slots count from 0 for each sequence. S.NEXTVAL, S.NEXTVAL, S.CURRVAL get slots 0, 1 and 2 and
  // read one number; when slot 0 is read again, the next row has begun.
  const int64_t slot = sequenceSlots_[id]++;
  return Typed("ldb_row_nextval(" + std::to_string(id) + ", " + std::to_string(sequenceToken_) + ", " +
                   std::to_string(slot) + ")",
               OraType::Number);
}

Sql Translator::Column(const ColumnRefExpr& ref, const Scope& scope) {
  const std::string& last = ref.parts.back().name;
  // A quoted "NEXTVAL" is an ordinary column name and goes on to the search below.
  if (ref.parts.size() >= 2 && !ref.parts.back().quoted && (last == "NEXTVAL" || last == "CURRVAL"))
    return Sequence(ref);
  const std::string qualifier = ref.parts.size() >= 2 ? ref.parts[ref.parts.size() - 2].name : std::string();
  const std::string owner = ref.parts.size() == 3 ? ref.parts[0].name : std::string();
  // Scopes are searched from the inside out and the first one with a match ends the search, so an
  // inner column hides an outer one of the same name. That is also how a correlated subquery
  // reaches the columns around it.
  for (const Scope* s = &scope; s; s = s->outer) {
    const ScopeItem* found = nullptr;
    const CatalogColumn* column = nullptr;
    for (const ScopeItem& item : s->items) {
      if (!qualifier.empty() && (item.qualifier != qualifier || (!owner.empty() && item.owner != owner))) continue;
      for (const CatalogColumn& c : item.columns) {
        if (c.name != last) continue;
        // A second match is ambiguous only for an unqualified name that USING has not merged. In
        // the other cases the first match stands.
        if (found && qualifier.empty() && !s->usingColumns.count(last))
          throw DbError(918, static_cast<int>(ref.span.begin));
        if (!found) {
          found = &item;
          column = &c;
        }
      }
    }
    if (found) {
      Sql sql = Typed(ColumnSql(*found, column->name), column->type.type);
      // The catalog's description replaces the default one. Together with isColumn it lets
      // comparisons recognise short numbers and CHAR columns.
      sql.column = column->type;
      sql.isColumn = true;
      return sql;
    }
  }
  // Tried only after the columns, so a column that bears this name in any reachable scope wins.
  if (ref.parts.size() == 1 && last == "ROWNUM") return Rownum(static_cast<int>(ref.span.begin));
  // A package function SQL may name without parentheses: the open transaction's id, NULL without one.
  if (qualifier == "DBMS_TRANSACTION" && last == "LOCAL_TRANSACTION_ID" && (owner.empty() || owner == "SYS"))
    return Typed("ora_session_info('TRANSACTION_ID')", OraType::Varchar2);
  // Any other stored or packaged function without arguments (DBMS_UTILITY.GET_TIME).
  FunctionCallExpr call;
  call.span = ref.span;
  call.name = ref.parts;
  if (auto stored = StoredFunction(call, scope)) return *stored;
  std::string shown;
  for (const Identifier& part : ref.parts) shown += (shown.empty() ? "" : ".") + ("\"" + part.name + "\"");
  if (ref.parts.size() == 1) shown = "\"" + last + "\"";
  throw DbError(ora::kInvalidIdentifier, {shown}, static_cast<int>(ref.parts.back().span.begin));
}

// The current scope becomes the outer one of the subquery, so its expressions can name columns of
// this query.
std::string Translator::Subquery(const sqllang::Query& query, const Scope& scope) { return Query(query, &scope).text; }

Sql Translator::Binary(const BinaryExpr& expr, const Scope& scope) {
  if (expr.op == BinaryOp::Concat) {
    std::vector<std::string> operands;
    std::vector<Sql> translated;
    for (const sqllang::Expr* operand : RunOperands(expr)) {
      translated.push_back(Expr(*operand, scope));
      operands.push_back(ConcatOperand(translated.back()));
    }
    Sql sql = Typed(ChainedCall("ora_concat", operands, 1), OraType::Varchar2);
    std::vector<const Sql*> parts;
    // Pointers are taken only now that translated is complete, because a growing vector may move
    // its elements. If no width can be worked out, the 4000 from Typed stays.
    for (const Sql& part : translated) parts.push_back(&part);
    if (const auto width = Concatenated(parts)) DescribeText(sql, *width);
    return sql;
  }
  if (expr.op == BinaryOp::And || expr.op == BinaryOp::Or) {
    std::vector<std::string> operands;
    for (const sqllang::Expr* operand : RunOperands(expr)) operands.push_back(Expr(*operand, scope).text);
    return Typed(JoinedRun(operands, ComparisonOperator(expr.op)), std::nullopt);
  }
  if (IsArithmetic(expr.op)) return ArithmeticChain(expr, scope);
  return Comparison(expr.op, expr.left.get(), Expr(*expr.left, scope), expr.right.get(), Expr(*expr.right, scope));
}

Sql Translator::Comparison(BinaryOp op, const sqllang::Expr* leftExpr, Sql left, const sqllang::Expr* rightExpr,
                           Sql right) {
  // Settled before the conversions below, which replace left and right and with them their types.
  const bool leftChar = CharOperand(leftExpr, left), rightChar = CharOperand(rightExpr, right);
  // The converted side is typed NUMBER, so the ordering test sees two numbers and ComparedWith
  // does not convert it a second time.
  if (left.type == OraType::Number && IsText(right)) right = Typed(ComparedWith(right, left), OraType::Number);
  if (right.type == OraType::Number && IsText(left)) left = Typed(ComparedWith(left, right), OraType::Number);
  bool padded = false;
  if (auto literal = leftExpr ? PaddedForChar(*leftExpr, right) : std::nullopt) {
    left = *literal;
    padded = true;
  }
  if (auto literal = rightExpr ? PaddedForChar(*rightExpr, left) : std::nullopt) {
    right = *literal;
    padded = true;
  }
  // Two CHAR values compare blank-padded: trailing blanks make no difference.
  if (!padded && leftChar && rightChar) {
    left.text = "rtrim(" + left.text + ", ' ')";
    right.text = "rtrim(" + right.text + ", ' ')";
  }
  // Must come after the conversions, as it judges the final types and texts. Padded and trimmed
  // text is no NUMBER and takes the plain operator.
  if (IsOrdering(op) && NeedsNumberOrder(left, right))
    return Typed(NumberOrder(left, right, ComparisonOperator(op)), std::nullopt);
  return Typed("(" + ComparedWith(left, right) + ComparisonOperator(op) + ComparedWith(right, left) + ")",
               std::nullopt);
}

// A left-deep chain of + - * / (a + b - c * d ...): its operands translated left to right without
// recursing along the chain, and its NUMBER steps applied by one ldb_arithmetic call.
Sql Translator::ArithmeticChain(const BinaryExpr& expr, const Scope& scope) {
  // The spine is gathered from the top operator down to the leftmost operand and then walked
  // backwards. For a + b - c * d it holds - and +, first ends at a, and c * d is translated as one
  // right operand. The result is ldb_arithmetic(a, 0, b, 1, ldb_multiply(c, d)).
  std::vector<const BinaryExpr*> spine;
  const sqllang::Expr* first = &expr;
  for (auto* binary = &expr; binary && IsArithmetic(binary->op); binary = TryAs<BinaryExpr>(first)) {
    spine.push_back(binary);
    first = binary->left.get();
  }
  Sql result = Expr(*first, scope);
  std::vector<std::string> steps;  // result.text, then (operator, operand) pairs of NUMBER steps
  std::vector<BinaryOp> ops;
  // Folds the waiting NUMBER steps into result and empties the lists. One step uses the operator's
  // own function, where steps[0] and steps[2] are the operands around the operator code; several
  // become one chained call; none leaves result alone.
  auto close = [&] {
    if (ops.size() == 1) {
      result = Arithmetic(ops[0], Typed(steps[0], OraType::Number), Typed(steps[2], OraType::Number));
    } else if (!ops.empty()) {
      result = Typed(ChainedCall("ldb_arithmetic", steps, 2), OraType::Number);
    }
    steps.clear();
    ops.clear();
  };
  for (auto it = spine.rbegin(); it != spine.rend(); ++it) {
    const BinaryOp op = (*it)->op;
    Sql right = Expr(*(*it)->right, scope);
    // Anything that is neither date nor interval counts as a number here, including text and
    // binds.
    const bool number = !IsDate(result) && !IsInterval(result) && !IsDate(right) && !IsInterval(right);
    if (!number) {
      // The waiting steps lie to the left of this one and must be in result before it is used.
      // With a date d, 1 + 2 + d first becomes ldb_add(1, 2) and then ora_date_add(d, ldb_add(1,
      // 2)).
      close();
      result = Arithmetic(op, result, right);
      continue;
    }
    if (steps.empty()) steps.push_back(result.text);
    if (ops.empty()) result.type = OraType::Number;
    steps.push_back(std::to_string(static_cast<int>(op == BinaryOp::Add        ? 0
                                                    : op == BinaryOp::Subtract ? 1
                                                    : op == BinaryOp::Multiply ? 2
                                                                               : 3)));
    steps.push_back(right.text);
    ops.push_back(op);
  }
  close();
  return result;
}

// One + - * / step between two translated operands: DATE, TIMESTAMP and INTERVAL arithmetic, else
// Oracle's NUMBER operators.
Sql Translator::Arithmetic(BinaryOp op, const Sql& left, const Sql& right) {
  // Intervals come first, since a date plus an interval would otherwise match the branches below
  // that add a number of days.
  if (auto interval = IntervalArithmetic(op, left, right)) return *interval;
  if ((op == BinaryOp::Multiply || op == BinaryOp::Divide) && (IsInterval(left) || IsInterval(right)))
    return ScaledInterval(op, left, right);
  if (op == BinaryOp::Add && IsDate(left) && !IsDate(right))
    return Typed("ora_date_add(" + left.text + ", " + right.text + ")", OraType::Date);
  if (op == BinaryOp::Add && IsDate(right) && !IsDate(left))
    return Typed("ora_date_add(" + right.text + ", " + left.text + ")", OraType::Date);
  // Has to stand before the next test, which also matches two dates. A difference with a TIMESTAMP
  // in it is an interval, while two DATEs give a number of days.
  if (op == BinaryOp::Subtract && IsDate(left) && IsDate(right) &&
      (left.type == OraType::Timestamp || right.type == OraType::Timestamp))
    return Typed("ora_timestamp_diff(" + left.text + ", " + right.text + ")", OraType::IntervalDayToSecond);
  if (op == BinaryOp::Subtract && IsDate(left))
    return IsDate(right) ? Typed("ora_date_diff(" + left.text + ", " + right.text + ")", OraType::Number)
                         : Typed("ora_date_sub(" + left.text + ", " + right.text + ")", OraType::Date);
  const char* function = op == BinaryOp::Add        ? "ldb_add("
                         : op == BinaryOp::Subtract ? "ldb_subtract("
                         : op == BinaryOp::Multiply ? "ldb_multiply("
                                                    : "ldb_divide(";
  return Typed(function + left.text + ", " + right.text + ")", OraType::Number);
}

Sql Translator::Rownum(int offset) {
  // A level set by the enclosing query translation takes precedence, then the refusal, which
  // raises ORA-03001 at the given offset. Only without either are the rows numbered by a window
  // function.
  if (!rownumLevel_.empty()) return Typed(rownumLevel_, OraType::Number);
  if (rownumRefused_) throw DbError(3001, offset);
  return Typed("row_number() OVER ()", OraType::Number);
}

std::string ColumnSql(const ScopeItem& item, const std::string& name) {
  // Rows made from a collection name their columns by place: the second column under alias q3 is
  // q3.c1. Other items use the quoted name with the item's prefix, and no alias when it is empty.
  if (item.collectionRows)
    for (size_t i = 0; i < item.columns.size(); ++i)
      if (item.columns[i].name == name) return item.sqlAlias + ".c" + std::to_string(i);
  return (item.sqlAlias.empty() ? "" : item.sqlAlias + ".") + SqlName(item.columnPrefix + name);
}

Sql Translator::Expr(const sqllang::Expr& expr, const Scope& scope) {
  // Checked on each entry because nested expressions recurse through here; it stops very deep ones
  // before the stack runs out.
  CheckStackDepth(36);
  // Nodes are looked up by address, so only the very same node of the tree matches, not an equal
  // expression elsewhere. Its stored result is returned whatever the scope.
  if (!computed_.empty())
    if (auto found = computed_.find(&expr); found != computed_.end()) return found->second;
  switch (expr.kind) {
    case ExprKind::Literal: return Literal(As<LiteralExpr>(expr));
    case ExprKind::ColumnRef: return Column(As<ColumnRefExpr>(expr), scope);
    case ExprKind::PseudoColumn: return Pseudo(As<PseudoColumnExpr>(expr), scope);
    case ExprKind::Bind: {
      const auto& bind = As<BindExpr>(expr);
      return Typed(Placeholder(bind.name), std::nullopt);
    }
    case ExprKind::Default: throw DbError(936, static_cast<int>(expr.span.begin));
    case ExprKind::Unary: {
      const auto& unary = As<UnaryExpr>(expr);
      Sql operand = Expr(*unary.operand, scope);
      switch (unary.op) {
        case UnaryOp::Minus:
          // A literal small enough to stand as plain digits is negated in place, 5 giving (-5).
          // One wrapped in a function call is recognised by its parenthesis and goes to
          // ldb_negate.
          if (unary.operand->kind == ExprKind::Literal && operand.text.find('(') == std::string::npos)
            return Typed("(-" + operand.text + ")", OraType::Number);  // a whole-number literal
          return Typed("ldb_negate(" + operand.text + ")", OraType::Number);
        case UnaryOp::Plus: return operand;
        case UnaryOp::Not: return Typed("(NOT " + operand.text + ")", std::nullopt);
        // The operand is translated against the scope of the parent row instead of the current
        // one; where no such scope is set, PRIOR is refused.
        case UnaryOp::Prior:
          if (!priorScope_) throw DbError(976, static_cast<int>(expr.span.begin));
          return Expr(*unary.operand, *priorScope_);
        default: throw DbError(976, static_cast<int>(expr.span.begin));
      }
    }
    case ExprKind::Binary: return Binary(As<BinaryExpr>(expr), scope);
    case ExprKind::Between: {
      const auto& between = As<BetweenExpr>(expr);
      Sql operand = Expr(*between.operand, scope);
      Sql low = Expr(*between.low, scope), high = Expr(*between.high, scope);
      // One bound that needs the decimal order is enough to send the whole test to ldb_between, so
      // both bounds are compared by the same rule.
      if (NeedsNumberOrder(operand, low) || NeedsNumberOrder(operand, high))
        return Typed(std::string("(") + (between.negated ? "NOT " : "") + "ldb_between(" + operand.text + ", " +
                         low.text + ", " + high.text + "))",
                     std::nullopt);
      return Typed("(" + operand.text + (between.negated ? " NOT" : "") + " BETWEEN " + ComparedWith(low, operand) +
                       " AND " + ComparedWith(high, operand) + ")",
                   std::nullopt);
    }
    case ExprKind::Like: {
      const auto& like = As<LikeExpr>(expr);
      std::string text = "(" + Expr(*like.operand, scope).text + (like.negated ? " NOT" : "") + " LIKE " +
                         Expr(*like.pattern, scope).text;
      if (like.escape) text += " ESCAPE " + Expr(*like.escape, scope).text;
      return Typed(text + ")", std::nullopt);
    }
    case ExprKind::InList: {
      const auto& in = As<InListExpr>(expr);
      Sql operand = Expr(*in.operand, scope);
      std::string list;
      if (in.subquery) {
        list = Subquery(*in.subquery, scope);
      } else {
        // The error points at the first expression beyond the limit, the 1001st.
        if (in.items.size() > kMaxListExpressions)
          throw DbError(1795, static_cast<int>(in.items[kMaxListExpressions]->span.begin));
        // All items are translated before any is joined, because one number among them changes how
        // a text operand compares. With a text column c, c IN (1, '2') becomes ora_to_number(c) IN
        // (1, ora_to_number('2')).
        std::vector<Sql> items;
        for (const ExprPtr& item : in.items) items.push_back(Expr(*item, scope));
        // Text among numbers compares as a number.
        if (IsText(operand) &&
            std::any_of(items.begin(), items.end(), [](const Sql& i) { return i.type == OraType::Number; }))
          operand = Typed("ora_to_number(" + operand.text + ")", OraType::Number);
        for (size_t i = 0; i < items.size(); ++i) list += (i ? ", " : "") + ComparedWith(items[i], operand);
      }
      return Typed("(" + operand.text + (in.negated ? " NOT IN (" : " IN (") + list + "))", std::nullopt);
    }
    case ExprKind::IsNull: {
      const auto& isNull = As<IsNullExpr>(expr);
      return Typed("(" + Expr(*isNull.operand, scope).text + (isNull.negated ? " IS NOT NULL)" : " IS NULL)"),
                   std::nullopt);
    }
    case ExprKind::Exists:
      return Typed("EXISTS (" + Subquery(*As<ExistsExpr>(expr).subquery, scope) + ")", std::nullopt);
    case ExprKind::FunctionCall: return Function(As<FunctionCallExpr>(expr), scope);
    case ExprKind::Case: {
      const auto& c = As<CaseExpr>(expr);
      std::string text = "CASE";
      std::optional<Sql> operand;
      if (c.operand) operand = Expr(*c.operand, scope);
      std::optional<OraType> type;
      std::vector<Sql> results;
      std::vector<const sqllang::Expr*> resultExprs;
      for (const WhenClause& when : c.whens) {
        // THEN is translated before its WHEN though it follows it in the text. Binds are written
        // as numbered placeholders, so the order in which they are met does not disturb which
        // value each one gets.
        Sql then = Expr(*when.then, scope);
        resultExprs.push_back(when.then.get());
        if (!type) type = then.type;
        Sql value = Expr(*when.when, scope);
        if (operand) {
          // A simple CASE compares values of one type: text and numbers do not mix.
          const bool character = IsText(*operand);
          if ((character && value.type == OraType::Number) || (operand->type == OraType::Number && IsText(value)))
            throw DbError(932, {character ? "CHAR" : "NUMBER", character ? "NUMBER" : "CHAR"},
                          static_cast<int>(when.when->span.begin));
          // A simple CASE is written as a searched one, with the operand repeated in each WHEN.
          // This gives it the same padding and number conversion as an ordinary comparison.
          value = Comparison(BinaryOp::Eq, c.operand.get(), *operand, when.when.get(), value);
        }
        text += " WHEN " + value.text + " THEN " + then.text;
        results.push_back(std::move(then));
      }
      if (c.elseExpr) {
        results.push_back(Expr(*c.elseExpr, scope));
        resultExprs.push_back(c.elseExpr.get());
        text += " ELSE " + results.back().text;
      }
      std::vector<std::pair<const Sql*, const sqllang::Expr*>> kinds;
      // results and resultExprs run in parallel, ELSE last, so each value is paired with its own
      // place for the error. The pointers are taken after the last result has been added.
      for (size_t i = 0; i < results.size(); ++i) kinds.emplace_back(&results[i], resultExprs[i]);
      RequireOneKind(kinds);
      // Reached when no THEN had a type, as with CASE WHEN x THEN NULL ELSE 1 END, which takes
      // NUMBER from its ELSE.
      if (!type)
        for (const Sql& result : results)
          if (!type) type = result.type;
      Sql sql = Typed(text + " END", type);
      if (type && IsCharacterType(*type)) {
        std::vector<const Sql*> parts;
        for (const Sql& result : results) parts.push_back(&result);
        if (const auto width = Widest(parts)) DescribeText(sql, *width);
      }
      return sql;
    }
    case ExprKind::Cast: return Cast(As<CastExpr>(expr), Expr(*As<CastExpr>(expr).operand, scope));
    case ExprKind::Subquery: {
      const sqllang::Query& subquery = *As<SubqueryExpr>(expr).query;
      QuerySql query = Query(subquery, &scope);
      if (query.columns.size() > 1) throw DbError(913, static_cast<int>(expr.span.begin));
      // Without described columns there is no name to wrap and no type to pass on, so the query is
      // used as it is.
      if (query.columns.empty()) return Typed("(" + query.text + ")", std::nullopt);
      // An aggregate without GROUP BY cannot give a second row and needs no check. Any other query
      // goes through SingleRowValue, since SQLite would silently take the first of several rows.
      // Both ways keep the column's description.
      if (GivesOneRowAtMost(subquery)) {
        Sql sql = Typed("(" + query.text + ")", query.columns[0].type.type);
        sql.column = query.columns[0].type;
        return sql;
      }
      Sql sql =
          Typed(SingleRowValue("(" + query.text + ")", SqlName(query.columns[0].name)), query.columns[0].type.type);
      sql.column = query.columns[0].type;
      return sql;
    }
    case ExprKind::Extract: {
      const auto& extract = As<ExtractExpr>(expr);
      return Typed("ora_extract(" + SqlString(extract.field) + ", " + Expr(*extract.source, scope).text + ")",
                   OraType::Number);
    }
    case ExprKind::Trim: {
      const auto& trim = As<TrimExpr>(expr);
      const char* mode = trim.mode == TrimExpr::Mode::Leading    ? "'LEADING'"
                         : trim.mode == TrimExpr::Mode::Trailing ? "'TRAILING'"
                                                                 : "'BOTH'";
      const std::string character = trim.trimChar ? Expr(*trim.trimChar, scope).text : "' '";
      const Sql source = Expr(*trim.source, scope);
      Sql sql = Typed(std::string("ora_trim(") + mode + ", " + character + ", " + source.text + ")", OraType::Varchar2);
      // Trimming never lengthens a text, so the source's width is a valid upper bound for the
      // result.
      if (const auto width = WidthOf(source)) DescribeText(sql, *width);
      return sql;
    }
    case ExprKind::Tuple: {
      const auto& tuple = As<TupleExpr>(expr);
      std::string text = "(";
      // Items are joined as they are, without conversion, and the tuple has no type, so
      // comparisons leave it unconverted.
      for (size_t i = 0; i < tuple.items.size(); ++i) text += (i ? ", " : "") + Expr(*tuple.items[i], scope).text;
      return Typed(text + ")", std::nullopt);
    }
    case ExprKind::Quantified: return Quantified(As<QuantifiedExpr>(expr), scope);
    case ExprKind::Member:  // the PL/SQL-only forms never reach SQL from the parser
    case ExprKind::Apply:
    case ExprKind::Attribute:
    case ExprKind::CollectionTest:
    case ExprKind::Multiset: break;
  }
  throw DbError(900, static_cast<int>(expr.span.begin));
}

}  // namespace localdb::translate
