#include <algorithm>
#include <cctype>
#include <utility>

#include "localdb/values/Nls.h"
#include "localdb/values/ServerError.h"
#include "sqllang/Keywords.h"

namespace localdb {

namespace {

// Territories and the ISO code of their currency.
constexpr std::pair<std::string_view, std::string_view> kIsoCurrencies[] = {
    {"AMERICA", "USD"},        {"AUSTRALIA", "AUD"}, {"AUSTRIA", "EUR"}, {"BELGIUM", "EUR"},     {"CANADA", "CAD"},
    {"CZECH REPUBLIC", "CZK"}, {"DENMARK", "DKK"},   {"FINLAND", "EUR"}, {"FRANCE", "EUR"},      {"GERMANY", "EUR"},
    {"IRELAND", "EUR"},        {"ITALY", "EUR"},     {"JAPAN", "JPY"},   {"NETHERLANDS", "EUR"}, {"NORWAY", "NOK"},
    {"POLAND", "PLN"},         {"PORTUGAL", "EUR"},  {"SPAIN", "EUR"},   {"SWEDEN", "SEK"},      {"SWITZERLAND", "CHF"},
    {"UNITED KINGDOM", "GBP"},
};

bool ValidNumericCharacters(std::string_view v) {
  auto allowed = [](char c) {
    return !std::isdigit(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '<' && c != '>';
  };
  return v.size() == 2 && v[0] != v[1] && allowed(v[0]) && allowed(v[1]);
}

}  // namespace

bool DateLanguageSupported(std::string_view language) {
  const std::string upper = sqllang::ToUpperAscii(language);
  return upper == "AMERICAN" || upper == "ENGLISH";
}

std::optional<std::string> IsoCurrencyOf(std::string_view territory) {
  const std::string upper = sqllang::ToUpperAscii(territory);
  for (const auto& [name, code] : kIsoCurrencies)
    if (name == upper) return std::string(code);
  return std::nullopt;
}

bool SetNlsParameter(NlsSettings& nls, std::string_view name, std::string_view value) {
  const std::string upper = sqllang::ToUpperAscii(name);
  if (upper == "NLS_DATE_LANGUAGE") {
    if (!DateLanguageSupported(value)) return false;
    nls.dateLanguage = sqllang::ToUpperAscii(value);
  } else if (upper == "NLS_NUMERIC_CHARACTERS") {
    if (!ValidNumericCharacters(value)) return false;
    nls.numericCharacters = std::string(value);
  } else if (upper == "NLS_CURRENCY") {
    if (value.empty() || value.size() > 10) return false;
    nls.currency = std::string(value);
  } else if (upper == "NLS_ISO_CURRENCY") {
    const std::optional<std::string> code = IsoCurrencyOf(value);
    if (!code) return false;
    nls.isoCurrency = *code;
  } else {
    return false;
  }
  return true;
}

NlsSettings WithNlsParameters(NlsSettings nls, std::string_view text) {
  const ServerError invalid(12702);
  size_t at = 0;
  auto skipBlanks = [&] {
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  };
  skipBlanks();
  if (at == text.size()) throw invalid;
  while (at < text.size()) {
    const size_t nameBegin = at;
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_')) ++at;
    const std::string_view name = text.substr(nameBegin, at - nameBegin);
    skipBlanks();
    if (name.empty() || at == text.size() || text[at] != '=') throw invalid;
    ++at;
    skipBlanks();
    std::string value;
    if (at < text.size() && text[at] == '\'') {
      // A quoted value; '' stands for a quote.
      for (++at;; ++at) {
        if (at >= text.size()) throw invalid;
        if (text[at] == '\'') {
          if (at + 1 < text.size() && text[at + 1] == '\'') {
            value += '\'';
            ++at;
            continue;
          }
          ++at;
          break;
        }
        value += text[at];
      }
    } else {
      // A bare value runs to the next parameter's name or the end (names of several words).
      const size_t begin = at;
      size_t end = text.size();
      for (size_t i = at + 1; i + 4 <= text.size(); ++i)
        if (std::isspace(static_cast<unsigned char>(text[i - 1])) &&
            sqllang::ToUpperAscii(text.substr(i, 4)) == "NLS_") {
          end = i;
          break;
        }
      value = std::string(text.substr(begin, end - begin));
      while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back()))) value.pop_back();
      at = end;
    }
    if (!SetNlsParameter(nls, name, value)) throw invalid;
    skipBlanks();
  }
  return nls;
}

}  // namespace localdb
