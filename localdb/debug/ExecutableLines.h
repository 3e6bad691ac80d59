#pragma once
// The lines of a PL/SQL unit where a statement starts: where a breakpoint can stop.
#include <cstdint>
#include <set>

#include "sqllang/AstPlsqlUnits.h"

namespace localdb::debug {

std::set<std::uint32_t> ExecutableLines(const sqllang::plsql::Unit& unit);

}  // namespace localdb::debug
