#pragma once
// The look and feel of a program: the widget style and the palette of the chosen skin, and the
// hint (tool tip) style of the main window.
#include <QFont>
#include <QPalette>
#include <QString>
#include <QStringList>

namespace framework {

enum class TLookAndFeelKind { Standard = 0, Flat = 1, Office11 = 2 };

class TSkinController {
public:
  TLookAndFeelKind Kind() const { return m_kind; }
  QString SkinName() const { return m_skinName; }

  // The skins a user can choose besides none (the look and feel's own palette).
  static const QStringList& SkinNames();
  // The palette of a look-and-feel kind with a skin; an unknown or empty skin name gives the
  // kind's own palette.
  static QPalette PaletteOf(TLookAndFeelKind kind, const QString& skinName);
  // "LooknFeel" 0 is the standard look, 1 the flat look, any other value the Office 11 look.
  static TLookAndFeelKind KindOfSetting(int value);

  // Sets the kind and skin and applies them to the whole program.
  void Apply(TLookAndFeelKind kind, const QString& skinName);
  // Applies the settings Shared, "Behavior", "LooknFeel" (default 2) and "Skin" (default empty).
  void ApplySettings();

private:
  TLookAndFeelKind m_kind = TLookAndFeelKind::Office11;
  QString m_skinName;
};

// The hint style of the main window. Qt paints every tool tip of a program with one label class,
// so the main window's hint fonts are the program's tool-tip font.
class THintStyleController {
public:
  THintStyleController();
  QFont CaptionFont() const { return m_captionFont; }
  QFont TextFont() const { return m_textFont; }
  void Apply() const;

private:
  QFont m_captionFont;
  QFont m_textFont;
};

}  // namespace framework
