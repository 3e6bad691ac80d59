// The main window as a person uses it: start, scan HR, zoom, pictures, clipboard and print.
#include "components/FlowChart.h"
#include "erdiagram/ER.h"
#include "erdiagram/Main.h"
#include "erdiagram/StartupDialogs.h"
#include "framework/RegUtils.h"
#include "platform/Exceptions.h"
#include "tests/erdiagram/ErServerFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMimeData>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>

using namespace erdiagram;

namespace {

class MainTest : public ErServerTest {
protected:
  // Starts the window as the program does and answers the start and schema dialogs.
  void StartAndScan() {
    testsupport::DialogScript dialogs;
    dialogs.Expect(QStringLiteral("Welcome to the Vireo Entity Relationship Diagrammer"), [](QDialog& dialog) {
      EXPECT_TRUE(static_cast<TdlgStartup&>(dialog).rbScanSchema->isChecked());
      return int(QDialog::Accepted);
    });
    dialogs.Expect(QStringLiteral("Please select DB Schema"), [this](QDialog& dialog) {
      auto& schema = static_cast<TdlgCurrSchema&>(dialog);
      dialog.show();  // as a person sees it: the show handler fills the dialog
      dialog.hide();
      schemaShown = schema.cmbSchema->currentText();
      tablesShown = schema.edNumTabs->text();
      return int(QDialog::Accepted);
    });
    // As after a connect as HR.
    form->Diagram().Schema = QStringLiteral("HR");
    form->resize(1200, 800);
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(dialogs.Pending(), 0) << dialogs.Seen().join(QLatin1Char('|')).toStdString();
  }
  QString schemaShown, tablesShown;
  QTemporaryDir folder;
};

TEST_F(MainTest, StartScansTheChosenSchemaAndDrawsIt) {
  form->Diagram().Schema = QStringLiteral("HR");
  StartAndScan();
  EXPECT_EQ(schemaShown, QStringLiteral("HR"));
  EXPECT_EQ(tablesShown, QStringLiteral("7"));
  // HR's seven tables and ERX.D, which references HR.
  EXPECT_EQ(form->Diagram().Count(), 8);
  EXPECT_EQ(form->dxFlowChart->Objects().size(), 8);
  EXPECT_EQ(form->dxFlowChart->Connections().size(), 11);
  EXPECT_EQ(form->cmbTableNames->count(), 8);
  EXPECT_EQ(form->GetCurrentUser(), QStringLiteral("HR"));
  EXPECT_TRUE(form->FileName.isEmpty());
  // The drawing fits the window, and the track bar shows the zoom.
  const int zoom = form->dxFlowChart->Zoom();
  EXPECT_GT(zoom, 20);
  EXPECT_EQ(form->tbZoom->value(), std::clamp(100 - zoom, 0, 99));
  form->Diagram().ComputeExtent();
  EXPECT_LE(form->Diagram().ExtentRight * zoom / 100, form->dxFlowChart->width());
}

TEST_F(MainTest, CancelledStartLeavesAnEmptyWindowWithoutAMessage) {
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Welcome"), int(QDialog::Rejected));
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_EQ(dialogs.Seen().size(), 1);
  EXPECT_EQ(form->Diagram().Count(), 0);
  EXPECT_TRUE(form->mnuScanSchema->isEnabled());
}

TEST_F(MainTest, ZoomButtonsMenusAndTrackBarAgree) {
  StartAndScan();
  form->btnZoom100Percent->click();
  EXPECT_EQ(form->dxFlowChart->Zoom(), 100);
  EXPECT_EQ(form->tbZoom->value(), 0);
  form->tbZoom->setValue(60);
  EXPECT_EQ(form->dxFlowChart->Zoom(), 40);
  form->mnuZoom100->trigger();
  EXPECT_EQ(form->dxFlowChart->Zoom(), 100);
  EXPECT_EQ(form->tbZoom->value(), 0);
  form->tbZoom->setValue(60);
  form->mnuZoomToFit->trigger();
  EXPECT_NE(form->dxFlowChart->Zoom(), 40);
  EXPECT_EQ(form->tbZoom->value(), std::clamp(100 - form->dxFlowChart->Zoom(), 0, 99));
  // Captions vanish when the zoomed font would be too small to read.
  form->tbZoom->setValue(90);
  for (TErRelation* r : form->Diagram().Relations()) EXPECT_EQ(r->Line->Text, QStringLiteral(" "));
  form->tbZoom->setValue(50);
  for (TErRelation* r : form->Diagram().Relations()) EXPECT_EQ(r->Line->Text, r->FkName);
}

TEST_F(MainTest, PicturesAreWrittenAsSvgAndPngAndOtherTypesAreRefused) {
  StartAndScan();
  const QString svg = folder.filePath(QStringLiteral("hr.svg"));
  form->SavePicture(svg);
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  EXPECT_TRUE(text.contains("<svg"));
  // Vector drawing: a path or text element for every shape, row and line.
  EXPECT_GT(text.count("<path") + text.count("<text"), 100);
  const QString png = folder.filePath(QStringLiteral("hr.PNG"));
  form->SavePicture(png);
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), form->dxFlowChart->viewport()->size());
  int dark = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 500);
  try {
    form->SavePicture(folder.filePath(QStringLiteral("hr.emf")));
    ADD_FAILURE() << "no error";
  } catch (const platform::EErrorMessage& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Cannot convert diagram to .EMF"));
  }
}

TEST_F(MainTest, SaveAsWritesThePictureChosenInTheDialogAndRemembersTheFolder) {
  StartAndScan();
  const QString path = folder.filePath(QStringLiteral("chosen.svg"));
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Save ER Diagram"), [&](QDialog& dialog) {
    static_cast<QFileDialog&>(dialog).selectFile(path);
    return int(QDialog::Accepted);
  });
  form->mnuSaveAs->trigger();
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_TRUE(form->FileName.isEmpty());
  EXPECT_EQ(framework::ReadRegString(QStringLiteral("frmMain"), QStringLiteral("Directories"),
                                     QStringLiteral("Diagram Directory"), QString()),
            folder.path() + QLatin1Char('/'));
}

TEST_F(MainTest, CopyPutsSvgAndAnImageOnTheClipboard) {
  StartAndScan();
  form->mnuCopyToClipboard->trigger();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).contains("<svg"));
  EXPECT_TRUE(data->hasImage());
}

TEST_F(MainTest, PrintPreviewsTheDrawingMovedToTheCornerAndKeepsTheZoom) {
  StartAndScan();
  form->tbZoom->setValue(40);
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Print Preview"), int(QDialog::Rejected));
  form->mnuPrint->trigger();
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_EQ(form->dxFlowChart->Zoom(), 60);
  form->Diagram().ComputeExtent();
  EXPECT_EQ(QPoint(form->Diagram().ExtentLeft, form->Diagram().ExtentTop), QPoint(5, 5));
  EXPECT_TRUE(form->PrintTitle().startsWith(QStringLiteral("HR [")));
}

TEST_F(MainTest, FindTableSelectsItsShape) {
  StartAndScan();
  const int index = form->cmbTableNames->findText(QStringLiteral("JOBS"));
  ASSERT_GE(index, 0);
  form->cmbTableNames->setCurrentIndex(index);
  emit form->cmbTableNames->activated(index);
  EXPECT_EQ(form->SelectedTable(), form->Diagram().FindTable(QStringLiteral("HR"), QStringLiteral("JOBS")));
}

}  // namespace
