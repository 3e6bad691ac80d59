/*
 * Fits a chart's whole drawing onto a single page and offers the same page as a preview. The
 * preview makes its own printer with the stored page layout and calls the printing method whenever
 * the dialog asks for a painting, so both outputs come from one path. Positions are worked out in
 * printer pixels.
 */
#include "components/FlowChartPrint.h"

#include "components/FlowChart.h"
#include "platform/ModalSeam.h"

#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace components {

TFcReportLink::TFcReportLink()
    : PageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(12.7, 12.7, 12.7, 12.7),
                 QPageLayout::Millimeter) {
  TitleFont = QFont(QStringLiteral("Times New Roman"), 14, QFont::Bold);
}

int TFcReportLink::Print(TFlowChart& chart, QPrinter& printer) const {
  const QRectF drawing = chart.DrawingRect();
  // Leaving before the painter opens the printer starts no print job, and it keeps zero sizes out
  // of the divisions below.
  if (drawing.isEmpty()) return 0;
  QPainter painter(&printer);
  // Moved to start at (0, 0), since the painter's origin is by default the corner of the printable
  // area.
  const QRectF page = printer.pageLayout()
                          .paintRectPixels(printer.resolution())
                          .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
  const double mm = printer.resolution() / 25.4;
  QRectF body = page.adjusted(0, HeaderMm * mm, 0, -FooterMm * mm);
  if (!ReportTitle.isEmpty()) {
    painter.setFont(TitleFont);
    const QRectF title(page.left(), page.top(), page.width(), HeaderMm * mm);
    painter.drawText(title, Qt::AlignHCenter | Qt::AlignVCenter, ReportTitle);
  }
  // Chart units are pixels of a 96 dpi screen; the drawing is only ever shrunk to fit.
  const double natural = printer.resolution() / 96.0;
  // At 1200 dpi natural is 12.5; a drawing 1000 units wide over a body 10000 pixels wide gets 10
  // instead.
  const double scale = std::min({natural, body.width() / drawing.width(), body.height() / drawing.height()});
  const QSizeF size = drawing.size() * scale;
  const QRectF target(body.center() - QPointF(size.width() / 2, size.height() / 2), size);
  chart.Render(painter, target, drawing);
  return 1;
}

void TFcReportLink::Preview(TFlowChart& chart, QWidget* parent) const {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageLayout(PageLayout);
  printer.setDocName(ReportTitle);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle(QStringLiteral("Print Preview"));
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [this, &chart](QPrinter* target) { Print(chart, *target); });
  platform::ModalSeam::Exec(preview);
}

}  // namespace components
