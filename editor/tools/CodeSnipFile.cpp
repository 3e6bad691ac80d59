#include "editor/tools/CodeSnipFile.h"

#include <QRegularExpression>

namespace editor {

std::vector<TSnippetNode> ParseCodeSnippets(const QString& content) {
  QStringList lines = content.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
  // A final line break ends the last line; it does not start an empty one.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  std::vector<TSnippetNode> roots;
  // The path from the root to the node read last: path[level] is the node at that level.
  std::vector<TSnippetNode*> path;
  for (const QString& line : lines) {
    int depth = 0;
    while (depth < line.size() && (line[depth] == QLatin1Char('\t') || line[depth] == QLatin1Char(' '))) ++depth;
    TSnippetNode node{line.mid(depth), {}};
    if (path.empty()) {
      depth = 0;
    } else {
      const int last = static_cast<int>(path.size()) - 1;
      if (depth > last + 1) break;
    }
    if (depth == 0) {
      roots.push_back(std::move(node));
      path.assign(1, &roots.back());
      continue;
    }
    TSnippetNode* parent = path[static_cast<std::size_t>(depth - 1)];
    parent->children.push_back(std::move(node));
    path.resize(static_cast<std::size_t>(depth));
    path.push_back(&parent->children.back());
  }
  return roots;
}

QString SnippetCaption(const QString& line) {
  const qsizetype tab = line.indexOf(QLatin1Char('\t'));
  return tab < 0 ? line : line.left(tab);
}

bool HasSnippet(const QString& line) { return line.contains(QLatin1Char('\t')); }

QString SnippetText(const QString& line) {
  const qsizetype tab = line.indexOf(QLatin1Char('\t'));
  if (tab < 0) return {};
  QString text = line.mid(tab + 1);
  text.replace(QLatin1Char('\t'), QLatin1Char('\n'));
  return text;
}

}  // namespace editor
