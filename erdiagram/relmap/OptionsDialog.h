#pragma once
// The options dialog: layout spaces and sizes, what shapes show, which tables a scan ignores, and
// the colouring, zoom and grid settings.
#include "framework/core/AnyModal.h"

class QCheckBox;
class QSpinBox;

namespace erdiagram {

class TErDiagram;

class TdlgOptions : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgOptions(QWidget* parent = nullptr);

  QSpinBox* edHorizontalSpace = nullptr;
  QSpinBox* edVerticalSpace = nullptr;
  QSpinBox* edShapeWidth = nullptr;
  QSpinBox* edMaxShapeHeight = nullptr;
  QCheckBox* cbShowPkOnly = nullptr;
  QCheckBox* cbShowBitmap = nullptr;
  QCheckBox* cbIgnoreVireoTemporary = nullptr;
  QCheckBox* cbIgnorePlanTable = nullptr;
  QCheckBox* cbShowFkNames = nullptr;
  QCheckBox* cbAutoZoom = nullptr;
  QSpinBox* edDefaultZoom = nullptr;
  QCheckBox* cbColoredRelations = nullptr;
  QCheckBox* cbColoredShapes = nullptr;
  QCheckBox* cbGrayedShapes = nullptr;
  QCheckBox* cbSnapToGrid = nullptr;
  QCheckBox* cbGridVisible = nullptr;
  QSpinBox* edGridStep = nullptr;

  // Shows the diagram's options; after OK the diagram takes them. Cancel raises the silent abort.
  void Execute(TErDiagram& diagram);
  // Reads every setting into the controls.
  void LoadSettings();

protected:
  void btnOkClick() override;
};

}  // namespace erdiagram
