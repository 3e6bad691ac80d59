#pragma once
// The text comparison window: two text files compared line by line and shown side by side (or
// one above the other), aligned line for line, with filler lines opposite lines that exist on
// one side only and added, modified and deleted lines coloured. The user steps from difference
// to difference, edits either side, copies a changed block across, saves either side and saves
// a plain-text difference report. One window per program, made on first use and kept.
#include "components/LineDiff.h"

#include <QColor>
#include <QDateTime>
#include <QDialog>
#include <QStringList>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QToolBar;
class QFileDialog;

namespace components {
class TDiff;
}

namespace editor {

class TCodeEdit;
class TfraEditor;

// A panel that paints itself through a handler (the overview strip and its marker).
class TPaintBox : public QWidget {
public:
  using QWidget::QWidget;
  std::function<void(QPainter&)> OnPaint;

protected:
  void paintEvent(QPaintEvent* event) override;
};

class TdlgDiffForm : public QDialog {
  Q_OBJECT
public:
  explicit TdlgDiffForm(QWidget* parent = nullptr);
  ~TdlgDiffForm() override;

  // Default highlight colours.
  static QColor DefaultAddColor();
  static QColor DefaultModColor();
  static QColor DefaultDelColor();

  // Loads file 1 on the left (or asks for it when empty), then file 2 on the right, compares
  // and shows the window modally. Closing the window ends the call with the silent abort.
  void OpenFiles(const QString& File1, const QString& File2);
  void OpenFile(const QString& File1) { OpenFiles(File1, QString()); }
  // Loads one side; a name of a file that does not exist is ignored.
  void LoadFile(const QString& FileName, bool Left);

  // ---- the window's parts, by the names the code uses ----
  TCodeEdit* LeftPane = nullptr;
  TCodeEdit* RightPane = nullptr;
  QWidget* pnlMain = nullptr;
  QWidget* pnlLeft = nullptr;
  QWidget* pnlRight = nullptr;
  QLabel* pnlCaptionLeft = nullptr;
  QLabel* pnlCaptionRight = nullptr;
  QSplitter* Splitter1 = nullptr;
  QWidget* pnlDisplay = nullptr;
  TPaintBox* PaintBox1 = nullptr;
  TPaintBox* PaintBox2 = nullptr;
  QStatusBar* StatusBar1 = nullptr;
  std::array<QLabel*, 3> Swatches{};
  QLabel* MessagePanel = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QMenuBar* MainMenu1 = nullptr;
  QMenu* Edit1 = nullptr;

  QAction* mnuOpen1 = nullptr;
  QAction* mnuOpen2 = nullptr;
  QAction* SaveFile1 = nullptr;
  QAction* SaveFile2 = nullptr;
  QAction* mnuSaveReport = nullptr;
  QAction* mnuExit = nullptr;
  QAction* mnuUndo = nullptr;
  QAction* mnuRedo = nullptr;
  QAction* mnuCut = nullptr;
  QAction* mnuCopy = nullptr;
  QAction* mnuPaste = nullptr;
  QAction* mnuIgnoreBlanks = nullptr;
  QAction* mnuIgnoreCase = nullptr;
  QAction* mnuShowDiffsOnly = nullptr;
  QAction* mnuSplitHorizontally = nullptr;
  QAction* Added1 = nullptr;
  QAction* Modified1 = nullptr;
  QAction* Deleted1 = nullptr;
  QAction* mnuFont = nullptr;
  QAction* mnuCompare = nullptr;
  QAction* mnuCancel = nullptr;
  QAction* mnuNext = nullptr;
  QAction* mnuPrev = nullptr;
  QAction* CopyBlockRight1 = nullptr;
  QAction* CopyBlockLeft1 = nullptr;
  QAction* Contents1 = nullptr;
  QAction* mnuAbout = nullptr;

  // ---- state read by tests and the report ----
  const QStringList& File1Lines() const { return m_file[0].lines; }
  const QStringList& File2Lines() const { return m_file[1].lines; }
  bool Compared() const { return m_compared; }
  QString Message() const;
  QColor AddColor() const { return m_addColor; }
  QColor ModColor() const { return m_modColor; }
  QColor DelColor() const { return m_delColor; }
  bool Horizontal() const { return m_horizontal; }

  // ---- commands ----
  void mnuOpen1Click();
  void mnuOpen2Click();
  void SaveFile1Click(bool left);
  void mnuSaveReportClick();
  void mnuCompareClick();
  void mnuCancelClick();
  void mnuNextClick();
  void mnuPrevClick();
  void mnuShowDiffsOnlyClick();
  void mnuSplitHorizontallyClick();
  void mnuFontClick();
  void ColorClick(int which);
  void CopyBlockRight1Click();
  void CopyBlockLeft1Click();
  void Edit1Click();

  // The report lines, without line ends, for the panes as they are now.
  QStringList ReportLines(const QDateTime& now) const;
  // Selects the block around the caret of the focused pane, as Ctrl and Alt held down do.
  void SelectBlock();
  // Ends the copy-block gesture, as releasing a key does.
  void EndBlock();

protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct FileSide {
    QStringList lines;
    QString name;
    QDateTime date;
    bool modified = false;
  };

  void FormCreate();
  void CreatePanes();
  void CreateActions();
  void CreateMenus();
  void CreateToolBar();
  void CreateStatusBar();
  void LoadOptions();
  void SaveOptions();
  void SetSideModified(bool left, bool modified);
  void SetCompared(bool compared);
  void BuildDisplay();
  void BuildOverview();
  void PaintOverview(QPainter& painter);
  void PaintMarker(QPainter& painter);
  void PaneScroll(TCodeEdit* sender);
  void PaneEnter(TCodeEdit* sender);
  void PaneExit(TCodeEdit* sender);
  void PanePaintLeftMargin(TCodeEdit* sender, QPainter& canvas, const QRect& marginRec, int tag);
  void BindScroll(bool bind);
  void UpdateCommandStates();
  void ApplyLayout();
  void CopyBlock(TCodeEdit* from, TCodeEdit* to);
  void SetPanesReadOnly();
  TCodeEdit* FocusedPane() const;
  TCodeEdit* Pane(bool left) const { return left ? LeftPane : RightPane; }
  QFileDialog* SaveDialog();
  QString AskOpenName(bool left);
  void ShowMessage(const QString& text);
  void FormKeyDown(QKeyEvent* event);

  std::array<FileSide, 2> m_file;
  QColor m_addColor;
  QColor m_modColor;
  QColor m_delColor;
  bool m_compared = false;
  bool m_comparing = false;
  bool m_horizontal = false;
  int m_rememberedLine = -1;
  int m_blockFirst = -1;
  int m_blockLast = -1;
  TCodeEdit* m_blockPane = nullptr;
  QImage m_overview;
  components::TDiff* m_diff = nullptr;
  QFileDialog* m_saveDialog = nullptr;
  // The help file of this window, kept apart from the program's own.
  QString m_helpFile;
};

// The one comparison window of the program, made on first use.
TdlgDiffForm& EnsureDiffForm();

// The editor's Compare command: saves the frame's file when it is modified and named, then
// opens the comparison window with that file as file 1 (none for an unnamed text).
void CompareEditorFile(TfraEditor& frame);

}  // namespace editor
