/*
 * Builds the grid style sheets from one table of captions and header colours. MakeSheet derives
 * the other colours and the font from a table entry, and the repository constructor runs it over
 * the whole table once for each view kind. SelectStyleSheetsByName looks a caption up in that list
 * and returns pointers into it, so the repository has to outlive the selection.
 */
#include "framework/grid/GridStyleSheets.h"

#include <array>

namespace framework {

namespace {

struct Predefined {
  const char* caption;
  QRgb base;  // the sheet's header colour; the other colours follow from it
  bool large;
};

// The order here is the order of PredefinedCaptions and of the sheets within each kind. The size
// 34 is part of the type: more entries do not compile, and fewer would leave zeroed entries with a
// null caption at the end.
constexpr std::array<Predefined, 34> kPredefined = {{
    {"DevExpress", 0xA4C3EB, false},
    {"UserFormat1", 0xD4D0C8, false},
    {"UserFormat2", 0xC0C0C0, false},
    {"UserFormat3", 0xB5C7DE, false},
    {"UserFormat4", 0xE3E3E3, false},
    {"Brick", 0xC2A18E, false},
    {"Desert", 0xD5CCBB, false},
    {"Eggplant", 0x8C6D8C, false},
    {"Lilac", 0xC5B5D6, false},
    {"Maple", 0xD9C49A, false},
    {"Marine (high color)", 0x8FB6C8, false},
    {"Plum (high color)", 0xB590A8, false},
    {"Pumpkin (large)", 0xE8B060, true},
    {"Rainy Day", 0xA0AFC0, false},
    {"Red, White, and Blue (VGA)", 0x000080, false},
    {"Rose", 0xD8B0B8, false},
    {"Rose (large)", 0xD8B0B8, true},
    {"Slate", 0x9FA9B8, false},
    {"Spruce", 0x9CB89C, false},
    {"Storm (VGA)", 0x808080, false},
    {"Teal (VGA)", 0x008080, false},
    {"Wheat", 0xD8CCA8, false},
    {"Windows Classic", 0xD4D0C8, false},
    {"Windows Classic (large)", 0xD4D0C8, true},
    {"Windows Standard", 0xECE9D8, false},
    {"Windows Standard (large)", 0xECE9D8, true},
    {"High Contrast #1", 0x000000, false},
    {"High Contrast #1 (large)", 0x000000, true},
    {"High Contrast #2", 0x000000, false},
    {"High Contrast #2 (large)", 0x000000, true},
    {"High Contrast Black", 0x000000, false},
    {"High Contrast Black (large)", 0x000000, true},
    {"High Contrast White", 0xFFFFFF, false},
    {"High Contrast White (large)", 0xFFFFFF, true},
}};

TGridStyleSheet MakeSheet(const Predefined& p, TGridViewKind kind) {
  TGridStyleSheet sheet;
  sheet.Caption = QString::fromUtf8(p.caption);
  sheet.Kind = kind;
  const QColor base(p.base);
  // Lightness is the mean of the largest and smallest RGB part: 0x000080 gives about 64 and takes
  // the dark set on black, 0x808080 gives about 128 and takes the light set.
  const bool dark = base.lightness() < 100;
  sheet.Header = base;
  sheet.HeaderText = dark ? Qt::white : Qt::black;
  sheet.Background = dark ? QColor(Qt::black) : base.lighter(125);
  sheet.Content = dark ? QColor(Qt::black) : QColor(Qt::white);
  sheet.ContentOdd = dark ? QColor(0x20, 0x20, 0x20) : base.lighter(135);
  sheet.Selection = dark ? QColor(Qt::yellow) : base.darker(160);
  sheet.SelectionText = dark ? Qt::black : Qt::white;
  sheet.Font = QFont(QStringLiteral("Tahoma"), p.large ? 12 : 8);
  return sheet;
}

}  // namespace

TGridStyleRepository::TGridStyleRepository() {
  for (const TGridViewKind kind : {TGridViewKind::Table, TGridViewKind::BandedTable, TGridViewKind::Card}) {
    // 34 entries for three kinds make 102 sheets; "Rose", entry 15 counted from zero, lies at 15,
    // 49 and 83.
    for (const Predefined& p : kPredefined) m_sheets.push_back(MakeSheet(p, kind));
  }
}

const QStringList& TGridStyleRepository::PredefinedCaptions() {
  // Built on the first call and shared by later ones.
  static const QStringList kCaptions = [] {
    QStringList list;
    for (const Predefined& p : kPredefined) list << QString::fromUtf8(p.caption);
    return list;
  }();
  return kCaptions;
}

TSelectedStyleSheets SelectStyleSheetsByName(const TGridStyleRepository& repository, const QString& name) {
  TSelectedStyleSheets selected;
  if (name.isEmpty()) return selected;
  for (const TGridStyleSheet& sheet : repository.Sheets()) {
    if (sheet.Caption != name) continue;
    switch (sheet.Kind) {
      case TGridViewKind::Table: selected.Table = &sheet; break;
      case TGridViewKind::BandedTable: selected.Banded = &sheet; break;
      case TGridViewKind::Card: selected.Card = &sheet; break;
    }
  }
  return selected;
}

}  // namespace framework
