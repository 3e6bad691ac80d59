// Entry point of Debugger.
#include "debugger/Main.h"
#include "editor/frame/Editor.h"
#include "editor/frame/EditorTemplate.h"
#include "editor/frame/History.h"
#include "editor/tools/EditorTools.h"
#include "framework/AnySplash.h"
#include "framework/ProgramStart.h"

#include <QLabel>

#include <QCoreApplication>

int main(int argc, char** argv) {
  return framework::StartProgram(
      argc, argv, QStringLiteral("Brenmoor PL/SQL Debugger"),
      [](framework::TApplication&) {
        // The main form comes first: it becomes the application's main window.
        std::unique_ptr<debugger::TfrmMain> form = framework::TfrmAnyMain::Create<debugger::TfrmMain>();
        // The hidden editor template lives as long as the main form, which owns it.
        auto* editorTemplate = new editor::TfrmEditorTemplate(form.get(), QCoreApplication::applicationDirPath());
        editorTemplate->setWindowFlag(Qt::Window);
        editorTemplate->hide();
        editor::ConnectEditorTools(*editorTemplate);
        form->dmGlobal();
        form->CreateDataModules();
        form->dlgConnect();
        editor::EnsureHistoryDialog();
        return std::unique_ptr<QWidget>(std::move(form));
      },
      [] {
        auto splash = std::make_unique<framework::TfrmAnySplash>();
        splash->Label2->setText(QStringLiteral("PL/SQL Debugger"));
        return splash;
      });
}
