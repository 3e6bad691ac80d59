/*
 * Fills the hand-offs of an editor template with small lambdas, one for each tool. A tool is
 * looked up when its lambda runs and not when it is stored, so connecting opens nothing. Results
 * travel back as return values: a list of lines, a formatted text or a window pointer.
 */
#include "editor/tools/EditorTools.h"
#include "editor/compare/DiffForm.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/frame/History.h"
#include "editor/querybuilder/QueryBld.h"
#include "editor/tools/CodeSnip.h"
#include "editor/tools/EditorSqlPlus.h"
#include "editor/tools/ExplainPlan.h"
#include "editor/tools/ObjBrowser.h"
#include "editor/tools/OracleHelp.h"
#include "editor/tools/PrettyPrint.h"
#include "framework/AnyMain.h"

namespace editor {

void ConnectEditorTools(TfrmEditorTemplate& editorTemplate) {
  TEditorHandOffs& handOffs = editorTemplate.HandOffs;
  handOffs.Compare = [](const QString& fileName) { EnsureDiffForm().OpenFile(fileName); };
  handOffs.SqlPlus = [](TfraEditor& frame) {
    // Without a main form there is no session to hand over, and the request does nothing.
    if (framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance()) SqlPlusExecute(frame, main->OraSession);
  };
  handOffs.OracleHelp = [](const QString& selection) {
    const framework::TfrmAnyMain* main = framework::TfrmAnyMain::Instance();
    // Version 0 is passed on when there is no main form to ask.
    OracleHelpExecute(selection, main ? main->ServerVersionNumber() : 0);
  };
  handOffs.ExplainPlan = [](const QString& sql) { EnsureExplainPlanDialog().Execute(sql); };
  handOffs.SqlHistory = [] {
    QStringList lines;
    EnsureHistoryDialog().Recall(lines);
    return lines;
  };
  handOffs.QueryBuilder = [] {
    QStringList lines;
    EnsureQueryBldDialog().Execute(lines);
    return lines;
  };
  handOffs.PrettyPrint = [](const QString& text) {
    QString result;
    EnsurePrettyPrintDialog().Execute(text, result);
    return result;
  };
  handOffs.CodeSnippets = []() -> QWidget* { return &EnsureCodeSnipDialog(); };
  handOffs.ObjectBrowser = []() -> QWidget* { return &EnsureObjBrowserDialog(); };
}

}  // namespace editor
