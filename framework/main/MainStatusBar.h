#pragma once
// The main window's status bar: four panels, the last of which is the status line.
#include <QStatusBar>
#include <array>

class QLabel;

namespace framework {

class TMainStatusBar : public QStatusBar {
  Q_OBJECT
public:
  enum Panel { pnlConnection = 0, pnlKeyboard = 1, pnlSmall = 2, pnlStatus = 3, PanelCount = 4 };

  explicit TMainStatusBar(QWidget* parent = nullptr);
  ~TMainStatusBar() override;

  QString PanelText(int panel) const;
  void SetPanelText(int panel, const QString& text);
  QLabel* PanelLabel(int panel) const { return m_panels.at(size_t(panel)); }

  // Sets the status line and repaints the bar at once, so the text shows during long work on
  // the user-interface thread.
  void SetStatusText(const QString& text);
  void ClearStatusText();

  // Keyboard indicators as the keyboard panel shows them.
  struct KeyboardState {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
    bool overwrite = false;
  };
  KeyboardState Keyboard() const { return m_keyboard; }
  void SetKeyboard(const KeyboardState& state);
  // "CAPS NUM SCRL INS" with the indicators that are off dimmed; "OVR" in place of "INS" when
  // typing overwrites.
  static QString KeyboardText(const KeyboardState& state);

protected:
  // Follows the lock and insert keys pressed while the program has the focus.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  std::array<QLabel*, PanelCount> m_panels{};
  KeyboardState m_keyboard;
};

}  // namespace framework
