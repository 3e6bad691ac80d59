#pragma once
// The grid style sheets of the main window (`cxStyleRepository`): for each grid view kind one
// sheet of every predefined name, and the choice of the sheets grids are dressed with.
#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace framework {

enum class TGridViewKind { Table, BandedTable, Card };

// The colours and font a grid view takes from a sheet.
struct TGridStyleSheet {
  QString Caption;
  TGridViewKind Kind = TGridViewKind::Table;
  QColor Background;
  QColor Content;
  QColor ContentOdd;
  QColor Header;
  QColor HeaderText;
  QColor Selection;
  QColor SelectionText;
  QFont Font;
};

class TGridStyleRepository {
public:
  TGridStyleRepository();

  // The predefined captions in repository order.
  static const QStringList& PredefinedCaptions();
  // Every sheet in repository order: the table sheets, then the banded-table sheets, then the
  // card sheets.
  const std::vector<TGridStyleSheet>& Sheets() const { return m_sheets; }

private:
  std::vector<TGridStyleSheet> m_sheets;
};

// The three sheets grids are dressed with; none until a name selects them.
struct TSelectedStyleSheets {
  const TGridStyleSheet* Table = nullptr;
  const TGridStyleSheet* Banded = nullptr;
  const TGridStyleSheet* Card = nullptr;
};

// Clears the three, then for every sheet of the repository in order makes the one whose caption
// equals `name` exactly the sheet of its kind (a later one wins). An empty name selects none.
TSelectedStyleSheets SelectStyleSheetsByName(const TGridStyleRepository& repository, const QString& name);

}  // namespace framework
