// Built-in functions (through the Oracle functions registered on the session's connection),
// SQLCODE/SQLERRM, RAISE_APPLICATION_ERROR, DBMS_OUTPUT and the calls of the other native packages.
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "localdb/engine/DbError.h"
#include "localdb/plsql/Interpreter.h"
#include "localdb/plsql/NativePackages.h"
#include "localdb/session/Session.h"
#include "localdb/values/Representation.h"

namespace localdb::plsql {

using namespace sqllang;

namespace {

// The limit covers a whole line, including what earlier PUT calls left pending.
constexpr size_t kMaxLine = 32767;

// SQLERRM of code 0: the server writes this one code with four digits.
std::string NormalCompletion() { return "ORA-0000: " + ora::Message(0); }
// These names are keys in the session's package variables, which hold the line begun by PUT and
// the mark that lines have been read.
const char* const kPendingLine = "SYS.DBMS_OUTPUT.PENDING";
const char* const kReadSincePut = "SYS.DBMS_OUTPUT.READ";

// Functions run through SQLite hand dates back as text, so the name has to tell which results are
// dates. TRUNC, ROUND, GREATEST and LEAST follow their first argument: TRUNC of a date is a date,
// TRUNC of a number stays a number.
bool ReturnsDate(std::string_view name, const std::vector<Datum>& args) {
  static const std::set<std::string, std::less<>> dates = {"TO_DATE",  "ADD_MONTHS",   "LAST_DAY",
                                                           "NEXT_DAY", "TO_TIMESTAMP", "CURRENT_DATE"};
  if (dates.find(name) != dates.end()) return true;
  return (name == "TRUNC" || name == "ROUND" || name == "GREATEST" || name == "LEAST") && !args.empty() &&
         args[0].IsDate();
}

bool ReturnsInterval(std::string_view name) {
  return name == "NUMTODSINTERVAL" || name == "NUMTOYMINTERVAL" || name == "TO_DSINTERVAL" || name == "TO_YMINTERVAL";
}

}  // namespace

// Tries the packages first, then the functions that need the interpreter's own state or
// unevaluated arguments, and last the functions registered with SQLite. False means that the name
// was not handled here.
bool Interpreter::Builtin(const std::vector<Identifier>& fullName, const std::vector<Argument>& args, Datum& result) {
  // A leading SYS is passed over only when more follows: SYS.DBMS_OUTPUT.PUT_LINE has three names,
  // skip is 1 and parts is 2.
  const size_t skip = fullName.size() > 1 && std::string_view(fullName[0].name) == "SYS" ? 1 : 0;
  const size_t parts = fullName.size() - skip;
  if (parts == 2 && fullName[skip].name == "DBMS_OUTPUT") return DbmsOutput(fullName[skip + 1].name, args, result);
  if (parts == 2) {
    if (fullName[skip].name == "STANDARD" || fullName[skip].name == "DBMS_STANDARD")
      return Builtin({fullName[skip + 1]}, args, result);
    size_t member = 0;
    // The lookup gets the full name, SYS included, and member comes back as the position of the
    // called routine in it.
    if (NativePackage* package = names_.NativeOf(fullName, &member))
      return package->Call(fullName[member].name, NativeCall(*this, args), result);
  }
  if (parts != 1) return false;
  // Compared as views: their lengths settle most comparisons.
  const std::string_view n = fullName[skip].name;
  // A short cut that spares these two the call through SQLite. Both arguments are evaluated, for
  // NVL too, so side effects in the second happen even when the first is not NULL.
  if (args.size() == 2 && (n == "MOD" || n == "NVL")) {
    Datum first = Eval(*args[0].value), second = Eval(*args[1].value);
    if (n == "NVL") return result = first.IsNull() ? std::move(second) : std::move(first), true;
    if (first.IsInt() && second.IsInt()) {
      const int64_t m = first.AsInt(), d = second.AsInt();
      // Division by 0 returns m, so MOD(7, 0) is 7. A divisor of -1 is answered directly, because
      // the smallest 64-bit integer % -1 overflows in C++.
      return result = Datum::Int(d == 0 ? m : (d == -1 ? 0 : m % d)), true;  // sign of m, as Oracle's MOD
    }
    return result = SqliteFunction("ora_mod", {first, second}), true;
  }
  // The last entry of handling_ is the innermost exception being handled; outside a handler the
  // code is 0.
  if (n == "SQLCODE") return result = Datum::Int(handling_.empty() ? 0 : handling_.back()->SqlCode()), true;
  if (n == "SQLERRM") {
    if (!args.empty()) {
      // The sign is turned round because SQLERRM takes negative numbers for errors: -1403 becomes
      // 1403. The positive 100 that stands for no data found arrives as -100 and is mapped to 1403
      // below.
      int code = static_cast<int>(-ToNumber(Eval(*args[0].value)).AsDouble());
      if (code == 0) return result = Datum::Text(NormalCompletion()), true;
      return result = Datum::Text(ora::ErrorText(code == -100 ? 1403 : code)), true;
    }
    return result = Datum::Text(handling_.empty() ? NormalCompletion() : handling_.back()->SqlErrm()), true;
  }
  if (n == "RAISE_APPLICATION_ERROR") {
    if (args.size() < 2) throw WrongArguments("RAISE_APPLICATION_ERROR");
    Datum code = ToNumber(Eval(*args[0].value));
    // The message is cut to 2048 bytes without an error.
    std::string text = ToText(Eval(*args[1].value)).substr(0, 2048);
    // The caller passes a negative number, so -20001 becomes 20001. A NULL counts as 0 and thus
    // falls outside 20000 to 20999, which raises 21000 instead of the caller's error.
    int c = code.IsNull() ? 0 : static_cast<int>(-code.AsDouble());
    if (c < 20000 || c > 20999) throw PlsqlError(21000, ora::Message(21000, {std::to_string(-c)}));
    throw PlsqlError(c, text);
  }
  // Collection functions take the argument expressions themselves, so they have their turn before
  // the arguments are evaluated below.
  if (eval_.CollectionFunction(n, args, result)) return true;
  std::vector<Datum> values;
  values.reserve(args.size());
  for (const Argument& a : args) values.push_back(Eval(*a.value));
  // The registered names are in lower case with a prefix: UPPER is called as ora_upper.
  std::string lower = "ora_" + std::string(n);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  result = SqliteFunction(lower, values);
  // REGEXP_LIKE is a condition: in PL/SQL a BOOLEAN.
  if (n == "REGEXP_LIKE" && !result.IsNull()) return result = Datum::Bool(ToNumber(result).AsDouble() != 0), true;
  if (result.IsText() && result.AsText() == "\x01") {
    // The constructor of a collection type a native package declares at schema level.
    TypePtr type = names_.NativeType(fullName);
    if (!type || (type->kind != TypeInfo::Kind::Nested && type->kind != TypeInfo::Kind::Varray)) return false;
    result = DefaultFor(type);
    // Called without arguments, a constructor yields an empty collection, which is not the same as
    // a NULL one; this flag makes the difference. Elements are numbered from 1 and converted to
    // the element type, so two arguments fill indexes 1 and 2.
    result.AsCollection().initialized = true;
    for (size_t i = 0; i < values.size(); ++i)
      result.AsCollection().byInt[static_cast<int64_t>(i) + 1] = Convert(values[i], type->element);
    return true;
  }
  // Only text is marked as a date or interval, so a NULL result stays NULL.
  if (ReturnsDate(n, values) && result.IsText()) result = Datum::Date(result.AsText());
  if (ReturnsInterval(n) && result.IsText()) result = Datum::Interval(result.AsText());
  return true;
}

std::string Interpreter::CallStackText() const {
  std::string text = "----- PL/SQL Call Stack -----\n  object      line  object\n  handle    number  name\n";
  // Walks the stack from its end, so the innermost call is listed first.
  for (auto frame = stack_.rbegin(); frame != stack_.rend(); ++frame) {
    char handle[32];
    // The address of the frame serves as the handle; it only has to tell the frames apart.
    std::snprintf(handle, sizeof handle, "0x%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&*frame)));
    std::string line = std::to_string(frame->line);
    std::string name = "anonymous block";
    if (!frame->unit.empty()) {
      name = frame->unit;
      for (const auto& unit : names_.UnitsInUse()) {
        // The frame knows just the unit's name, so its kind is looked up among the units in use.
        // If none matches, the bare name is shown.
        if (unit->qualified != frame->unit) continue;
        std::string type = unit->ref.type;
        for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        name = (unit->body ? "package body" : type) + " " + frame->unit;
      }
    }
    // Right-aligns the line number in ten columns: 42 gets eight blanks before it, and a number of
    // ten digits or more gets one.
    text += std::string(handle) + std::string(line.size() < 10 ? 10 - line.size() : 1, ' ') + line + "  " + name + "\n";
  }
  return text;
}

void Interpreter::OutputPut(const std::string& text, bool endLine) {
  ServerOutput& out = session_.Output();
  if (!out.Enabled()) return;
  // Lines left after a GET_LINE/GET_LINES are dropped by the next write, as on the server.
  Value& read = session_.Packages().variables[kReadSincePut];
  if (!read.IsNull()) {
    std::string dropped;
    while (out.GetLine(dropped)) {
    }
    read = Value::Null();
  }
  Value& pending = session_.Packages().variables[kPendingLine];
  std::string line = pending.IsText() ? pending.AsText() : std::string();
  line += text;
  // Checked before anything is stored, so after this error the pending text is still what it was.
  if (line.size() > kMaxLine) throw PlsqlError(20000, "ORU-10028: line length overflow, limit of 32767 bytes per line");
  if (!endLine) {
    pending = Value::Text(line);
    return;
  }
  // Cleared before the line is handed over, so a line that fails below is not put in front of the
  // next one.
  pending = Value::Null();
  // An unlimited buffer (ENABLE(NULL)) still holds no more than PL/SQL memory may.
  if (out.Enabled()) CheckMemory(out.Used() + line.size());
  if (!out.PutLine(line)) {
    size_t limit = 0;
    // The limit is looked up only for the message; the buffer applies its own.
    auto it = session_.Packages().variables.find("SYS.DBMS_OUTPUT.LIMIT");
    if (it != session_.Packages().variables.end() && it->second.IsInteger()) limit = it->second.AsInteger();
    throw PlsqlError(20000, "ORU-10027: buffer overflow, limit of " + std::to_string(limit) + " bytes");
  }
}

bool Interpreter::DbmsOutput(const std::string& proc, const std::vector<Argument>& args, Datum& result) {
  // A missing argument counts as NULL.
  auto arg = [&](size_t i) { return i < args.size() ? Eval(*args[i].value) : Datum(); };
  ServerOutput& out = session_.Output();
  if (proc == "ENABLE") {
    Datum size = args.empty() ? Datum::Int(20000) : ToNumber(arg(0));
    // NULL gives 0, the value for no limit. Other sizes are brought into range: 500 becomes 2000
    // and 5000000 becomes 1000000.
    int64_t limit = size.IsNull() ? 0 : std::clamp<int64_t>(static_cast<int64_t>(size.AsDouble()), 2000, 1000000);
    session_.Packages().variables["SYS.DBMS_OUTPUT.LIMIT"] = Value::Integer(limit);
    out.Enable(static_cast<size_t>(limit));
  } else if (proc == "DISABLE") {
    out.Disable();
    // A line begun with PUT must not turn up after a later ENABLE.
    session_.Packages().variables[kPendingLine] = Value::Null();
  } else if (proc == "PUT" || proc == "PUT_LINE") {
    OutputPut(ToText(arg(0)), proc == "PUT_LINE");
  } else if (proc == "NEW_LINE") {
    OutputPut("", true);
  } else if (proc == "GET_LINE") {
    session_.Packages().variables[kReadSincePut] = Value::Integer(1);
    std::string line;
    bool got = out.GetLine(line);
    Assign(*args.at(0).value, got ? Datum::Text(line) : Datum());
    // The status is 0 when a line was read and 1 when none was left; in that case the line
    // variable is set to NULL.
    Assign(*args.at(1).value, Datum::Int(got ? 0 : 1));
  } else if (proc == "GET_LINES") {
    session_.Packages().variables[kReadSincePut] = Value::Integer(1);
    Target lines;
    // The first argument must be a variable that already holds a collection, since the lines are
    // filled into it in place.
    if (!ResolveTarget(*args.at(0).value, lines) || !lines.datum || !lines.datum->IsCollection())
      throw WrongArguments("GET_LINES");
    // The second argument is both input and output: the number wanted is read here, before the
    // number found replaces it. Asking for 10 with 3 lines left fills indexes 1 to 3 and sets it
    // to 3.
    int64_t wanted = static_cast<int64_t>(ToNumber(arg(1)).AsDouble());
    Collection& c = lines.datum->AsCollection();
    c.byInt.clear();
    int64_t n = 0;
    std::string line;
    while (n < wanted && out.GetLine(line)) c.byInt[++n] = Datum::Text(line);
    Assign(*args.at(1).value, Datum::Int(n));
  } else {
    return false;
  }
  // These are procedures, so the caller gets a NULL result.
  result = Datum();
  return true;
}

}  // namespace localdb::plsql
