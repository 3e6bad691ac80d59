// Entry point of Debugger.
#include "debugger/Main.h"
#include "framework/ProgramStart.h"

int main(int argc, char** argv) {
  return framework::StartProgram(argc, argv, QStringLiteral("Brenmoor PL/SQL Debugger"), [](framework::TApplication&) {
    // The main form comes first: it becomes the application's main window.
    return std::unique_ptr<QWidget>(framework::TfrmAnyMain::Create<debugger::TfrmMain>());
  });
}
