#pragma once
// The base of the editor programs' main windows: the work area between a left and a bottom
// dock panel, into which the dockable tool windows dock; the status-bar button and the View
// menu item that show and hide the server-output window; and a message panel in the status bar.
//
// A derived window puts its work area in with SetWorkArea and makes its output window in
// CreateOutputWindow; it is made with Create<T>() like every main window.
#include "framework/docking/AnyDockable.h"
#include "framework/main/AnyMain.h"

#include <QPointer>

class QToolButton;

namespace framework {

class TDockPanel;
class TDockPanels;
class TDockSplitter;

class TfrmAnyEditMain : public TfrmAnyMain {
  Q_OBJECT
public:
  explicit TfrmAnyEditMain(QWidget* parent = nullptr);
  ~TfrmAnyEditMain() override;

  // ---- components ----
  TDockPanels* DockPanels = nullptr;
  TDockPanel* plDockLeft = nullptr;
  TDockPanel* plDockBottom = nullptr;
  TDockSplitter* VSplitter = nullptr;
  TDockSplitter* HSplitter = nullptr;
  QToolButton* btnViewOutputWindow = nullptr;
  QAction* mnuViewDBMSOutputWindow1 = nullptr;

  // The widget between the dock panels.
  void SetWorkArea(QWidget* widget);

  // The text of the message panel (the caret position, short notes of the result window).
  void SetMessageText(const QString& text);
  QString MessageText() const;

  // True when `control` is a dockable tool window whose dock class this window is of.
  bool AcceptsDockClient(QWidget* control) const;
  // Opens or collapses a dock panel; opening shows `control` when one is given.
  static void ShowDockPanel(TDockPanel* panel, bool show, QWidget* control);

  // The output window, made on first use; null when the program has none.
  TfrmAnyDockable* EnsureOutputWindow();
  TfrmAnyDockable* OutputWindow() const { return m_outputWindow; }
  // New output asks to be shown: shows the output window unless the button says it shows.
  void ShowOutputWindow();
  // The button and the menu item: make the window on first use, then show or hide it.
  void btnViewOutputWindowClick();
  // Shows the output window when the button is up, hides it when down (only where the button is
  // visible: a window without the button only ever shows it).
  void UpdateOutputWindow();
  // The output window was hidden or closed: the button and the menu item go up.
  void OutputWindowHidden();

protected:
  void FormShow() override;
  // Makes the program's output window (owned by this window); none here.
  virtual TfrmAnyDockable* CreateOutputWindow() { return nullptr; }

private:
  void CreateOutputControls();
  void SetOutputButtonDown(bool down);

  QPointer<TfrmAnyDockable> m_outputWindow;
};

}  // namespace framework
