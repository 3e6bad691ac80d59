#include <algorithm>
#include <cctype>
#include <cmath>

#include "localdb/values/NumberFormat.h"
#include "localdb/values/NumberFormatModel.h"
#include "localdb/values/ServerError.h"

namespace localdb {

namespace {

using Model = NumberFormatModel;

std::string Overflow(const Model& m) { return std::string(m.width, '#'); }

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Digits before the decimal point of a rounded decimal ("" when the integer part is zero).
std::string IntegerPart(const Decimal& d) {
  if (d.exponent <= 0) return "";
  std::string out = d.digits.substr(0, std::min<size_t>(d.digits.size(), d.exponent));
  out.resize(d.exponent, '0');
  return out;
}

std::string FractionPart(const Decimal& d, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    const int index = d.exponent + i;
    out += index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
  }
  return out;
}

// The integer template filled right to left; blanks where 9 has nothing to show.
std::string FillInteger(const Model& m, const std::string& digits, bool showZero, const NlsSettings& nls) {
  const size_t zeroFrom = m.integer.find('0');
  std::string out(m.integer.size(), ' ');
  int next = static_cast<int>(digits.size()) - 1;
  int digitIndex = m.IntegerDigits() - 1;
  bool shown = false;
  for (int i = static_cast<int>(m.integer.size()) - 1; i >= 0; --i) {
    const char t = m.integer[i];
    if (t == ',' || t == 'G') {
      out[i] = '\x01';  // decided once the digits to its left are known
      continue;
    }
    if (next >= 0) out[i] = digits[next--];
    else if (zeroFrom != std::string::npos && static_cast<size_t>(i) >= zeroFrom) out[i] = '0';
    else if (showZero && !shown) out[i] = '0';
    shown = shown || out[i] != ' ';
    --digitIndex;
  }
  bool digitLeft = false;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == '\x01') out[i] = digitLeft ? m.GroupChar(m.integer[i], nls) : ' ';
    else if (out[i] != ' ') digitLeft = true;
  }
  return out;
}

// Puts the currency text and the sign right before the first shown character.
std::string Decorate(const Model& m, std::string body, bool negative) {
  const size_t first = body.find_first_not_of(' ');
  const size_t at = first == std::string::npos ? body.size() : first;
  std::string lead = m.currency;
  std::string trail;
  switch (m.sign) {
    case Model::Sign::Default: lead.insert(0, negative ? "-" : " "); break;
    case Model::Sign::Leading: lead.insert(0, negative ? "-" : "+"); break;
    case Model::Sign::Trailing: trail = negative ? "-" : "+"; break;
    case Model::Sign::Minus: trail = negative ? "-" : " "; break;
    case Model::Sign::Brackets:
      lead.insert(0, negative ? "<" : " ");
      trail = negative ? ">" : " ";
      break;
  }
  const size_t blanksBefore = at;
  std::string out = std::string(blanksBefore, ' ') + lead + body.substr(at) + trail;
  // Keep the width: the leading sign or currency takes blanks the template left free.
  const size_t extra = std::min(lead.size(), blanksBefore);
  out.erase(0, extra);
  const size_t target = static_cast<size_t>(m.width);
  if (out.size() < target) out.insert(0, target - out.size(), ' ');
  return out;
}

std::string Fixed(const Model& m, const Number& value, const NlsSettings& nls) {
  Decimal d = ToDecimal(value);
  d.exponent += d.IsZero() ? 0 : m.shift;
  d = RoundDecimal(d, m.fraction);
  const std::string integer = IntegerPart(d);
  if (static_cast<int>(integer.size()) > m.IntegerDigits()) return Overflow(m);
  if (m.blankZero && d.IsZero()) return m.fill ? "" : std::string(m.width, ' ');
  const bool showZero = integer.empty() && m.fraction == 0;
  std::string body = FillInteger(m, integer, showZero, nls);
  if (m.hasDecimal) {
    std::string fraction = FractionPart(d, m.fraction);
    if (m.fill) {
      while (static_cast<int>(fraction.size()) > m.fractionKept && fraction.back() == '0') fraction.pop_back();
    }
    body += m.decimal + fraction;
  }
  std::string out = Decorate(m, body, d.negative);
  return m.fill ? Trim(out) : out;
}

std::string Scientific(const Model& m, const Number& value) {
  Decimal d = ToDecimal(value);
  int exponent = 0;
  if (!d.IsZero()) {
    exponent = d.exponent - 1;
    d.exponent = 1;
    d = RoundDecimal(d, m.fraction);
    if (d.exponent > 1) {
      ++exponent;
      d.exponent = 1;
    }
  }
  std::string out = d.IsZero() ? "0" : std::string(1, d.digits[0]);
  if (m.hasDecimal) out += m.decimal + FractionPart(d, m.fraction);
  const int absExp = std::abs(exponent);
  out += std::string(exponent < 0 ? "E-" : "E+") + (absExp < 10 ? "0" : "") + std::to_string(absExp);
  out.insert(0, d.negative ? "-" : (m.fill ? "" : " "));
  return m.fill ? out : " " + out;
}

std::string Hex(const Model& m, const Number& value) {
  const double rounded = std::round(value.AsDouble());
  if (rounded < 0 || rounded >= 1.8e19) return Overflow(m);
  uint64_t v = value.isInteger ? static_cast<uint64_t>(value.integer) : static_cast<uint64_t>(rounded);
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789ABCDEF"[v % 16]);
    v /= 16;
  } while (v > 0);
  if (digits.size() > m.integer.size()) return Overflow(m);
  const size_t pad = m.integer[0] == '0' ? m.integer.size() - digits.size() : 0;
  std::string out = std::string(pad, '0') + digits;
  if (m.lower) out = Lower(out);
  return m.fill ? out : std::string(m.width - out.size(), ' ') + out;
}

std::string Roman(const Model& m, const Number& value) {
  const double rounded = std::round(value.AsDouble());
  if (rounded < 1 || rounded > 3999) return Overflow(m);
  static const struct {
    int value;
    const char* text;
  } kRoman[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  int v = static_cast<int>(rounded);
  std::string out;
  for (const auto& r : kRoman)
    for (; v >= r.value; v -= r.value) out += r.text;
  if (m.lower) out = Lower(out);
  return m.fill ? out : std::string(m.width - out.size(), ' ') + out;
}

}  // namespace

std::string FormatNumberWith(const Number& value, std::string_view format, const NlsSettings& nls) {
  const Model m = ParseNumberFormat(format, nls);
  switch (m.kind) {
    case Model::Kind::TextMinimum: return FormatNumber(value);
    case Model::Kind::Scientific: return Scientific(m, value);
    case Model::Kind::Hex: return Hex(m, value);
    case Model::Kind::Roman: return Roman(m, value);
    case Model::Kind::Fixed: break;
  }
  return Fixed(m, value, nls);
}

std::string FormatNumber(const Number& value, const NlsSettings& nls) {
  std::string text = FormatNumber(value);
  if (nls.DecimalChar() != '.') std::replace(text.begin(), text.end(), '.', nls.DecimalChar());
  return text;
}

}  // namespace localdb
