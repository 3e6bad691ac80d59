// Oracle built-in functions to the ora_* SQLite functions (localdb/functions/README.md), SQLite's
// own aggregates and window functions.
#include <algorithm>
#include <set>
#include <string_view>

#include "localdb/engine/ColumnTypes.h"
#include "localdb/engine/DbError.h"
#include "localdb/plsql/CollectionRows.h"
#include "localdb/plsql/SqlCallable.h"
#include "localdb/session/Session.h"
#include "localdb/translate/TextWidths.h"
#include "localdb/translate/Translator.h"
#include "localdb/values/ServerError.h"

namespace localdb::translate {

using namespace sqllang;

namespace {

// Oracle functions implemented as ora_<lower-case name>, with the type of their result.
struct Builtin {
  const char* name;
  // Empty where the result's type depends on the arguments. Translator::Function then takes it
  // from an argument, as for NVL, or leaves the result untyped, as for LNNVL.
  std::optional<OraType> type;
};

// A name here is known as a built-in and, unless Function has an earlier branch for it, is written
// as ora_ plus the name in lower case. Names are compared exactly, so they must stand in upper
// case.
const Builtin kBuiltins[] = {
    {"NVL", std::nullopt},
    {"NVL2", std::nullopt},
    {"COALESCE", std::nullopt},
    {"NULLIF", std::nullopt},
    {"DECODE", std::nullopt},
    {"LNNVL", std::nullopt},
    {"NANVL", OraType::Number},
    {"GREATEST", std::nullopt},
    {"LEAST", std::nullopt},
    {"SUBSTR", OraType::Varchar2},
    {"SUBSTRB", OraType::Varchar2},
    {"INSTR", OraType::Number},
    {"LENGTH", OraType::Number},
    {"LENGTHB", OraType::Number},
    {"UPPER", OraType::Varchar2},
    {"LOWER", OraType::Varchar2},
    {"INITCAP", OraType::Varchar2},
    {"LTRIM", OraType::Varchar2},
    {"RTRIM", OraType::Varchar2},
    {"LPAD", OraType::Varchar2},
    {"RPAD", OraType::Varchar2},
    {"REPLACE", OraType::Varchar2},
    {"TRANSLATE", OraType::Varchar2},
    {"CONCAT", OraType::Varchar2},
    {"ASCII", OraType::Number},
    {"CHR", OraType::Varchar2},
    {"REVERSE", OraType::Varchar2},
    {"SOUNDEX", OraType::Varchar2},
    {"REGEXP_SUBSTR", OraType::Varchar2},
    {"REGEXP_INSTR", OraType::Number},
    {"REGEXP_REPLACE", OraType::Varchar2},
    {"REGEXP_COUNT", OraType::Number},
    {"ABS", OraType::Number},
    {"SIGN", OraType::Number},
    {"CEIL", OraType::Number},
    {"FLOOR", OraType::Number},
    {"SQRT", OraType::Number},
    {"EXP", OraType::Number},
    {"LN", OraType::Number},
    {"SIN", OraType::Number},
    {"COS", OraType::Number},
    {"TAN", OraType::Number},
    {"ASIN", OraType::Number},
    {"ACOS", OraType::Number},
    {"ATAN", OraType::Number},
    {"SINH", OraType::Number},
    {"COSH", OraType::Number},
    {"TANH", OraType::Number},
    {"MOD", OraType::Number},
    {"REMAINDER", OraType::Number},
    {"POWER", OraType::Number},
    {"LOG", OraType::Number},
    {"ATAN2", OraType::Number},
    {"BITAND", OraType::Number},
    {"ADD_MONTHS", OraType::Date},
    {"MONTHS_BETWEEN", OraType::Number},
    {"LAST_DAY", OraType::Date},
    {"NEXT_DAY", OraType::Date},
    {"NUMTODSINTERVAL", OraType::IntervalDayToSecond},
    {"NUMTOYMINTERVAL", OraType::IntervalYearToMonth},
    {"TO_NCHAR", OraType::Varchar2},
    {"TO_DSINTERVAL", OraType::IntervalDayToSecond},
    {"TO_YMINTERVAL", OraType::IntervalYearToMonth},
    {"TO_DATE", OraType::Date},
    {"TO_TIMESTAMP", OraType::Timestamp},
    {"TO_NUMBER", OraType::Number},
    {"TO_CLOB", OraType::Clob},
    {"TO_NCLOB", OraType::NClob},
    {"HEXTORAW", OraType::Raw},
    {"RAWTOHEX", OraType::Varchar2},
    {"VSIZE", OraType::Number},
    {"SYS_GUID", OraType::Raw},
    {"USERENV", OraType::Varchar2},
    {"SYS_CONTEXT", OraType::Varchar2},
    {"LISTAGG", OraType::Varchar2},
    {"VARIANCE", OraType::Number},
    {"STDDEV", OraType::Number},
    {"VAR_SAMP", OraType::Number},
    {"STDDEV_SAMP", OraType::Number},
    {"VAR_POP", OraType::Number},
    {"STDDEV_POP", OraType::Number},
    {"MEDIAN", OraType::Number},
    {"CURRENT_DATE", OraType::Date},
    {"CURRENT_TIMESTAMP", OraType::Timestamp},
    {"LOCALTIMESTAMP", OraType::Timestamp},
    {"NLS_CHARSET_ID", OraType::Number},
    {"NLS_CHARSET_NAME", OraType::Varchar2},
};

// Functions SQLite has under the same name with Oracle's meaning.
const std::set<std::string> kNative = {"COUNT",       "SUM",        "MIN",        "MAX",       "AVG",
                                       "ROW_NUMBER",  "RANK",       "DENSE_RANK", "LAG",       "LEAD",
                                       "FIRST_VALUE", "LAST_VALUE", "NTILE",      "CUME_DIST", "PERCENT_RANK"};

// The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
// char can hold for bytes above 127.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool IsBuiltinName(const std::string& name) {
  // These names have a branch of their own in Function and no row in kBuiltins. A name added here
  // without such a branch would pass as a built-in and then fail the table lookup as an invalid
  // identifier.
  static const std::set<std::string> kSpecial = {"TO_CHAR",    "TRUNC",      "ROUND",          "REGEXP_LIKE",
                                                 "EMPTY_CLOB", "EMPTY_BLOB", "RATIO_TO_REPORT"};
  if (kSpecial.count(name)) return true;
  return std::any_of(std::begin(kBuiltins), std::end(kBuiltins), [&](const Builtin& b) { return name == b.name; });
}

// An empty type equals neither value, so an untyped argument does not count as a date.
bool IsDateType(const std::optional<OraType>& type) { return type == OraType::Date || type == OraType::Timestamp; }

}  // namespace

namespace {

// A whole-number literal argument's value; nothing for any other argument.
std::optional<int64_t> ConstantWhole(const FunctionCallExpr& call, size_t index) {
  // An argument left out is no constant, so callers may ask for an optional position without
  // checking the count.
  if (index >= call.args.size()) return std::nullopt;
  const auto* literal = TryAs<LiteralExpr>(call.args[index].value.get());
  // Nine digits at most keep std::stoll from overflowing. A sign, a decimal point or an exponent
  // holds a character outside 0 to 9 and is refused too.
  if (!literal || literal->literal != LiteralKind::Number || literal->value.empty() || literal->value.size() > 9 ||
      literal->value.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoll(literal->value);
}

// The width of a character function's result where the server computes one from its arguments.
void DescribeWidth(const std::string& name, const FunctionCallExpr& call, const std::vector<Sql>& args, Sql& result) {
  // The arguments whose text can become the result. Where no width can be told from them, the
  // result keeps the general 4000 that make() gave it.
  std::vector<const Sql*> parts;
  if (name == "UPPER" || name == "LOWER" || name == "INITCAP" || name == "LTRIM" || name == "RTRIM") {
    if (!args.empty()) parts.push_back(&args[0]);
    if (const auto width = Widest(parts)) DescribeText(result, *width);
  } else if (name == "CONCAT") {
    for (const Sql& arg : args) parts.push_back(&arg);
    if (const auto width = Concatenated(parts)) DescribeText(result, *width);
  } else if (name == "SUBSTR") {
    // At most length characters, and never more bytes than its source has.
    const std::optional<int64_t> length = ConstantWhole(call, 2);
    const std::optional<TextWidth> source = args.empty() ? std::nullopt : WidthOf(args[0]);
    // With neither a constant length nor a known source width there is nothing to narrow.
    if (!length && !source) return;
    // SUBSTR(x, 1, 5) of a source of unknown width gives 5 characters and min(4000, 5 * 4) = 20
    // bytes. If the source has 10 characters and 10 bytes, the result has 5 characters and 10
    // bytes.
    TextWidth width{4000, 4000};
    if (source) width = *source;
    if (length) {
      width.characters = static_cast<int>(std::min<int64_t>(width.characters, *length));
      width.bytes = static_cast<int>(std::min<int64_t>(width.bytes, *length * 4));
    }
    DescribeText(result, width);
  } else if (name == "NVL" || name == "COALESCE" || name == "NVL2" || name == "DECODE") {
    // Skips the arguments that are only tested: the first of NVL2, and the expression and the
    // search values of DECODE. DECODE(e, s1, r1, s2, r2) takes positions 2 and 4.
    const size_t first = name == "NVL2" ? 1 : name == "DECODE" ? 2 : 0;
    const size_t step = name == "DECODE" ? 2 : 1;
    for (size_t i = first; i < args.size(); i += step) parts.push_back(&args[i]);
    // An even count means a default closes the list: in DECODE(e, s1, r1, d) the loop takes r1 and
    // this adds d. With five arguments the last one is a result the loop has already taken.
    if (name == "DECODE" && args.size() > 3 && args.size() % 2 == 0) parts.push_back(&args.back());
    if (const auto width = Widest(parts)) DescribeText(result, *width);
  }
}

}  // namespace

// Gives SQL text, either a quoted literal or the bare keyword NULL, ready to be placed in the
// argument list of ldb_call.
std::string Translator::RightsArgument() const {
  return session_.Definer().empty() ? std::string("NULL") : SqlString(session_.Definer());
}

// A call of a stored function: ldb_call('OWNER', 'UNIT', 'MEMBER' or NULL, rights, args...), rights
// being the owner whose rights the statement is compiled with (a view's or a stored unit's code),
// NULL under the session's own.
std::optional<Sql> Translator::StoredFunction(const FunctionCallExpr& call, const Scope& scope) {
  // COUNT(*)-like, DISTINCT and windowed calls have no form in ldb_call. An empty result is no
  // error here: Function goes on to its other readings of the name.
  if (call.star || call.distinct || call.over) return std::nullopt;
  auto function = plsql::ResolveStoredFunction(session_, Parts(call.name));
  if (!function) return std::nullopt;
  // A collection is read as rows, by TABLE(); an object, or a collection as a value, has no form a
  // client reads here.
  if (!collectionResult_ && schemaTypes_.FunctionResult(function->owner, function->returnType))
    throw DbError(3001, static_cast<int>(call.span.begin));
  Sql result;
  result.text = "ldb_call(" + SqlString(function->owner) + ", " + SqlString(function->unit) + ", " +
                (function->member.empty() ? std::string("NULL") : SqlString(function->member)) + ", " +
                RightsArgument();
  for (const Argument& argument : call.args) {
    // ldb_call receives its arguments by position, so a named argument cannot be passed on and is
    // refused with ORA-00907.
    if (argument.name) throw DbError(907, static_cast<int>(call.span.begin));
    result.text += ", " + Expr(*argument.value, scope).text;
  }
  result.text += ")";
  // A return type that ParseColumnType cannot read falls back to the type of a default ColumnType,
  // so the call still gets a description.
  result.column.type = ParseColumnType(function->returnType).value_or(ColumnType{}).type;
  result.type = result.column.type;
  result.column.size = result.column.type == OraType::Number ? 22 : result.column.type == OraType::Date ? 7 : 4000;
  if (IsCharacterType(result.column.type)) result.column.charLength = 4000;
  return result;
}

// Settles what the name means, translates the arguments, builds the call's text in the branch for
// that name, then adds FILTER, OVER and the conversion from a sort key, in that order. Some
// branches return early with their text complete.
Sql Translator::Function(const FunctionCallExpr& call, const Scope& scope) {
  const std::string name = call.name.back().name;
  // An unqualified built-in name wins over a stored function of the same name. A qualified name is
  // never a built-in, so PKG.NVL is looked up among the stored functions.
  const bool builtin = call.name.size() == 1 && (kNative.count(name) || IsBuiltinName(name));
  if (!builtin) {
    if (auto stored = StoredFunction(call, scope)) return *stored;
    // A type's constructor makes an object or a collection, which as a value has no form a client
    // reads here (TABLE() reads a constructed collection as rows).
    if (schemaTypes_.Find(Parts(call.name))) throw DbError(3001, static_cast<int>(call.span.begin));
  }
  // A qualified name that is neither a stored function nor a type has no meaning left.
  if (call.name.size() > 1)
    throw DbError(ora::kInvalidIdentifier, {"\"" + name + "\""}, static_cast<int>(call.span.begin));
  // Arguments are translated before a branch checks their count, so an error inside an argument is
  // raised ahead of a wrong count.
  std::vector<Sql> args;
  for (const Argument& argument : call.args) args.push_back(Expr(*argument.value, scope));
  // Reads args when it is called, so a branch that rewrites an argument's text must do so before
  // calling it.
  auto joined = [&](size_t from = 0) {
    std::string text;
    for (size_t i = from; i < args.size(); ++i) text += (i > from ? ", " : "") + args[i].text;
    return text;
  };
  Sql result;
  // Set when the aggregate runs over sort keys, so that its result has to be turned back into a
  // value at the end.
  bool keyed = false;
  // Sets the text, the type and the general column description together, so narrower widths or a
  // copied column must be set after it. Without a type the column is described as VARCHAR2 while
  // result.type stays empty.
  auto make = [&](std::string text, std::optional<OraType> type) {
    result.text = std::move(text);
    result.type = type;
    result.column.type = type.value_or(OraType::Varchar2);
    result.column.size = result.column.type == OraType::Number ? 22 : result.column.type == OraType::Date ? 7 : 4000;
    if (IsCharacterType(result.column.type)) result.column.charLength = 4000;
  };
  // Only LISTAGG is an ordered-set aggregate here.
  if (!call.withinGroup.empty() && name != "LISTAGG") throw DbError(3001, static_cast<int>(call.span.begin));
  if (name == "LISTAGG") {
    if (args.empty() || args.size() > 2) throw DbError(909, static_cast<int>(call.span.begin));
    if (call.withinGroup.size() > 9) throw DbError(3001, static_cast<int>(call.span.begin));
    // ora_listagg(value, separator, spec, keys...): see the function for spec.
    std::string spec = call.distinct ? "D" : "-", keys;
    for (const OrderItem& item : call.withinGroup) {
      // Oracle's default order puts nulls last when ascending and first when descending; an
      // explicit NULLS FIRST or NULLS LAST overrides it.
      bool nullsFirst = item.descending;
      if (item.nulls != OrderItem::Nulls::Default) nullsFirst = item.nulls == OrderItem::Nulls::First;
      spec += std::string(item.descending ? "D" : "A") + (nullsFirst ? "F" : "L");
      keys += ", " + Expr(*item.expr, scope).text;
    }
    make("ora_listagg(" + args[0].text + ", " + (args.size() > 1 ? args[1].text : std::string("NULL")) + ", '" + spec +
             "'" + keys + ")",
         OraType::Varchar2);
  } else if (kNative.count(name)) {
    // MIN and MAX of numbers compare their sort keys: SQLite's order of the stored forms is not
    // the numbers' order.
    keyed = (name == "MIN" || name == "MAX") && args.size() == 1 && OrderTerm(args[0]) != args[0].text;
    if (keyed) args[0].text = OrderTerm(args[0]);
    std::string inner = call.star ? "*" : (call.distinct ? "DISTINCT " : "") + joined();
    // NUMBER suits the counts, sums, averages and ranks. The functions that hand back one of their
    // argument's values take that argument's type instead.
    std::optional<OraType> type = OraType::Number;
    if ((name == "MIN" || name == "MAX" || name == "FIRST_VALUE" || name == "LAST_VALUE" || name == "LAG" ||
         name == "LEAD") &&
        !args.empty())
      type = args[0].type;
    // SQLite's SUM and AVG are binary; NUMBER's are exact.
    std::string function = name == "SUM" || name == "AVG" ? "ora_" + Lower(name) : Lower(name);
    // The null-skipping variants are separate window functions: FIRST_VALUE(x IGNORE NULLS) OVER
    // (...) becomes ora_first_value_ignore_nulls(x) OVER (...). Without OVER the call is refused
    // with ORA-30484.
    if (call.ignoreNulls) {
      if (name != "FIRST_VALUE" && name != "LAST_VALUE") throw DbError(3001, static_cast<int>(call.span.begin));
      if (!call.over) throw DbError(30484, static_cast<int>(call.span.end));
      function = "ora_" + Lower(name) + "_ignore_nulls";
    }
    make(function + "(" + inner + ")", type);
    // The result is one of the argument's values, so the argument's column description holds for
    // it and replaces the general one from make().
    if ((name == "MIN" || name == "MAX") && !args.empty()) result.column = args[0].column;
  } else if (name == "TO_CHAR") {
    // The variant is chosen from the type known at translation. An argument without a type, or
    // with another one, goes to the general ora_to_char.
    const char* fn = !args.empty() && args[0].type == OraType::Date        ? "ora_to_char_date("
                     : !args.empty() && args[0].type == OraType::Timestamp ? "ora_to_char_timestamp("
                     : !args.empty() && args[0].type == OraType::Number    ? "ora_to_char_number("
                                                                           : "ora_to_char(";
    make(fn + joined() + ")", OraType::Varchar2);
  } else if (name == "TRUNC" || name == "ROUND") {
    // A TIMESTAMP argument takes the date variant too, and the result is a DATE for both. An
    // argument that is neither date nor number keeps its own type, if it has one.
    const bool date = !args.empty() && IsDateType(args[0].type);
    const bool number = !args.empty() && args[0].type == OraType::Number;
    const std::string fn = "ora_" + Lower(name) + (date ? "_date(" : number ? "_number(" : "(");
    make(fn + joined() + ")", date ? std::optional(OraType::Date) : args.empty() ? std::nullopt : args[0].type);
  } else if (name == "REGEXP_LIKE") {
    // The function yields a number, and the comparison makes it a condition. The parentheses keep
    // that comparison whole inside a larger expression such as NOT or AND.
    make("(ora_regexp_like(" + joined() + ") = 1)", std::nullopt);
  } else if (name == "RATIO_TO_REPORT") {
    // The value over the sum of the values of its partition.
    if (!call.over) throw DbError(30484, static_cast<int>(call.span.end));
    // With an ORDER BY in the window the sum would be a running one, not the total of the
    // partition.
    if (!call.over->orderBy.empty()) throw DbError(30487, static_cast<int>(call.over->orderBy.front().span.begin));
    if (args.size() != 1) throw DbError(909, static_cast<int>(call.span.begin));
    Sql sum;
    sum.text = "ora_sum(" + args[0].text + ")" + Window(*call.over, scope);
    sum.type = OraType::Number;
    // Returns here because the sum already carries its OVER clause; going on would append a second
    // one to the quotient. A value of 20 in a partition that sums to 50 gives 0.4.
    return Arithmetic(BinaryOp::Divide, args[0], sum);
  } else if (name == "EMPTY_CLOB" || name == "EMPTY_BLOB") {
    make("NULL", name == "EMPTY_CLOB" ? OraType::Clob : OraType::Blob);
  } else {
    // Hides the outer flag of the same name. From here on it is the table row, null when the name
    // is not in the table.
    const Builtin* builtin = nullptr;
    for (const Builtin& b : kBuiltins)
      if (name == b.name) builtin = &b;
    if (!builtin) throw DbError(ora::kInvalidIdentifier, {"\"" + name + "\""}, static_cast<int>(call.span.begin));
    // National text counts its bytes in AL16UTF16.
    if ((name == "LENGTHB" || name == "VSIZE") && args.size() == 1 &&
        (args[0].column.type == OraType::NChar || args[0].column.type == OraType::NVarchar2 ||
         args[0].type == OraType::NChar || args[0].type == OraType::NVarchar2)) {
      make("ora_utf16_bytes(" + args[0].text + ")", OraType::Number);
      return result;
    }
    // The conversion wraps the finished call, so the decision is kept until make() has written the
    // text.
    bool decodeToNumber = false;
    if (name == "COALESCE") {
      std::vector<std::pair<const Sql*, const sqllang::Expr*>> values;
      // Each translated argument is paired with its parsed expression, so both forms go to the
      // check.
      for (size_t i = 0; i < args.size(); ++i) values.emplace_back(&args[i], call.args[i].value.get());
      RequireOneKind(values);
    } else if (name == "NVL" && args.size() == 2) {
      // Both arguments are evaluated: the second converts at once.
      if (TextToFirstsNumber({{&args[0], call.args[0].value.get()}, {&args[1], call.args[1].value.get()}}))
        args[1].text = "ora_to_number(" + args[1].text + ")";
    } else if (name == "DECODE" && args.size() >= 3) {
      // Only the result chosen is evaluated, and converted.
      std::vector<std::pair<const Sql*, const sqllang::Expr*>> results;
      // The same walk as in DescribeWidth: results at positions 2, 4 and so on, then the default
      // if the argument count is even.
      for (size_t i = 2; i < args.size(); i += 2) results.emplace_back(&args[i], call.args[i].value.get());
      if (args.size() > 3 && args.size() % 2 == 0) results.emplace_back(&args.back(), call.args.back().value.get());
      decodeToNumber = TextToFirstsNumber(results);
    }
    std::optional<OraType> type = builtin->type;
    if (!type && (name == "NVL" || name == "NVL2" || name == "COALESCE" || name == "NULLIF" || name == "GREATEST" ||
                  name == "LEAST")) {
      // NVL2 only tests its first argument, so its type comes from the second; the others take the
      // type of the first.
      const size_t first = name == "NVL2" ? 1 : 0;
      if (args.size() > first) type = args[first].type;
    }
    // A DECODE whose first result has no type is taken as VARCHAR2.
    if (!type && name == "DECODE") type = args.size() > 2 && args[2].type ? args[2].type : OraType::Varchar2;
    std::string prefix = call.distinct ? "DISTINCT " : "";
    make("ora_" + Lower(name) + "(" + prefix + joined() + ")", type);
    if (decodeToNumber) result.text = "ora_to_number(" + result.text + ")";
    // Must follow make(), which would set the widths back to 4000.
    if (type && IsCharacterType(*type)) DescribeWidth(name, call, args, result);
  }
  if (!call.keep.empty()) {
    // Only where the query block ranked the rows for it, and only of an aggregate call f(...).
    auto rank = keepRanks_.find(&call);
    if (rank == keepRanks_.end() || !IsAggregateCall(call) || name == "LISTAGG" || name == "MEDIAN" ||
        result.text.back() != ')')
      throw DbError(3001, static_cast<int>(call.span.begin));
    // Limits the aggregate to the rows ranked first. SQLite's grammar wants FILTER directly after
    // the call and before OVER, so this step comes ahead of the window.
    result.text += " FILTER (WHERE " + rank->second + " = 1)";
  }
  if (call.over) result.text += Window(*call.over, scope);
  // Comes last so that the conversion encloses the whole aggregate, as in ldb_sort_value(max(key)
  // OVER (...)). Placed earlier, FILTER and OVER would attach to the conversion instead.
  if (keyed) result.text = "ldb_sort_value(" + result.text + ")";
  return result;
}

}  // namespace localdb::translate
