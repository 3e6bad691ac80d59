#pragma once
// The code formatter dialog ("Pretty Print ..."): shows the text it is given in its own editor,
// lets the user set the layout options, shows the formatted text on "Apply Format!" and on OK
// hands it back. Every run formats the text it was given, never an earlier result. The options
// are kept in the settings store between uses.
#include "framework/AnyModal.h"

#include "sqllang/FormatOptions.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace editor {

class TfraEditor;

class TdlgPrettyPrint : public framework::TdlgAnyModal {
  Q_OBJECT
public:
  explicit TdlgPrettyPrint(QWidget* parent = nullptr);
  ~TdlgPrettyPrint() override;

  // Shows `text`; after OK `result` is the dialog's editor text. Anything but OK raises the
  // silent abort and leaves `result` as it was.
  void Execute(const QString& text, QString& result);
  void LoadOptions();
  void SaveOptions();
  // The formatter settings the controls stand for.
  sqllang::FormatOptions Options() const;

  // Formats the text given to Execute with the current options; false when it did not parse.
  bool btnApplyFormatClick();

  TfraEditor* fraEditor = nullptr;
  QComboBox* cmbCaseKeywords = nullptr;
  QComboBox* cmbCaseIdentifier = nullptr;
  QComboBox* cmbCaseFuncName = nullptr;
  QComboBox* cmbSelectColumnlistStyle = nullptr;
  QComboBox* cmbCompactMode = nullptr;
  QSpinBox* edMaxLengthPerLine = nullptr;
  QComboBox* cmbLinefeedsAndOrOption = nullptr;
  QComboBox* cmbLinefeedsCommaOption = nullptr;
  QCheckBox* cbLineBreakAfterDeclare = nullptr;
  QCheckBox* cbSelectItemInNewline = nullptr;
  QCheckBox* cbFromClauseInNewline = nullptr;
  QCheckBox* cbRemoveLinebreakBeforeParse = nullptr;
  QSpinBox* edIndentLen = nullptr;
  QComboBox* cmbEmptyLines = nullptr;
  QCheckBox* cbInsertBlankLineInBatchSqls = nullptr;
  QCheckBox* cbUseTab = nullptr;
  QSpinBox* edTabSize = nullptr;
  QComboBox* cmbInsertKeywordsAlignoption = nullptr;
  QCheckBox* cbAndOrUnderWhere = nullptr;
  QCheckBox* cbAlignIfStatement = nullptr;
  QCheckBox* cbalignaliasinselectlist = nullptr;
  QCheckBox* cbSortDeclareVars = nullptr;
  QCheckBox* cbTrimQuotedCharOfEachLine = nullptr;
  QLineEdit* edQuotedCharOfEachLine = nullptr;
  QPushButton* btnApplyFormat = nullptr;
  QLabel* lblStatusBar = nullptr;
  QPlainTextEdit* MemoParserErrors = nullptr;

protected:
  void btnOkClick() override;

private:
  QWidget* BuildOptions(QWidget* parent);
  QString m_input;
};

// The program's formatter dialog, made on first use and kept.
TdlgPrettyPrint& EnsurePrettyPrintDialog();

}  // namespace editor
