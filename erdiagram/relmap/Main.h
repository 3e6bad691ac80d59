#pragma once
// The main window of the ER diagrammer: the chart with the diagram, the zoom bar, the find-table
// box, the schema scan, pictures, clipboard and printing.
#include "framework/main/AnyMain.h"

#include "erdiagram/model/ER.h"

#include <memory>

class QComboBox;
class QGraphicsItem;
class QMenu;
class QSlider;
class QTabBar;
class QToolButton;
class QTimer;

namespace framework {
class THeaderStrip;
}

namespace components {
class TFlowChart;
class TFcReportLink;
}  // namespace components

namespace erdiagram {

class TErChart;
class TErDiagram;
class TErRelation;
class TErTable;
class TSchemaScan;
class TERDiagramBlock;
class TdlgStartup;
class TdlgCurrSchema;
class TdlgSubset;
class TdlgOptions;
class TdlgCreateTable;
class TdlgAddColumn;
class TdlgCreateFk;
class TdlgCreateIndex;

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
  QTabBar* tcSubsets = nullptr;
  QAction* mnuScanSchema = nullptr;
  QAction* mnuUpdatefromSchema = nullptr;
  QAction* mnuLoadFromFile = nullptr;
  QAction* mnuSave = nullptr;
  QAction* mnuSaveAs = nullptr;
  QMenu* mnuSubset = nullptr;
  QAction* mnuNewSubset = nullptr;
  QAction* mnuModifySubset = nullptr;
  QAction* mnuRemoveSubset = nullptr;
  QAction* mnuAutolayout = nullptr;
  QAction* mnuOptions = nullptr;
  QAction* mnuCopyToClipboard = nullptr;
  QAction* mnuPrint = nullptr;
  QAction* mnuZoom100 = nullptr;
  QAction* mnuZoomToFit = nullptr;
  // The chart's popup menu: the database commands and the shape colour.
  QMenu* pmTree = nullptr;
  QAction* mnuCreateTable = nullptr;
  QAction* mnuAddColumn = nullptr;
  QAction* mnuCreatePKUniqueIndex = nullptr;
  QAction* mnuAddForeignKey = nullptr;
  QAction* mnuModifyForeignKey = nullptr;
  QAction* mnuShapeColor = nullptr;
  QAction* mnuDropForeignKey = nullptr;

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
  // Scans the schema again and keeps the layout, subsets, colours and bend points of the tables
  // that still exist.
  void mnuUpdatefromSchemaClick();
  void mnuLoadFromFileClick();
  void mnuSaveClick();
  // Saves what the chart shows as a picture: ".SVG" or ".PNG" by the file's extension.
  void SavePicture(const QString& path);
  // A ".DGR" name saves the diagram to that file, ".SVG" and ".PNG" a picture.
  void mnuSaveAsClick();
  void mnuFilePopup();
  void mnuAutolayoutClick();
  void mnuOptionsClick();
  // ---- subsets ----
  void mnuSubsetClick();
  void mnuNewSubsetClick();
  void mnuModifySubsetClick();
  void mnuRemoveSubsetClick();
  void DeleteSubset(int index);
  // Shows the subset of the selected tab, after storing the geometry of the one on screen.
  void tcSubsetsChange();
  // Whether the tab may close: only a user subset may.
  bool tcSubsetsCanClose(int index) const;
  TSubsetTabs SubsetTabs() const;
  void SetSubsetTabs(const TSubsetTabs& tabs);
  void mnuCopyToClipboardClick();
  void mnuPrintClick();
  void btnZoom100PercentClick();
  void mnuZoom100Click();
  void btnZoomToFitClick();
  void mnuZoomToFitClick();
  void btnTidyUpClick();
  void cxTrackBarZoomPropertiesChange();
  void cmbTableNamesPropertiesCloseUp();
  // ---- editing commands of the chart's popup menu ----
  void pmTreePopup();
  void mnuCreateTableClick();
  void mnuAddColumnClick();
  void mnuCreatePKUniqueIndexClick();
  void mnuAddForeignKeyClick();
  void mnuModifyForeignKeyClick();
  void mnuDropForeignKeyClick();
  void mnuShapeColorClick();

  // ---- operations other parts use ----
  void ClearChart();
  TErTable* SelectedTable() const;
  void FillTableNameCombo();
  void OpenDiagramFile(const QString& path);
  // The report title of a print: schema and today's date.
  QString PrintTitle() const;

  TdlgStartup& dlgStartup();
  TdlgCurrSchema& dlgCurrSchema();
  TdlgSubset& dlgSubset();
  TdlgOptions& dlgOptions();
  TdlgCreateTable& dlgCreateTable();
  TdlgAddColumn& dlgAddColumn();
  TdlgCreateFk& dlgCreateFk();
  TdlgCreateIndex& dlgCreateIndex();

  // Runs once the window is complete (TfrmAnyMain::Create).
  void FormCreate() override;

protected:
  void FormShow() override;
  void actConnectExecute() override;
  void ShowNotConnected() override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateWorkArea();
  void CreateMenus();
  void WMAfterShow();
  void dxFlowChartSelected(QGraphicsItem* item);
  void dxFlowChartMouseMove(const QPoint& viewportPoint);
  void ShowHint();
  void SetTrackBarFromZoom();
  // Weights, first placement, automatic layout, captions and routing after the tables are read.
  void AdjustDiagram();
  // The automatic layout of the shapes on the chart, ending at the zoom the options choose.
  void RunAutoLayout();
  void ApplyOptionsZoom();
  // Draws the chart from the model again: lines, find-table list, captions and routing.
  void RedrawSubset();
  void ShowSubset();
  void StoreShownSubset();
  QString SelectedSubset() const;
  QString PictureFolder() const;
  void StorePictureFolder(const QString& path);
  // Runs `handler` when `action` triggers; its errors go to the application's handler.
  void ConnectGuarded(QAction* action, void (TfrmMain::*handler)());
  void CreatePopupMenu();
  void ShowPopupMenu(const QPoint& viewportPoint);
  // Connects the main session when it is not; the silent abort when it stays unconnected.
  void EnsureConnected();
  // A table just read from the dictionary shows at the chart's top-left corner as a member of
  // "Entire Diagram" and "Remaining Tables".
  void PlaceNewTable(TErTable& table);
  // Takes `relation` out of the model and off the chart; its child's FK marks are read again.
  void RemoveRelation(TErRelation* relation);
  // Draws a relation just read from the dictionary, when both its tables are on screen.
  void ShowNewRelation(TErRelation* relation);
  // Gives the tables a command's dictionary reads brought into the diagram, from the `firstNew`th
  // on, their columns and keys and a place on the chart.
  void PlaceTablesFrom(int firstNew);
  // Reads a foreign key into the diagram and draws it, with the tables it brings in.
  void ReadRelation(const QString& owner, const QString& constraintName);
  // Adds the columns the dictionary holds and the table's model lacks.
  void AddMissingColumns(TErTable& table);
  // Shows what changed in the model: new shapes and lines, column lists, the find-table list.
  void RefreshChart();

  std::unique_ptr<TErDiagram> m_diagram;
  std::unique_ptr<TErChart> m_chart;
  std::unique_ptr<TSchemaScan> m_scan;
  std::unique_ptr<components::TFcReportLink> m_printLink;
  std::unique_ptr<TdlgStartup> m_dlgStartup;
  std::unique_ptr<TdlgCurrSchema> m_dlgCurrSchema;
  std::unique_ptr<TdlgSubset> m_dlgSubset;
  std::unique_ptr<TdlgOptions> m_dlgOptions;
  std::unique_ptr<TdlgCreateTable> m_dlgCreateTable;
  std::unique_ptr<TdlgAddColumn> m_dlgAddColumn;
  std::unique_ptr<TdlgCreateFk> m_dlgCreateFk;
  std::unique_ptr<TdlgCreateIndex> m_dlgCreateIndex;
  // The subset whose geometry the shapes on the chart hold; empty when none does.
  QString m_shownSubset;
  QTimer* m_hintTimer = nullptr;
  QPoint m_hintPoint;
  QString m_dialogFolder;
};

}  // namespace erdiagram
