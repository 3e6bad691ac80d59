#pragma once
// Colours as the settings store keeps them: one integer with red in the low byte and blue in
// the high byte.
#include <QColor>

namespace framework {

inline QColor ColorFromBgr(unsigned value) {
  return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>((value >> 16) & 0xFF));
}

inline unsigned ColorToBgr(const QColor& color) {
  return static_cast<unsigned>(color.red()) | (static_cast<unsigned>(color.green()) << 8) |
         (static_cast<unsigned>(color.blue()) << 16);
}

}  // namespace framework
