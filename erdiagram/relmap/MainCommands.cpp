// The main window's commands: connect, scan, pictures, clipboard and print.
#include "components/FlowChart.h"
#include "components/FlowChartPrint.h"
#include "erdiagram/canvas/ErChart.h"
#include "erdiagram/relmap/Main.h"
#include "erdiagram/relmap/OptionsDialog.h"
#include "erdiagram/scan/SchemaScan.h"
#include "erdiagram/relmap/StartupDialogs.h"
#include "framework/core/BasicUtils.h"
#include "framework/grid/ComponentPrinter.h"
#include "framework/core/GenUtils.h"
#include "framework/grid/HeaderStrip.h"
#include "framework/main/MainStatusBar.h"
#include "framework/core/RegUtils.h"
#include "framework/main/UtilsOracle.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLocale>
#include <QMimeData>
#include <QPainter>
#include <QSvgGenerator>
#include <QTabBar>

namespace erdiagram {

namespace {

// The SQL-wait cursor and a cleared status line when a command ends, also on failure.
class TCommandGuard {
public:
  // Pushes onto Qt's stack of override cursors. A guard made inside another command therefore puts
  // back the outer command's cursor when it ends, not the normal one.
  explicit TCommandGuard(framework::TfrmAnyMain& form) : m_form(form) {
    QApplication::setOverrideCursor(Qt::BusyCursor);
  }
  ~TCommandGuard() {
    QApplication::restoreOverrideCursor();
    m_form.ClearStatusText();
  }
  // A copy would pop the cursor stack a second time, so the guard cannot be copied.
  TCommandGuard(const TCommandGuard&) = delete;
  TCommandGuard& operator=(const TCommandGuard&) = delete;

private:
  framework::TfrmAnyMain& m_form;
};

}  // namespace

void TfrmMain::ShowNotConnected() {
  TfrmAnyMain::ShowNotConnected();
  hdHeader->ApplyColorScheme(ColorSchema());
}

// The base class connects first, because the title, the status panel and the default schema below
// are all read from OraSession. With user scott, server orcl and short description Test the title
// becomes "scott@orcl - ER Diagrammer  <Test>"; an empty description leaves out the last part.
void TfrmMain::actConnectExecute() {
  TCommandGuard guard(*this);
  SetStatusText(QStringLiteral("Connecting"));
  TfrmAnyMain::actConnectExecute();
  SelectStyleSheets(QStringLiteral("Default"));
  hdHeader->ApplyColorScheme(ColorSchema());
  QString title = OraSession.username() + QLatin1Char('@') + OraSession.server() + QStringLiteral(" - ER Diagrammer");
  if (!ShortDescription().isEmpty()) title += QStringLiteral("  <") + ShortDescription() + QLatin1Char('>');
  setWindowTitle(title);
  StatusBar->SetPanelText(framework::TMainStatusBar::pnlConnection,
                          OraSession.username() + QLatin1Char('@') + OraSession.server());
  SetStatusText(QStringLiteral("Checking Server requirements"));
  // A diagram that came from elsewhere keeps its schema.
  if (m_diagram->Count() == 0) m_diagram->Schema = OraSession.username().toUpper();
  framework::SetApplicationInfo(framework::GetProgramDescription(), QString());
}

void TfrmMain::mnuScanSchemaClick() {
  if (!OraSession.connected()) actConnectExecute();
  // Connecting can return without a session, so the state is tested again before anything is
  // cleared.
  if (!OraSession.connected()) platform::Abort();
  FileName.clear();
  QString schema, exclude;
  // A cancelled dialog leaves by an exception, so the old diagram is cleared only after OK.
  dlgCurrSchema().Execute(schema, exclude, IncludeForeignSchemas);
  m_diagram->Schema = schema;
  // Created after the dialog has closed, so the busy cursor covers only the scan and the layout.
  TCommandGuard guard(*this);
  SetSubsetTabs(DefaultSubsetTabs());
  m_shownSubset.clear();
  ClearChart();
  m_diagram->Clear();
  TScanRequest request;
  request.Schema = schema;
  request.Exclude = exclude;
  request.IncludeForeignSchemas = IncludeForeignSchemas;
  // Taken from the options control, not from the diagram. The dialog's constructor loads the saved
  // settings, so the box holds a usable value even if the user has not opened the options.
  request.IgnoreVireoTemporary = dlgOptions().cbIgnoreVireoTemporary->isChecked();
  m_scan->ServerVersion = ServerVersion();
  m_scan->Scan(*m_diagram, request, [this] { FillTableNameCombo(); });
  SetStatusText(QStringLiteral("Adjusting diagram"));
  AdjustDiagram();
}

// The order matters: the weights must exist before the sort that uses them, and the automatic
// layout starts from the initial placement. The selected tab is recorded as the shown subset just
// before it is redrawn.
void TfrmMain::AdjustDiagram() {
  m_diagram->ComputeWeights();
  m_diagram->SortByWeight();
  m_diagram->InitialPlacement();
  RunAutoLayout();
  m_shownSubset = SelectedSubset();
  RedrawSubset();
}

// ---- pictures ----

QString TfrmMain::PictureFolder() const { return m_dialogFolder; }

// Keeps the folder both in memory, where PictureFolder() finds it for the next dialog, and in the
// stored settings. For /home/pics/shop.svg it keeps "/home/pics/", with the closing slash.
void TfrmMain::StorePictureFolder(const QString& path) {
  m_dialogFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
  framework::WriteRegString(QStringLiteral("frmMain"), QStringLiteral("Directories"),
                            QStringLiteral("Diagram Directory"), m_dialogFolder);
}

// The suffix alone picks the format, in either case: shop.svg gives ".SVG". Any suffix other than
// SVG or PNG, or none at all, raises an error before a file is written.
void TfrmMain::SavePicture(const QString& path) {
  const QString extension = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
  const QSize size = m_chart->VisibleSize();
  if (extension == QLatin1String(".SVG")) {
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    // With a view box as large as the picture, one painter unit is one SVG unit and the drawing is
    // not scaled.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    svg.setTitle(m_diagram->Schema);
    QPainter painter(&svg);
    m_chart->PaintVisible(painter);
    // Ended by hand because the destructor would drop the result. It also returns false when
    // painting never began, for example because the file could not be opened.
    if (!painter.end()) throw platform::EErrorMessage(QStringLiteral("Cannot write ") + path);
  } else if (extension == QLatin1String(".PNG")) {
    QImage image(size, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background is filled before painting.
    image.fill(dxFlowChart->BackgroundColor());
    {
      // The inner block ends the painter before the image is saved.
      QPainter painter(&image);
      m_chart->PaintVisible(painter);
    }
    if (!image.save(path, "PNG")) throw platform::EErrorMessage(QStringLiteral("Cannot write ") + path);
  } else {
    throw platform::EErrorMessage(QStringLiteral("Cannot convert diagram to ") + extension);
  }
}

void TfrmMain::mnuSaveAsClick() {
  StoreShownSubset();
  QFileDialog dialog(this, QStringLiteral("Save ER Diagram"), PictureFolder());
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setNameFilters({QStringLiteral("Diagram Files (*.DGR *.dgr)"), QStringLiteral("SVG Picture (*.SVG *.svg)"),
                         QStringLiteral("PNG Picture (*.PNG *.png)"), QStringLiteral("All Files (*)")});
  // A name typed without a suffix gets this one, so "shop" is saved as shop.DGR. The name decides
  // the format below, not the filter chosen in the dialog.
  dialog.setDefaultSuffix(QStringLiteral("DGR"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) platform::Abort();
  const QString path = dialog.selectedFiles().first();
  framework::THourglass hourglass;
  if (QFileInfo(path).suffix().toUpper() == QLatin1String("DGR")) {
    m_diagram->SaveToFile(SubsetTabs(), path);
    // Only a diagram file becomes the current file; exporting a picture leaves FileName alone.
    FileName = path;
  } else {
    SavePicture(path);
  }
  // Comes last, so a save that throws does not change the remembered folder.
  StorePictureFolder(path);
}

// Offers the same drawing in two forms, SVG and bitmap, so the program that pastes can take the
// one it supports.
void TfrmMain::mnuCopyToClipboardClick() {
  const QSize size = m_chart->VisibleSize();
  QByteArray svgBytes;
  {
    // The objects go in reverse order at the end of this block: painter, generator, buffer. Only
    // then is the SVG text complete in svgBytes.
    QBuffer buffer(&svgBytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    QPainter painter(&svg);
    m_chart->PaintVisible(painter);
  }
  QImage image(size, QImage::Format_RGB32);
  image.fill(dxFlowChart->BackgroundColor());
  {
    QPainter painter(&image);
    m_chart->PaintVisible(painter);
  }
  auto data = std::make_unique<QMimeData>();
  data->setData(QStringLiteral("image/svg+xml"), svgBytes);
  data->setImageData(image);
  // The clipboard takes ownership of the data, hence the release().
  QGuiApplication::clipboard()->setMimeData(data.release());
}

// ---- printing ----

QString TfrmMain::PrintTitle() const {
  QString title = m_diagram->Schema + QStringLiteral(" [") +
                  QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(']');
  // The first tab adds nothing to the title; from the second on, the subset name follows, as in
  // "SHOP [date] - Orders".
  if (tcSubsets->currentIndex() > 0) title += QStringLiteral(" - ") + SelectedSubset();
  return title;
}

void TfrmMain::mnuPrintClick() {
  const int zoom = dxFlowChart->Zoom();
  // Puts the user's zoom back on every way out, including an exception from the preview. As a
  // local object it does so only after Preview has returned.
  struct TRestoreZoom {
    TErChart& chart;
    int zoom;
    ~TRestoreZoom() { chart.SetZoom(zoom); }
  } restore{*m_chart, zoom};
  // The extent is computed and the chart synchronised at 100 percent, so the printout does not
  // depend on the zoom on screen.
  m_chart->SetZoom(100);
  m_diagram->ComputeExtent();
  m_diagram->NormalizeForPrint();
  m_chart->Sync();
  m_printLink->ReportTitle = PrintTitle();
  const QSize client = dxFlowChart->viewport()->size();
  // The window's shape decides the orientation: 1200 by 800 prints landscape, while a square or
  // taller viewport prints portrait.
  m_printLink->PageLayout.setOrientation(client.width() > client.height() ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait);
  // When the locale setting maps to no known paper, the page size of the layout stays as it was.
  if (const auto paper = framework::PaperOfSetting(framework::LocalePaperSetting()))
    m_printLink->PageLayout.setPageSize(QPageSize(*paper));
  m_printLink->Preview(*dxFlowChart, this);
}

}  // namespace erdiagram
