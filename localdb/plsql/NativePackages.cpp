/*
 * Runs the SYS packages implemented in C++. MakeSysPackage wraps a package's signature table in a
 * SysPackage, whose Call finds the routine's signature, matches the arguments to its parameters
 * and hands CallRoutine a BoundCall. CallRoutine picks the code by package name, and that code
 * reads parameters through in and writes them through out, by parameter index. The package objects
 * hold only references; module names, warning settings and transactions belong to the Session. A
 * false return on the way down means an unknown routine, which Call turns into PLS-00302.
 */
#include "localdb/plsql/NativePackages.h"

#include <array>
#include <chrono>
#include <functional>
#include <sstream>
#include <vector>

#include "localdb/dictionary/BuiltinPackages.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/plsql/Interpreter.h"
#include "localdb/plsql/PlsqlError.h"
#include "localdb/plsql/UtlRaw.h"
#include "localdb/session/ObjectAccess.h"
#include "localdb/session/Session.h"
#include "sqllang/Keywords.h"

namespace localdb::plsql {

namespace {

// One call bound by its routine's signature.
struct BoundCall {
  // Evaluates the argument expression anew at each call, so a routine should read a parameter once
  // and keep the value if the expression can have side effects.
  std::function<Datum(size_t)> in;         // the value of parameter i (its default when omitted)
  std::function<void(size_t, Datum)> out;  // assigns an OUT parameter
  const NativeCall& call;
};

// The order is shared with the values array in AddWarningSetting, where index i holds the state of
// category i, and it fixes the order of categories in the text produced.
constexpr std::array<const char*, 3> kCategories = {"INFORMATIONAL", "SEVERE", "PERFORMANCE"};

// Strips blanks, tabs and both kinds of quotes from the two ends only. Text made of nothing else
// gives an empty string.
std::string Trimmed(const std::string& text) {
  const size_t begin = text.find_first_not_of(" \t'\"");
  if (begin == std::string::npos) return {};
  return text.substr(begin, text.find_last_not_of(" \t'\"") - begin + 1);
}

// Never fails on an unexpected type: NULL and values with no text form both become an empty
// string.
std::string Text(const Datum& d) {
  if (d.IsNull()) return {};
  if (d.IsText()) return d.AsText();
  return d.ToValue().IsText() ? d.ToValue().AsText() : std::string();
}

bool ApplicationInfo(Session& session, std::string_view routine, BoundCall& call) {
  if (routine == "SET_MODULE") session.SetModule(Text(call.in(0)), Text(call.in(1)));
  else if (routine == "SET_ACTION") session.SetAction(Text(call.in(0)));
  else if (routine == "SET_CLIENT_INFO") session.SetClientInfo(Text(call.in(0)));
  else if (routine == "READ_MODULE") {
    call.out(0, Datum::Text(session.Facts().module));
    call.out(1, Datum::Text(session.Facts().action));
  } else if (routine == "READ_CLIENT_INFO") {
    call.out(0, Datum::Text(session.Facts().clientInfo));
  } else {
    return false;
  }
  return true;
}

// A missing row gives an empty string instead of an error.
std::string DatabaseFact(Session& session, const char* name) {
  SqliteStmt fact(session.Connection(), "SELECT value FROM ldb_database WHERE name = ?1");
  fact.Bind(1, std::string_view(name));
  return fact.Step() ? fact.Text(0) : std::string();
}

bool Utility(Session& session, std::string_view routine, BoundCall& call, Datum& result) {
  if (routine == "PORT_STRING") {
    result = Datum::Text("x86_64/Linux 2.4.xx");
  } else if (routine == "DB_VERSION") {
    call.out(0, Datum::Text(DatabaseFact(session, "VERSION")));
    call.out(1, Datum::Text(DatabaseFact(session, "COMPATIBLE")));
  } else if (routine == "GET_TIME") {
    // Hundredths of a second from an arbitrary point, wrapping like the server's counter.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Milliseconds divided by 10 give hundredths, so 12345 ms becomes 1234. The remainder keeps
    // the result between 0 and 2147483647.
    result = Datum::Int(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 10 % 2147483648LL);
  } else if (routine == "FORMAT_ERROR_STACK") {
    result = Datum::Text(call.call.ErrorStack());
  } else if (routine == "FORMAT_ERROR_BACKTRACE") {
    result = Datum::Text(call.call.ErrorBacktrace());
  } else if (routine == "FORMAT_CALL_STACK") {
    result = Datum::Text(call.call.CallStack());
  } else {
    return false;
  }
  return true;
}

bool Warning(Session& session, std::string_view routine, BoundCall& call, Datum& result) {
  // A reference into the session's parameters, so assigning to setting below changes the session
  // at once. The first use creates the entry, which the next line fills with the default.
  std::string& setting = session.Parameters()["plsql_warnings"];
  if (setting.empty()) setting = "DISABLE:ALL";
  auto checkScope = [&](const Datum& scope) {
    const std::string s = sqllang::ToUpperAscii(Text(scope));
    // SYSTEM scope needs the ALTER SYSTEM privilege and fails with ORA-01031 without it; a scope
    // that is neither SYSTEM nor SESSION is refused by the line after.
    if (s == "SYSTEM" && !HoldsSystemPrivilege(session, "ALTER SYSTEM")) throw PlsqlError(1031);
    if (s != "SESSION" && s != "SYSTEM") throw PlsqlError(20000, "ORU-10018: invalid scope " + Text(scope));
  };
  if (routine == "ADD_WARNING_SETTING_CAT") {
    const Datum category = call.in(0), value = call.in(1);
    checkScope(call.in(2));
    setting = AddWarningSetting(setting, Text(category), Text(value));
  } else if (routine == "SET_WARNING_SETTING_STRING") {
    const std::string value = Text(call.in(0));
    checkScope(call.in(1));
    // Starting from everything disabled makes the string replace the old setting instead of adding
    // to it; an empty string therefore leaves "DISABLE:ALL".
    setting = AddWarningSetting("DISABLE:ALL", "ALL", "DISABLE");
    std::stringstream items(Trimmed(value));
    for (std::string item; std::getline(items, item, ',');) {
      const size_t colon = item.find(':');
      if (colon == std::string::npos) throw PlsqlError(20000, "ORU-10019: invalid warning setting " + value);
      // Items are written value:category, but AddWarningSetting takes the category first. Later
      // items win: "ENABLE:ALL,DISABLE:PERFORMANCE" first gives "ENABLE:ALL", then
      // "ENABLE:INFORMATIONAL,ENABLE:SEVERE,DISABLE:PERFORMANCE".
      setting = AddWarningSetting(setting, Trimmed(item.substr(colon + 1)), Trimmed(item.substr(0, colon)));
    }
  } else if (routine == "GET_WARNING_SETTING_STRING") {
    result = Datum::Text(setting);
  } else {
    return false;
  }
  return true;
}

}  // namespace

// Expands current into one value per category, applies the change, and writes the result back in
// its shortest form. Adding SEVERE and ERROR to "DISABLE:ALL" gives
// "DISABLE:INFORMATIONAL,ERROR:SEVERE,DISABLE:PERFORMANCE". Categories that current does not
// mention count as DISABLE.
std::string AddWarningSetting(const std::string& current, const std::string& category, const std::string& value) {
  std::array<std::string, 3> values = {"DISABLE", "DISABLE", "DISABLE"};
  auto set = [&](const std::string& cat, const std::string& val) {
    for (size_t i = 0; i < kCategories.size(); ++i)
      if (cat == "ALL" || cat == kCategories[i]) values[i] = val;
  };
  std::stringstream items(Trimmed(current));
  for (std::string item; std::getline(items, item, ',');) {
    const size_t colon = item.find(':');
    // Items of the current setting without a colon are skipped, and unknown categories in it match
    // nothing; only the new category and value are validated, with errors, below.
    if (colon != std::string::npos)
      set(sqllang::ToUpperAscii(Trimmed(item.substr(colon + 1))),
          sqllang::ToUpperAscii(Trimmed(item.substr(0, colon))));
  }
  const std::string cat = sqllang::ToUpperAscii(category), val = sqllang::ToUpperAscii(value);
  if (cat != "ALL" && std::find(kCategories.begin(), kCategories.end(), cat) == kCategories.end())
    throw PlsqlError(20000, "ORU-10016: invalid warning category " + category);
  if (val != "ENABLE" && val != "DISABLE" && val != "ERROR")
    throw PlsqlError(20000, "ORU-10017: invalid warning value " + value);
  set(cat, val);
  // Three equal values collapse to the ALL form, so "DISABLE:ALL" stays as it is when a category
  // is disabled again.
  if (values[0] == values[1] && values[1] == values[2]) return values[0] + ":ALL";
  std::string text;
  for (size_t i = 0; i < kCategories.size(); ++i) text += (i ? "," : "") + values[i] + ":" + kCategories[i];
  return text;
}

namespace {

bool CallRoutine(Session& session, std::string_view package, std::string_view routine, BoundCall& call, Datum& result) {
  // Clearing the result first means routines that only set OUT parameters or session state leave
  // NULL.
  result = Datum();
  if (package == "DBMS_APPLICATION_INFO") return ApplicationInfo(session, routine, call);
  if (package == "DBMS_UTILITY") return Utility(session, routine, call, result);
  if (package == "DBMS_WARNING") return Warning(session, routine, call, result);
  if (package == "UTL_RAW") return CallUtlRaw(routine, call.in, result);
  if (package == "DBMS_JAVA") return routine == "SET_OUTPUT";  // no Java: the output buffer is not kept
  if (package == "DBMS_TRANSACTION" && routine == "LOCAL_TRANSACTION_ID") {
    const Datum create = call.in(0);
    // Only a true BOOLEAN starts a transaction; FALSE and NULL just report the current identifier.
    if (create.IsBool() && create.AsBool()) session.BeginTransaction();
    result = Datum::Text(session.TransactionId());
    return true;
  }
  return false;
}

// A parameter default of a routine's signature ("20000", "FALSE", "NULL", "' '").
Datum DefaultDatum(std::string_view text) {
  // text must not be empty, since front() is used below. That holds because Bind insists on an
  // argument for each parameter that has no default.
  if (text == "NULL") return Datum();
  if (text == "TRUE" || text == "FALSE") return Datum::Bool(text == "TRUE");
  // Drops the enclosing quotes, so "' '" becomes a single space.
  if (text.front() == '\'') return Datum::Text(std::string(text.substr(1, text.size() - 2)));
  return Datum::Int(std::stoll(std::string(text)));
}

// Adapts one entry of the built-in package table to the NativePackage interface. It keeps
// references to the session and the table entry, so both must outlive it.
class SysPackage : public NativePackage {
public:
  SysPackage(Session& session, const BuiltinPackage& package) : session_(session), package_(package) {}

  bool Call(const std::string& routine, const NativeCall& call, Datum& result) override {
    const BuiltinRoutine* signature = FindBuiltinRoutine(package_, routine);
    // Throws where the interface would allow false, so the caller gets an error naming the missing
    // routine.
    if (!signature) throw PlsqlError(6550, ora::PlsText(302, {routine}));
    const auto& params = signature->params;
    // Matching comes before any evaluation, so a call with wrong arguments fails without running
    // its argument expressions.
    std::vector<const sqllang::Expr*> actual = Bind(routine, params, call);
    Interpreter& runner = call.Runner();
    // Both functions capture this call's locals by reference, so bound must not be kept after Call
    // returns.
    BoundCall bound{[&](size_t i) {
                      Datum value = actual[i] ? call.Value(i, params[i].name) : DefaultDatum(params[i].defaultValue);
                      // Values are converted to the parameter's declared type here, defaults
                      // included, so the routines need not do it. A NULL for a VARCHAR2 parameter
                      // skips the conversion and falls through unchanged.
                      if (params[i].type == "VARCHAR2" && !value.IsNull()) return Datum::Text(runner.ToText(value));
                      if (params[i].type == "NUMBER" || params[i].type == "BINARY_INTEGER")
                        return runner.ToNumber(value);
                      if (params[i].type == "RAW")
                        return runner.Convert(value, TypeInfo::Scalar(TypeInfo::Kind::Raw, "RAW"));
                      return value;
                    },
                    [&](size_t i, Datum value) { call.Assign(i, params[i].name, std::move(value)); }, call};
    // A signature alone is not enough: a routine that is listed in the table but has no branch in
    // CallRoutine fails with the same error as an unknown one.
    if (!CallRoutine(session_, package_.name, routine, bound, result))
      throw PlsqlError(6550, ora::PlsText(302, {routine}));
    return true;
  }

private:
  // The argument expression of each parameter (null when omitted); PLS-00306 for an argument the
  // routine has no parameter for, or a required one missing.
  static std::vector<const sqllang::Expr*> Bind(const std::string& routine, const std::vector<BuiltinParam>& params,
                                                const NativeCall& call) {
    std::vector<const sqllang::Expr*> actual(params.size(), nullptr);
    size_t positional = 0;
    for (const sqllang::Argument& a : call.Arguments()) {
      // For a named argument, params.size() stands for "not found" until the loop matches the
      // name. Surplus positional arguments reach the same limit, so one check below refuses both.
      size_t index = a.name ? params.size() : positional++;
      for (size_t p = 0; a.name && p < params.size(); ++p)
        if (params[p].name == a.name->name) index = p;
      if (index >= params.size()) throw WrongArguments(routine);
      actual[index] = a.value.get();
    }
    // OUT and IN OUT parameters need an argument even if a default is listed, because there must
    // be something to assign to.
    for (size_t p = 0; p < params.size(); ++p)
      if (!actual[p] && (params[p].mode != BuiltinMode::In || params[p].defaultValue.empty()))
        throw WrongArguments(routine);
    return actual;
  }

  Session& session_;
  const BuiltinPackage& package_;
};

}  // namespace

std::shared_ptr<NativePackage> MakeSysPackage(Session& session, const std::string& name) {
  // These names get no SysPackage even if the built-in table lists them. The interpreter has its
  // own DbmsOutput for DBMS_OUTPUT.
  if (name == "STANDARD" || name == "DBMS_STANDARD" || name == "DBMS_OUTPUT") return nullptr;
  const BuiltinPackage* package = FindBuiltinPackage(name);
  return package ? std::make_shared<SysPackage>(session, *package) : nullptr;
}

}  // namespace localdb::plsql
