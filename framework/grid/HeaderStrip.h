#pragma once
// The thin strip at the top of a main window's work area, coloured by the connection's colour
// scheme (the highlight colour for scheme 0).
#include <QFrame>

namespace framework {

class THeaderStrip : public QFrame {
  Q_OBJECT
public:
  explicit THeaderStrip(QWidget* parent = nullptr);
  void ApplyColorScheme(int scheme);
};

}  // namespace framework
