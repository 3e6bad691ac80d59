#include "tests/framework/DockFixture.h"

#include "framework/docking/RollupCaption.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace docktest {

TTestMain::TTestMain(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("frmMain"));
  setWindowTitle(QStringLiteral("Dock host"));
  Panels = new framework::TDockPanels(this);
  auto* work = new QLabel(QStringLiteral("work area"));
  work->setAlignment(Qt::AlignCenter);
  Panels->SetCentralWidget(work);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Panels);
  setGeometry(0, 0, 1000, 720);
}

namespace {
void FillContent(framework::TfrmAnyDockable* tool, const QString& text) {
  auto* layout = new QVBoxLayout(tool->ClientArea());
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(new QLabel(text));
}
}  // namespace

TTestTool::TTestTool(QWidget* owner, const QString& name, const QString& caption, const QRect& geometry)
    : TfrmAnyDockable(owner) {
  setObjectName(name);
  setWindowTitle(caption);
  SetDockClass(&TTestMain::staticMetaObject);
  FillContent(this, caption + QStringLiteral(" content"));
  setGeometry(geometry);
}

TOtherTool::TOtherTool(QWidget* owner, const QString& name, const QRect& geometry) : TfrmAnyDockable(owner) {
  setObjectName(name);
  setWindowTitle(QStringLiteral("Other"));
  SetDockClass(&TOtherMain::staticMetaObject);
  FillContent(this, QStringLiteral("other content"));
  setGeometry(geometry);
}

void DragCaption(framework::TfrmAnyDockable* window, QPoint global) {
  framework::TRollupCaption* caption = window->CaptionBar();
  const QPoint start = caption->mapToGlobal(QPoint(20, caption->height() / 2));
  // Positions are taken from screen points at the time of each event, as the caption may move.
  QTest::mousePress(caption, Qt::LeftButton, Qt::NoModifier, caption->mapFromGlobal(start));
  QTest::mouseMove(caption, caption->mapFromGlobal(start + QPoint(12, 12)));
  QTest::mouseMove(caption, caption->mapFromGlobal(global));
  QTest::mouseRelease(caption, Qt::LeftButton, Qt::NoModifier, caption->mapFromGlobal(global));
}

QPoint CentreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }

void Settle() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace docktest
