#pragma once
// The environment-information dialog: facts of the client machine, the client library, the
// settings and the connected server, for support; copies them to the clipboard as a report.
#include "framework/core/AnyModal.h"
#include "framework/main/EnvInfoReport.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace dataaccess {
class Session;
}

namespace framework {

class TdlgEnvInfo : public TdlgAnyModal {
  Q_OBJECT
public:
  // `session` is the program's main session, read when the dialog is shown.
  TdlgEnvInfo(dataaccess::Session& session, QWidget* parent = nullptr);
  ~TdlgEnvInfo() override;

  // Copies the report to the clipboard and says "Done.".
  void Button1Click();
  // The report of the facts shown.
  QString ReportText() const { return BuildEnvInfoReport(m_values); }

  QPushButton* Button1 = nullptr;
  QLineEdit* edOS = nullptr;
  QLineEdit* edComCtl = nullptr;
  QLineEdit* edOciDLL = nullptr;
  QCheckBox* cbDirectConnection = nullptr;
  QLineEdit* edBrenmoorVersion = nullptr;
  QLineEdit* edMemorySize = nullptr;
  QCheckBox* cbIsAdmin = nullptr;
  QCheckBox* cbVireoOnNetwork = nullptr;
  QCheckBox* cbOracleOnNetwork = nullptr;
  QLineEdit* edScreenResolution = nullptr;
  QLineEdit* edCpuType = nullptr;
  QLineEdit* edFontSize = nullptr;
  QPlainTextEdit* Memo3rdParty = nullptr;
  QLineEdit* edWindowsProcessType = nullptr;
  QCheckBox* cbThemesEnabled = nullptr;
  QLineEdit* edVideoCard = nullptr;
  QLineEdit* edDiskSize = nullptr;
  QPlainTextEdit* MemoPrivs = nullptr;
  QLineEdit* edNlsLang = nullptr;
  QLineEdit* edLookAndFeel = nullptr;
  QLineEdit* edSkinName = nullptr;
  QCheckBox* cbAbortable = nullptr;
  QCheckBox* cbLongNumbersAsString = nullptr;
  QLineEdit* edVersion = nullptr;
  QLineEdit* edCompatibility = nullptr;
  QLineEdit* edPortString = nullptr;
  QLineEdit* edCharSet = nullptr;
  QListWidget* lbVersion = nullptr;
  QListWidget* lbOptions = nullptr;

protected:
  void FormShow() override;

private:
  QGroupBox* CreateClientGroup();
  QGroupBox* CreateServerGroup();
  // The server's facts into m_values; each step fails softly.
  void GatherServerFacts();
  void ShowValues();

  dataaccess::Session& m_session;
  TEnvInfoValues m_values;
};

// The program's environment-information dialog, made on first use and reused; owned by `owner`.
TdlgEnvInfo& EnsureEnvInfoDialog(dataaccess::Session& session, QWidget* owner);

}  // namespace framework
