#pragma once
// The box that stays up while a statement runs in the background: it shows the elapsed time and
// lets the user break the run. It is invisible for the first two seconds, so a quick statement
// never shows it; "Break Execution" (also Enter and Escape) ends it with Cancel, Finish with OK.
//
// Its modal loop is no question to the user: it ends by itself when the run ends, so it runs
// its own loop rather than going through the modal dialog seam (a test presses Break through
// the button, or lets the run end).
#include <QDateTime>
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace dataaccess {
class Query;
class Session;
}  // namespace dataaccess

namespace editor {

class TdlgBreakExec : public QDialog {
  Q_OBJECT
public:
  explicit TdlgBreakExec(QWidget* parent = nullptr);

  // Shows the box modally until the user breaks (Rejected) or Finish closes it (Accepted).
  int Execute();
  // The run has ended: closes the box with OK when it is showing.
  void Finish();
  bool Finished() const { return FFinished; }
  // Whether the box shows itself (after two seconds).
  bool Opaque() const { return windowOpacity() > 0.5; }

  QLabel* lblElapsedTime = nullptr;
  QPushButton* btnCancel = nullptr;
  QTimer* Timer = nullptr;

  void TimerTimer();
  // The elapsed time as "hh:nn:ss".
  static QString ElapsedText(qint64 milliseconds);

protected:
  void showEvent(QShowEvent* event) override;

private:
  QDateTime FStartTime;
  bool FFinished = false;
  bool m_running = false;
};

// Whether statements run in the background with the break box: the setting "Breakable" (scope
// "Shared", "Data Contents", default true), never in direct mode.
bool BreakableRuns(const dataaccess::Session* session);
// Keeps the box up while `query`'s background run goes on (not at all when `ended` says its end
// has been delivered already); Break interrupts the run on the server. Returns once the run has
// ended and its end (afterExecute) was delivered. `beforeBox` runs just before the box's event
// loop starts, which a statement that ends at once never reaches.
void AwaitBreakable(dataaccess::Query& query, TdlgBreakExec& box, bool ended,
                    const std::function<void()>& beforeBox = {});

}  // namespace editor
