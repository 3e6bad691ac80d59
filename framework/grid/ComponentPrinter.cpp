/*
 * Maps paper-size settings to Qt page sizes and runs the print preview of a report link. A
 * locale's paper is measured in millimetres, turned into a setting number and, through
 * ApplyPaperSetting, into the page size of the links. Preview binds a link to a view for as long
 * as the dialog is up.
 */
#include "framework/grid/ComponentPrinter.h"

#include "platform/ModalSeam.h"

#include <QAbstractItemView>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <clocale>
#include <cstdint>
#include <langinfo.h>

namespace framework {

std::optional<QPageSize::PageSizeId> PaperOfSetting(int setting) {
  switch (setting) {
    case 1: return QPageSize::Letter;
    case 5: return QPageSize::Legal;
    case 8: return QPageSize::A3;
    case 9: return QPageSize::A4;
    default: return std::nullopt;
  }
}

int PaperSettingOfSize(int widthMm, int heightMm) {
  struct Paper {
    int width, height, setting;
  };
  static constexpr Paper kPapers[] = {{216, 279, 1}, {216, 356, 5}, {297, 420, 8}, {210, 297, 9}};
  // Both sides must match exactly and in portrait order: 210 × 297 gives 9, while 297 × 210 gives
  // 0.
  for (const Paper& p : kPapers) {
    if (p.width == widthMm && p.height == heightMm) return p.setting;
  }
  return 0;
}

int LocalePaperSetting() {
#ifdef _NL_PAPER_WIDTH
  // For these items glibc returns the number itself in place of a string pointer, so the result is
  // converted and must never be dereferenced.
  const int width = int(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  const int height = int(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
  return PaperSettingOfSize(width, height);
#else
  // 0 matches no paper, so ApplyPaperSetting leaves the grid link's paper alone.
  return 0;
#endif
}

TComponentPrinter::TComponentPrinter()
    : dxComponentPrinterLinkGrid(QStringLiteral("dxComponentPrinterLinkGrid"), TReportLink::TKind::Grid),
      dxComponentPrinterLinkTreeList(QStringLiteral("dxComponentPrinterLinkTreeList"), TReportLink::TKind::TreeList),
      dxComponentPrinterLinkDBTreeList(QStringLiteral("dxComponentPrinterLinkDBTreeList"),
                                       TReportLink::TKind::TreeList) {}

void TComponentPrinter::ApplyPaperSetting(int setting) {
  if (const auto paper = PaperOfSetting(setting)) dxComponentPrinterLinkGrid.PageLayout.setPageSize(QPageSize(*paper));
  // Runs for an unknown setting too: the DB tree-list link then takes the paper the grid link
  // already had.
  dxComponentPrinterLinkDBTreeList.PageLayout.setPageSize(dxComponentPrinterLinkGrid.PageLayout.pageSize());
}

void TComponentPrinter::Preview(TReportLink& link, QAbstractItemView* component, const QString& title,
                                QWidget* parent) {
  // Declared ahead of the printer and the dialog, so it is destroyed after them: the link loses
  // its component only once the preview can no longer ask for pages, also when an exception leaves
  // the function.
  struct Unbind {
    TReportLink& link;
    ~Unbind() { link.SetComponent(nullptr); }
  } unbind{link};
  link.SetComponent(component);
  link.ReportTitle = title;

  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(link.PageLayout);
  printer.setDocName(title);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QStringLiteral("Print Preview"));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&link](QPrinter* target) { link.Print(*target); });
  platform::ModalSeam::Exec(preview);
}

}  // namespace framework
