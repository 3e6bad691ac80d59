// Entry point of Scrivo.
#include "framework/ProgramStart.h"

#include <QWidget>

int main(int argc, char** argv) {
  const QString title = QStringLiteral("SQL Editor");
  return framework::StartProgram(argc, argv, title,
                                 [&](framework::TApplication&) { return framework::CreatePlainMainForm(title); });
}
