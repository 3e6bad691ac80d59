// The subset tabs of the main window: the tab list, the switch between subsets, and the commands
// that make, change and remove subsets.
#include "erdiagram/canvas/ErChart.h"
#include "erdiagram/relmap/Main.h"
#include "erdiagram/model/SaveStreams.h"
#include "erdiagram/relmap/SubsetDialog.h"
#include "framework/main/UtilsOracleCursor.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QTabBar>

namespace erdiagram {

// The zoom of a subset lives in the data of its tab, so the tab bar itself is the store for both
// caption and zoom.
TSubsetTabs TfrmMain::SubsetTabs() const {
  TSubsetTabs tabs;
  for (int i = 0; i < tcSubsets->count(); ++i) tabs.append({tcSubsets->tabText(i), tcSubsets->tabData(i).toInt()});
  return tabs;
}

// Signals stay blocked while the tabs are replaced, so no half-built list triggers a switch. The
// caller must therefore show the selected subset itself.
void TfrmMain::SetSubsetTabs(const TSubsetTabs& tabs) {
  const QSignalBlocker block(tcSubsets);
  while (tcSubsets->count() > 0) tcSubsets->removeTab(0);
  for (const TSubsetTab& tab : tabs) tcSubsets->setTabData(tcSubsets->addTab(tab.Caption), tab.Zoom);
  tcSubsets->setCurrentIndex(0);
}

QString TfrmMain::SelectedSubset() const { return tcSubsets->tabText(tcSubsets->currentIndex()); }

// The first and the last tab are fixed. With four tabs only 1 and 2 can be closed; with two tabs,
// or for index -1, none can.
bool TfrmMain::tcSubsetsCanClose(int index) const { return index > 0 && index < tcSubsets->count() - 1; }

void TfrmMain::StoreShownSubset() {
  if (!m_shownSubset.isEmpty()) m_diagram->StoreSubsetGeometry(m_shownSubset);
}

// The tab bar already points at the new tab here, so the old subset is known only from
// m_shownSubset. Its geometry must be stored before ShowSubset overwrites the shapes.
void TfrmMain::tcSubsetsChange() {
  StoreShownSubset();
  ShowSubset();
}

// Copies the selected subset's definitions into the shapes, then connects the visible tables and
// restores the stored line points. A table without a definition for the caption stays hidden.
void TfrmMain::ShowSubset() {
  framework::THourglass hourglass;
  m_diagram->ResetLines();
  if (tcSubsets->currentIndex() < 0) {
    const QSignalBlocker block(tcSubsets);
    tcSubsets->setCurrentIndex(0);
  }
  const QString caption = SelectedSubset();
  const bool remaining = caption == kRemainingTables, entire = caption == kEntireDiagram;
  for (int i = 0; i < m_diagram->Count(); ++i) {
    TErTable* t = m_diagram->Tables(i);
    t->Shape.Visible = false;
    TErTableSubsetDef* def = t->FindSubsetDef(caption);
    if (!def) continue;
    t->PkOnly = def->PkOnly;
    // Membership is worked out anew on each showing: a table remains only if no definition from
    // index 2 on shows it. The first two definitions are not counted.
    if (remaining) {
      def->Visible = true;
      for (int k = 2; k < t->SubsetDefCount(); ++k) {
        if (t->SubsetDef(k).Visible) def->Visible = false;
      }
    }
    if (entire) def->Visible = true;
    TErShapeGeometry& s = t->Shape;
    s.Visible = def->Visible;
    s.Left = def->Left;
    // Equal edges mean no stored size. Left 100 and Right 350 give a width of 250, while 0 and 0
    // give 200.
    s.Width = def->Right - def->Left == 0 ? 200 : def->Right - def->Left;
    s.Top = def->Top;
    s.Height = def->Bottom - def->Top == 0 ? 200 : def->Bottom - def->Top;
    s.Color = def->Color;
  }
  // Needs the visibility of all tables, and must come before the loop below, which fills points
  // into lines that exist.
  for (int i = 0; i < m_diagram->Count(); ++i) m_diagram->Tables(i)->ConnectVisible();
  for (int i = 0; i < m_diagram->Count(); ++i) {
    TErTable* t = m_diagram->Tables(i);
    const TErTableSubsetDef* def = t->FindSubsetDef(caption);
    if (!def || !t->Shape.Visible) continue;
    for (TErRelation* r : t->ParentRelations) {
      if (!r->Line) continue;
      // Points are matched by foreign key name, as one definition holds those of several lines.
      // Without a match the line is left with no stored points.
      r->Line->Points.clear();
      for (const TErLinePoint& p : def->LinePoints) {
        if (p.FkName == r->FkName) r->Line->Points.append(UnpackPoint(p.Packed));
      }
    }
  }
  m_shownSubset = caption;
  // The members here are computed and can differ each time, so they are laid out afresh; other
  // subsets keep their stored places.
  if (remaining) {
    RunAutoLayout();
  } else {
    m_chart->UpdateLineCaptions();
  }
  m_chart->SetChartSize();
  ApplyOptionsZoom();
  RedrawSubset();
}

void TfrmMain::RedrawSubset() {
  m_chart->Sync();
  FillTableNameCombo();
  m_chart->UpdateLineCaptions();
  btnTidyUpClick();
}

void TfrmMain::mnuSubsetClick() {
  const bool user = tcSubsetsCanClose(tcSubsets->currentIndex());
  mnuModifySubset->setEnabled(user);
  mnuRemoveSubset->setEnabled(user);
}

void TfrmMain::mnuNewSubsetClick() {
  QInputDialog box(this);
  box.setWindowTitle(QStringLiteral("New diagram subset"));
  box.setLabelText(QStringLiteral("name: "));
  box.setTextValue(QStringLiteral("New Subset"));
  // This limit counts characters, while the check after OK counts UTF-8 bytes, so a name of
  // accented letters can pass here and still be refused there.
  if (auto* edit = box.findChild<QLineEdit*>()) edit->setMaxLength(TSaveStream::MaxStringBytes);
  if (platform::ModalSeam::Exec(box) != QDialog::Accepted) platform::Abort();
  const QString name = box.textValue();
  if (name.toUtf8().size() > TSaveStream::MaxStringBytes)
    throw platform::EErrorMessage(
        QStringLiteral("A subset name is at most %1 bytes long (a letter outside ASCII takes two or more).")
            .arg(TSaveStream::MaxStringBytes));
  // Captions are the keys of the definitions, so a clash, also with a fixed tab, is refused before
  // anything changes.
  for (const TSubsetTab& tab : SubsetTabs()) {
    if (tab.Caption.compare(name, Qt::CaseInsensitive) == 0)
      throw platform::EErrorMessage(QStringLiteral("Duplicate identifier"));
  }
  // The members start where the entire diagram shows them now.
  if (m_shownSubset == kEntireDiagram) StoreShownSubset();
  // Inserts before the last tab: with three tabs the new one gets index 2 and the last moves to 3.
  const int index = tcSubsets->count() - 1;
  {
    const QSignalBlocker block(tcSubsets);
    tcSubsets->insertTab(index, name);
    tcSubsets->setTabData(index, 100);
  }
  for (int i = 0; i < m_diagram->Count(); ++i) {
    TErTable* t = m_diagram->Tables(i);
    // A copy, so the values do not depend on what AddSubsetDef does to the table's definitions.
    const TErTableSubsetDef entire =
        t->FindSubsetDef(kEntireDiagram) ? *t->FindSubsetDef(kEntireDiagram) : TErTableSubsetDef(kEntireDiagram);
    TErTableSubsetDef& def = t->AddSubsetDef(name);
    def.Left = entire.Left;
    def.Top = entire.Top;
    def.Right = entire.Right;
    def.Bottom = entire.Bottom;
    def.Color = entire.Color;
  }
  // Selecting the tab stores the subset on screen and shows the new, empty one.
  tcSubsets->setCurrentIndex(index);
  // Cancel in this dialog raises the abort through this method too, when the tab and its
  // definitions already exist.
  mnuModifySubsetClick();
  m_diagram->ResetLines();
  for (int i = 0; i < m_diagram->Count(); ++i) m_diagram->Tables(i)->ConnectVisible();
  RedrawSubset();
}

void TfrmMain::mnuModifySubsetClick() {
  dlgSubset().Execute(*m_diagram);
  m_chart->Sync();
  mnuAutolayoutClick();
  RedrawSubset();
}

void TfrmMain::mnuRemoveSubsetClick() { DeleteSubset(tcSubsets->currentIndex()); }

// The caption is read before the tab goes, since it is the key for removing the definitions. With
// signals blocked, ShowSubset has to be called by hand at the end.
void TfrmMain::DeleteSubset(int index) {
  if (!tcSubsetsCanClose(index)) return;
  const QString caption = tcSubsets->tabText(index);
  {
    const QSignalBlocker block(tcSubsets);
    tcSubsets->removeTab(index);
    tcSubsets->setCurrentIndex(0);
  }
  for (int i = 0; i < m_diagram->Count(); ++i) m_diagram->Tables(i)->RemoveSubsetDef(caption);
  // The shapes on screen belonged to the removed subset: nothing of them is kept.
  m_shownSubset.clear();
  ShowSubset();
}

}  // namespace erdiagram
