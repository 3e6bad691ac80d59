#pragma once
// The localdb administration tool: "localdb create SERVICE" and "localdb run SERVICE USER FILE...",
// with "--dir DIR" choosing the database folder. Passwords come from standard input, one a line.
#include <iosfwd>
#include <string>
#include <vector>

namespace localdb::tool {

// Runs the tool on arguments (without the program name); the exit status.
int RunAdminTool(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out, std::ostream& err);

}  // namespace localdb::tool
