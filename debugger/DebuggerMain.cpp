// Entry point of Debugger.
#include "framework/ProgramStart.h"

#include <QWidget>

int main(int argc, char** argv) {
  const QString title = QStringLiteral("Brenmoor PL/SQL Debugger");
  return framework::StartProgram(argc, argv, title,
                                 [&](framework::TApplication&) { return framework::CreatePlainMainForm(title); });
}
