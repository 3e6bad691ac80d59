/*
 * Runs a modal wait around a background query, so that the elapsed time shows and the user can
 * stop the run. AwaitBreakable first gives the query 50 ms and then enters Execute, whose event
 * loop ends through reject (the button or Escape) or through Finish, called when the run has
 * ended. The dialog result decides what follows: Rejected leads to breakExec, Accepted needs no
 * action. In either case followMaster comes last.
 */
#include "editor/run/BreakExec.h"

#include "dataaccess/Query.h"
#include "framework/core/RegUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace editor {

TdlgBreakExec::TdlgBreakExec(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("dlgBreakExec"));
  setWindowTitle(QStringLiteral("Running Query ..."));
  setFixedSize(242, 110);
  setModal(true);
  auto* column = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Elapsed Time:"), this));
  lblElapsedTime = new QLabel(QStringLiteral("00:00:00"), this);
  lblElapsedTime->setObjectName(QStringLiteral("lblElapsedTime"));
  row->addWidget(lblElapsedTime, 1);
  column->addLayout(row);
  btnCancel = new QPushButton(QStringLiteral("Break Execution"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setDefault(true);
  btnCancel->setAutoDefault(true);
  column->addWidget(btnCancel, 0, Qt::AlignHCenter);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  Timer = new QTimer(this);
  Timer->setInterval(1000);
  connect(Timer, &QTimer::timeout, this, &TdlgBreakExec::TimerTimer);
}

// Hours do not wrap at 24, and a negative duration, as after the clock is set back, shows as zero.
// 3725000 ms is 3725 s: 1 hour, 62 % 60 = 2 minutes and 5 seconds, so "01:02:05".
QString TdlgBreakExec::ElapsedText(qint64 milliseconds) {
  const qint64 seconds = std::max<qint64>(0, milliseconds / 1000);
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
      .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

int TdlgBreakExec::Execute() {
  FStartTime = QDateTime::currentDateTime();
  lblElapsedTime->setText(QStringLiteral("00:00:00"));
  lblElapsedTime->repaint();
  FFinished = false;
  Timer->start();
  m_running = true;
  const int result = exec();
  m_running = false;
  Timer->stop();
  return result;
}

void TdlgBreakExec::Finish() {
  FFinished = true;
  // done is called only while exec is running; otherwise just the flag is set.
  if (m_running) done(QDialog::Accepted);
}

void TdlgBreakExec::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Reset on each show, because an earlier slow run leaves the reused box opaque.
  setWindowOpacity(0.0);
}

void TdlgBreakExec::TimerTimer() {
  const qint64 elapsed = FStartTime.msecsTo(QDateTime::currentDateTime());
  lblElapsedTime->setText(ElapsedText(elapsed));
  lblElapsedTime->repaint();
  // Tested only on ticks about a second apart, so the box can appear somewhat later than two
  // seconds.
  if (!Opaque() && elapsed >= 2000) setWindowOpacity(1.0);
}

bool BreakableRuns(const dataaccess::Session* session) {
  return framework::ReadRegBool(QStringLiteral("Shared"), QStringLiteral("Data Contents"), QStringLiteral("Breakable"),
                                true) &&
         session && !session->direct();
}

void AwaitBreakable(dataaccess::Query& query, TdlgBreakExec& box, bool ended, const std::function<void()>& beforeBox) {
  // A statement that ends at once needs no event loop around it; the wait ends with the run.
  if (!ended && !query.waitForRun(std::chrono::milliseconds(50))) {
    if (beforeBox) beforeBox();
    // Asked again because the run may have ended since the 50 ms wait, for instance while
    // beforeBox ran.
    if (query.isExecuting() && box.Execute() == QDialog::Rejected) query.breakExec();
  }
  query.followMaster();  // waits for the run and delivers its end
}

}  // namespace editor
