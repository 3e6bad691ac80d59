#pragma once
// plsql_block_8k_inserts_s: one anonymous block of 8,000 single-row INSERTs with literals, from its
// text to its last row (parse, compile and run), and the same for 16,000 to show the cost grows
// in proportion to the block.
#include <filesystem>
#include <string>

// Prints the figure; false (with a message on stderr) when the rows did not all arrive.
bool RunBlockInsertsBench(const std::filesystem::path& folder, const std::string& password);
