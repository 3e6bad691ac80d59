#pragma once
// The DBMS_DEBUG vocabulary: its record and table types, its constants (namespaces, library-unit
// types, break and info flags, breakpoint states, reasons, result codes) and the program and
// run-time facts both sessions exchange.
#include <cstdint>
#include <optional>
#include <string>

#include "localdb/plsql/Datum.h"

namespace localdb::debug {

namespace ns {
inline constexpr int kCursor = 0;  // anonymous block
inline constexpr int kSpecOrTopLevel = 1;
inline constexpr int kPackageBody = 2;
inline constexpr int kTrigger = 3;
inline constexpr int kNone = 255;
}  // namespace ns

namespace flag {
inline constexpr int kException = 2;
inline constexpr int kAnyCall = 12;
inline constexpr int kReturn = 16;
inline constexpr int kNextLine = 32;
inline constexpr int kAnyReturn = 512;
inline constexpr int kHandler = 2048;
inline constexpr int kAbort = 8192;
}  // namespace flag

namespace reason {
inline constexpr int kNone = 0;
inline constexpr int kStarting = 2;
inline constexpr int kBreakpoint = 3;
inline constexpr int kEnter = 6;
inline constexpr int kReturn = 7;
inline constexpr int kLine = 9;
inline constexpr int kException = 11;
inline constexpr int kKernelExit = 25;
}  // namespace reason

namespace result {
inline constexpr int kSuccess = 0;
inline constexpr int kBogusFrame = 1;
inline constexpr int kNoSuchObject = 3;
inline constexpr int kIllegalValue = 5;
inline constexpr int kIllegalNull = 6;
inline constexpr int kValueMalformed = 7;
inline constexpr int kNameIncomplete = 11;
inline constexpr int kIllegalLine = 12;
inline constexpr int kNoSuchBreakpoint = 13;
inline constexpr int kBadHandle = 16;
inline constexpr int kIndexedTable = 18;
inline constexpr int kIllegalIndex = 19;
inline constexpr int kDeferred = 27;
inline constexpr int kCommunication = 29;
inline constexpr int kTimeout = 31;
inline constexpr int kNullValue = 32;
inline constexpr int kNullCollection = 40;
}  // namespace result

// The value of a package constant (BREAK_NEXT_LINE, REASON_FINISH, ERROR_TIMEOUT, ...).
std::optional<int64_t> Constant(const std::string& name);

// A program as DBMS_DEBUG names it (program_info).
struct ProgramId {
  int ns = ns::kCursor;
  std::string name;
  std::string owner;
  int libunitType = 0;  // LibunitType_*: 0 cursor, 7 procedure, 8 function, 9 package, 11 body, 12 trigger
  std::string entry;    // the subprogram entered; empty for a unit's own block
  uint32_t line = 0;

  bool SameUnit(const ProgramId& o) const { return ns == o.ns && name == o.name && owner == o.owner; }
};

// Where a suspended target stands (runtime_info).
struct RuntimeInfo {
  uint32_t line = 0;
  int terminated = 0;
  int breakpoint = 0;
  int stackDepth = 0;
  int interpreterDepth = 0;
  int reason = reason::kNone;
  ProgramId program;
};

// The package's types by upper-case name (PROGRAM_INFO, RUNTIME_INFO, BACKTRACE_TABLE,
// BREAKPOINT_INFO, BREAKPOINT_TABLE, VC2_TABLE, INDEX_TABLE); null for another name.
plsql::TypePtr PackageType(const std::string& name);
// SYS.DBMS_DEBUG_VC2COLL: a nested table of VARCHAR2(1000).
plsql::TypePtr Vc2CollType();

plsql::Datum ProgramRecord(const ProgramId& program);
ProgramId ProgramOf(const plsql::Datum& record);  // a program_info record's namespace, name, owner
plsql::Datum RuntimeRecord(const RuntimeInfo& info);

}  // namespace localdb::debug
