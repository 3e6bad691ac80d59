#include "dataaccess/FilterExpression.h"

#include "dataaccess/DataSet.h"
#include "dataaccess/Errors.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <functional>
#include <optional>

namespace dataaccess {

// The parts of a parsed filter, which FilterExpression::Node and FilterParser hold.
struct FilterOperand {
  int slot = -1;  // a field slot, or -1 for a literal
  QString text;   // the literal's text
  bool number = false;
};

struct FilterToken {
  enum Kind { End, Name, Text, Number, Symbol, Keyword };
  Kind kind = End;
  QString text;
  int pos = 0;  // 0-based
};

namespace {

const QStringList Keywords = {QStringLiteral("AND"),  QStringLiteral("OR"), QStringLiteral("NOT"),
                              QStringLiteral("LIKE"), QStringLiteral("IS"), QStringLiteral("NULL"),
                              QStringLiteral("IN")};

[[noreturn]] void Fault(int pos, const QString& what) {
  throw DataAccessError(QStringLiteral("Invalid filter at position %1: %2").arg(pos + 1).arg(what));
}

bool IsFilterWordChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

QRegularExpression LikePattern(const QString& pattern, bool caseInsensitive) {
  QString regex;
  for (const QChar c : pattern) {
    if (c == QLatin1Char('*')) regex += QStringLiteral(".*");
    else if (c == QLatin1Char('?')) regex += QLatin1Char('.');
    else regex += QRegularExpression::escape(QString(c));
  }
  QRegularExpression::PatternOptions options = QRegularExpression::DotMatchesEverythingOption;
  if (caseInsensitive) options |= QRegularExpression::CaseInsensitiveOption;
  return QRegularExpression(QRegularExpression::anchoredPattern(regex), options);
}

}  // namespace

struct FilterExpression::Node {
  enum class Op { Or, And, Not, Compare, Like, IsNull, In };
  Op op = Op::Compare;
  bool negated = false;  // NOT LIKE, IS NOT NULL, NOT IN
  QString comparison;    // = <> < > <= >=
  std::vector<std::unique_ptr<Node>> children;
  std::vector<FilterOperand> operands;  // the tested value first
  QRegularExpression patterns[2];       // a literal LIKE pattern: case-sensitive, case-insensitive
};

FilterExpression::~FilterExpression() = default;

// ---- parsing ----

class FilterParser {
public:
  explicit FilterParser(const QString& text) : m_text(text) { tokenize(); }

  std::shared_ptr<const FilterExpression> run() {
    auto expression = std::shared_ptr<FilterExpression>(new FilterExpression());
    m_names = &expression->m_fieldNames;
    expression->m_root = parseOr();
    if (peek().kind != FilterToken::End) Fault(peek().pos, QStringLiteral("unexpected '%1'").arg(peek().text));
    return expression;
  }

private:
  using NodePtr = std::unique_ptr<FilterExpression::Node>;
  using Op = FilterExpression::Node::Op;

  void tokenize() {
    int i = 0;
    const int n = int(m_text.size());
    while (i < n) {
      const QChar c = m_text[i];
      if (c.isSpace()) {
        ++i;
        continue;
      }
      FilterToken token{FilterToken::Symbol, {}, i};
      if (c == QLatin1Char('\'')) i = readText(i, token);
      else if (c == QLatin1Char('[')) i = readBracketName(i, token);
      else if (c.isDigit() ||
               ((c == QLatin1Char('-') || c == QLatin1Char('.')) && i + 1 < n && m_text[i + 1].isDigit()))
        i = readNumber(i, token);
      else if (IsFilterWordChar(c)) i = readName(i, token);
      else i = readSymbol(i, token);
      m_tokens.push_back(token);
    }
    m_tokens.push_back({FilterToken::End, QStringLiteral("end of text"), n});
  }

  int readText(int i, FilterToken& token) {
    token.kind = FilterToken::Text;
    for (++i; i < m_text.size(); ++i) {
      if (m_text[i] != QLatin1Char('\'')) {
        token.text += m_text[i];
      } else if (i + 1 < m_text.size() && m_text[i + 1] == QLatin1Char('\'')) {
        token.text += QLatin1Char('\'');
        ++i;
      } else {
        return i + 1;
      }
    }
    Fault(token.pos, QStringLiteral("unterminated text"));
  }

  int readBracketName(int i, FilterToken& token) {
    const qsizetype close = m_text.indexOf(QLatin1Char(']'), i + 1);
    if (close < 0) Fault(i, QStringLiteral("missing ']'"));
    token.kind = FilterToken::Name;
    token.text = m_text.mid(i + 1, close - i - 1).trimmed();
    if (token.text.isEmpty()) Fault(i, QStringLiteral("empty field name"));
    return int(close) + 1;
  }

  int readNumber(int i, FilterToken& token) {
    static const QRegularExpression number(QStringLiteral("-?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
    const auto match =
        number.match(m_text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    token.kind = FilterToken::Number;
    token.text = match.captured();
    const int end = i + int(token.text.size());
    if (end < m_text.size() && IsFilterWordChar(m_text[end])) Fault(i, QStringLiteral("invalid number"));
    return end;
  }

  int readName(int i, FilterToken& token) {
    int end = i;
    while (end < m_text.size() && IsFilterWordChar(m_text[end])) ++end;
    token.text = m_text.mid(i, end - i);
    const bool keyword = Keywords.contains(token.text, Qt::CaseInsensitive);
    token.kind = keyword ? FilterToken::Keyword : FilterToken::Name;
    if (keyword) token.text = token.text.toUpper();
    return end;
  }

  int readSymbol(int i, FilterToken& token) {
    static const QStringList symbols = {QStringLiteral("<>"), QStringLiteral("<="), QStringLiteral(">="),
                                        QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral(">"),
                                        QStringLiteral("("),  QStringLiteral(")"),  QStringLiteral(",")};
    for (const QString& symbol : symbols)
      if (QStringView(m_text).mid(i).startsWith(symbol)) {
        token.text = symbol;
        return i + int(symbol.size());
      }
    Fault(i, QStringLiteral("unexpected character '%1'").arg(m_text[i]));
  }

  const FilterToken& peek() const { return m_tokens[m_next]; }
  const FilterToken& take() { return m_tokens[m_next++]; }
  bool accept(FilterToken::Kind kind, const char* text) {
    if (peek().kind != kind || peek().text != QLatin1String(text)) return false;
    ++m_next;
    return true;
  }
  void expect(FilterToken::Kind kind, const char* text) {
    if (!accept(kind, text)) Fault(peek().pos, QStringLiteral("expected '%1'").arg(QLatin1String(text)));
  }

  NodePtr binary(Op op, NodePtr left, NodePtr right) {
    auto node = std::make_unique<FilterExpression::Node>();
    node->op = op;
    node->children.push_back(std::move(left));
    node->children.push_back(std::move(right));
    return node;
  }

  NodePtr parseOr() {
    NodePtr left = parseAnd();
    while (accept(FilterToken::Keyword, "OR")) left = binary(Op::Or, std::move(left), parseAnd());
    return left;
  }

  NodePtr parseAnd() {
    NodePtr left = parseUnary();
    while (accept(FilterToken::Keyword, "AND")) left = binary(Op::And, std::move(left), parseUnary());
    return left;
  }

  NodePtr parseUnary() {
    if (accept(FilterToken::Keyword, "NOT")) {
      auto node = std::make_unique<FilterExpression::Node>();
      node->op = Op::Not;
      node->children.push_back(parseUnary());
      return node;
    }
    if (accept(FilterToken::Symbol, "(")) {
      NodePtr inner = parseOr();
      expect(FilterToken::Symbol, ")");
      return inner;
    }
    return parsePredicate();
  }

  NodePtr parsePredicate() {
    auto node = std::make_unique<FilterExpression::Node>();
    node->operands.push_back(parseOperand());
    const FilterToken& token = peek();
    if (token.kind == FilterToken::Symbol && token.text != QLatin1String("(") && token.text != QLatin1String(")") &&
        token.text != QLatin1String(",")) {
      node->comparison = take().text;
      node->operands.push_back(parseOperand());
      return node;
    }
    if (accept(FilterToken::Keyword, "IS")) {
      node->op = Op::IsNull;
      node->negated = accept(FilterToken::Keyword, "NOT");
      expect(FilterToken::Keyword, "NULL");
      return node;
    }
    node->negated = accept(FilterToken::Keyword, "NOT");
    if (accept(FilterToken::Keyword, "LIKE")) {
      node->op = Op::Like;
      node->operands.push_back(parseOperand());
      if (node->operands[1].slot < 0)
        for (int ci = 0; ci < 2; ++ci) node->patterns[ci] = LikePattern(node->operands[1].text, ci == 1);
      return node;
    }
    if (accept(FilterToken::Keyword, "IN")) {
      node->op = Op::In;
      expect(FilterToken::Symbol, "(");
      do node->operands.push_back(parseOperand());
      while (accept(FilterToken::Symbol, ","));
      expect(FilterToken::Symbol, ")");
      return node;
    }
    Fault(peek().pos, QStringLiteral("expected a comparison, LIKE, IN or IS NULL"));
  }

  FilterOperand parseOperand() {
    const FilterToken& token = take();
    switch (token.kind) {
      case FilterToken::Name: {
        qsizetype slot = m_names->indexOf(token.text, Qt::CaseInsensitive);
        if (slot < 0) {
          slot = m_names->size();
          m_names->append(token.text);
        }
        return {int(slot), {}, false};
      }
      case FilterToken::Text: return {-1, token.text, false};
      case FilterToken::Number: return {-1, token.text, true};
      default: Fault(token.pos, QStringLiteral("expected a field name or a value"));
    }
  }

  const QString& m_text;
  std::vector<FilterToken> m_tokens;
  size_t m_next = 0;
  QStringList* m_names = nullptr;
};

std::shared_ptr<const FilterExpression> FilterExpression::parse(const QString& text) {
  if (text.trimmed().isEmpty()) return nullptr;
  return FilterParser(text).run();
}

std::vector<const Field*> FilterExpression::bind(const DataSet& dataSet) const {
  std::vector<const Field*> fields;
  for (const QString& name : m_fieldNames) fields.push_back(&dataSet.fieldByName(name));
  return fields;
}

// ---- evaluation ----

namespace {

enum class Domain { Number, Date, Text };

struct Value {
  QVariant value;
  const Field* field = nullptr;
  bool number = false;  // a number literal
};

bool IsNumberKind(FieldKind kind) {
  return kind == FieldKind::SmallInt || kind == FieldKind::Integer || kind == FieldKind::LargeInt ||
         kind == FieldKind::Float || kind == FieldKind::Bcd;
}

Domain DomainOf(const Value& a, const Value& b) {
  const Field* field = a.field ? a.field : b.field;
  if (!field) return a.number && b.number ? Domain::Number : Domain::Text;
  if (IsNumberKind(field->kind())) return Domain::Number;
  if (field->kind() == FieldKind::DateTime || field->kind() == FieldKind::OraTimestamp) return Domain::Date;
  return Domain::Text;
}

std::optional<double> NumberOf(const QVariant& value) {
  bool ok = false;
  double number = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok) : value.toDouble(&ok);
  if (!ok && value.typeId() == QMetaType::QString) number = QLocale().toDouble(value.toString().trimmed(), &ok);
  return ok ? std::optional<double>(number) : std::nullopt;
}

std::optional<QDateTime> DateOf(const QVariant& value) {
  const int type = value.typeId();
  QDateTime date = type == QMetaType::QDateTime || type == QMetaType::QDate ? value.toDateTime()
                                                                            : ParseDateTimeText(value.toString());
  return date.isValid() ? std::optional<QDateTime>(date) : std::nullopt;
}

QString TextOf(const Value& v) { return v.field ? v.field->textOf(v.value, false) : v.value.toString(); }

template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

// <0, 0 or >0; none when a side is NULL or does not convert to the field's kind.
std::optional<int> CompareValues(const Value& a, const Value& b, bool caseInsensitive) {
  if (a.value.isNull() || b.value.isNull()) return std::nullopt;
  switch (DomainOf(a, b)) {
    case Domain::Number: {
      const auto x = NumberOf(a.value), y = NumberOf(b.value);
      if (!x || !y) return std::nullopt;
      return Order(*x, *y);
    }
    case Domain::Date: {
      const auto x = DateOf(a.value), y = DateOf(b.value);
      if (!x || !y) return std::nullopt;
      return Order(*x, *y);
    }
    case Domain::Text: break;
  }
  return TextOf(a).compare(TextOf(b), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

bool Holds(const QString& comparison, int order) {
  if (comparison == QLatin1String("=")) return order == 0;
  if (comparison == QLatin1String("<>")) return order != 0;
  if (comparison == QLatin1String("<")) return order < 0;
  if (comparison == QLatin1String(">")) return order > 0;
  if (comparison == QLatin1String("<=")) return order <= 0;
  return order >= 0;  // ">="
}

}  // namespace

bool FilterExpression::matches(const std::vector<const Field*>& fields, const Row& row, bool caseInsensitive) const {
  const auto valueOf = [&](const FilterOperand& operand) -> Value {
    if (operand.slot < 0) return {operand.text, nullptr, operand.number};
    const Field* field = fields[size_t(operand.slot)];
    const size_t index = size_t(field->index());
    return {index < row.size() ? row[index] : QVariant(), field, false};
  };
  const std::function<bool(const Node&)> test = [&](const Node& node) -> bool {
    switch (node.op) {
      case Node::Op::Or: return test(*node.children[0]) || test(*node.children[1]);
      case Node::Op::And: return test(*node.children[0]) && test(*node.children[1]);
      case Node::Op::Not: return !test(*node.children[0]);
      case Node::Op::IsNull: return valueOf(node.operands[0]).value.isNull() != node.negated;
      case Node::Op::Compare: {
        const auto result = CompareValues(valueOf(node.operands[0]), valueOf(node.operands[1]), caseInsensitive);
        return result && Holds(node.comparison, *result);
      }
      case Node::Op::Like: {
        const Value subject = valueOf(node.operands[0]), pattern = valueOf(node.operands[1]);
        if (subject.value.isNull() || pattern.value.isNull()) return false;
        const QRegularExpression regex =
            pattern.field ? LikePattern(TextOf(pattern), caseInsensitive) : node.patterns[caseInsensitive ? 1 : 0];
        return regex.match(TextOf(subject)).hasMatch() != node.negated;
      }
      case Node::Op::In: {
        const Value subject = valueOf(node.operands[0]);
        if (subject.value.isNull()) return false;
        bool found = false;
        for (size_t i = 1; i < node.operands.size() && !found; ++i) {
          const auto result = CompareValues(subject, valueOf(node.operands[i]), caseInsensitive);
          found = result && *result == 0;
        }
        return found != node.negated;
      }
    }
    return false;
  };
  return test(*m_root);
}

}  // namespace dataaccess
