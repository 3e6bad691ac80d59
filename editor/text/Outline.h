#pragma once
// The outline of a PL/SQL text: packages and package bodies, their functions, procedures and
// constants, stand-alone functions, procedures and triggers, each with the line it starts on.
#include <QString>
#include <string_view>
#include <vector>

namespace editor {

struct TOutlineNode {
  QString text;     // "package body NAME", "procedure NAME", "Constants", a constant's name
  int line = 0;     // zero-based line of its first word
  int parent = -1;  // index of the parent node, -1 at the top
};

// Nodes in text order; a parent comes before its children.
std::vector<TOutlineNode> ScanOutline(std::string_view utf8);

}  // namespace editor
