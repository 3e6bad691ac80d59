#pragma once
// The Breakpoint Properties dialog: shows one server breakpoint; nothing in it is stored.
#include "framework/core/AnyModal.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace debugger {

class TBreakPointInfo;

class TdlgBreakPointProp : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgBreakPointProp(QWidget* parent = nullptr);

  QLineEdit* edBreakNo = nullptr;
  QLineEdit* edObjectOwner = nullptr;
  QLineEdit* edObjectName = nullptr;
  QLineEdit* edDbLink = nullptr;
  QLineEdit* edLineNo = nullptr;
  QCheckBox* cbActive = nullptr;
  QCheckBox* cbActive2 = nullptr;
  QCheckBox* cbDisabled = nullptr;
  QCheckBox* cbRemote = nullptr;
  QLabel* lbCondition = nullptr;
  QLineEdit* edCondition = nullptr;

  // Shows the breakpoint; Cancel or closing raises the silent abort.
  void Execute(const TBreakPointInfo& breakpoint);
};

}  // namespace debugger
