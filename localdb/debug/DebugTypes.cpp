#include "localdb/debug/DebugTypes.h"

#include <map>
#include <utility>
#include <vector>

namespace localdb::debug {

using plsql::Datum;
using plsql::TypeInfo;
using plsql::TypePtr;
using Kind = TypeInfo::Kind;

std::optional<int64_t> Constant(const std::string& name) {
  static const std::map<std::string, int64_t> constants = {
      {"NAMESPACE_CURSOR", 0},
      {"NAMESPACE_PKGSPEC_OR_TOPLEVEL", 1},
      {"NAMESPACE_PKG_BODY", 2},
      {"NAMESPACE_TRIGGER", 3},
      {"NAMESPACE_NONE", 255},
      {"LIBUNITTYPE_CURSOR", 0},
      {"LIBUNITTYPE_PROCEDURE", 7},
      {"LIBUNITTYPE_FUNCTION", 8},
      {"LIBUNITTYPE_PACKAGE", 9},
      {"LIBUNITTYPE_PACKAGE_BODY", 11},
      {"LIBUNITTYPE_TRIGGER", 12},
      {"LIBUNITTYPE_UNKNOWN", -1},
      {"BREAK_EXCEPTION", 2},
      {"BREAK_ANY_CALL", 12},
      {"BREAK_RETURN", 16},
      {"BREAK_NEXT_LINE", 32},
      {"BREAK_ANY_RETURN", 512},
      {"BREAK_HANDLER", 2048},
      {"ABORT_EXECUTION", 8192},
      {"INFO_GETSTACKDEPTH", 2},
      {"INFO_GETBREAKPOINT", 4},
      {"INFO_GETLINEINFO", 8},
      {"INFO_GETOERINFO", 32},
      {"BREAKPOINT_STATUS_UNUSED", 0},
      {"BREAKPOINT_STATUS_ACTIVE", 1},
      {"BREAKPOINT_STATUS_ACTIVE2", 2},
      {"BREAKPOINT_STATUS_DISABLED", 4},
      {"BREAKPOINT_STATUS_REMOTE", 8},
      {"REASON_NONE", 0},
      {"REASON_INTERPRETER_STARTING", 2},
      {"REASON_BREAKPOINT", 3},
      {"REASON_ENTER", 6},
      {"REASON_RETURN", 7},
      {"REASON_FINISH", 8},
      {"REASON_LINE", 9},
      {"REASON_INTERRUPT", 10},
      {"REASON_EXCEPTION", 11},
      {"REASON_EXIT", 15},
      {"REASON_HANDLER", 16},
      {"REASON_TIMEOUT", 17},
      {"REASON_INSTANTIATE", 20},
      {"REASON_ABORT", 21},
      {"REASON_KNL_EXIT", 25},
      {"SUCCESS", 0},
      {"ERROR_BOGUS_FRAME", 1},
      {"ERROR_NO_DEBUG_INFO", 2},
      {"ERROR_NO_SUCH_OBJECT", 3},
      {"ERROR_UNKNOWN_TYPE", 4},
      {"ERROR_ILLEGAL_VALUE", 5},
      {"ERROR_ILLEGAL_NULL", 6},
      {"ERROR_VALUE_MALFORMED", 7},
      {"ERROR_OTHER", 8},
      {"ERROR_NAME_INCOMPLETE", 11},
      {"ERROR_ILLEGAL_LINE", 12},
      {"ERROR_NO_SUCH_BREAKPT", 13},
      {"ERROR_IDLE_BREAKPT", 14},
      {"ERROR_STALE_BREAKPT", 15},
      {"ERROR_BAD_HANDLE", 16},
      {"ERROR_UNIMPLEMENTED", 17},
      {"ERROR_INDEXED_TABLE", 18},
      {"ERROR_ILLEGAL_INDEX", 19},
      {"ERROR_DEFERRED", 27},
      {"ERROR_EXCEPTION", 28},
      {"ERROR_COMMUNICATION", 29},
      {"ERROR_TIMEOUT", 31},
      {"ERROR_NULLVALUE", 32},
      {"ERROR_NULLCOLLECTION", 40},
  };
  auto it = constants.find(name);
  if (it == constants.end()) return std::nullopt;
  return it->second;
}

namespace {

TypePtr Integer() { return TypeInfo::Scalar(Kind::Integer, "BINARY_INTEGER"); }

TypePtr Text(int length) {
  auto t = std::make_shared<TypeInfo>();
  t->kind = Kind::Varchar2;
  t->name = "VARCHAR2";
  t->length = length;
  return t;
}

TypePtr RecordType(std::string name, std::vector<std::pair<std::string, TypePtr>> fields) {
  auto t = std::make_shared<TypeInfo>();
  t->kind = Kind::Record;
  t->name = std::move(name);
  t->fieldDefaults.assign(fields.size(), nullptr);
  t->fields = std::move(fields);
  return t;
}

TypePtr TableOf(std::string name, TypePtr element, Kind kind = Kind::IndexBy) {
  auto t = std::make_shared<TypeInfo>();
  t->kind = kind;
  t->name = std::move(name);
  t->element = std::move(element);
  return t;
}

struct Types {
  TypePtr program = RecordType("PROGRAM_INFO", {{"NAMESPACE", Integer()},
                                                {"NAME", Text(30)},
                                                {"OWNER", Text(30)},
                                                {"DBLINK", Text(30)},
                                                {"LINE#", Integer()},
                                                {"LIBUNITTYPE", Integer()},
                                                {"ENTRYPOINTNAME", Text(30)}});
  TypePtr runtime = RecordType("RUNTIME_INFO", {{"LINE#", Integer()},
                                                {"TERMINATED", Integer()},
                                                {"BREAKPOINT", Integer()},
                                                {"STACKDEPTH", Integer()},
                                                {"INTERPRETERDEPTH", Integer()},
                                                {"REASON", Integer()},
                                                {"PROGRAM", program}});
  TypePtr breakpoint = RecordType("BREAKPOINT_INFO", {{"NAME", Text(30)},
                                                      {"OWNER", Text(30)},
                                                      {"DBLINK", Text(30)},
                                                      {"LINE#", Integer()},
                                                      {"LIBUNITTYPE", Integer()},
                                                      {"STATUS", Integer()}});
  std::map<std::string, TypePtr> byName = {
      {"PROGRAM_INFO", program},
      {"RUNTIME_INFO", runtime},
      {"BACKTRACE_TABLE", TableOf("BACKTRACE_TABLE", program)},
      {"BREAKPOINT_INFO", breakpoint},
      {"BREAKPOINT_TABLE", TableOf("BREAKPOINT_TABLE", breakpoint)},
      {"VC2_TABLE", TableOf("VC2_TABLE", Text(90))},
      {"INDEX_TABLE", TableOf("INDEX_TABLE", Integer())},
  };
  TypePtr vc2coll = TableOf("DBMS_DEBUG_VC2COLL", Text(1000), Kind::Nested);
};

const Types& AllTypes() {
  static const Types types;
  return types;
}

Datum Int(int64_t v) { return Datum::Int(v); }

}  // namespace

TypePtr PackageType(const std::string& name) {
  auto it = AllTypes().byName.find(name);
  return it == AllTypes().byName.end() ? nullptr : it->second;
}

TypePtr Vc2CollType() { return AllTypes().vc2coll; }

Datum ProgramRecord(const ProgramId& p) {
  const bool anonymous = p.ns == ns::kCursor;
  return Datum::Of(
      plsql::Record{AllTypes().program,
                    {Int(p.ns), anonymous ? Datum() : Datum::Text(p.name), anonymous ? Datum() : Datum::Text(p.owner),
                     Datum(), Int(p.line), Int(p.libunitType), Datum::Text(p.entry)}});
}

ProgramId ProgramOf(const Datum& record) {
  ProgramId p;
  if (!record.IsRecord()) return p;
  const plsql::Record& r = record.AsRecord();
  auto field = [&](const char* name) -> const Datum* {
    int i = r.Find(name);
    return i < 0 ? nullptr : &r.values[static_cast<size_t>(i)];
  };
  auto text = [&](const char* name) {
    const Datum* d = field(name);
    return d && d->IsText() ? d->AsText() : std::string();
  };
  const Datum* n = field("NAMESPACE");
  p.ns = n && n->IsNumber() ? static_cast<int>(n->AsDouble()) : ns::kCursor;
  p.name = text("NAME");
  p.owner = text("OWNER");
  return p;
}

Datum RuntimeRecord(const RuntimeInfo& info) {
  return Datum::Of(plsql::Record{AllTypes().runtime,
                                 {Int(info.line), Int(info.terminated), Int(info.breakpoint), Int(info.stackDepth),
                                  Int(info.interpreterDepth), Int(info.reason), ProgramRecord(info.program)}});
}

}  // namespace localdb::debug
