// Expressions: literals, names, operators with Oracle's NULL rules, CASE, conversions.
#include <cmath>
#include <limits>

#include "localdb/engine/StackDepth.h"
#include "localdb/plsql/Evaluator.h"
#include "localdb/plsql/PlsqlError.h"
#include "localdb/session/Session.h"
#include "localdb/values/DateFormat.h"
#include "localdb/values/Hex.h"
#include "localdb/values/Interval.h"
#include "localdb/values/Number.h"
#include "localdb/values/NumberFormat.h"
#include "localdb/values/Utf8.h"
#include "localdb/values/Representation.h"
#include "localdb/values/Utf8.h"

namespace localdb::plsql {

using namespace sqllang;
using Kind = TypeInfo::Kind;

namespace {

// The loop has no step of its own: it ends because DecodeCodePoint moves at past the character it
// reads. Decoding first lets LikeMatch index by character, so _ takes one character however many
// bytes UTF-8 gives it.
std::u32string CodePoints(std::string_view text) {
  std::u32string out;
  for (size_t at = 0; at < text.size();) out.push_back(DecodeCodePoint(text, at));
  return out;
}

// LIKE: % any run of characters, _ one character, escape (0: none) taking the next character as
// it is; ORA-01424 for an escape before any other character, or last.
bool LikeMatch(std::string_view text, std::string_view pattern, char32_t escape) {
  const std::u32string s = CodePoints(text);
  // A pattern character with the flag that keeps an escaped % or _ from acting as a wildcard once
  // the escape itself is dropped.
  struct Item {
    char32_t c;
    bool literal;
  };
  std::vector<Item> p;
  const std::u32string raw = CodePoints(pattern);
  for (size_t i = 0; i < raw.size(); ++i) {
    if (escape && raw[i] == escape) {
      if (i + 1 == raw.size() || (raw[i + 1] != U'%' && raw[i + 1] != U'_' && raw[i + 1] != escape))
        throw PlsqlError(1424);
      p.push_back({raw[++i], true});
    } else {
      p.push_back({raw[i], false});
    }
  }
  // star is the place of the last % met and mark the text position up to which it has taken
  // characters. On a mismatch only that % takes one character more. For abcbd against a%bd the
  // first b matches but c is not d, so the search resumes behind % at c, then at the second b,
  // where bd fits.
  size_t si = 0, pi = 0, star = std::u32string::npos, mark = 0;
  auto any = [&](size_t i) { return !p[i].literal && p[i].c == U'%'; };
  while (si < s.size()) {
    // An unescaped % is kept out of this branch, since a % in the text would otherwise match it as
    // a plain character and the wildcard would be lost.
    if (pi < p.size() && !any(pi) && ((!p[pi].literal && p[pi].c == U'_') || p[pi].c == s[si])) {
      ++si, ++pi;
    } else if (pi < p.size() && any(pi)) {
      star = pi++, mark = si;
    } else if (star != std::u32string::npos) {
      pi = star + 1, si = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && any(pi)) ++pi;
  // With the text used up, only trailing % may remain, each matching nothing: ab is LIKE ab% but
  // not LIKE ab_.
  return pi == p.size();
}

}  // namespace

// Stack depth is checked in EvalBinary and EvalOther, through which Eval comes back to itself, and
// not here. A kind added to this switch that evaluates operands needs its own check.
Datum Evaluator::Eval(const Expr& e) {
  // The common kinds go straight to their own functions; this one stays small to call.
  switch (e.kind) {
    case ExprKind::Literal: return EvalLiteral(As<LiteralExpr>(e));
    case ExprKind::ColumnRef: return frame_.NameValue(As<ColumnRefExpr>(e));
    case ExprKind::Binary: return EvalBinary(As<BinaryExpr>(e));
    case ExprKind::FunctionCall: return frame_.CallValue(As<FunctionCallExpr>(e));
    default: return EvalOther(e);
  }
}

Datum Evaluator::EvalOther(const Expr& e) {
  CheckStackDepth(6500);
  switch (e.kind) {
    case ExprKind::Bind: return frame_.BindValue(As<BindExpr>(e));
    case ExprKind::Unary: {
      const auto& u = As<UnaryExpr>(e);
      Datum v = Eval(*u.operand);
      // NOT of NULL stays NULL, so a condition and its negation can both fail to hold.
      if (u.op == UnaryOp::Not) return v.IsNull() ? Datum() : Datum::Bool(!v.AsBool());
      // Negation as 0 - v takes over Arithmetic's rules: NULL stays NULL, text is converted, and
      // negating the smallest int64 goes on as a Number instead of wrapping.
      if (u.op == UnaryOp::Minus) return Arithmetic(BinaryOp::Subtract, Datum::Int(0), v);
      return ToNumber(v);
    }
    case ExprKind::IsNull: {
      const auto& n = As<IsNullExpr>(e);
      Datum v = Eval(*n.operand);
      // A collection that was never initialized counts as NULL here although its Datum is not a
      // NULL one.
      bool isNull = v.IsNull() || (v.IsCollection() && !v.AsCollection().initialized);
      // Comparing with negated turns the answer round for IS NOT NULL; the result itself is never
      // NULL.
      return Datum::Bool(isNull != n.negated);
    }
    case ExprKind::Between: {
      const auto& b = As<BetweenExpr>(e);
      Datum v = Eval(*b.operand);
      // lo and hi are the outcomes of the two comparisons, not the bounds. The operand is
      // evaluated once, and both bounds are evaluated even when the first already decides.
      Datum lo = Compare(BinaryOp::Ge, v, Eval(*b.low)), hi = Compare(BinaryOp::Le, v, Eval(*b.high));
      // One FALSE settles the test whatever the other side is, so this must precede the NULL
      // check: 5 BETWEEN 10 AND NULL is FALSE, and its NOT form TRUE.
      if ((lo.IsBool() && !lo.AsBool()) || (hi.IsBool() && !hi.AsBool())) return Datum::Bool(b.negated);
      if (lo.IsNull() || hi.IsNull()) return Datum();
      return Datum::Bool(!b.negated);
    }
    case ExprKind::InList: {
      const auto& in = As<InListExpr>(e);
      Datum v = Eval(*in.operand);
      // A NULL comparison only matters if no item matches: 1 IN (NULL, 1) is TRUE, while 1 IN (2,
      // NULL) and 1 NOT IN (2, NULL) are both NULL. Items after a match are not evaluated.
      bool sawNull = false;
      for (const ExprPtr& item : in.items) {
        Datum r = Compare(BinaryOp::Eq, v, Eval(*item));
        if (r.IsNull()) sawNull = true;
        else if (r.AsBool()) return Datum::Bool(!in.negated);
      }
      return sawNull ? Datum() : Datum::Bool(in.negated);
    }
    case ExprKind::Like: {
      const auto& l = As<LikeExpr>(e);
      const Datum value = Eval(*l.operand), pattern = Eval(*l.pattern);
      const Datum escape = l.escape ? Eval(*l.escape) : Datum();
      // An ESCAPE that evaluates to NULL makes the result NULL; with no ESCAPE clause
      // escapeCharacter stays 0, which LikeMatch takes as none.
      if (value.IsNull() || pattern.IsNull() || (l.escape && escape.IsNull())) return Datum();
      char32_t escapeCharacter = 0;
      if (l.escape) {
        const std::u32string e = CodePoints(ToText(escape));
        // The length is counted in characters, so a single multibyte character is accepted as the
        // escape.
        if (e.size() != 1) throw PlsqlError(1425);
        escapeCharacter = e[0];
      }
      return Datum::Bool(LikeMatch(ToText(value), ToText(pattern), escapeCharacter) != l.negated);
    }
    case ExprKind::Trim: {
      const auto& t = As<TrimExpr>(e);
      const char* mode = t.mode == TrimExpr::Mode::Leading    ? "LEADING"
                         : t.mode == TrimExpr::Mode::Trailing ? "TRAILING"
                                                              : "BOTH";
      const Datum character = t.trimChar ? Eval(*t.trimChar) : Datum::Text(" ");
      const Datum source = Eval(*t.source);
      if (character.IsNull() || source.IsNull()) return Datum();
      return SqliteFunction("ora_trim",
                            {Datum::Text(mode), Datum::Text(ToText(character)), Datum::Text(ToText(source))});
    }
    case ExprKind::Cast: {
      const auto& c = As<CastExpr>(e);
      // Leaving the switch here ends in the error after it, as for the other kinds that break.
      if (c.type.id == TypeId::UserDefined) break;
      return Convert(Eval(*c.operand), frame_.SqlType(c.type));
    }
    case ExprKind::Case: return EvalCase(As<CaseExpr>(e));
    case ExprKind::Extract: {
      const auto& x = As<ExtractExpr>(e);
      return SqliteFunction("ora_extract", {Datum::Text(x.field), Eval(*x.source)});
    }
    case ExprKind::Attribute: return frame_.CursorAttribute(As<AttributeExpr>(e));
    case ExprKind::CollectionTest: return EvalCollectionTest(As<CollectionTestExpr>(e));
    case ExprKind::Multiset: return EvalMultiset(As<MultisetExpr>(e));
    case ExprKind::PseudoColumn: {
      auto which = As<PseudoColumnExpr>(e).which;
      // The function hands back text; wrapping it as a date is what sends SYSDATE + 1 into the
      // date branch of Arithmetic.
      if (which == PseudoColumn::Sysdate) return Datum::Date(SqliteFunction("ora_sysdate", {}).AsText());
      if (which == PseudoColumn::Systimestamp) return Datum::Date(SqliteFunction("ora_systimestamp", {}).AsText());
      if (which == PseudoColumn::User) return Datum::Text(session_.User());
      break;
    }
    case ExprKind::Member:
    case ExprKind::Apply: return frame_.PartValue(e);
    default: break;
  }
  throw CompileError(frame_.Line(), ora::PlsText(999, {"expression not supported"}));
}

// NULL is tested first because it is not a boolean Datum either, and would otherwise raise the
// error meant for values of a wrong type.
bool Evaluator::EvalCondition(const Expr& e) {
  Datum v = Eval(e);
  if (v.IsNull()) return false;
  if (!v.IsBool()) throw PlsqlError(6550, ora::PlsText(382));
  return v.AsBool();
}

Datum Evaluator::EvalLiteral(const LiteralExpr& e) {
  switch (e.literal) {
    case LiteralKind::Null: return Datum();
    case LiteralKind::Boolean: return Datum::Bool(e.value == "TRUE");
    case LiteralKind::String:
    case LiteralKind::NationalString: return Datum::Text(e.value);
    case LiteralKind::Number: {
      // Short digit strings are read on the spot: cheaper than finding them in the cache.
      if (!e.value.empty() && e.value.size() <= 9 &&
          std::all_of(e.value.begin(), e.value.end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
        // At most nine digits get here, so n stays below 1000000000 and cannot overflow. 407 is
        // built as 4, 40, 407.
        int64_t n = 0;
        for (char ch : e.value) n = n * 10 + (ch - '0');
        return Datum::Int(n);
      }
      // The key is the node's address, not its text. The tree must therefore stay alive and
      // unchanged while this Evaluator is in use, or another node at a reused address would be
      // given the old value.
      auto it = literals_.find(&e);
      if (it != literals_.end()) return it->second;
      Number n = ParseNumber(e.value);
      Datum d = Datum::Num(n);
      literals_.emplace(&e, d);
      return d;
    }
    case LiteralKind::Date:
    case LiteralKind::Timestamp: {
      // Read as the SQL engine reads them: BC years, the calendar's gaps and ranges checked.
      auto it = literals_.find(&e);
      if (it != literals_.end()) return it->second;
      const bool date = e.literal == LiteralKind::Date;
      const Datum stored =
          SqliteFunction(date ? "ora_to_date" : "ora_to_timestamp",
                         {Datum::Text(e.value), Datum::Text(date ? kDateLiteralFormat : kTimestampLiteralFormat)});
      // A result that is not text, such as NULL, is kept and cached as it came.
      const Datum d = stored.IsText() ? Datum::Date(stored.AsText()) : stored;
      literals_.emplace(&e, d);
      return d;
    }
    case LiteralKind::Interval: {
      auto it = literals_.find(&e);
      if (it != literals_.end()) return it->second;
      Datum d;
      // A literal that fails to parse never reaches the cache, so evaluating it again raises the
      // error again.
      try {
        d = Datum::Interval(FormatStoredInterval(ParseIntervalLiteral(e.value, e.intervalQualifier)));
      } catch (const ServerError& error) {
        throw AsPlsqlError(error);
      }
      literals_.emplace(&e, d);
      return d;
    }
    default: return Datum::Text(e.value);
  }
}

// The operand is evaluated once, and WHENs are tried in order until one hits; only the chosen THEN
// is evaluated. CASE NULL WHEN NULL THEN 1 END gives NULL, because the comparison is NULL and so
// no hit.
Datum Evaluator::EvalCase(const CaseExpr& e) {
  Datum operand = e.operand ? Eval(*e.operand) : Datum();
  for (const WhenClause& w : e.whens) {
    bool hit;
    if (e.operand) {
      Datum r = Compare(BinaryOp::Eq, operand, Eval(*w.when));
      hit = r.IsBool() && r.AsBool();
    } else {
      hit = EvalCondition(*w.when);
    }
    if (hit) return Eval(*w.then);
  }
  return e.elseExpr ? Eval(*e.elseExpr) : Datum();
}

Datum Evaluator::EvalBinary(const BinaryExpr& e) {
  // Each nested operator means further calls of Eval and this function, so the depth is checked
  // before the operands are evaluated.
  CheckStackDepth(6500);
  if (e.op == BinaryOp::And || e.op == BinaryOp::Or) {
    Datum a = Eval(*e.left);
    bool isAnd = e.op == BinaryOp::And;
    // isAnd doubles as the value that does not decide: FALSE settles AND, TRUE settles OR. The
    // right side is then left unevaluated, so x <> 0 AND 1 / x > 2 does not divide when x is 0.
    if (a.IsBool() && a.AsBool() != isAnd) return a;  // FALSE AND x, TRUE OR x
    Datum b = Eval(*e.right);
    if (b.IsBool() && b.AsBool() != isAnd) return b;
    // This comes after both operands had their chance to decide: NULL AND FALSE is FALSE, NULL AND
    // TRUE is NULL.
    if (a.IsNull() || b.IsNull()) return Datum();
    // Neither boolean decided, so both are TRUE for AND or both FALSE for OR, which is isAnd in
    // either case.
    return Datum::Bool(isAnd);
  }
  Datum a = Eval(*e.left);
  Datum b = Eval(*e.right);
  switch (e.op) {
    case BinaryOp::Concat: {
      std::string left = ToText(a), right = ToText(b);
      // The limit is checked on the summed byte lengths before the joined text is built, so a
      // result that is too long fails without being allocated.
      CheckMemory(left.size() + right.size());
      std::string s = std::move(left) + right;
      return Datum::Text(std::move(s));
    }
    case BinaryOp::Add:
    case BinaryOp::Subtract:
    case BinaryOp::Multiply:
    case BinaryOp::Divide: return Arithmetic(e.op, a, b);
    default: return CompareOperands(e, a, b);
  }
}

namespace {

// Only the sign of c counts, so callers may pass what std::string::compare returns. Any operator
// not named here is answered as >=, so op has to be a comparison.
Datum Relation(BinaryOp op, int c) {
  switch (op) {
    case BinaryOp::Eq: return Datum::Bool(c == 0);
    case BinaryOp::Ne: return Datum::Bool(c != 0);
    case BinaryOp::Lt: return Datum::Bool(c < 0);
    case BinaryOp::Le: return Datum::Bool(c <= 0);
    case BinaryOp::Gt: return Datum::Bool(c > 0);
    default: return Datum::Bool(c >= 0);
  }
}

// Whether blank-padding the shorter of two texts could change how they compare: only when it is
// the start of the longer.
bool PaddingMatters(const std::string& a, const std::string& b) {
  // ab and b differ at their first byte, which decides with or without padding; ab and ab followed
  // by a blank differ only in what padding adds.
  return a.size() != b.size() &&
         (a.size() < b.size() ? b.compare(0, a.size(), a) == 0 : a.compare(0, b.size(), b) == 0);
}

int ComparePadded(const std::string& a, const std::string& b) {
  const size_t n = std::max(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Bytes are compared unsigned, as std::string::compare does, so multibyte characters sort
    // above ASCII. Padding can turn an order round: ab is less than ab plus a tab when compared
    // plainly, but greater here, since a blank sorts above a tab.
    const unsigned char x = i < a.size() ? a[i] : ' ', y = i < b.size() ? b[i] : ' ';
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace

Datum Evaluator::CompareOperands(const BinaryExpr& e, const Datum& a, const Datum& b) {
  // The cheap tests come first, so variables are looked up by CharTyped only when padding could
  // change the answer. Both sides must be CHAR typed; otherwise the plain comparison holds.
  if (a.IsText() && b.IsText() && PaddingMatters(a.AsText(), b.AsText()) && CharTyped(*e.left) && CharTyped(*e.right))
    return Relation(e.op, ComparePadded(a.AsText(), b.AsText()));
  return Compare(e.op, a, b);
}

// Text literals and CHAR variables, parameters and record fields.
bool Evaluator::CharTyped(const sqllang::Expr& e) const {
  if (const auto* literal = TryAs<LiteralExpr>(&e))
    return literal->literal == LiteralKind::String || literal->literal == LiteralKind::NationalString;
  const auto* ref = TryAs<ColumnRefExpr>(&e);
  if (!ref) return false;
  // FindVariable sets i to the first part that names a field. For rec.name it is 1, and the loop
  // looks up name among the fields of rec.
  size_t i = 1;
  const Variable* v = frame_.FindVariable(ref->parts[0].name, i);
  if (!v) return false;
  TypePtr type = v->type;
  // A part that is no field leaves type empty, which ends the loop and makes the answer false.
  for (; type && i < ref->parts.size(); ++i) {
    TypePtr field;
    for (const auto& [name, fieldType] : type->fields)
      if (name == ref->parts[i].name) field = fieldType;
    type = field;
  }
  return type && type->kind == TypeInfo::Kind::Char;
}

namespace {

// An interval a SQL function returned as its text.
Datum AsInterval(const Datum& result) { return result.IsText() ? Datum::Interval(result.AsText()) : result; }

}  // namespace

Datum Evaluator::Arithmetic(BinaryOp op, const Datum& a, const Datum& b) {
  if (a.IsNull() || b.IsNull()) return Datum();
  // Intervals go before dates because a date plus an interval is both, and the date branch would
  // try to read the interval as a number.
  if (a.IsInterval() || b.IsInterval()) return IntervalArithmetic(op, a, b);
  if (a.IsDate() || b.IsDate()) {
    auto timestamp = [](const Datum& d) { return d.IsDate() && DetectStoredKind(d.AsDate()) == StoredKind::Timestamp; };
    // DATE and TIMESTAMP share one Datum kind, so the stored form tells them apart. One TIMESTAMP
    // is enough to make the difference an interval.
    if (a.IsDate() && b.IsDate() && op == BinaryOp::Subtract && (timestamp(a) || timestamp(b)))
      return AsInterval(SqliteFunction("ora_timestamp_diff", {a, b}));
    if (a.IsDate() && b.IsDate() && op == BinaryOp::Subtract) return SqliteFunction("ora_date_diff", {a, b});
    if (a.IsDate() && (op == BinaryOp::Add || op == BinaryOp::Subtract))
      return Datum::Date(
          SqliteFunction(op == BinaryOp::Add ? "ora_date_add" : "ora_date_sub", {a, ToNumber(b)}).AsText());
    // 1 + d is computed as d + 1; 1 - d has no such reading and ends in the error below.
    if (b.IsDate() && op == BinaryOp::Add)
      return Datum::Date(SqliteFunction("ora_date_add", {b, ToNumber(a)}).AsText());
    throw WrongArguments(op == BinaryOp::Add ? "+" : "-");
  }
  // Operands that are numbers already are used by reference without a copy. The array holds just
  // the converted ones and has to live as long as x and y.
  const Datum converted[2] = {a.IsNumber() ? Datum() : ToNumber(a), b.IsNumber() ? Datum() : ToNumber(b)};
  const Datum& x = a.IsNumber() ? a : converted[0];
  const Datum& y = b.IsNumber() ? b : converted[1];
  if (x.IsInt() && y.IsInt()) {
    int64_t r, p = x.AsInt(), q = y.AsInt();
    switch (op) {
      case BinaryOp::Add:
        // On overflow the break leads to the Number arithmetic below: 9223372036854775807 + 1 is
        // computed there instead of wrapping.
        if (!__builtin_add_overflow(p, q, &r)) return Datum::Int(r);
        break;
      case BinaryOp::Subtract:
        if (!__builtin_sub_overflow(p, q, &r)) return Datum::Int(r);
        break;
      case BinaryOp::Multiply:
        if (!__builtin_mul_overflow(p, q, &r)) return Datum::Int(r);
        break;
      default:
        // This must precede the remainder, since integer division by zero is undefined in C++.
        if (q == 0) throw PlsqlError(1476);
        // Only exact quotients stay integers: 6 / 3 gives 2 here, while 7 / 2 leaves a remainder
        // and goes on to Divide.
        if (p % q == 0) return Datum::Int(p / q);
        break;
    }
  }
  const Number p = x.AsNumber(), q = y.AsNumber();
  try {
    switch (op) {
      case BinaryOp::Add: return Datum::Num(Add(p, q));
      case BinaryOp::Subtract: return Datum::Num(Subtract(p, q));
      case BinaryOp::Multiply: return Datum::Num(Multiply(p, q));
      default:
        if (q.IsZero()) throw PlsqlError(1476);
        return Datum::Num(Divide(p, q));
    }
  } catch (const ServerError& e) {
    // Numeric overflow is reported as PL/SQL's value error; other errors pass on unchanged.
    if (e.Code() == 1426) throw ValueError("");
    throw;
  }
}

// DATE or TIMESTAMP plus or minus an interval, intervals added or subtracted, and an interval
// scaled by a number, as SQL computes them.
Datum Evaluator::IntervalArithmetic(BinaryOp op, const Datum& a, const Datum& b) {
  const bool add = op == BinaryOp::Add, subtract = op == BinaryOp::Subtract;
  // Subtraction uses the same SQL functions as addition, with the interval's sign turned.
  const Datum sign = Datum::Int(subtract ? -1 : 1);
  auto shifted = [&](const Datum& date, const Datum& interval) {
    const bool timestamp = DetectStoredKind(date.AsDate()) == StoredKind::Timestamp;
    const Datum shifted = SqliteFunction("ora_date_add_interval", {date, interval, sign, Datum::Int(timestamp)});
    return shifted.IsNull() ? shifted : Datum::Date(shifted.AsText());
  };
  if (a.IsDate() && (add || subtract)) return shifted(a, b);
  // Addition works in either order, but an interval minus a date is refused.
  if (b.IsDate() && add) return shifted(b, a);
  if (a.IsInterval() && b.IsInterval() && (add || subtract)) {
    const std::optional<IntervalValue> x = ParseStoredInterval(a.AsInterval()), y = ParseStoredInterval(b.AsInterval());
    // Months and nanoseconds cannot be added to each other, so intervals of different kinds fall
    // through to the error at the end.
    if (x && y && x->yearToMonth == y->yearToMonth) return AsInterval(SqliteFunction("ora_interval_add", {a, b, sign}));
  }
  const bool multiply = op == BinaryOp::Multiply, divide = op == BinaryOp::Divide;
  // The last argument chooses division (1) or multiplication (0). The case below accepts a number
  // first for multiplication only, as a number divided by an interval has no meaning.
  if ((multiply || divide) && a.IsInterval() && !b.IsInterval() && !b.IsDate())
    return AsInterval(SqliteFunction("ora_interval_scale", {a, ToNumber(b), Datum::Int(divide)}));
  if (multiply && b.IsInterval() && !a.IsInterval() && !a.IsDate())
    return AsInterval(SqliteFunction("ora_interval_scale", {b, ToNumber(a), Datum::Int(0)}));
  const char* shown = add ? "+" : subtract ? "-" : multiply ? "*" : "/";
  throw WrongArguments(shown);
}

Datum Evaluator::Compare(BinaryOp op, const Datum& a, const Datum& b) {
  // Taken before the NULL test, so that CompareNestedTables also decides on a collection set
  // against NULL.
  if (a.IsCollection() || b.IsCollection()) return CompareNestedTables(op, a, b);
  if (a.IsNull() || b.IsNull()) return Datum();
  int c;
  if (a.IsInt() && b.IsInt()) {
    // Subtracting could overflow, so the sign is built from two tests: 3 and 5 give -1, 5 and 5
    // give 0, 5 and 3 give 1.
    c = a.AsInt() < b.AsInt() ? -1 : a.AsInt() > b.AsInt();
  } else if (a.IsBool() && b.IsBool()) {
    c = int(a.AsBool()) - int(b.AsBool());
  } else if (a.IsNumber() || b.IsNumber()) {
    // One number makes the comparison numeric: '9' is less than 10 here, though as text 9 sorts
    // after 10.
    Datum x = ToNumber(a), y = ToNumber(b);
    if (x.IsInt() && y.IsInt()) c = x.AsInt() < y.AsInt() ? -1 : x.AsInt() > y.AsInt();
    else c = localdb::Compare(x.AsNumber(), y.AsNumber());
  } else if (a.IsRaw() || b.IsRaw()) {
    // Text compared with RAW is read as hexadecimal digits.
    const TypePtr raw = TypeInfo::Scalar(Kind::Raw, "RAW");
    c = Convert(a, raw).AsRaw().compare(Convert(b, raw).AsRaw());
  } else if (a.IsInterval() || b.IsInterval()) {
    const std::optional<IntervalValue> x = a.IsInterval() ? ParseStoredInterval(a.AsInterval()) : std::nullopt;
    const std::optional<IntervalValue> y = b.IsInterval() ? ParseStoredInterval(b.AsInterval()) : std::nullopt;
    // A month has no fixed number of days, so the two kinds of interval have no common order; an
    // interval against another type is refused too.
    if (!x || !y || x->yearToMonth != y->yearToMonth) throw WrongArguments("=");
    c = x->yearToMonth ? (x->months < y->months ? -1 : x->months > y->months)
                       : (x->nanoseconds < y->nanoseconds ? -1 : x->nanoseconds > y->nanoseconds);
  } else if (a.IsDate() || b.IsDate()) {
    Datum x = Convert(a, TypeInfo::Scalar(Kind::Date, "DATE")), y = Convert(b, TypeInfo::Scalar(Kind::Date, "DATE"));
    // The stored forms are compared as strings, so this relies on their byte order being their
    // order in time.
    c = x.AsDate().compare(y.AsDate());
  } else {
    c = ToText(a).compare(ToText(b));
  }
  return Relation(op, c);
}

}  // namespace localdb::plsql
