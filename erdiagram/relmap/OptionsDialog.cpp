/*
 * Builds a dialog whose values live in two places, the stored settings and a diagram. One table
 * pairs each control with its setting name and fallback, and both loading and saving walk it.
 * Execute puts the diagram's values over the loaded ones, shows the dialog and copies them back
 * after OK, while the OK handler writes every control to the settings. Some controls, such as zoom
 * and grid, have no counterpart in the diagram and are kept by the settings alone. Other code
 * reads controls directly, so they must hold valid values between showings too.
 */
#include "erdiagram/relmap/OptionsDialog.h"

#include "erdiagram/model/ER.h"
#include "framework/core/RegUtils.h"
#include "platform/Exceptions.h"
#include "platform/ModalSeam.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace erdiagram {

namespace {

// Scope, section and setting name together locate a stored value; changing one makes saved options
// fall back to their defaults.
const QString kScope = QStringLiteral("frmMain");
const QString kSection = QStringLiteral("Options");

// The range also limits values set by code: 20 put into a spin edit of 50 to 1000 becomes 50. The
// step affects only the arrows, so a typed 75 is kept.
QSpinBox* MakeSpin(QWidget* parent, const char* name, int low, int high, int step) {
  auto* spin = new QSpinBox(parent);
  spin->setObjectName(QString::fromLatin1(name));
  spin->setRange(low, high);
  spin->setSingleStep(step);
  return spin;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption) {
  auto* check = new QCheckBox(caption, parent);
  check->setObjectName(QString::fromLatin1(name));
  return check;
}

// A spin edit or check box and the setting it keeps.
struct TSettingControl {
  // SettingControls supplies only spin edits and check boxes here; the code that loads and saves
  // tells them apart by a cast.
  QWidget* control;
  const char* setting;
  // Must match the control: a number for a spin edit, a bool for a check box.
  QVariant fallback;
};

}  // namespace

TdlgOptions::TdlgOptions(QWidget* parent) : TdlgAnyModal(parent) {
  setObjectName(QStringLiteral("dlgOptions"));
  setWindowTitle(QStringLiteral("Options"));
  auto* layout = new QVBoxLayout(ClientArea());
  auto* pages = new QTabWidget(ClientArea());
  layout->addWidget(pages);
  auto* page = new QWidget(pages);
  pages->addTab(page, QStringLiteral("Autolayout"));
  auto* form = new QFormLayout(page);
  edHorizontalSpace = MakeSpin(page, "edHorizontalSpace", 50, 10000, 50);
  edVerticalSpace = MakeSpin(page, "edVerticalSpace", 50, 1000, 50);
  edShapeWidth = MakeSpin(page, "edShapeWidth", 50, 1000, 50);
  edMaxShapeHeight = MakeSpin(page, "edMaxShapeHeight", 50, 10000, 50);
  form->addRow(QStringLiteral("Horizontal Space"), edHorizontalSpace);
  form->addRow(QStringLiteral("Vertical Space"), edVerticalSpace);
  form->addRow(QStringLiteral("Shape Width"), edShapeWidth);
  form->addRow(QStringLiteral("Maximum Shape Height"), edMaxShapeHeight);
  cbShowPkOnly = MakeCheck(page, "cbShowPkOnly", QStringLiteral("Primary Key Columns Only"));
  cbShowBitmap = MakeCheck(page, "cbShowBitmap", QStringLiteral("Show Column Type Bitmap"));
  cbIgnoreVireoTemporary = MakeCheck(page, "cbIgnoreVireoTemporary", QStringLiteral("Ignore VIREO_TEMPORARY "));
  cbIgnorePlanTable = MakeCheck(page, "cbIgnorePlanTable", QStringLiteral("Ignore PLAN_TABLE"));
  cbShowFkNames = MakeCheck(page, "cbShowFkNames", QStringLiteral("Show Foreign Key Names"));
  cbAutoZoom = MakeCheck(page, "cbAutoZoom", QStringLiteral("Automatic zoom to fit form"));
  edDefaultZoom = MakeSpin(page, "edDefaultZoom", 1, 100, 1);
  cbColoredRelations = MakeCheck(page, "cbColoredRelations", QStringLiteral("Coloring DELETE RULE of Relations"));
  cbColoredShapes =
      MakeCheck(page, "cbColoredShapes", QStringLiteral("Coloring Shapes of Entities belonging together"));
  cbGrayedShapes = MakeCheck(page, "cbGrayedShapes", QStringLiteral("Grayed Shapes for foreign schema Entities "));
  for (QCheckBox* check :
       {cbShowPkOnly, cbShowBitmap, cbIgnoreVireoTemporary, cbIgnorePlanTable, cbShowFkNames, cbAutoZoom})
    form->addRow(check);
  form->addRow(QStringLiteral("Default Zoom"), edDefaultZoom);
  for (QCheckBox* check : {cbColoredRelations, cbColoredShapes, cbGrayedShapes}) form->addRow(check);
  // The grid settings are kept with the others but not offered.
  auto* diagramPage = new QWidget(this);
  // The page is a child of the dialog but in no layout, so without this it would appear on top of
  // the other controls.
  diagramPage->hide();
  auto* grid = new QGroupBox(QStringLiteral("Grid"), diagramPage);
  cbSnapToGrid = MakeCheck(grid, "cbSnapToGrid", QStringLiteral("Snap to Grid"));
  cbGridVisible = MakeCheck(grid, "cbGridVisible", QStringLiteral("Grid Visible"));
  edGridStep = MakeSpin(grid, "edGridStep", 0, 999, 1);
  FormCreate();
  // Must follow the creation of every control, since the settings table hands out their pointers
  // and a null one would be dereferenced.
  LoadSettings();
}

namespace {

// The one list behind both LoadSettings and btnOkClick: a control missing here is neither restored
// nor saved. The texts are storage keys, not captions, and may differ from them, as "Default Shape
// Width" does for the control labelled "Shape Width". The table is built anew on each call from
// the dialog's current pointers.
std::vector<TSettingControl> SettingControls(const TdlgOptions& d) {
  return {{d.edHorizontalSpace, "Horizontal Space", 300},
          {d.edVerticalSpace, "Vertical Space", 100},
          {d.edShapeWidth, "Default Shape Width", 350},
          {d.edMaxShapeHeight, "Max Shape Height", 1500},
          {d.cbShowPkOnly, "Show Pk Only", false},
          {d.cbShowBitmap, "Show Bitmap", true},
          {d.cbIgnoreVireoTemporary, "Ignore VIREO_TEMPORARY", true},
          {d.cbIgnorePlanTable, "Ignore PLAN_TABLE", true},
          {d.cbShowFkNames, "Show Fk Names", true},
          {d.cbAutoZoom, "AutoZoom", true},
          {d.edDefaultZoom, "Default Zoom", 100},
          {d.cbColoredRelations, "Colored Relations", true},
          {d.cbColoredShapes, "Colored Shapes", true},
          {d.cbGrayedShapes, "Grayed Shapes", true},
          {d.cbSnapToGrid, "Snap To Grid", true},
          {d.cbGridVisible, "Grid Visible", true},
          {d.edGridStep, "Grid Size", 10}};
}

}  // namespace

void TdlgOptions::LoadSettings() {
  for (const TSettingControl& c : SettingControls(*this)) {
    const QString name = QString::fromLatin1(c.setting);
    // Whatever is not a spin edit is taken for a check box without a test, so a third kind of
    // control needs its own branch here and in btnOkClick.
    if (auto* spin = qobject_cast<QSpinBox*>(c.control)) {
      // A stored number outside the control's range is clamped to it; with nothing stored the
      // fallback applies, such as 300 for the horizontal space.
      spin->setValue(framework::ReadRegInteger(kScope, kSection, name, c.fallback.toInt()));
    } else {
      static_cast<QCheckBox*>(c.control)->setChecked(
          framework::ReadRegBool(kScope, kSection, name, c.fallback.toBool()));
    }
  }
}

// Saves all controls, including those the diagram has no field for. The base handler runs first,
// so if it throws, nothing is written.
void TdlgOptions::btnOkClick() {
  TdlgAnyModal::btnOkClick();
  for (const TSettingControl& c : SettingControls(*this)) {
    const QString name = QString::fromLatin1(c.setting);
    if (auto* spin = qobject_cast<QSpinBox*>(c.control)) {
      framework::WriteRegInteger(kScope, kSection, name, spin->value());
    } else {
      framework::WriteRegBool(kScope, kSection, name, static_cast<QCheckBox*>(c.control)->isChecked());
    }
  }
}

// Eleven controls are filled from the diagram. The other six, for the bitmap, zoom and grid, keep
// what they already hold. A diagram value outside a control's range is clamped on the way in, so
// after OK the diagram takes the clamped number: a horizontal space of 20 comes back as 50.
void TdlgOptions::Execute(TErDiagram& diagram) {
  edHorizontalSpace->setValue(diagram.HorizontalSpace);
  edVerticalSpace->setValue(diagram.VerticalSpace);
  edShapeWidth->setValue(diagram.ShapeWidth);
  edMaxShapeHeight->setValue(diagram.MaxShapeHeight);
  cbShowPkOnly->setChecked(diagram.ShowPkOnly);
  cbIgnoreVireoTemporary->setChecked(diagram.IgnoreVireoTemporary);
  cbIgnorePlanTable->setChecked(diagram.IgnorePlanTable);
  cbShowFkNames->setChecked(diagram.ShowFkNames);
  cbColoredRelations->setChecked(diagram.ColoredRelations);
  cbColoredShapes->setChecked(diagram.ColoredShapes);
  cbGrayedShapes->setChecked(diagram.GrayedShapes);
  if (platform::ModalSeam::Exec(*this) != QDialog::Accepted) {
    // Cancelled edits of the settings-backed controls must not reach a later layout, which reads
    // the zoom options from the controls.
    LoadSettings();
    // Leaves by an exception, so the reload has to come before it and the copying below is
    // skipped.
    platform::Abort();
  }
  // Must cover the same fields as the block that fills the controls; an option added to only one
  // of them would not be shown or not be taken over.
  diagram.HorizontalSpace = edHorizontalSpace->value();
  diagram.VerticalSpace = edVerticalSpace->value();
  diagram.ShapeWidth = edShapeWidth->value();
  diagram.MaxShapeHeight = edMaxShapeHeight->value();
  diagram.ShowPkOnly = cbShowPkOnly->isChecked();
  diagram.IgnoreVireoTemporary = cbIgnoreVireoTemporary->isChecked();
  diagram.IgnorePlanTable = cbIgnorePlanTable->isChecked();
  diagram.ShowFkNames = cbShowFkNames->isChecked();
  diagram.ColoredRelations = cbColoredRelations->isChecked();
  diagram.ColoredShapes = cbColoredShapes->isChecked();
  diagram.GrayedShapes = cbGrayedShapes->isChecked();
}

}  // namespace erdiagram
