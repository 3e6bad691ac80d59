// Entry point of Relmap.
#include "erdiagram/relmap/Main.h"
#include "framework/core/AnySplash.h"
#include "framework/main/ProgramStart.h"

#include <QLabel>

int main(int argc, char** argv) {
  return framework::StartProgram(
      argc, argv, QStringLiteral("ER Diagrammer"),
      [](framework::TApplication&) {
        // The main form comes first: it becomes the application's main window.
        return std::unique_ptr<QWidget>(framework::TfrmAnyMain::Create<erdiagram::TfrmMain>());
      },
      [] {
        auto splash = std::make_unique<framework::TfrmAnySplash>();
        splash->Label2->setText(QStringLiteral("ER Diagrammer"));
        return splash;
      });
}
