/*
 * Turns a stored look-and-feel number and skin name into the Qt style and palette of the whole
 * application, and sets the tool tip font. ApplySettings reads both values and passes them to
 * Apply, which remembers them and asks PaletteOf for the colours. PaletteOf searches a constant
 * skin table first and falls back to the colours of the kind. The hint style is separate and does
 * not depend on the skin.
 */
#include "framework/settings/SkinController.h"

#include "framework/core/RegUtils.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

#include <array>

namespace framework {

namespace {

struct Skin {
  const char* name;
  QRgb window;
  QRgb base;
  QRgb text;
  QRgb highlight;
  QRgb button;
};

// The order here is the order of SkinNames(). Keep the array size equal to the number of entries:
// a larger size would add entries with a null name.
constexpr std::array<Skin, 6> kSkins = {{
    {"Blue", 0xD6E4F5, 0xFFFFFF, 0x15428B, 0x3D7BD4, 0xC4DAF5},
    {"Black", 0x3B3B3B, 0x2A2A2A, 0xF0F0F0, 0x6C8FC7, 0x4A4A4A},
    {"Silver", 0xE4E6EA, 0xFFFFFF, 0x2B2B2B, 0x7A8DA6, 0xD5D8DD},
    {"Caramel", 0xEBDDC4, 0xFFFBF2, 0x4D3A1F, 0xB5884D, 0xDCC7A2},
    {"Lilian", 0xEDE7F3, 0xFFFFFF, 0x3C2D4F, 0x8D6BB3, 0xDDD2E8},
    {"Money Twins", 0xC9DCEF, 0xF5F9FD, 0x1E3A5F, 0x4C7FB8, 0xB3CCE6},
}};

QPalette FromSkin(const Skin& skin) {
  QPalette palette;
  const QColor window(skin.window), base(skin.base), text(skin.text), highlight(skin.highlight), button(skin.button);
  palette.setColor(QPalette::Window, window);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, base);
  palette.setColor(QPalette::AlternateBase, window.lighter(105));
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, button);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Highlight, highlight);
  palette.setColor(QPalette::HighlightedText, Qt::white);
  palette.setColor(QPalette::ToolTipBase, base);
  palette.setColor(QPalette::ToolTipText, text);
  // The disabled greys must follow the calls above, because setColor() without a group sets the
  // role for all groups and would overwrite them.
  palette.setColor(QPalette::Disabled, QPalette::Text, Qt::gray);
  palette.setColor(QPalette::Disabled, QPalette::WindowText, Qt::gray);
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, Qt::gray);
  return palette;
}

}  // namespace

const QStringList& TSkinController::SkinNames() {
  static const QStringList kNames = [] {
    QStringList names;
    for (const Skin& skin : kSkins) names << QString::fromLatin1(skin.name);
    return names;
  }();
  return kNames;
}

TLookAndFeelKind TSkinController::KindOfSetting(int value) {
  if (value == 0) return TLookAndFeelKind::Standard;
  if (value == 1) return TLookAndFeelKind::Flat;
  return TLookAndFeelKind::Office11;
}

QPalette TSkinController::PaletteOf(TLookAndFeelKind kind, const QString& skinName) {
  for (const Skin& skin : kSkins) {
    // A matching skin wins over the kind. The comparison is case-sensitive, so "blue" falls
    // through to the kind's palette.
    if (skinName == QLatin1String(skin.name)) return FromSkin(skin);
  }
  switch (kind) {
    case TLookAndFeelKind::Standard: return QPalette(QColor(0xD4D0C8));
    case TLookAndFeelKind::Flat: return QPalette(QColor(0xF0F0F0));
    case TLookAndFeelKind::Office11: break;
  }
  return FromSkin({"", 0xE3EFFF, 0xFFFFFF, 0x000000, 0x316AC5, 0xD8E6F8});
}

void TSkinController::Apply(TLookAndFeelKind kind, const QString& skinName) {
  m_kind = kind;
  m_skinName = skinName;
  // Kind and skin are already stored here, so Kind() and SkinName() answer even when there is no
  // application object yet.
  if (!qApp) return;
  // setStyle() takes ownership of the style. The palette follows it so that the skin's colours
  // have the last word.
  if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(fusion);
  QApplication::setPalette(PaletteOf(kind, skinName));
}

void TSkinController::ApplySettings() {
  const QString section = QStringLiteral("Behavior");
  const int kind = ReadRegInteger(QStringLiteral("Shared"), section, QStringLiteral("LooknFeel"), 2);
  Apply(KindOfSetting(kind), ReadRegString(QStringLiteral("Shared"), section, QStringLiteral("Skin"), QString()));
}

THintStyleController::THintStyleController()
    : m_captionFont(QStringLiteral("Tahoma"), 8), m_textFont(QStringLiteral("Tahoma"), 8) {}

void THintStyleController::Apply() const {
  // A style sheet would do it per form, but it takes the palette away from the form's menus.
  QApplication::setFont(m_textFont, "QTipLabel");
}

}  // namespace framework
