#include "localdb/plsql/SqlCallable.h"

#include <sqlite3.h>

#include "localdb/engine/DbError.h"
#include "localdb/engine/Sqlite.h"
#include "localdb/plsql/Interpreter.h"
#include "localdb/plsql/StoredUnit.h"
#include "localdb/session/Session.h"
#include "localdb/values/ServerError.h"
#include "sqllang/AstPlsql.h"
#include "sqllang/Parser.h"

namespace localdb::plsql {

namespace {

// ref, compiled again first when it is an INVALID function or package (ORA-06575 when it still
// does not compile).
std::optional<StoredRef> Usable(Session& session, std::optional<StoredRef> ref) {
  if (!ref || ref->valid || (ref->type != "FUNCTION" && ref->type != "PACKAGE")) return ref;
  if (!session.CompileUnit(ref->id)) throw DbError(6575, {ref->name});
  return FindStoredUnit(session.Connection(), ref->owner, ref->name);
}

std::optional<StoredRef> FindUnit(Session& session, const std::string& owner, const std::string& name) {
  auto ref = FindCallableUnit(session, owner, name);
  return Usable(session, ref ? ref : FindCallableUnit(session, "PUBLIC", name));
}

// The result type of a function of the unit: the ALL_ARGUMENTS row at position 0. Nothing when
// the unit has no function of that name.
std::optional<std::string> ReturnType(sqlite3* db, int64_t objectId, const std::string& function) {
  SqliteStmt row(db, "SELECT data_type FROM ldb_arguments WHERE object_id = ?1 AND object_name = ?2 AND position = 0");
  row.Bind(1, objectId).Bind(2, function);
  if (!row.Step()) return std::nullopt;
  return row.IsNull(0) ? std::string() : row.Text(0);
}

std::string Quoted(const std::string& name) {
  std::string out = "\"";
  for (char c : name) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

Value ArgumentValue(sqlite3_value* v) {
  switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: return Value::Integer(sqlite3_value_int64(v));
    case SQLITE_FLOAT: return Value::Real(sqlite3_value_double(v));
    case SQLITE_TEXT: return Value::Text(reinterpret_cast<const char*>(sqlite3_value_text(v)));
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_value_blob(v));
      return Value::Blob(Bytes(bytes, bytes + sqlite3_value_bytes(v)));
    }
    default: return Value::Null();
  }
}

void Result(sqlite3_context* context, const Value& v) {
  if (v.IsInteger()) return sqlite3_result_int64(context, v.AsInteger());
  if (v.IsReal()) return sqlite3_result_double(context, v.AsReal());
  if (v.IsText() && !v.AsText().empty())
    return sqlite3_result_text(context, v.AsText().c_str(), static_cast<int>(v.AsText().size()), SQLITE_TRANSIENT);
  if (v.IsBlob())
    return sqlite3_result_blob(context, v.AsBlob().data(), static_cast<int>(v.AsBlob().size()), SQLITE_TRANSIENT);
  sqlite3_result_null(context);
}

// ldb_call(owner, unit, member, rights, arguments...): where the arguments begin.
constexpr int kFirstArgument = 4;

// The call as a block assigning the function's result to a bind: the interpreter's own name
// resolution, argument conversion and error stack apply.
Value RunCall(Session& session, int argc, sqlite3_value** argv) {
  Session::RecursiveSql level(session);
  std::string text =
      "BEGIN :ldb_result := " + Quoted(ArgumentValue(argv[0]).AsText()) + "." + Quoted(ArgumentValue(argv[1]).AsText());
  const Value member = ArgumentValue(argv[2]);
  if (member.IsText()) text += "." + Quoted(member.AsText());
  BindValues binds;
  binds[NormalizeBindName(":ldb_result")] = Value::Null();
  for (int i = kFirstArgument; i < argc; ++i) {
    const std::string bind = ":ldb_" + std::to_string(i - kFirstArgument + 1);
    text += (i == kFirstArgument ? "(" : ", ") + bind;
    binds[NormalizeBindName(bind)] = ArgumentValue(argv[i]);
  }
  text += std::string(argc > kFirstArgument ? ")" : "") + "; END;";
  std::unique_ptr<sqllang::Statement> parsed = sqllang::Parse(text);
  const auto& unit = sqllang::As<sqllang::PlsqlUnitStatement>(*parsed);
  if (!unit.unit || !unit.errors.empty()) throw DbError(6550, ora::PlsText(103, {"invalid call"}));
  // The call is made with the rights the statement was compiled with, which the translator found
  // allowed to call it: a view's owner's for a call in the view, whoever reads it. A definer-rights
  // function then runs with its owner's rights, an invoker-rights one with these.
  std::optional<Session::DefinerRights> rights;
  if (const Value compiledWith = ArgumentValue(argv[3]); compiledWith.IsText())
    rights.emplace(session, compiledWith.AsText());
  SessionSqlRunner runner(session);
  Interpreter interpreter(session, runner, text, binds);
  interpreter.RunAnonymous(sqllang::plsql::As<sqllang::plsql::AnonymousBlockUnit>(*unit.unit).block);
  return binds.at(NormalizeBindName(":ldb_result"));
}

void CallFromSql(sqlite3_context* context, int argc, sqlite3_value** argv) {
  try {
    if (argc < kFirstArgument || sqlite3_value_type(argv[0]) != SQLITE_TEXT ||
        sqlite3_value_type(argv[1]) != SQLITE_TEXT)
      throw DbError(909);
    Result(context, RunCall(*static_cast<Session*>(sqlite3_user_data(context)), argc, argv));
  } catch (const std::bad_alloc&) {
    sqlite3_result_error_nomem(context);
  } catch (const std::exception& e) {
    // As in Oracle, NO_DATA_FOUND leaving a function called from SQL makes its value NULL.
    if (ora::ParseErrorCode(e.what()) == 1403) return sqlite3_result_null(context);
    sqlite3_result_error(context, e.what(), -1);
  }
}

}  // namespace

std::optional<StoredFunction> ResolveStoredFunction(Session& session, const std::vector<std::string>& name) {
  sqlite3* db = session.Connection();
  const std::string& schema = session.CurrentSchema();
  auto function = [&](const std::optional<StoredRef>& ref) -> std::optional<StoredFunction> {
    if (!ref || !ref->valid || ref->type != "FUNCTION") return std::nullopt;
    auto type = ReturnType(db, ref->id, ref->name);
    return StoredFunction{ref->owner, ref->name, "", type.value_or("")};
  };
  auto packaged = [&](const std::optional<StoredRef>& ref, const std::string& member) -> std::optional<StoredFunction> {
    if (!ref || !ref->valid || ref->type != "PACKAGE") return std::nullopt;
    auto type = ReturnType(db, ref->id, member);
    if (!type) return std::nullopt;
    return StoredFunction{ref->owner, ref->name, member, *type};
  };
  if (name.size() == 1) return function(FindUnit(session, schema, name[0]));
  if (name.size() == 2) {
    if (auto found = packaged(FindUnit(session, schema, name[0]), name[1])) return found;
    return function(Usable(session, FindCallableUnit(session, name[0], name[1])));
  }
  if (name.size() == 3) return packaged(Usable(session, FindCallableUnit(session, name[0], name[1])), name[2]);
  return std::nullopt;
}

void RegisterStoredCalls(sqlite3* db, Session& session) {
  if (sqlite3_create_function_v2(db, "ldb_call", -1, SQLITE_UTF8, &session, CallFromSql, nullptr, nullptr, nullptr) !=
      SQLITE_OK)
    throw DbError(600, {"ldb_call could not be registered"});
}

}  // namespace localdb::plsql
