// Entry point of Scrivo.
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/tools/ExplainPlan.h"
#include "editor/frame/History.h"
#include "editor/tools/EditorTools.h"
#include "scrivo/Main.h"
#include "scrivo/Splash.h"
#include "framework/main/ProgramStart.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
  return framework::StartProgram(
      argc, argv, QStringLiteral("SQL Editor"),
      [](framework::TApplication&) {
        // The main form comes first: it becomes the application's main window.
        std::unique_ptr<editor::TfrmMain> form = framework::TfrmAnyMain::Create<editor::TfrmMain>();
        // The hidden editor template lives as long as the main form, which owns it.
        auto* editorTemplate = new editor::TfrmEditorTemplate(form.get(), QCoreApplication::applicationDirPath());
        editorTemplate->setWindowFlag(Qt::Window);
        editorTemplate->hide();
        editor::ConnectEditorTools(*editorTemplate);
        editor::EnsureHistoryDialog();
        editor::EnsureExplainPlanDialog();
        return std::unique_ptr<QWidget>(std::move(form));
      },
      [] { return std::unique_ptr<framework::TfrmAnySplash>(std::make_unique<editor::TfrmSplash>()); });
}
