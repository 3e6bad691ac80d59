#pragma once
// The tool windows and dialogs of the toolkit that an editor frame hands its text to. Each is
// made by its own unit on first use; the program fills in the ones it contains, and the editor's
// action for a hand-off that is not filled in stays disabled.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace editor {

class TfraEditor;

struct TEditorHandOffs {
  // Shows the execution plan of a statement.
  std::function<void(const QString& sql)> ExplainPlan;
  // Runs the query builder; the lines of the built statement (raises the silent abort on Cancel).
  std::function<QStringList()> QueryBuilder;
  // Opens the new query builder modally; nothing comes back.
  std::function<void()> QueryBld;
  // The object browser and code-snippet windows, made on first use; the action places and shows them.
  std::function<QWidget*()> ObjectBrowser;
  std::function<QWidget*()> CodeSnippets;
  // The statement chosen in the history dialog, as lines (raises the silent abort on Cancel).
  std::function<QStringList()> SqlHistory;
  // The formatted form of a text.
  std::function<QString(const QString& text)> PrettyPrint;
  // Opens a file (empty: none) in the text comparison window.
  std::function<void(const QString& fileName)> Compare;
  // Looks a word up in the Oracle documentation.
  std::function<void(const QString& word)> OracleHelp;
  // Runs the frame's text in SQL*Plus.
  std::function<void(TfraEditor& frame)> SqlPlus;
};

}  // namespace editor
