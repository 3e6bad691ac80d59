// ALTER SESSION SET: the parameters are checked and set when the statement runs.
#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "localdb/engine/ActionStatement.h"
#include "localdb/engine/DbError.h"
#include "localdb/session/Session.h"
#include "localdb/translate/SessionStatements.h"
#include "sqllang/AstAdmin.h"

namespace localdb::translate {

namespace {

constexpr std::array kOptimizerModes = {"CHOOSE",       "RULE",          "ALL_ROWS",       "FIRST_ROWS",
                                        "FIRST_ROWS_1", "FIRST_ROWS_10", "FIRST_ROWS_100", "FIRST_ROWS_1000"};

std::string LowerName(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct SessionSetting {
  std::string name;
  std::string value;
  int offset = 0;  // of the value
};

// Checks a value and stores it; runs at execution.
void ApplySessionSetting(Session& session, const SessionSetting& setting) {
  NlsSettings& nls = session.Nls();
  const std::string& name = setting.name;
  const std::string& v = setting.value;
  auto requireOneOf = [&](std::initializer_list<const char*> allowed, int code) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return v == a; }))
      throw DbError(code, setting.offset);
  };
  if (name == "CURRENT_SCHEMA") {
    session.SetCurrentSchema(v);
  } else if (name == "NLS_LANGUAGE") {
    requireOneOf({"AMERICAN"}, 12705);
    nls.language = v;
  } else if (name == "NLS_TERRITORY") {
    requireOneOf({"AMERICA"}, 12705);
    nls.territory = v;
  } else if (name == "NLS_DATE_FORMAT") {
    nls.dateFormat = v;
  } else if (name == "NLS_TIMESTAMP_FORMAT") {
    nls.timestampFormat = v;
  } else if (name == "NLS_LENGTH_SEMANTICS") {
    requireOneOf({"BYTE", "CHAR"}, 12705);
    session.Parameters()["nls_length_semantics"] = v;
  } else if (name == "NLS_NUMERIC_CHARACTERS" || name == "NLS_DATE_LANGUAGE" || name == "NLS_CURRENCY" ||
             name == "NLS_ISO_CURRENCY") {
    // A value localdb cannot honour (a date language other than English) is refused.
    if (!SetNlsParameter(nls, name, v)) throw DbError(12705, setting.offset);
  } else if (name == "NLS_SORT") {
    session.Parameters()["nls_sort"] = v;
  } else if (name == "NLS_COMP") {
    requireOneOf({"BINARY", "LINGUISTIC", "ANSI"}, 12705);
    session.Parameters()["nls_comp"] = v;
  } else if (name == "OPTIMIZER_MODE") {
    if (std::find(kOptimizerModes.begin(), kOptimizerModes.end(), v) == kOptimizerModes.end()) {
      std::string allowed;
      for (const char* mode : kOptimizerModes) allowed += (allowed.empty() ? "" : ", ") + LowerName(mode);
      throw DbError(96, {v, "optimizer_mode", allowed}, setting.offset);
    }
    session.Parameters()["optimizer_mode"] = v;
  } else if (name == "OPTIMIZER_USE_INVISIBLE_INDEXES" || name == "PLSQL_DEBUG") {
    requireOneOf({"TRUE", "FALSE"}, 96);
    session.Parameters()[LowerName(name)] = v;
  } else {
    // PLSQL_WARNINGS and the like: kept as given.
    session.Parameters()[LowerName(name)] = v;
  }
}

}  // namespace

std::unique_ptr<PreparedStatement> CompileAlterSession(const sqllang::AlterSessionStatement& statement) {
  static const std::vector<std::string> kKnown = {"CURRENT_SCHEMA",
                                                  "NLS_LANGUAGE",
                                                  "NLS_TERRITORY",
                                                  "NLS_DATE_FORMAT",
                                                  "NLS_TIMESTAMP_FORMAT",
                                                  "NLS_LENGTH_SEMANTICS",
                                                  "NLS_NUMERIC_CHARACTERS",
                                                  "NLS_SORT",
                                                  "NLS_COMP",
                                                  "NLS_DATE_LANGUAGE",
                                                  "NLS_CURRENCY",
                                                  "NLS_ISO_CURRENCY",
                                                  "OPTIMIZER_MODE",
                                                  "OPTIMIZER_USE_INVISIBLE_INDEXES",
                                                  "PLSQL_DEBUG",
                                                  "PLSQL_WARNINGS"};
  std::vector<SessionSetting> settings;
  for (const sqllang::SessionParameter& parameter : statement.parameters) {
    const std::string& name = parameter.name.name;
    if (parameter.name.quoted || std::find(kKnown.begin(), kKnown.end(), name) == kKnown.end())
      throw DbError(2248, static_cast<int>(parameter.name.span.begin));
    // Keyword-like values compare without case; formats and quoted names keep theirs.
    const bool keepCase = parameter.valueQuoted || name == "NLS_DATE_FORMAT" || name == "NLS_TIMESTAMP_FORMAT" ||
                          name == "NLS_NUMERIC_CHARACTERS" || name == "NLS_CURRENCY" || name == "PLSQL_WARNINGS";
    std::string value = parameter.value;
    if (!keepCase)
      for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    settings.push_back({name, std::move(value), static_cast<int>(parameter.valueBegin)});
  }
  return std::make_unique<ActionStatement>(StatementKind::Alter, TransactionRole::None, [settings](Session& session) {
    for (const SessionSetting& setting : settings) ApplySessionSetting(session, setting);
  });
}

}  // namespace localdb::translate
