#pragma once
// The Evaluate/Modify dialog: reads a variable of the stopped target and assigns it a new value.
#include "framework/core/AnyModal.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace debugger {

class TdmDebug;

// The assignment that gives `variable` the typed value: NULL for an empty text or "NULL" in any
// letter case; a value shown in the debugger's own date format goes back through TO_DATE in that
// format, so the session's date format plays no part; anything else as a string literal.
QString BuildAssignment(const QString& variable, const QString& newValue);

class TdlgEvaluateModify : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  TdlgEvaluateModify(TdmDebug& debug, QWidget* parent = nullptr);

  QLineEdit* edProgramOwner = nullptr;
  QLineEdit* edProgramName = nullptr;
  QComboBox* cmbVariableName = nullptr;
  QPlainTextEdit* memOldValue = nullptr;
  QPlainTextEdit* MemNewValue = nullptr;
  QPushButton* edEvaluate = nullptr;
  QPushButton* edModify = nullptr;

  // Evaluates `variableName` at once (an error there is raised and the dialog stays shut), then
  // shows the dialog; it closes with "Close".
  void Execute(const QString& owner, const QString& programName, const QString& variableName, int frame);

  void edEvaluateClick();
  void edModifyClick();

protected:
  void FormShow() override;

private:
  void FocusNewValue();

  TdmDebug& m_debug;
  int m_frame = 0;
};

}  // namespace debugger
