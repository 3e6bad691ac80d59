/*
 * Shows a colour scheme as a strip of fixed height by changing the Window colour of the widget's
 * own palette.
 */
#include "framework/grid/HeaderStrip.h"

#include "framework/core/ColorSchemes.h"

namespace framework {

THeaderStrip::THeaderStrip(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("hdHeader"));
  setFixedHeight(8);
  // Without this the Window colour would not be painted.
  setAutoFillBackground(true);
  ApplyColorScheme(0);
}

void THeaderStrip::ApplyColorScheme(int scheme) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, scheme == 0 ? colours.color(QPalette::Highlight) : ColorSchemeBackground(scheme));
  setPalette(colours);
}

}  // namespace framework
