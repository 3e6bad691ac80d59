#include "localdb/dictionary/BuiltinPackages.h"

#include <map>
#include <string>

#include "localdb/dictionary/PackageSignatures.h"
#include "localdb/dictionary/ViewBuilder.h"
#include "localdb/engine/Sqlite.h"

namespace localdb {

namespace {

using dictionary::CatalogWriter;

constexpr std::string_view kV = "VARCHAR2";
constexpr std::string_view kN = "NUMBER";
constexpr std::string_view kI = "BINARY_INTEGER";
constexpr std::string_view kR = "RAW";

BuiltinParam In(std::string_view name, std::string_view type, std::string_view defaultValue = {}) {
  return {name, type, BuiltinMode::In, defaultValue};
}
BuiltinParam Out(std::string_view name, std::string_view type) { return {name, type, BuiltinMode::Out, {}}; }

std::vector<BuiltinPackage> MakePackages() {
  std::vector<BuiltinPackage> packages = {
      {"DBMS_APPLICATION_INFO",
       {
           {"READ_CLIENT_INFO", {}, {Out("CLIENT_INFO", kV)}},
           {"READ_MODULE", {}, {Out("MODULE_NAME", kV), Out("ACTION_NAME", kV)}},
           {"SET_ACTION", {}, {In("ACTION_NAME", kV)}},
           {"SET_CLIENT_INFO", {}, {In("CLIENT_INFO", kV)}},
           {"SET_MODULE", {}, {In("MODULE_NAME", kV), In("ACTION_NAME", kV)}},
       }},
      {"DBMS_JAVA", {{"SET_OUTPUT", {}, {In("BUFFERSIZE", kN)}}}},
      {"DBMS_OUTPUT",
       {
           {"DISABLE", {}, {}},
           {"ENABLE", {}, {In("BUFFER_SIZE", kN, "20000")}},
           {"GET_LINE", {}, {Out("LINE", kV), Out("STATUS", kN)}},
           {"GET_LINES", {}, {Out("LINES", "PL/SQL TABLE"), {"NUMLINES", kN, BuiltinMode::InOut, {}}}},
           {"NEW_LINE", {}, {}},
           {"PUT", {}, {In("A", kV)}},
           {"PUT_LINE", {}, {In("A", kV)}},
       }},
      {"DBMS_TRANSACTION", {{"LOCAL_TRANSACTION_ID", kV, {In("CREATE_TRANSACTION", "PL/SQL BOOLEAN", "FALSE")}}}},
      {"DBMS_UTILITY",
       {
           {"DB_VERSION", {}, {Out("VERSION", kV), Out("COMPATIBILITY", kV)}},
           {"FORMAT_CALL_STACK", kV, {}},
           {"FORMAT_ERROR_BACKTRACE", kV, {}},
           {"FORMAT_ERROR_STACK", kV, {}},
           {"GET_TIME", kN, {}},
           {"PORT_STRING", kV, {}},
       }},
      {"DBMS_WARNING",
       {
           {"ADD_WARNING_SETTING_CAT", {}, {In("WARNING_CATEGORY", kV), In("WARNING_VALUE", kV), In("SCOPE", kV)}},
           {"GET_WARNING_SETTING_STRING", kV, {}},
           {"SET_WARNING_SETTING_STRING", {}, {In("VALUE", kV), In("SCOPE", kV)}},
       }},
      {"UTL_RAW",
       {
           {"BIT_AND", kR, {In("R1", kR), In("R2", kR)}},
           {"BIT_COMPLEMENT", kR, {In("R", kR)}},
           {"BIT_OR", kR, {In("R1", kR), In("R2", kR)}},
           {"BIT_XOR", kR, {In("R1", kR), In("R2", kR)}},
           {"CAST_FROM_NUMBER", kR, {In("N", kN)}},
           {"CAST_TO_NUMBER", kN, {In("R", kR)}},
           {"CAST_TO_RAW", kR, {In("C", kV)}},
           {"CAST_TO_VARCHAR2", kV, {In("R", kR)}},
           {"COMPARE", kN, {In("R1", kR), In("R2", kR), In("PAD", kR, "NULL")}},
           {"CONCAT",
            kR,
            {In("R1", kR, "NULL"), In("R2", kR, "NULL"), In("R3", kR, "NULL"), In("R4", kR, "NULL"),
             In("R5", kR, "NULL"), In("R6", kR, "NULL"), In("R7", kR, "NULL"), In("R8", kR, "NULL"),
             In("R9", kR, "NULL"), In("R10", kR, "NULL"), In("R11", kR, "NULL"), In("R12", kR, "NULL")}},
           {"COPIES", kR, {In("R", kR), In("N", kN)}},
           {"LENGTH", kN, {In("R", kR)}},
           {"REVERSE", kR, {In("R", kR)}},
           {"SUBSTR", kR, {In("R", kR), In("POS", kI), In("LEN", kI, "NULL")}},
       }},
  };
  packages.push_back(dictionary::StandardPackage());
  packages.push_back(dictionary::DbmsStandardPackage());
  return packages;
}

const char* ModeText(BuiltinMode mode) {
  return mode == BuiltinMode::In ? "IN" : mode == BuiltinMode::Out ? "OUT" : "IN/OUT";
}

// PLS_TYPE: the type's PL/SQL name; NULL for tables.
Value PlsType(std::string_view type) {
  if (type == "PL/SQL TABLE") return Value::Null();
  if (type == "PL/SQL BOOLEAN") return Value::Text("BOOLEAN");
  return Value::Text(std::string(type));
}

class PackageWriter {
public:
  explicit PackageWriter(sqlite3* db)
      : db_(db),
        catalog_(db),
        body_(db,
              "INSERT OR IGNORE INTO ldb_objects(owner, object_name, object_type, namespace, created, last_ddl_time) "
              "SELECT 'SYS', ?1, 'PACKAGE BODY', 2, created, last_ddl_time FROM ldb_objects WHERE object_id = ?2"),
        procedure_(
            db,
            "INSERT INTO ldb_procedures(object_id, subprogram_id, procedure_name, overload) VALUES (?1, ?2, ?3, ?4)"),
        argument_(db,
                  "INSERT INTO ldb_arguments(object_id, subprogram_id, sequence, object_name, overload, argument_name, "
                  "position, data_level, data_type, defaulted, default_value, in_out, pls_type) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)") {}

  void Write(const BuiltinPackage& package) {
    const std::string name(package.name);
    const int64_t id = catalog_.RegisterObject("SYS", name, "PACKAGE", std::nullopt, {});
    body_.Bind(1, name).Bind(2, id).Run();
    body_.Reset();
    if (package.name != "STANDARD") catalog_.RegisterPublicSynonym(name, "SYS", name);
    catalog_.GrantToPublic(id, "EXECUTE");
    for (const char* table : {"ldb_procedures", "ldb_arguments"})
      SqliteStmt(db_, std::string("DELETE FROM ") + table + " WHERE object_id = ?1").Bind(1, id).Run();
    Procedure(id, 0, Value::Null(), Value::Null());
    std::map<std::string_view, int> count, seen;
    for (const BuiltinRoutine& r : package.routines) ++count[r.name];
    int64_t subprogram = 0;
    for (const BuiltinRoutine& r : package.routines) {
      const Value overload = count[r.name] > 1 ? Value::Text(std::to_string(++seen[r.name])) : Value::Null();
      Procedure(id, ++subprogram, Value::Text(std::string(r.name)), overload);
      Arguments(id, subprogram, r, overload);
    }
  }

private:
  void Procedure(int64_t id, int64_t subprogram, const Value& name, const Value& overload) {
    procedure_.Bind(1, id).Bind(2, subprogram).Bind(3, name).Bind(4, overload).Run();
    procedure_.Reset();
  }

  // Position 0 for a function's result; a procedure without parameters has one row without a name
  // or type; an index-by table argument a level-1 row for its element.
  void Arguments(int64_t id, int64_t subprogram, const BuiltinRoutine& r, const Value& overload) {
    int64_t sequence = 0;
    auto add = [&](std::string_view argument, int64_t position, int64_t level, std::string_view type,
                   std::string_view defaultValue, const char* mode) {
      argument_.Bind(1, id).Bind(2, subprogram).Bind(3, ++sequence).Bind(4, r.name).Bind(5, overload);
      argument_.Bind(6, argument).Bind(7, position).Bind(8, level).Bind(9, type);
      argument_.Bind(10, defaultValue.empty() ? "N" : "Y").Bind(11, defaultValue).Bind(12, mode);
      argument_.Bind(13, type.empty() ? Value::Null() : PlsType(type)).Run();
      argument_.Reset();
    };
    if (!r.returns.empty()) add({}, 0, 0, r.returns, {}, "OUT");
    if (r.returns.empty() && r.params.empty()) add({}, 1, 0, {}, {}, "IN");
    int64_t position = 0;
    for (const BuiltinParam& p : r.params) {
      add(p.name, ++position, 0, p.type, p.defaultValue, ModeText(p.mode));
      if (p.type == "PL/SQL TABLE") add({}, 1, 1, kV, {}, ModeText(p.mode));
    }
  }

  sqlite3* db_;
  CatalogWriter catalog_;
  SqliteStmt body_;
  SqliteStmt procedure_;
  SqliteStmt argument_;
};

}  // namespace

const std::vector<BuiltinPackage>& BuiltinPackages() {
  static const std::vector<BuiltinPackage> packages = MakePackages();
  return packages;
}

const BuiltinPackage* FindBuiltinPackage(std::string_view name) {
  for (const BuiltinPackage& p : BuiltinPackages())
    if (p.name == name) return &p;
  return nullptr;
}

const BuiltinRoutine* FindBuiltinRoutine(const BuiltinPackage& package, std::string_view name) {
  for (const BuiltinRoutine& r : package.routines)
    if (r.name == name) return &r;
  return nullptr;
}

void InstallBuiltinPackages(sqlite3* db) {
  PackageWriter writer(db);
  for (const BuiltinPackage& package : BuiltinPackages()) writer.Write(package);
}

}  // namespace localdb
