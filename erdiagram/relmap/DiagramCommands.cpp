// The main window's diagram commands: open, save, update from the schema, the automatic layout
// and the options, and the question at close.
#include "erdiagram/canvas/ErChart.h"
#include "erdiagram/relmap/Main.h"
#include "erdiagram/relmap/OptionsDialog.h"
#include "erdiagram/scan/SchemaScan.h"
#include "framework/core/Application.h"
#include "framework/core/GenUtils.h"
#include "framework/core/PrivateTemp.h"
#include "framework/core/RegUtils.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenu>
#include <QSpinBox>
#include <QTabBar>

namespace erdiagram {

// If the load throws, the three steps after it are skipped: the tabs, the subset on screen and the
// remembered folder then stay as they were.
void TfrmMain::OpenDiagramFile(const QString& path) {
  framework::THourglass hourglass;
  TSubsetTabs tabs;
  // A file that cannot be read leaves the diagram and the chart as they are.
  m_diagram->LoadFromFile(tabs, path, [this] {
    // Blocks and lines on the chart point at the diagram's tables and relations, so they must go
    // before the load replaces those.
    ClearChart();
    // An empty name says that no shape on the chart holds a subset's geometry, so nothing of the
    // old picture can be stored into the loaded diagram.
    m_shownSubset.clear();
  });
  SetSubsetTabs(tabs);
  ShowSubset();
  StorePictureFolder(path);
}

void TfrmMain::mnuLoadFromFileClick() {
  QFileDialog dialog(this, QStringLiteral("Load ER Diagram"), PictureFolder());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilters({QStringLiteral("Diagram Files (*.DGR *.dgr)"), QStringLiteral("All Files (*)")});
  dialog.setDefaultSuffix(QStringLiteral("DGR"));
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (platform::ModalSeam::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) platform::Abort();
  const QString path = dialog.selectedFiles().first();
  OpenDiagramFile(path);
  // Set only after the load has come through; otherwise Save and the question at close would refer
  // to a file the diagram did not come from.
  FileName = path;
}

void TfrmMain::mnuSaveClick() {
  if (FileName.isEmpty()) return;
  // Geometry on screen goes into the model first, because the file is written from the model.
  StoreShownSubset();
  m_diagram->SaveToFile(SubsetTabs(), FileName);
}

void TfrmMain::mnuFilePopup() { mnuSave->setEnabled(!FileName.isEmpty()); }

void TfrmMain::mnuUpdatefromSchemaClick() {
  struct TEnd {
    TfrmMain& form;
    framework::THourglass hourglass;
    ~TEnd() { form.ClearStatusText(); }
  } end{*this, {}};
  StoreShownSubset();
  // Moving to tab 0 signals currentChanged, which runs tcSubsetsChange. The bar signals nothing
  // when tab 0 is already current, so that case calls ShowSubset itself.
  if (tcSubsets->currentIndex() != 0) {
    tcSubsets->setCurrentIndex(0);
  } else {
    ShowSubset();
  }
  // The layout waits in a file of the user's private temporary folder, made afresh and removed
  // when the update ends, also when it fails or the schema dialog is cancelled.
  const framework::TPrivateTempFile file(QStringLiteral("RelmapTemp.DGR"));
  m_diagram->SaveToFile(SubsetTabs(), file.Path());
  mnuScanSchemaClick();
  TSubsetTabs tabs = SubsetTabs();
  m_diagram->MergeFromFile(tabs, file.Path());
  SetSubsetTabs(tabs);
  for (int i = 0; i < m_diagram->Count(); ++i) m_scan->ScanPrimaryKeys(*m_diagram->Tables(i));
  m_shownSubset.clear();
  ShowSubset();
}

void TfrmMain::ApplyOptionsZoom() {
  if (dlgOptions().cbAutoZoom->isChecked()) {
    m_chart->ZoomToFit();
  } else {
    m_chart->SetZoom(dlgOptions().edDefaultZoom->value());
  }
  SetTrackBarFromZoom();
}

// Show Bitmap is read again here with the same key and default as in ReadOptions, so a stored
// change counts without restarting the program.
void TfrmMain::RunAutoLayout() {
  framework::THourglass hourglass;
  m_diagram->ShowBitmap =
      framework::ReadRegBool(QStringLiteral("frmMain"), QStringLiteral("Options"), QStringLiteral("Show Bitmap"), true);
  m_chart->AutoLayout();
  ApplyOptionsZoom();
}

void TfrmMain::mnuAutolayoutClick() {
  dlgOptions().Execute(*m_diagram);
  ClearChart();
  for (int i = 0; i < m_diagram->Count(); ++i) m_diagram->Tables(i)->ConnectVisible();
  RunAutoLayout();
  RedrawSubset();
}

void TfrmMain::mnuOptionsClick() { dlgOptions().Execute(*m_diagram); }

// Without a file name the window closes unasked. Cancel keeps it open, No closes it without
// saving, and Yes closes it only when the save ran to its end.
void TfrmMain::closeEvent(QCloseEvent* event) {
  if (!FileName.isEmpty()) {
    const int answer =
        MessageDialog(QStringLiteral("Save layout changes to file ") + FileName + QLatin1Char('?'),
                      framework::TMsgDlgType::mtConfirmation, framework::mbYes | framework::mbNo | framework::mbCancel);
    if (answer == framework::mrCancel) {
      event->ignore();
      return;
    }
    if (answer == framework::mrYes) {
      bool saved = false;
      // RunGuarded keeps an error from leaving the close event. The flag is set after the save, so
      // a throw leaves it false and the window stays open with the layout.
      framework::RunGuarded([this, &saved] {
        mnuSaveClick();
        saved = true;
      });
      if (!saved) {
        event->ignore();
        return;
      }
    }
  }
  TfrmAnyMain::closeEvent(event);
}

}  // namespace erdiagram
