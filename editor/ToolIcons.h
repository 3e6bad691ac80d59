#pragma once
// Tool-bar images drawn from a short glyph, so that the bars look the same on every desktop,
// with or without an icon theme.
#include <QColor>
#include <QIcon>
#include <QString>

namespace editor {

// A 22-pixel image of `glyph` in `color`, and its greyed form for a disabled button.
QIcon GlyphIcon(const QString& glyph, const QColor& color);

}  // namespace editor
