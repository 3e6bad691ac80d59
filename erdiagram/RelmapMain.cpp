// Entry point of Relmap.
#include "framework/ProgramStart.h"

#include <QWidget>

int main(int argc, char** argv) {
  const QString title = QStringLiteral("ER Diagrammer");
  return framework::StartProgram(argc, argv, title,
                                 [&](framework::TApplication&) { return framework::CreatePlainMainForm(title); });
}
