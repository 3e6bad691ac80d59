// The diagram's options as the settings store keeps them.
#include "erdiagram/model/ER.h"
#include "framework/core/RegUtils.h"

namespace erdiagram {

// The last argument of each read is the value used when nothing is stored. FormCreate calls this
// before it makes the chart and the scan, so both start with the stored options.
void TErDiagram::ReadOptions() {
  using framework::ReadRegBool;
  using framework::ReadRegInteger;
  // Scope, section and key together name a setting; a changed spelling here would no longer find
  // the values people have stored.
  const QString scope = QStringLiteral("frmMain"), section = QStringLiteral("Options");
  HorizontalSpace = ReadRegInteger(scope, section, QStringLiteral("Horizontal Space"), 300);
  VerticalSpace = ReadRegInteger(scope, section, QStringLiteral("Vertical Space"), 100);
  ShapeWidth = ReadRegInteger(scope, section, QStringLiteral("Default Shape Width"), 350);
  MaxShapeHeight = ReadRegInteger(scope, section, QStringLiteral("Max Shape Height"), 1500);
  ColoredRelations = ReadRegBool(scope, section, QStringLiteral("Colored Relations"), true);
  ColoredShapes = ReadRegBool(scope, section, QStringLiteral("Colored Shapes"), true);
  GrayedShapes = ReadRegBool(scope, section, QStringLiteral("Grayed Shapes"), true);
  ShowPkOnly = ReadRegBool(scope, section, QStringLiteral("Show Pk Only"), false);
  ShowFkNames = ReadRegBool(scope, section, QStringLiteral("Show Fk Names"), true);
  IgnoreVireoTemporary = ReadRegBool(scope, section, QStringLiteral("Ignore VIREO_TEMPORARY"), true);
  IgnorePlanTable = ReadRegBool(scope, section, QStringLiteral("Ignore PLAN_TABLE"), true);
  // RunAutoLayout reads this same key with the same default, and the two must stay alike, or the
  // bitmap setting would change with the first layout.
  ShowBitmap = ReadRegBool(scope, section, QStringLiteral("Show Bitmap"), true);
}

}  // namespace erdiagram
