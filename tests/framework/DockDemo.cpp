// A small program that shows the docking at work, for a look at real windows (under Xvfb):
// a host window with dock panels and two tool windows arranged by simulated mouse drags.
// Usage: dock_demo floating|docked|tabbed|sidebyside|rolled [seconds]
// It writes the tool windows' "Docked" settings: run it with private HOME and XDG folders.
#include "framework/core/Application.h"
#include "framework/docking/RollupCaption.h"
#include "tests/framework/DockFixture.h"

#include <QTest>
#include <QTimer>

using namespace docktest;

int main(int argc, char** argv) {
  framework::TApplication app(argc, argv);
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("floating");
  const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 30;

  TTestMain main;
  main.setGeometry(40, 40, 1000, 700);
  main.show();
  auto* output =
      new TTestTool(&main, QStringLiteral("frmDemoOutput"), QStringLiteral("DBMS Output"), QRect(420, 160, 380, 220));
  auto* result =
      new TTestTool(&main, QStringLiteral("frmDemoResult"), QStringLiteral("Query Result"), QRect(840, 120, 360, 260));
  output->show();
  result->show();
  QTest::qWait(200);

  framework::TDockPanels* panels = main.Panels;
  if (mode == QStringLiteral("docked")) {
    DragCaption(output, panels->plDockBottom->mapToGlobal(QPoint(300, -4)));
    DragCaption(result, panels->plDockLeft->mapToGlobal(QPoint(1, 200)));
  } else if (mode == QStringLiteral("tabbed")) {
    DragCaption(result, CentreOf(output));
  } else if (mode == QStringLiteral("sidebyside")) {
    DragCaption(result, output->mapToGlobal(QPoint(10, output->height() / 2)));
  } else if (mode == QStringLiteral("rolled")) {
    QTest::mouseDClick(output->CaptionBar(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 8));
  }
  QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
  return app.exec();
}
