// The main window as a person uses it: start, scan HR, zoom, pictures, clipboard and print.
#include "components/FlowChart.h"
#include "erdiagram/model/ER.h"
#include "erdiagram/relmap/Main.h"
#include "erdiagram/relmap/StartupDialogs.h"
#include "erdiagram/canvas/DSClasses.h"
#include "erdiagram/canvas/ErChart.h"
#include "framework/core/AnyModal.h"
#include "framework/core/RegUtils.h"
#include "platform/Exceptions.h"
#include "tests/erdiagram/ErServerFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

using namespace erdiagram;

namespace {

// These tests take the route of a real start, where showing the window opens the dialogs, instead
// of calling ScanHr. The schema dialog's contents are kept in members for a test to check
// afterwards.
class MainTest : public ErServerTest {
protected:
  // Starts the window as the program does and answers the start and schema dialogs.
  void StartAndScan() {
    // The script must exist before the window is shown, since the dialogs appear during show or
    // the event processing after it.
    testsupport::DialogScript dialogs;
    dialogs.Expect(QStringLiteral("Welcome to the Vireo Entity Relationship Diagrammer"), [](QDialog& dialog) {
      // Scanning a schema is the preselected choice, so accepting the dialog unchanged leads on to
      // the schema dialog.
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
    // A fixed size keeps the fitted zoom and the exported pictures independent of the default
    // window size.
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
  // The dialog counts the schema's own tables only; the scan then adds ERX.D, which makes eight.
  EXPECT_EQ(tablesShown, QStringLiteral("7"));
  // HR's seven tables and ERX.D, which references HR.
  EXPECT_EQ(form->Diagram().Count(), 8);
  EXPECT_EQ(form->dxFlowChart->Objects().size(), 8);
  // Oracle's HR schema has ten foreign keys, and the key from ERX.D to REGIONS makes eleven.
  EXPECT_EQ(form->dxFlowChart->Connections().size(), 11);
  EXPECT_EQ(form->cmbTableNames->count(), 8);
  EXPECT_EQ(form->GetCurrentUser(), QStringLiteral("HR"));
  EXPECT_TRUE(form->FileName.isEmpty());
  // The drawing fits the window, and the track bar shows the zoom.
  const int zoom = form->dxFlowChart->Zoom();
  EXPECT_GT(zoom, 20);
  // The track bar runs opposite to the zoom: a zoom of 35 gives 65, and any zoom of 100 or more
  // gives 0.
  EXPECT_EQ(form->tbZoom->value(), std::clamp(100 - zoom, 0, 99));
  // Brings the extent fields up to date before they are read.
  form->Diagram().ComputeExtent();
  // The extent is in unzoomed units and is scaled by the percentage to compare it with pixels:
  // 2000 at a zoom of 40 needs 800.
  EXPECT_LE(form->Diagram().ExtentRight * zoom / 100, form->dxFlowChart->width());
}

TEST_F(MainTest, CancelledStartLeavesAnEmptyWindowWithoutAMessage) {
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Welcome"), int(QDialog::Rejected));
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(dialogs.Pending(), 0);
  // One dialog in total means that cancelling brought up no message after the welcome dialog.
  EXPECT_EQ(dialogs.Seen().size(), 1);
  EXPECT_EQ(form->Diagram().Count(), 0);
  // The window stays usable: a scan can still be started from the menu.
  EXPECT_TRUE(form->mnuScanSchema->isEnabled());
}

TEST_F(MainTest, ZoomButtonsMenusAndTrackBarAgree) {
  StartAndScan();
  form->btnZoom100Percent->click();
  EXPECT_EQ(form->dxFlowChart->Zoom(), 100);
  EXPECT_EQ(form->tbZoom->value(), 0);
  // Position 60 stands for a zoom of 100 - 60 = 40.
  form->tbZoom->setValue(60);
  EXPECT_EQ(form->dxFlowChart->Zoom(), 40);
  form->mnuZoom100->trigger();
  EXPECT_EQ(form->dxFlowChart->Zoom(), 100);
  EXPECT_EQ(form->tbZoom->value(), 0);
  form->tbZoom->setValue(60);
  form->mnuZoomToFit->trigger();
  // The zoom was 40 just before, so any other value shows that fitting took effect.
  EXPECT_NE(form->dxFlowChart->Zoom(), 40);
  EXPECT_EQ(form->tbZoom->value(), std::clamp(100 - form->dxFlowChart->Zoom(), 0, 99));
  // Captions vanish when the zoomed font would be too small to read.
  form->tbZoom->setValue(90);
  // A hidden caption is a single space, not an empty string. Position 90 is a zoom of 10, where
  // captions are hidden; position 50 is a zoom of 50, where each line shows its foreign key name
  // again.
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
  // The upper-case ending checks that the file type is recognised regardless of letter case.
  const QString png = folder.filePath(QStringLiteral("hr.PNG"));
  form->SavePicture(png);
  QImage image(png);
  ASSERT_FALSE(image.isNull());
  // The PNG covers the visible part of the chart, not the whole extent of the diagram.
  EXPECT_EQ(image.size(), form->dxFlowChart->viewport()->size());
  int dark = 0;
  // Samples every second pixel in both directions, a quarter of the image. A blank white picture
  // would count no dark pixels, so the threshold proves that something was drawn.
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 100;
  EXPECT_GT(dark, 500);
  try {
    form->SavePicture(folder.filePath(QStringLiteral("hr.emf")));
    ADD_FAILURE() << "no error";
  } catch (const platform::EErrorMessage& e) {
    // The message gives the ending in capitals although the file name has it in lower case.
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
  // A picture cannot be opened again as a diagram, so exporting one must not make it the diagram's
  // file.
  EXPECT_TRUE(form->FileName.isEmpty());
  // The folder is stored with a trailing slash, which QTemporaryDir::path does not include.
  EXPECT_EQ(framework::ReadRegString(QStringLiteral("frmMain"), QStringLiteral("Directories"),
                                     QStringLiteral("Diagram Directory"), QString()),
            folder.path() + QLatin1Char('/'));
}

TEST_F(MainTest, CopyPutsSvgAndAnImageOnTheClipboard) {
  StartAndScan();
  form->mnuCopyToClipboard->trigger();
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  // Both formats come from one copy, so that the receiving program can take the vector or the
  // bitmap form.
  EXPECT_TRUE(data->data(QStringLiteral("image/svg+xml")).contains("<svg"));
  EXPECT_TRUE(data->hasImage());
}

TEST_F(MainTest, PrintPreviewsTheDrawingMovedToTheCornerAndKeepsTheZoom) {
  StartAndScan();
  // Sets a zoom of 100 - 40 = 60, which must still be in force after the preview.
  form->tbZoom->setValue(40);
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Print Preview"), int(QDialog::Rejected));
  form->mnuPrint->trigger();
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_EQ(form->dxFlowChart->Zoom(), 60);
  form->Diagram().ComputeExtent();
  // The drawing is moved so that its top left corner lies at (5, 5), and it stays there even
  // though the preview was rejected.
  EXPECT_EQ(QPoint(form->Diagram().ExtentLeft, form->Diagram().ExtentTop), QPoint(5, 5));
  EXPECT_TRUE(form->PrintTitle().startsWith(QStringLiteral("HR [")));
}

TEST_F(MainTest, FindTableSelectsItsShape) {
  StartAndScan();
  const int index = form->cmbTableNames->findText(QStringLiteral("JOBS"));
  // findText gives -1 for a missing name, so the test stops here before using the index.
  ASSERT_GE(index, 0);
  form->cmbTableNames->setCurrentIndex(index);
  // Changing the index from code does not emit `activated`, which Qt reserves for a choice by the
  // user, so the test emits it itself.
  emit form->cmbTableNames->activated(index);
  EXPECT_EQ(form->SelectedTable(), form->Diagram().FindTable(QStringLiteral("HR"), QStringLiteral("JOBS")));
}

// The seventeen settings of the options dialog: the control, its setting, and a value unlike the
// default that the test gives it.
struct TOptionCase {
  // The object name by which the control is found. Its first letter also tells StoredOption the
  // type: 'e' for an integer, anything else for a boolean.
  const char* control;
  const char* setting;
  int changed;  // spin edits: the value; check boxes: 0 or 1
};
// Each value must differ from the default, or a setting that was never applied would pass
// unnoticed.
const TOptionCase kOptionCases[] = {
    {"edHorizontalSpace", "Horizontal Space", 450},
    {"edVerticalSpace", "Vertical Space", 150},
    {"edShapeWidth", "Default Shape Width", 250},
    {"edMaxShapeHeight", "Max Shape Height", 900},
    {"cbShowPkOnly", "Show Pk Only", 1},
    {"cbShowBitmap", "Show Bitmap", 0},
    {"cbIgnoreVireoTemporary", "Ignore VIREO_TEMPORARY", 0},
    {"cbIgnorePlanTable", "Ignore PLAN_TABLE", 0},
    {"cbShowFkNames", "Show Fk Names", 0},
    {"cbAutoZoom", "AutoZoom", 0},
    {"edDefaultZoom", "Default Zoom", 40},
    {"cbColoredRelations", "Colored Relations", 0},
    {"cbColoredShapes", "Colored Shapes", 0},
    {"cbGrayedShapes", "Grayed Shapes", 0},
    {"cbSnapToGrid", "Snap To Grid", 0},
    {"cbGridVisible", "Grid Visible", 0},
    {"edGridStep", "Grid Size", 25},
};

void SetOption(QDialog& dialog, const TOptionCase& c) {
  const QString name = QString::fromLatin1(c.control);
  // The search needs both type and name to match, so a spin box is tried first and then a check
  // box. A renamed control ends in the failure branch instead of being skipped.
  if (auto* spin = dialog.findChild<QSpinBox*>(name)) {
    spin->setValue(c.changed);
  } else if (auto* check = dialog.findChild<QCheckBox*>(name)) {
    check->setChecked(c.changed != 0);
  } else {
    ADD_FAILURE() << "no control " << c.control;
  }
}

// The stored value of a setting, or -1 when it is not stored (read with two defaults).
int StoredOption(const TOptionCase& c) {
  const QString scope = QStringLiteral("frmMain"), section = QStringLiteral("Options"),
                name = QString::fromLatin1(c.setting);
  if (c.control[0] == 'e') {
    // A stored 450 is returned by both reads whatever the default. A missing setting returns -1
    // and then -2, and the difference reveals that it is missing.
    const int value = framework::ReadRegInteger(scope, section, name, -1);
    return value == framework::ReadRegInteger(scope, section, name, -2) ? value : -1;
  }
  // The same method with the only two defaults a boolean has: a missing setting reads as true and
  // then as false, which gives -1, while a stored one gives 0 or 1.
  const bool value = framework::ReadRegBool(scope, section, name, true);
  return value == framework::ReadRegBool(scope, section, name, false) ? int(value) : -1;
}

TEST_F(MainTest, OptionsCancelChangesNothingAndOkStoresAllSeventeenSettings) {
  StartAndScan();
  // A reference, so later reads see the current options; the values to compare with are copied out
  // below.
  const TErDiagram& diagram = form->Diagram();
  const int horizontal = diagram.HorizontalSpace;
  const bool pkOnly = diagram.ShowPkOnly, colored = diagram.ColoredShapes;
  // Cancel: the diagram keeps its options, nothing is stored, and the dialog shows the stored
  // settings when it opens again.
  {
    testsupport::DialogScript dialogs;
    dialogs.Expect(QStringLiteral("Options"), [](QDialog& dialog) {
      for (const TOptionCase& c : kOptionCases) SetOption(dialog, c);
      return int(QDialog::Rejected);
    });
    // Cancelling is reported as EAbort, so the handler is called directly, where the exception can
    // be caught.
    EXPECT_THROW(form->mnuOptionsClick(), platform::EAbort);
  }
  EXPECT_EQ(diagram.HorizontalSpace, horizontal);
  EXPECT_EQ(diagram.ShowPkOnly, pkOnly);
  EXPECT_EQ(diagram.ColoredShapes, colored);
  // Requires a settings store in which none of these has been written before this point.
  for (const TOptionCase& c : kOptionCases) EXPECT_EQ(StoredOption(c), -1) << c.setting;
  bool autoZoomShown = false;
  int zoomShown = 0;
  {
    testsupport::DialogScript dialogs;
    dialogs.Expect(QStringLiteral("Options"), [&](QDialog& dialog) {
      // Read before SetOption changes the controls. An automatic zoom still on and a zoom of 100
      // show that the cancelled values, off and 40, were not kept.
      autoZoomShown = dialog.findChild<QCheckBox*>(QStringLiteral("cbAutoZoom"))->isChecked();
      zoomShown = dialog.findChild<QSpinBox*>(QStringLiteral("edDefaultZoom"))->value();
      for (const TOptionCase& c : kOptionCases) SetOption(dialog, c);
      // Clicks the real button so that its click handler runs; returning Accepted alone would only
      // supply the result.
      static_cast<framework::TdlgAnyModal&>(dialog).btnOk->click();
      return int(QDialog::Accepted);
    });
    form->mnuOptionsClick();
  }
  EXPECT_TRUE(autoZoomShown);
  EXPECT_EQ(zoomShown, 100);
  // OK: every setting is stored, the hidden grid ones too, and the diagram takes its options.
  for (const TOptionCase& c : kOptionCases) EXPECT_EQ(StoredOption(c), c.changed) << c.setting;
  EXPECT_EQ(diagram.HorizontalSpace, 450);
  EXPECT_EQ(diagram.ShapeWidth, 250);
  EXPECT_TRUE(diagram.ShowPkOnly);
  EXPECT_FALSE(diagram.ShowFkNames);
  EXPECT_FALSE(diagram.ColoredShapes);
  EXPECT_FALSE(diagram.IgnorePlanTable);

  // Without automatic zoom the layout ends at the default zoom.
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Options"), int(QDialog::Accepted));
  form->mnuAutolayoutClick();
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_EQ(form->dxFlowChart->Zoom(), 40);
  EXPECT_EQ(form->tbZoom->value(), 60);
  // The stored width of 250 reaches the shapes only through a new layout, which has just been run.
  EXPECT_EQ(diagram.Tables(0)->Shape.Width, 250);
}

TEST_F(MainTest, ClosingADiagramOfAFileAsksToSaveIt) {
  StartAndScan();
  const QString path = folder.filePath(QStringLiteral("hr.DGR"));
  struct Case {
    const char* what;
    // Doubles as the dialog's return value and as the switch for whether the diagram has a file at
    // all.
    int answer;  // a standard button, or 0 for a diagram without file (no question)
    bool closed;
    bool saved;
  } cases[] = {
      {"cancel keeps the window", QMessageBox::Cancel, false, false},
      {"no closes without saving", QMessageBox::No, true, false},
      {"yes saves and closes", QMessageBox::Yes, true, true},
      {"no file, no question", 0, true, false},
  };
  for (const Case& c : cases) {
    // Removes what an earlier case saved, so that the file's existence afterwards depends on this
    // case alone.
    QFile::remove(path);
    form->FileName = c.answer ? path : QString();
    // The window is reused and must be visible again, since a case that closed it has hidden it.
    form->show();
    QString question;
    testsupport::DialogScript dialogs;
    if (c.answer) {
      dialogs.Expect(QStringLiteral("Confirmation"), [&](QDialog& dialog) {
        question = static_cast<QMessageBox&>(dialog).text();
        return c.answer;
      });
    }
    EXPECT_EQ(form->close(), c.closed) << c.what;
    EXPECT_EQ(dialogs.Pending(), 0) << c.what;
    if (c.answer) {
      EXPECT_EQ(question, QStringLiteral("Save layout changes to file ") + path + QLatin1Char('?'));
    }
    EXPECT_EQ(form->isVisible(), !c.closed) << c.what;
    EXPECT_EQ(QFile::exists(path), c.saved) << c.what;
  }
  // A save that fails keeps the window open, with the error shown.
  form->FileName = folder.filePath(QStringLiteral("missing/hr.DGR"));
  form->show();
  testsupport::DialogScript dialogs;
  dialogs.Expect(QStringLiteral("Confirmation"), int(QMessageBox::Yes));
  dialogs.Expect(QString(), int(QMessageBox::Ok));
  EXPECT_FALSE(form->close());
  EXPECT_EQ(dialogs.Pending(), 0);
  EXPECT_TRUE(form->isVisible());
}

TEST_F(MainTest, ShapeColorOffersTheSixteenColoursAndColoursEverySelectedShape) {
  StartAndScan();
  const TWinColor expectedCustom[16] = {0xFFFFFF, 0xCCCCCC, 0xFFFF99, 0x88FFFF, 0xFFCCFF, 0x99FF99, 0xFFCCCC, 0xAAAAFF,
                                        0x00A0FF, 0x00FFA0, 0x09DDDD, 0xD0D0AA, 0x44EEDD, 0xDDFF99, 0x77AAFF, 0xC0E0EE};
  TErTable* jobs = form->Diagram().FindTable(QStringLiteral("HR"), QStringLiteral("JOBS"));
  TErTable* regions = form->Diagram().FindTable(QStringLiteral("HR"), QStringLiteral("REGIONS"));
  ASSERT_TRUE(jobs && regions);
  // Model and canvas each hold the colour, so both are set. The value is not one of the sixteen
  // offered, so a change can always be seen.
  for (TErTable* t : {jobs, regions}) {
    t->Shape.Color = 0x123456;
    form->Chart().Block(t)->SetColor(0x123456);
  }
  // The cases build on each other and must keep their order. The first gives JOBS custom colour 5,
  // 0x99FF99, from which the second starts. The second gives both tables colour 7, 0xAAAAFF, from
  // which the cancelled third case starts with REGIONS.
  struct Case {
    const char* what;
    QList<TErTable*> selected;
    TWinColor start;
    int custom;  // the custom colour chosen, or -1 for Cancel
  } cases[] = {
      {"one table starts from its colour", {jobs}, 0x123456, 5},
      {"two tables start from the first one's colour and both take the new one", {jobs, regions}, 0x99FF99, 7},
      {"cancel changes nothing", {regions}, 0xAAAAFF, -1},
      {"nothing selected starts from white", {}, 0xFFFFFF, 2},
  };
  // The two-table case: JOBS has the first case's colour, REGIONS is given the same.
  for (const Case& c : cases) {
    // With equal colours the expected start does not depend on which of the two tables counts as
    // the first selected.
    if (c.selected.size() == 2) {
      regions->Shape.Color = jobs->Shape.Color;
      form->Chart().Block(regions)->SetColor(jobs->Shape.Color);
    }
    form->dxFlowChart->ClearSelection();
    for (TErTable* t : c.selected) form->dxFlowChart->Select(form->Chart().Block(t));
    QColor startShown;
    QList<QColor> customShown;
    testsupport::DialogScript dialogs;
    dialogs.Expect(QString(), [&](QDialog& dialog) {
      auto& box = static_cast<QColorDialog&>(dialog);
      // Taken before the answer changes it, so this is the colour the window passed in.
      startShown = box.currentColor();
      // Qt keeps the custom colours in one static table shared by all colour dialogs, so they are
      // read through the class.
      for (int i = 0; i < 16; ++i) customShown.append(QColorDialog::customColor(i));
      if (c.custom < 0) return int(QDialog::Rejected);
      box.setCurrentColor(QColorDialog::customColor(c.custom));
      // Accepting makes the current colour the selected one, so it must follow setCurrentColor.
      box.accept();
      return int(QDialog::Accepted);
    });
    const QList<TWinColor> before = {jobs->Shape.Color, regions->Shape.Color};
    try {
      form->mnuShapeColorClick();
      EXPECT_GE(c.custom, 0) << c.what;
    } catch (const platform::EAbort&) {
      EXPECT_LT(c.custom, 0) << c.what;
    }
    EXPECT_EQ(dialogs.Pending(), 0) << c.what;
    EXPECT_EQ(startShown, ToQColor(c.start)) << c.what;
    ASSERT_EQ(customShown.size(), 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(customShown[i], ToQColor(expectedCustom[i])) << i;
    // Covers two cases with the same outcome: a cancelled dialog, and a colour accepted while no
    // shape is selected. Neither may alter a table, so the checks on shapes are skipped.
    if (c.custom < 0 || c.selected.isEmpty()) {
      EXPECT_EQ((QList<TWinColor>{jobs->Shape.Color, regions->Shape.Color}), before) << c.what;
      continue;
    }
    // The shapes on screen show the colour, in the model and in the picture the window draws.
    form->repaint();
    const QImage picture = form->dxFlowChart->viewport()->grab().toImage();
    for (TErTable* t : c.selected) {
      EXPECT_EQ(t->Shape.Color, expectedCustom[c.custom]) << c.what;
      TERDiagramBlock* block = form->Chart().Block(t);
      EXPECT_EQ(block->GetColor(), expectedCustom[c.custom]) << c.what;
      const QRectF box = block->sceneBoundingRect();
      // A point nine tenths across and six tenths down the block. For a block at (100, 50) of size
      // 200 by 100 that is (280, 110) in the scene, which is then mapped to the viewport, whose
      // picture is examined.
      const QPoint inside =
          form->dxFlowChart->mapFromScene(QPointF(box.left() + box.width() * 0.9, box.top() + box.height() * 0.6));
      // Guards the pixel read below, since a block scrolled out of view would have no pixel in the
      // picture.
      ASSERT_TRUE(picture.rect().contains(inside)) << c.what << " " << t->Name.toStdString();
      EXPECT_EQ(picture.pixelColor(inside), ToQColor(expectedCustom[c.custom]))
          << c.what << " " << t->Name.toStdString();
    }
  }
}

}  // namespace
