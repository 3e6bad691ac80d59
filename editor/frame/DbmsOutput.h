#pragma once
// The one output window of the editor programs. Every part of the toolkit writes its results
// into it (AddText, AddLines), and it reads what server code wrote with DBMS_OUTPUT (and Java
// output) on the main session. Other windows drive it by three posted messages:
// WM_GETDBMSOUTPUT fetches up to 25 buffered lines and re-posts itself until the buffer is
// drained; WM_SHOWDBMSOUTPUT shows the window when the last text asked for it;
// WM_BREAKDBMSOUTPUT breaks a running fetch.
//
// It is made on first use by EnsureDbmsOutputForm, owned by the editor main window, and docks
// into that window's bottom panel or floats.
#include "editor/run/DbmsOutputCalls.h"
#include "framework/docking/AnyDockable.h"

#include <functional>
#include <memory>

class QToolButton;
class QPushButton;

namespace framework {
class TfrmAnyEditMain;
}

namespace editor {

class TfraEditor;

// The settings the window reads live each time it enables or fetches.
struct TDbmsOutputOptions {
  bool serverOutput = true;  // "Enable DBMS output"
  bool javaOutput = false;   // "Enable Java output"
  bool unlimited = false;    // "Unlimited size for 10gR2"
  int size = 20000;          // the buffer size
  int serverVersion = 0;     // of the main session, as TfrmAnyMain::ServerVersionNumber
};

class TfrmDbmsOutput : public framework::TfrmAnyDockable {
  Q_OBJECT
public:
  static constexpr int kLinesPerFetch = 25;

  // `calls`: the server calls; the main window's session when none are given.
  explicit TfrmDbmsOutput(QWidget* owner, std::unique_ptr<TDbmsOutputCalls> calls = nullptr);
  ~TfrmDbmsOutput() override;

  // Appends a text, a line of the window for each of its lines (CR LF, LF or CR); an empty text
  // appends one blank line. `newOutput`: the text asks for the window to be shown.
  void AddText(const QString& text, bool newOutput);
  void AddLines(const QStringList& lines, bool newOutput);
  // Appends several texts in one go, the same as AddText for each of them in turn.
  void AddTexts(const QStringList& texts, bool newOutput);
  // The text that AddLines appends for `lines`.
  static QString TextOfLines(const QStringList& lines);
  // Enables the server's output buffer when that is still pending, or always with `force`.
  void EnableServerOutput(bool force);

  // Where the settings come from; the settings dialog and the main window by default.
  void SetOptionsSource(std::function<TDbmsOutputOptions()> source) { m_options = std::move(source); }

  bool NewOutput() const { return FNewOutput; }
  bool EnablePending() const { return FEnablePending; }
  bool FetchArmed() const { return FFetchArmed; }
  QString Text() const;
  QStringList Lines() const;

  // ---- buttons ----
  void btnGetClick();
  void btnEmptyBufferClick();
  void btnClearWindowClick();
  void btnSaveClick();
  void btnCopyClick();
  void btnSelectAllClick();
  void btnOnTopClick();

  QWidget* Panel1 = nullptr;
  QPushButton* btnGet = nullptr;
  QPushButton* btnEmptyBuffer = nullptr;
  QPushButton* btnClearWindow = nullptr;
  QPushButton* btnSave = nullptr;
  QPushButton* btnCopy = nullptr;
  QPushButton* btnSelectAll = nullptr;
  QToolButton* btnOnTop = nullptr;
  TfraEditor* fraOutput = nullptr;

protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  Qt::WindowFlags FloatingFlags() const override;

private:
  void BuildPanel();
  void BuildFrame();
  void WMGetDbmsOutput();
  void WMBreakDbmsOutput();
  void ApplyStayOnTop();
  // Scrolls so that the last line is the bottom line when it is out of view: a docked window
  // shows only a few lines. The viewport's height, when it is about to change.
  void ShowLastLine(int viewportHeight = -1);
  void PlaceFirstFloat();
  framework::TfrmAnyEditMain* MainWindow() const;
  void SetStatusText(const QString& text) const;

  std::unique_ptr<TDbmsOutputCalls> m_calls;
  std::function<TDbmsOutputOptions()> m_options;
  bool FNewOutput = false;
  bool FEnablePending = true;
  bool FFetchArmed = true;
  bool m_placed = false;
};

// The options as the settings dialog and the main window give them now.
TDbmsOutputOptions CurrentDbmsOutputOptions();

// The program's output window, made on first use by the editor main window; null when the
// program's main window has none.
TfrmDbmsOutput* EnsureDbmsOutputForm();

}  // namespace editor
