// SYS.STANDARD in the dictionary: the built-in SQL functions as the package's subprograms in
// ALL_ARGUMENTS, so that completion resolves "upper(" to SYS.STANDARD.UPPER.
#include "localdb/dictionary/Dictionary.h"

#include <map>
#include <vector>

#include "localdb/dictionary/ViewBuilder.h"
#include "localdb/engine/Sqlite.h"

namespace localdb {

namespace {

struct Parameter {
  const char* name;
  const char* type;
};

struct BuiltinFunction {
  const char* name;
  const char* returns;
  std::vector<Parameter> parameters;
};

const std::vector<BuiltinFunction>& BuiltinFunctions() {
  static const std::vector<BuiltinFunction> functions = {
      {"UPPER", "VARCHAR2", {{"CH", "VARCHAR2"}}},
      {"LOWER", "VARCHAR2", {{"CH", "VARCHAR2"}}},
      {"INITCAP", "VARCHAR2", {{"STR", "VARCHAR2"}}},
      {"SUBSTR", "VARCHAR2", {{"STR1", "VARCHAR2"}, {"POS", "BINARY_INTEGER"}, {"LEN", "BINARY_INTEGER"}}},
      {"INSTR", "BINARY_INTEGER",
       {{"STR1", "VARCHAR2"}, {"STR2", "VARCHAR2"}, {"POS", "BINARY_INTEGER"}, {"NTH", "BINARY_INTEGER"}}},
      {"LENGTH", "NUMBER", {{"CH", "VARCHAR2"}}},
      {"NVL", "VARCHAR2", {{"B1", "VARCHAR2"}, {"B2", "VARCHAR2"}}},
      {"NVL", "NUMBER", {{"B1", "NUMBER"}, {"B2", "NUMBER"}}},
      {"NVL", "DATE", {{"B1", "DATE"}, {"B2", "DATE"}}},
      {"DECODE", "VARCHAR2", {{"EXPR", "VARCHAR2"}, {"PAT", "VARCHAR2"}, {"RES", "VARCHAR2"}}},
      {"TO_CHAR", "VARCHAR2", {{"LEFT", "DATE"}, {"FORMAT", "VARCHAR2"}}},
      {"TO_CHAR", "VARCHAR2", {{"LEFT", "NUMBER"}, {"FORMAT", "VARCHAR2"}}},
      {"TO_DATE", "DATE", {{"LEFT", "VARCHAR2"}, {"FORMAT", "VARCHAR2"}}},
      {"TO_NUMBER", "NUMBER", {{"LEFT", "VARCHAR2"}, {"FORMAT", "VARCHAR2"}}},
      {"TRUNC", "NUMBER", {{"N", "NUMBER"}, {"PLACES", "BINARY_INTEGER"}}},
      {"TRUNC", "DATE", {{"LEFT", "DATE"}, {"FORMAT", "VARCHAR2"}}},
      {"ROUND", "NUMBER", {{"LEFT", "NUMBER"}, {"RIGHT", "BINARY_INTEGER"}}},
      {"ROUND", "DATE", {{"LEFT", "DATE"}, {"FORMAT", "VARCHAR2"}}},
      {"SYSDATE", "DATE", {}},
      {"USER", "VARCHAR2", {}},
      {"REPLACE", "VARCHAR2", {{"SRCSTR", "VARCHAR2"}, {"OLDSUB", "VARCHAR2"}, {"NEWSUB", "VARCHAR2"}}},
      {"TRIM", "VARCHAR2", {{"V", "VARCHAR2"}}},
      {"LTRIM", "VARCHAR2", {{"STR1", "VARCHAR2"}, {"TSET", "VARCHAR2"}}},
      {"RTRIM", "VARCHAR2", {{"STR1", "VARCHAR2"}, {"TSET", "VARCHAR2"}}},
      {"LPAD", "VARCHAR2", {{"STR1", "VARCHAR2"}, {"LEN", "BINARY_INTEGER"}, {"PAD", "VARCHAR2"}}},
      {"RPAD", "VARCHAR2", {{"STR1", "VARCHAR2"}, {"LEN", "BINARY_INTEGER"}, {"PAD", "VARCHAR2"}}},
      {"ABS", "NUMBER", {{"N", "NUMBER"}}},
      {"MOD", "NUMBER", {{"N1", "NUMBER"}, {"N2", "NUMBER"}}},
      {"ADD_MONTHS", "DATE", {{"LEFT", "DATE"}, {"RIGHT", "NUMBER"}}},
      {"LAST_DAY", "DATE", {{"RIGHT", "DATE"}}},
      {"MONTHS_BETWEEN", "NUMBER", {{"LEFT", "DATE"}, {"RIGHT", "DATE"}}},
  };
  return functions;
}

}  // namespace

void InstallStandardPackage(sqlite3* db) {
  dictionary::CatalogWriter catalog(db);
  const int64_t id = catalog.RegisterObject("SYS", "STANDARD", "PACKAGE", std::nullopt, {});
  catalog.GrantToPublic(id, "EXECUTE");
  SqliteStmt(db, "DELETE FROM ldb_arguments WHERE object_id = ?1").Bind(1, id).Run();
  SqliteStmt insert(db,
                    "INSERT INTO ldb_arguments(object_id, subprogram_id, sequence, object_name, overload, "
                    "argument_name, position, data_level, data_type, in_out, radix) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8, ?9, ?10)");
  std::map<std::string, int> count, seen;
  for (const BuiltinFunction& f : BuiltinFunctions()) ++count[f.name];
  int64_t subprogram = 0;
  for (const BuiltinFunction& f : BuiltinFunctions()) {
    ++subprogram;
    const Value overload = count[f.name] > 1 ? Value::Text(std::to_string(++seen[f.name])) : Value::Null();
    auto row = [&](int64_t sequence, const char* argument, int64_t position, const char* type, const char* inOut) {
      insert.Bind(1, id).Bind(2, subprogram).Bind(3, sequence).Bind(4, f.name).Bind(5, overload);
      insert.Bind(6, argument ? Value::Text(argument) : Value::Null()).Bind(7, position).Bind(8, type);
      insert.Bind(9, inOut).Bind(10, std::string_view(type) == "NUMBER" ? Value::Integer(10) : Value::Null()).Run();
      insert.Reset();
    };
    row(1, nullptr, 0, f.returns, "OUT");
    int64_t position = 0;
    for (const Parameter& p : f.parameters) {
      ++position;
      row(position + 1, p.name, position, p.type, "IN");
    }
  }
}

}  // namespace localdb
