#pragma once
// The flow chart's report link: the whole drawing on one page, fitted and centred, under the
// report title, with its print preview.
#include <QFont>
#include <QPageLayout>
#include <QString>

class QPrinter;
class QWidget;

namespace components {

class TFlowChart;

class TFcReportLink {
public:
  TFcReportLink();

  QString ReportTitle;
  QFont TitleFont;
  QPageLayout PageLayout;
  // Heights of the page header and footer bands in millimetres.
  double HeaderMm = 6.35;
  double FooterMm = 6.35;

  // Paints the chart's drawing on one page of `printer`, shrunk to fit (never enlarged) and
  // centred both ways below the title. Returns the number of pages (0 for an empty drawing).
  int Print(TFlowChart& chart, QPrinter& printer) const;
  // Shows the print preview modally (through the dialog seam).
  void Preview(TFlowChart& chart, QWidget* parent) const;
};

}  // namespace components
