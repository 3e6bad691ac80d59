#pragma once
// The main window of the ER diagrammer: the chart with the diagram, the zoom bar, the find-table
// box, the schema scan, pictures, clipboard and printing.
#include "framework/AnyMain.h"

#include <memory>

class QComboBox;
class QGraphicsItem;
class QSlider;
class QToolButton;
class QTimer;

namespace framework {
class THeaderStrip;
}

namespace components {
class TFlowChart;
class TFcReportLink;
}

namespace erdiagram {

class TErChart;
class TErDiagram;
class TErRelation;
class TErTable;
class TSchemaScan;
class TERDiagramBlock;
class TdlgStartup;
class TdlgCurrSchema;

class TfrmMain : public framework::TfrmAnyMain {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* parent = nullptr);
  ~TfrmMain() override;

  // ---- components ----
  components::TFlowChart* dxFlowChart = nullptr;
  QToolButton* btnZoom100Percent = nullptr;
  QToolButton* btnZoomToFit = nullptr;
  QToolButton* btnTidyUp = nullptr;
  QSlider* tbZoom = nullptr;
  framework::THeaderStrip* hdHeader = nullptr;
  QComboBox* cmbTableNames = nullptr;
  QAction* mnuScanSchema = nullptr;
  QAction* mnuSaveAs = nullptr;
  QAction* mnuCopyToClipboard = nullptr;
  QAction* mnuPrint = nullptr;
  QAction* mnuZoom100 = nullptr;
  QAction* mnuZoomToFit = nullptr;

  // ---- fields ----
  TErDiagram& Diagram() const { return *m_diagram; }
  TErChart& Chart() const { return *m_chart; }
  TSchemaScan& Scan() const { return *m_scan; }
  bool IncludeForeignSchemas = true;
  TErRelation* SelectedRelation = nullptr;
  TERDiagramBlock* HintShape = nullptr;
  TErRelation* HintLine = nullptr;
  QString FileName;

  QString GetCurrentUser() override;
  QString GetHelpTopic() const override;

  // ---- commands ----
  void mnuConnectClick() { actConnectExecute(); }
  void mnuScanSchemaClick();
  // Saves what the chart shows as a picture: ".SVG" or ".PNG" by the file's extension.
  void SavePicture(const QString& path);
  void mnuSaveAsClick();
  void mnuCopyToClipboardClick();
  void mnuPrintClick();
  void btnZoom100PercentClick();
  void mnuZoom100Click();
  void btnZoomToFitClick();
  void mnuZoomToFitClick();
  void btnTidyUpClick();
  void cxTrackBarZoomPropertiesChange();
  void cmbTableNamesPropertiesCloseUp();

  // ---- operations other parts use ----
  void ClearChart();
  TErTable* SelectedTable() const;
  void FillTableNameCombo();
  // The report title of a print: schema and today's date.
  QString PrintTitle() const;

  TdlgStartup& dlgStartup();
  TdlgCurrSchema& dlgCurrSchema();

  // Runs once the window is complete (TfrmAnyMain::Create).
  void FormCreate() override;

protected:
  void FormShow() override;
  void actConnectExecute() override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void CreateWorkArea();
  void CreateMenus();
  void WMAfterShow();
  void dxFlowChartSelected(QGraphicsItem* item);
  void dxFlowChartMouseMove(const QPoint& viewportPoint);
  void ShowHint();
  void SetTrackBarFromZoom();
  // Readable placement, line routing, captions and zoom after the tables are read.
  void AdjustDiagram();
  QString PictureFolder() const;
  void StorePictureFolder(const QString& path);

  std::unique_ptr<TErDiagram> m_diagram;
  std::unique_ptr<TErChart> m_chart;
  std::unique_ptr<TSchemaScan> m_scan;
  std::unique_ptr<components::TFcReportLink> m_printLink;
  std::unique_ptr<TdlgStartup> m_dlgStartup;
  std::unique_ptr<TdlgCurrSchema> m_dlgCurrSchema;
  QTimer* m_hintTimer = nullptr;
  QPoint m_hintPoint;
  QString m_dialogFolder;
};

}  // namespace erdiagram
