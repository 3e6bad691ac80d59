// Entry point of Scrivo.
#include "editor/Main.h"
#include "framework/ProgramStart.h"

int main(int argc, char** argv) {
  return framework::StartProgram(argc, argv, QStringLiteral("SQL Editor"), [](framework::TApplication&) {
    // The main form comes first: it becomes the application's main window.
    return std::unique_ptr<QWidget>(framework::TfrmAnyMain::Create<editor::TfrmMain>());
  });
}
