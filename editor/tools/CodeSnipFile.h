#pragma once
// The snippet file "CodeSnip.txt": one tree node a line, indented by TABs or blanks (one level
// each); after the indentation the node's caption, optionally a TAB and the snippet text, in
// which every further TAB stands for a line break.
#include <QString>
#include <vector>

namespace editor {

struct TSnippetNode {
  QString line;  // the line after its indentation: caption, TAB, snippet text
  std::vector<TSnippetNode> children;
};

// The tree of a file's text (lines ended by CR LF, CR or LF). The first line is a top-level node
// whatever its indentation; each further line is a sibling of the line before it (same depth),
// its child (one deeper) or a sibling of its ancestor at that depth (shallower). A line two or
// more levels deeper than the line before it ends the reading there.
std::vector<TSnippetNode> ParseCodeSnippets(const QString& content);

// The caption of a node's line (before its first TAB) and its snippet text (after it); a line
// without a TAB is a heading: no snippet.
QString SnippetCaption(const QString& line);
bool HasSnippet(const QString& line);
// The snippet as the memo shows it: its TABs are line breaks.
QString SnippetText(const QString& line);

}  // namespace editor
