#include "components/ReportPreview.h"

#include "platform/ModalSeam.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace components {

namespace {

QString DefaultSuffix(TReportExportFormat format) {
  switch (format) {
    case TReportExportFormat::Pdf: return QStringLiteral("pdf");
    case TReportExportFormat::Html: return QStringLiteral("html");
    case TReportExportFormat::Text: return QStringLiteral("txt");
    case TReportExportFormat::Image: return QStringLiteral("png");
    case TReportExportFormat::Xlsx: return QStringLiteral("xlsx");
  }
  return {};
}

}  // namespace

TReportPreview::TReportPreview(std::vector<TPreparedPage> pages, const QString& title, QWidget* parent)
    : QPrintPreviewDialog(parent), m_pages(std::move(pages)), m_title(title) {
  setObjectName(QStringLiteral("ReportPreview"));
  setWindowTitle(title.isEmpty() ? QStringLiteral("Report") : title);
  connect(this, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { PrintReportPages(*printer, m_pages); });
  // The printer takes the report's paper; the pages carry their own margins.
  printer()->setFullPage(true);
  if (!m_pages.empty()) printer()->setPageLayout(ReportPageLayout(m_pages.front()));
  printer()->setDocName(title);

  auto* menu = new QMenu(this);
  const std::pair<TReportExportFormat, const char*> items[] = {
      {TReportExportFormat::Pdf, "PDF file ..."},
      {TReportExportFormat::Html, "HTML file ..."},
      {TReportExportFormat::Text, "Text file ..."},
      {TReportExportFormat::Image, "Image file ..."},
      {TReportExportFormat::Xlsx, "Excel workbook (XLSX) ..."}};
  for (const auto& [format, caption] : items) {
    QAction* action = menu->addAction(QString::fromUtf8(caption));
    action->setObjectName(QStringLiteral("actExport") + DefaultSuffix(format).toUpper());
    connect(action, &QAction::triggered, this, [this, format = format] { ExportAs(format); });
  }
  btnExport = new QToolButton(this);
  btnExport->setObjectName(QStringLiteral("btnExport"));
  btnExport->setText(QStringLiteral("Export"));
  btnExport->setToolTip(QStringLiteral("Export the report to a file"));
  btnExport->setIcon(QIcon::fromTheme(QStringLiteral("document-export")));
  btnExport->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  btnExport->setPopupMode(QToolButton::InstantPopup);
  btnExport->setMenu(menu);
  if (auto* bar = findChild<QToolBar*>()) {
    bar->addSeparator();
    bar->addWidget(btnExport);
  }
}

TReportPreview::~TReportPreview() = default;

void TReportPreview::ExportAs(TReportExportFormat format) {
  QFileDialog files(this, QStringLiteral("Export report"), QDir::homePath(), ReportExportFilter(format));
  files.setOption(QFileDialog::DontUseNativeDialog);
  files.setAcceptMode(QFileDialog::AcceptSave);
  files.setFileMode(QFileDialog::AnyFile);
  files.setDefaultSuffix(DefaultSuffix(format));
  if (platform::ModalSeam::Exec(files) != QDialog::Accepted || files.selectedFiles().isEmpty()) return;
  ExportReport(format, m_pages, files.selectedFiles().constFirst(), m_title);
}

}  // namespace components
