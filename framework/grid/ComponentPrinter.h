#pragma once
// The main window's component printer: one report link for grids and two for tree lists, and the
// print preview of a link.
#include "framework/grid/ReportLink.h"

#include <QPageSize>
#include <optional>

class QAbstractItemView;
class QWidget;

namespace framework {

// The paper of the locale's paper-size setting: 1 letter, 5 legal, 8 A3, 9 A4; none for any
// other value.
std::optional<QPageSize::PageSizeId> PaperOfSetting(int setting);
// The paper-size setting of a paper measured in millimetres (216 × 279 letter, 216 × 356 legal,
// 297 × 420 A3, 210 × 297 A4); 0 for any other size.
int PaperSettingOfSize(int widthMm, int heightMm);
// The paper-size setting of the user's locale (LC_PAPER).
int LocalePaperSetting();

class TComponentPrinter {
public:
  TComponentPrinter();

  TReportLink dxComponentPrinterLinkGrid;
  TReportLink dxComponentPrinterLinkTreeList;
  TReportLink dxComponentPrinterLinkDBTreeList;

  // Sets the paper of the locale's setting on the grid link (other values keep its paper); the
  // DB tree-list link then takes the grid link's paper.
  void ApplyPaperSetting(int setting);

  // Binds `link` to `component` with `title`, shows the print preview of it modally and unbinds
  // the link afterwards, also on failure.
  void Preview(TReportLink& link, QAbstractItemView* component, const QString& title, QWidget* parent);
};

}  // namespace framework
