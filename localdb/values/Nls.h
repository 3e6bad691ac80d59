#pragma once
// The NLS facts that conversions depend on; the session keeps one per session and ALTER SESSION
// changes it.

#include <optional>
#include <string>
#include <string_view>

namespace localdb {

struct NlsSettings {
  std::string dateFormat = "DD-MON-RR";
  std::string timestampFormat = "DD-MON-RR HH.MI.SSXFF AM";
  // Decimal character then group separator.
  std::string numericCharacters = ".,";
  // Month and day names are the English ones: AMERICAN or ENGLISH (DateLanguageSupported).
  std::string dateLanguage = "AMERICAN";
  std::string language = "AMERICAN";
  std::string territory = "AMERICA";
  std::string currency = "$";
  std::string isoCurrency = "USD";

  char DecimalChar() const { return numericCharacters.size() > 0 ? numericCharacters[0] : '.'; }
  char GroupChar() const { return numericCharacters.size() > 1 ? numericCharacters[1] : ','; }
};

// The date languages whose month and day names localdb has (AMERICAN, ENGLISH).
bool DateLanguageSupported(std::string_view language);
// The ISO currency code of a territory (NLS_ISO_CURRENCY); nothing for a territory localdb lacks.
std::optional<std::string> IsoCurrencyOf(std::string_view territory);
// Sets NLS_DATE_LANGUAGE, NLS_NUMERIC_CHARACTERS, NLS_CURRENCY or NLS_ISO_CURRENCY (name in any
// case); false for another name or a value localdb cannot honour.
bool SetNlsParameter(NlsSettings& nls, std::string_view name, std::string_view value);
// nls changed by the NLS parameter argument of TO_CHAR, TO_DATE and TO_NUMBER
// ("NLS_NUMERIC_CHARACTERS = ''.,'' NLS_CURRENCY = ''EUR''"); ORA-12702 for text it cannot read
// or a setting localdb cannot honour.
NlsSettings WithNlsParameters(NlsSettings nls, std::string_view text);

}  // namespace localdb
