#include "sqllang/AstPrinter.h"

#include <algorithm>

#include "sqllang/Keywords.h"

namespace sqllang {
namespace {

// Words that are not reserved but mean something where a name could stand (an alias before JOIN,
// a column called CASE): written in quotes so the text reads back the same.
bool IsContextKeyword(std::string_view name) {
  static constexpr std::string_view kWords[] = {"CASE",         "CAST",      "CONNECT_BY_ROOT",
                                                "CROSS",        "END",       "EXTRACT",
                                                "FETCH",        "FULL",      "INNER",
                                                "JOIN",         "LEFT",      "LOG",
                                                "MODEL",        "NATURAL",   "NOCYCLE",
                                                "OFFSET",       "OUTER",     "OVER",
                                                "PARTITION",    "PIVOT",     "RANGE",
                                                "RETURN",       "RETURNING", "RIGHT",
                                                "SAMPLE",       "SKIP",      "SOME",
                                                "SYSTIMESTAMP", "TRIM",      "UNPIVOT",
                                                "USING",        "WAIT",      "WHEN",
                                                "WINDOW",       "WITHIN"};
  return std::find(std::begin(kWords), std::end(kWords), name) != std::end(kWords);
}

class Printer {
public:
  std::string out;

  void Name(const Identifier& id) {
    if (IsPlainIdentifier(id.name) && !IsContextKeyword(id.name)) out += id.name;
    else out += "\"" + id.name + "\"";
  }
  void Path(const std::vector<Identifier>& parts) {
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i) out += '.';
      Name(parts[i]);
    }
  }
  void Object(const ObjectName& name) {
    if (name.schema) {
      Name(*name.schema);
      out += '.';
    }
    Name(name.name);
  }
  void Quoted(const std::string& value) {
    out += '\'';
    for (char c : value) {
      out += c;
      if (c == '\'') out += '\'';
    }
    out += '\'';
  }
  template <typename List, typename Fn>
  void Join(const List& list, Fn fn, const char* separator = ", ") {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (i) out += separator;
      fn(list[i]);
    }
  }

  // Operands that are operations get parentheses.
  void Operand(const Expr& e) {
    // Unary minus, plus and PRIOR bind tighter than every binary operator: no parentheses needed.
    const bool negation = e.kind == ExprKind::Unary && As<UnaryExpr>(e).op == UnaryOp::Not;
    const bool compound = e.kind == ExprKind::Binary || negation || e.kind == ExprKind::Between ||
                          e.kind == ExprKind::Like || e.kind == ExprKind::InList || e.kind == ExprKind::IsNull ||
                          e.kind == ExprKind::Quantified || e.kind == ExprKind::Exists;
    if (compound) out += '(';
    Expression(e);
    if (compound) out += ')';
  }

  void Expression(const Expr& e);
  void Literal(const LiteralExpr& e);
  void Unary(const UnaryExpr& e);
  void Call(const FunctionCallExpr& e);
  void Arguments(const std::vector<Argument>& args);
  void ListOrQuery(const std::vector<ExprPtr>& items, const std::unique_ptr<Query>& query);
  void OrderBy(const std::vector<OrderItem>& items, const char* keyword = "ORDER BY ");
  void QueryText(const Query& q);
  void Body(const QueryExpr& q);
  void Block(const QueryBlock& b);
  void From(const TableRef& t);
  void Type(const DataType& t);
};

const char* BinaryText(BinaryOp op) {
  static constexpr const char* kText[] = {"+", "-", "*", "/", "||", "=", "<>", "<", "<=", ">", ">=", "AND", "OR"};
  return kText[static_cast<int>(op)];
}

void Printer::Literal(const LiteralExpr& e) {
  switch (e.literal) {
    case LiteralKind::Null: out += "NULL"; return;
    case LiteralKind::Boolean: out += e.value; return;
    case LiteralKind::Number:
      out += e.value;
      if (e.binaryFloat) out += 'F';
      if (e.binaryDouble) out += 'D';
      return;
    case LiteralKind::NationalString: out += 'N'; break;
    case LiteralKind::Date: out += "DATE "; break;
    case LiteralKind::Timestamp: out += "TIMESTAMP "; break;
    case LiteralKind::Interval: out += "INTERVAL "; break;
    case LiteralKind::String: break;
  }
  Quoted(e.value);
  if (e.literal == LiteralKind::Interval) out += " " + e.intervalQualifier;
}

void Printer::Unary(const UnaryExpr& e) {
  static constexpr const char* kText[] = {"-", "+", "NOT ", "PRIOR ", "CONNECT_BY_ROOT "};
  out += kText[static_cast<int>(e.op)];
  if (e.operand->kind == ExprKind::Unary) {  // "- -x" must not print as a "--" comment
    out += '(';
    Expression(*e.operand);
    out += ')';
    return;
  }
  Operand(*e.operand);
}

void Printer::Call(const FunctionCallExpr& e) {
  // GROUPING SETS is held as a call of that name (a name no identifier written unquoted has).
  if (e.name.size() == 1 && !e.name[0].quoted && e.name[0].name == "GROUPING SETS") {
    out += "GROUPING SETS (";
  } else {
    Path(e.name);
    out += '(';
  }
  if (e.distinct) out += "DISTINCT ";
  if (e.all) out += "ALL ";
  if (e.star) out += '*';
  Join(e.args, [&](const Argument& a) {
    if (a.name) {
      Name(*a.name);
      out += " => ";
    }
    Expression(*a.value);
  });
  out += ')';
  if (e.ignoreNulls) out += " IGNORE NULLS";
  if (!e.withinGroup.empty()) {
    out += " WITHIN GROUP (";
    OrderBy(e.withinGroup);
    out += ')';
  }
  if (!e.keep.empty()) {
    out += e.keepLast ? " KEEP (DENSE_RANK LAST " : " KEEP (DENSE_RANK FIRST ";
    OrderBy(e.keep);
    out += ')';
  }
  if (e.over) {
    out += " OVER (";
    if (!e.over->partitionBy.empty()) {
      out += "PARTITION BY ";
      Join(e.over->partitionBy, [&](const ExprPtr& x) { Expression(*x); });
    }
    if (!e.over->orderBy.empty()) {
      if (!e.over->partitionBy.empty()) out += ' ';
      OrderBy(e.over->orderBy);
    }
    for (const std::string& token : e.over->frame) out += " " + token;
    out += ')';
  }
}

void Printer::ListOrQuery(const std::vector<ExprPtr>& items, const std::unique_ptr<Query>& query) {
  out += '(';
  if (query) QueryText(*query);
  else Join(items, [&](const ExprPtr& x) { Expression(*x); });
  out += ')';
}

void Printer::Expression(const Expr& e) {
  switch (e.kind) {
    case ExprKind::Literal: Literal(As<LiteralExpr>(e)); return;
    case ExprKind::ColumnRef: {
      const auto& c = As<ColumnRefExpr>(e);
      Path(c.parts);
      if (c.outerJoin) out += "(+)";
      return;
    }
    case ExprKind::PseudoColumn: {
      static constexpr const char* kNames[] = {"ROWNUM", "ROWID", "LEVEL", "SYSDATE", "USER", "UID", "SYSTIMESTAMP"};
      out += kNames[static_cast<int>(As<PseudoColumnExpr>(e).which)];
      return;
    }
    case ExprKind::Bind: {
      const auto& b = As<BindExpr>(e);
      out += b.quoted ? ":\"" + b.name + "\"" : ":" + b.name;
      return;
    }
    case ExprKind::Default: out += "DEFAULT"; return;
    case ExprKind::Unary: Unary(As<UnaryExpr>(e)); return;
    case ExprKind::Binary: {
      const auto& b = As<BinaryExpr>(e);
      Operand(*b.left);
      out += std::string(" ") + BinaryText(b.op) + " ";
      Operand(*b.right);
      return;
    }
    case ExprKind::Between: {
      const auto& b = As<BetweenExpr>(e);
      Operand(*b.operand);
      out += b.negated ? " NOT BETWEEN " : " BETWEEN ";
      Operand(*b.low);
      out += " AND ";
      Operand(*b.high);
      return;
    }
    case ExprKind::Like: {
      const auto& l = As<LikeExpr>(e);
      Operand(*l.operand);
      out += l.negated ? " NOT LIKE " : " LIKE ";
      Operand(*l.pattern);
      if (l.escape) {
        out += " ESCAPE ";
        Operand(*l.escape);
      }
      return;
    }
    case ExprKind::InList: {
      const auto& in = As<InListExpr>(e);
      Operand(*in.operand);
      out += in.negated ? " NOT IN " : " IN ";
      ListOrQuery(in.items, in.subquery);
      return;
    }
    case ExprKind::IsNull: {
      const auto& n = As<IsNullExpr>(e);
      Operand(*n.operand);
      out += n.negated ? " IS NOT NULL" : " IS NULL";
      return;
    }
    case ExprKind::Exists:
      out += "EXISTS ";
      ListOrQuery({}, As<ExistsExpr>(e).subquery);
      return;
    case ExprKind::Quantified: {
      const auto& q = As<QuantifiedExpr>(e);
      static constexpr const char* kQuantifier[] = {" ANY ", " SOME ", " ALL "};
      Operand(*q.operand);
      out += std::string(" ") + BinaryText(q.op) + kQuantifier[static_cast<int>(q.quantifier)];
      ListOrQuery(q.items, q.subquery);
      return;
    }
    case ExprKind::FunctionCall: Call(As<FunctionCallExpr>(e)); return;
    case ExprKind::Case: {
      const auto& c = As<CaseExpr>(e);
      out += "CASE";
      if (c.operand) {
        out += ' ';
        Expression(*c.operand);
      }
      for (const WhenClause& w : c.whens) {
        out += " WHEN ";
        Expression(*w.when);
        out += " THEN ";
        Expression(*w.then);
      }
      if (c.elseExpr) {
        out += " ELSE ";
        Expression(*c.elseExpr);
      }
      out += " END";
      return;
    }
    case ExprKind::Cast: {
      const auto& c = As<CastExpr>(e);
      out += "CAST(";
      Expression(*c.operand);
      out += " AS ";
      Type(c.type);
      out += ')';
      return;
    }
    case ExprKind::Subquery: ListOrQuery({}, As<SubqueryExpr>(e).query); return;
    case ExprKind::Extract: {
      const auto& x = As<ExtractExpr>(e);
      out += "EXTRACT(" + x.field + " FROM ";
      Expression(*x.source);
      out += ')';
      return;
    }
    case ExprKind::Trim: {
      const auto& t = As<TrimExpr>(e);
      static constexpr const char* kModes[] = {"BOTH ", "LEADING ", "TRAILING "};
      out += "TRIM(";
      out += kModes[static_cast<int>(t.mode)];
      if (t.trimChar) {
        Expression(*t.trimChar);
        out += ' ';
      }
      out += "FROM ";
      Expression(*t.source);
      out += ')';
      return;
    }
    case ExprKind::Tuple: ListOrQuery(As<TupleExpr>(e).items, nullptr); return;
    case ExprKind::Member: {
      const auto& m = As<MemberExpr>(e);
      Expression(*m.base);
      out += '.';
      Name(m.member);
      return;
    }
    case ExprKind::Apply: {
      const auto& a = As<ApplyExpr>(e);
      Expression(*a.base);
      Arguments(a.args);
      return;
    }
    case ExprKind::Attribute: {
      const auto& a = As<AttributeExpr>(e);
      Expression(*a.base);
      out += '%' + a.attribute;
      return;
    }
    case ExprKind::CollectionTest: {
      const auto& c = As<CollectionTestExpr>(e);
      using Test = CollectionTestExpr::Test;
      Expression(*c.operand);
      if (c.test == Test::Empty || c.test == Test::Set) out += c.negated ? " IS NOT " : " IS ";
      else out += c.negated ? " NOT " : " ";
      out += c.test == Test::Empty      ? "EMPTY"
             : c.test == Test::Set      ? "A SET"
             : c.test == Test::MemberOf ? "MEMBER OF "
                                        : "SUBMULTISET OF ";
      if (c.collection) Expression(*c.collection);
      return;
    }
    case ExprKind::Multiset: {
      const auto& m = As<MultisetExpr>(e);
      Expression(*m.left);
      out += m.op == MultisetExpr::Op::Union       ? " MULTISET UNION "
             : m.op == MultisetExpr::Op::Intersect ? " MULTISET INTERSECT "
                                                   : " MULTISET EXCEPT ";
      if (m.distinct) out += "DISTINCT ";
      Expression(*m.right);
      return;
    }
  }
}

void Printer::Arguments(const std::vector<Argument>& args) {
  out += '(';
  Join(args, [&](const Argument& a) {
    if (a.name) {
      Name(*a.name);
      out += " => ";
    }
    Expression(*a.value);
  });
  out += ')';
}

void Printer::OrderBy(const std::vector<OrderItem>& items, const char* keyword) {
  out += keyword;
  Join(items, [&](const OrderItem& item) {
    Expression(*item.expr);
    if (item.descending) out += " DESC";
    if (item.nulls == OrderItem::Nulls::First) out += " NULLS FIRST";
    if (item.nulls == OrderItem::Nulls::Last) out += " NULLS LAST";
  });
}

void Printer::QueryText(const Query& q) {
  if (!q.with.empty()) {
    out += "WITH ";
    Join(q.with, [&](const WithItem& w) {
      Name(w.name);
      if (!w.columns.empty()) {
        out += " (";
        Join(w.columns, [&](const Identifier& c) { Name(c); });
        out += ')';
      }
      out += " AS (";
      QueryText(*w.query);
      out += ')';
    });
    out += ' ';
  }
  Body(*q.body);
  if (!q.orderBy.empty()) {
    out += ' ';
    OrderBy(q.orderBy, q.orderSiblings ? "ORDER SIBLINGS BY " : "ORDER BY ");
  }
  if (q.forUpdate) {
    out += " FOR UPDATE";
    if (!q.forUpdate->columns.empty()) {
      out += " OF ";
      Join(q.forUpdate->columns, [&](const std::vector<Identifier>& c) { Path(c); });
    }
    if (q.forUpdate->wait == ForUpdate::Wait::NoWait) out += " NOWAIT";
    if (q.forUpdate->wait == ForUpdate::Wait::Seconds) out += " WAIT " + q.forUpdate->seconds;
    if (q.forUpdate->wait == ForUpdate::Wait::SkipLocked) out += " SKIP LOCKED";
  }
}

void Printer::Body(const QueryExpr& q) {
  switch (q.kind) {
    case QueryExprKind::Block: Block(As<QueryBlock>(q)); return;
    case QueryExprKind::Nested:
      out += '(';
      QueryText(*As<NestedQuery>(q).query);
      out += ')';
      return;
    case QueryExprKind::SetOperation: {
      const auto& s = As<SetOperation>(q);
      static constexpr const char* kOps[] = {" UNION ", " UNION ALL ", " INTERSECT ", " MINUS "};
      Body(*s.left);
      out += kOps[static_cast<int>(s.op)];
      Body(*s.right);
      return;
    }
  }
}

void Printer::Block(const QueryBlock& b) {
  out += "SELECT ";
  if (b.hint) {
    // A "--+" hint would swallow the rest of a one-line text: write it as a block comment.
    const std::string& hint = b.hint->text;
    if (hint.starts_with("/*")) out += hint + " ";
    else if (hint.find("*/") == std::string::npos) out += "/*" + hint.substr(2) + " */ ";
  }
  if (b.quantifier == SetQuantifier::Distinct) out += "DISTINCT ";
  if (b.quantifier == SetQuantifier::All) out += "ALL ";
  Join(b.items, [&](const SelectItem& item) {
    if (item.star) {
      for (const Identifier& q : item.starQualifier) {
        Name(q);
        out += '.';
      }
      out += '*';
    } else {
      Expression(*item.expr);
    }
    if (item.alias) {
      out += ' ';
      Name(*item.alias);
    }
  });
  out += " FROM ";
  Join(b.from, [&](const TableRefPtr& t) { From(*t); });
  auto clause = [&](const char* keyword, const ExprPtr& e) {
    if (!e) return;
    out += keyword;
    Expression(*e);
  };
  clause(" WHERE ", b.where);
  clause(" START WITH ", b.startWith);
  if (b.connectBy) clause(b.noCycle ? " CONNECT BY NOCYCLE " : " CONNECT BY ", b.connectBy);
  if (!b.groupBy.empty()) {
    out += " GROUP BY ";
    Join(b.groupBy, [&](const ExprPtr& x) { Expression(*x); });
  }
  clause(" HAVING ", b.having);
}

void Printer::From(const TableRef& t) {
  switch (t.kind) {
    case TableRefKind::Table: {
      const auto& n = As<NamedTable>(t);
      Object(n.name);
      if (n.alias) {
        out += ' ';
        Name(*n.alias);
      }
      return;
    }
    case TableRefKind::Derived: {
      const auto& d = As<DerivedTable>(t);
      out += '(';
      QueryText(*d.query);
      out += ')';
      if (d.alias) {
        out += ' ';
        Name(*d.alias);
      }
      return;
    }
    case TableRefKind::Collection: {
      const auto& c = As<CollectionTable>(t);
      out += "TABLE(";
      Expression(*c.collection);
      out += ')';
      if (c.alias) {
        out += ' ';
        Name(*c.alias);
      }
      return;
    }
    case TableRefKind::Join: {
      const auto& j = As<JoinRef>(t);
      static constexpr const char* kJoins[] = {"JOIN", "LEFT JOIN", "RIGHT JOIN", "FULL JOIN", "CROSS JOIN"};
      From(*j.left);
      out += j.natural ? " NATURAL " : " ";
      out += kJoins[static_cast<int>(j.type)];
      out += ' ';
      From(*j.right);
      if (j.on) {
        out += " ON ";
        Expression(*j.on);
      }
      if (!j.using_.empty()) {
        out += " USING (";
        Join(j.using_, [&](const Identifier& c) { Name(c); });
        out += ')';
      }
      return;
    }
    case TableRefKind::Pivot: {
      const auto& p = As<PivotRef>(t);
      auto names = [&](const std::vector<Identifier>& list) {
        out += '(';
        Join(list, [&](const Identifier& c) { Name(c); });
        out += ')';
      };
      auto expressions = [&](const std::vector<ExprPtr>& list) {
        out += '(';
        Join(list, [&](const ExprPtr& x) { Expression(*x); });
        out += ')';
      };
      auto alias = [&](const std::optional<Identifier>& a) {
        if (!a) return;
        out += " AS ";
        Name(*a);
      };
      From(*p.source);
      out += p.unpivot ? (p.includeNulls ? " UNPIVOT INCLUDE NULLS (" : " UNPIVOT (")
                       : (p.xml ? " PIVOT XML (" : " PIVOT (");
      if (p.unpivot) names(p.measures);
      Join(p.aggregates, [&](const PivotAggregate& a) {
        Expression(*a.call);
        alias(a.alias);
      });
      out += " FOR ";
      names(p.forColumns);
      out += " IN (";
      if (p.unpivot) {
        Join(p.unpivotIn, [&](const UnpivotColumns& u) {
          names(u.columns);
          if (u.labels.empty()) return;
          out += " AS ";
          expressions(u.labels);
        });
      }
      Join(p.values, [&](const PivotValue& v) {
        expressions(v.values);
        alias(v.alias);
      });
      out += "))";
      if (p.alias) {
        out += ' ';
        Name(*p.alias);
      }
      return;
    }
  }
}

void Printer::Type(const DataType& t) {
  const std::string name = TypeName(t.id);
  const bool timestamp = t.id == TypeId::Timestamp || t.id == TypeId::TimestampTz || t.id == TypeId::TimestampLtz;
  if (timestamp || t.id == TypeId::IntervalYearMonth || t.id == TypeId::IntervalDaySecond) {
    // The precision goes after the first word: TIMESTAMP(3) WITH TIME ZONE, INTERVAL DAY(2) TO SECOND(6).
    const std::size_t split = timestamp ? 9 : name.find(' ', 9);
    out += name.substr(0, split);
    if (t.precision) out += "(" + std::to_string(*t.precision) + ")";
    out += name.substr(split);
    if (t.secondsPrecision) out += "(" + std::to_string(*t.secondsPrecision) + ")";
    return;
  }
  if (t.userType) {
    Object(*t.userType);
    return;
  }
  out += name;
  if (t.starPrecision || t.precision) {
    out += '(';
    out += t.starPrecision ? "*" : std::to_string(*t.precision);
    if (t.semantics == DataType::Semantics::Byte) out += " BYTE";
    if (t.semantics == DataType::Semantics::Char) out += " CHAR";
    if (t.scale) out += "," + std::to_string(*t.scale);
    out += ')';
  } else if (t.scale) {
    out += "(*," + std::to_string(*t.scale) + ")";
  }
}

}  // namespace

std::string ToSql(const Expr& expr) {
  Printer p;
  p.Expression(expr);
  return std::move(p.out);
}

std::string ToSql(const Query& query) {
  Printer p;
  p.QueryText(query);
  return std::move(p.out);
}

std::string ToSql(const DataType& type) {
  Printer p;
  p.Type(type);
  return std::move(p.out);
}

}  // namespace sqllang
