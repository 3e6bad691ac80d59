#pragma once
// plsql_cursor_update_vs_cpp: a cursor FOR loop over 100,000 rows updating each row, against the
// same work written in C++ over plain SQLite.
#include <filesystem>
#include <string>

// Prints the figure; false (with a message on stderr) when the work came out wrong.
bool RunCursorUpdateBench(const std::filesystem::path& folder, const std::string& password);
