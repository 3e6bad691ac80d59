#include "localdb/debug/Assignment.h"

#include <cctype>

namespace localdb::debug {

namespace {

class Scanner {
public:
  explicit Scanner(std::string_view text) : text_(text) {}

  void Blanks() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }
  bool AtEnd() {
    Blanks();
    return pos_ == text_.size();
  }
  bool Take(std::string_view symbol) {
    Blanks();
    if (text_.substr(pos_, symbol.size()) != symbol) return false;
    pos_ += symbol.size();
    return true;
  }
  // An identifier, upper-cased, or the text of a quoted one.
  std::optional<std::string> Name() {
    Blanks();
    if (pos_ < text_.size() && text_[pos_] == '"') {
      const size_t close = text_.find('"', pos_ + 1);
      if (close == std::string_view::npos || close == pos_ + 1) return std::nullopt;
      std::string name(text_.substr(pos_ + 1, close - pos_ - 1));
      pos_ = close + 1;
      return name;
    }
    if (pos_ >= text_.size() || !std::isalpha(static_cast<unsigned char>(text_[pos_]))) return std::nullopt;
    std::string name;
    while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) || text_[pos_] == '_' ||
                                   text_[pos_] == '$' || text_[pos_] == '#'))
      name += static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_++])));
    return name;
  }
  // A string literal's text ('' inside stands for one quote).
  std::optional<std::string> String() {
    Blanks();
    if (pos_ >= text_.size() || text_[pos_] != '\'') return std::nullopt;
    std::string value;
    for (size_t i = pos_ + 1; i < text_.size(); ++i) {
      if (text_[i] != '\'') {
        value += text_[i];
      } else if (i + 1 < text_.size() && text_[i + 1] == '\'') {
        value += '\'';
        ++i;
      } else {
        pos_ = i + 1;
        return value;
      }
    }
    return std::nullopt;
  }
  // A numeric literal: [+-]digits[.digits][E[+-]digits].
  std::optional<std::string> Number() {
    Blanks();
    size_t i = pos_;
    auto digits = [&] {
      size_t start = i;
      while (i < text_.size() && std::isdigit(static_cast<unsigned char>(text_[i]))) ++i;
      return i - start;
    };
    if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
    size_t count = digits();
    if (i < text_.size() && text_[i] == '.') {
      ++i;
      count += digits();
    }
    if (count == 0) return std::nullopt;
    if (i < text_.size() && (text_[i] == 'e' || text_[i] == 'E')) {
      ++i;
      if (i < text_.size() && (text_[i] == '+' || text_[i] == '-')) ++i;
      if (digits() == 0) return std::nullopt;
    }
    std::string number(text_.substr(pos_, i - pos_));
    pos_ = i;
    return number;
  }

private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::optional<VariablePath> Path(Scanner& in) {
  VariablePath path;
  std::optional<std::string> first = in.Name();
  if (!first) return std::nullopt;
  path.variable = *first;
  for (;;) {
    if (in.Take(".")) {
      std::optional<std::string> field = in.Name();
      if (!field) return std::nullopt;
      path.steps.push_back(PathStep{PathStep::Kind::Field, *field, {}, false});
    } else if (in.Take("(")) {
      PathStep step{PathStep::Kind::Index, {}, {}, false};
      if (std::optional<std::string> text = in.String()) step.key = *text, step.textKey = true;
      else if (std::optional<std::string> number = in.Number()) step.key = *number;
      else return std::nullopt;
      if (!in.Take(")")) return std::nullopt;
      path.steps.push_back(std::move(step));
    } else {
      return path;
    }
  }
}

std::optional<Literal> Value(Scanner& in) {
  Literal value;
  if (std::optional<std::string> text = in.String()) {
    value.kind = Literal::Kind::Text;
    value.text = *text;
    return value;
  }
  if (std::optional<std::string> number = in.Number()) {
    value.kind = Literal::Kind::Number;
    value.text = *number;
    return value;
  }
  std::optional<std::string> word = in.Name();
  if (!word) return std::nullopt;
  if (*word == "NULL") return value;
  if (*word == "TRUE" || *word == "FALSE") {
    value.kind = Literal::Kind::Boolean;
    value.truth = *word == "TRUE";
    return value;
  }
  if (*word != "TO_DATE" || !in.Take("(")) return std::nullopt;
  std::optional<std::string> date = in.String();
  if (!date || !in.Take(",")) return std::nullopt;
  std::optional<std::string> format = in.String();
  if (!format || !in.Take(")")) return std::nullopt;
  value.kind = Literal::Kind::Date;
  value.text = *date;
  value.format = *format;
  return value;
}

}  // namespace

std::optional<VariablePath> ParsePath(std::string_view text) {
  Scanner in(text);
  std::optional<VariablePath> path = Path(in);
  if (!path || !in.AtEnd()) return std::nullopt;
  return path;
}

std::optional<Assignment> ParseAssignment(std::string_view text) {
  Scanner in(text);
  std::optional<VariablePath> target = Path(in);
  if (!target || !in.Take(":=")) return std::nullopt;
  std::optional<Literal> value = Value(in);
  if (!value) return std::nullopt;
  in.Take(";");
  if (!in.AtEnd()) return std::nullopt;
  return Assignment{std::move(*target), std::move(*value)};
}

}  // namespace localdb::debug
