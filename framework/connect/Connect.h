#pragma once
// How the programs connect their main session: recent connections from the profile store, user,
// password and server typed or picked, connect mode, colour scheme, logo and short description,
// the client library and the name-resolution file. OK runs the connect procedure, including the
// password-expiry dialog, and remembers the connection.
#include "dataaccess/Session.h"
#include "framework/core/AnyModal.h"
#include "framework/connect/ProfileStore.h"

#include <functional>
#include <QPixmap>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTabBar;
class QToolButton;
class QTreeView;

namespace framework {

class TdmGlobal;
class TdlgPasswdExp;

// What the dialog hands back to the program for its main window.
struct TConnectResult {
  int colorSchema = 0;  // index in the colour scheme list
  QPixmap logo;         // 24 pixels high; null without a loadable logo file
  QString shortDescription;
};

// A connect string of the command line: user, "/", password, "@", server and an optional
// " AS SYSDBA", " AS SYSOPER" or " AS SYSASM" (any letter case).
struct TConnectString {
  QString user, password, server;
  int mode = 0;  // 0 normal, 1 SYSOPER, 2 SYSDBA, 3 SYSASM
};
TConnectString ParseConnectString(const QString& text);

// Whether a server text means direct TCP ("host:port:SID") rather than the client library.
bool IsDirectServer(const QString& server);

class TdlgConnect : public TdlgAnyModal {
  Q_OBJECT
public:
  // `commandLineConnect`: the connect string of the command line, empty for none.
  TdlgConnect(const TdmGlobal& global, QString commandLineConnect, QWidget* parent = nullptr);
  ~TdlgConnect() override;

  // Connects `session`, without the dialog for the command line's connect string on the first
  // call; raises the silent abort when the user cancels.
  TConnectResult Execute(dataaccess::Session& session);
  // Refills the server and user lists; `clear` empties the inputs.
  void ReloadLists(bool clear);
  // The connect procedure of OK, without closing the dialog.
  void ConnectNow();
  // The password dialog, created on first use.
  TdlgPasswdExp& EnsurePasswdExpDialog();

  // ---- controls ----
  QComboBox* cmbUser = nullptr;
  QLineEdit* edPassword = nullptr;
  QToolButton* btnDefaultPassword = nullptr;
  QCheckBox* cbSavePassword = nullptr;
  QComboBox* cmbConnect = nullptr;
  QLabel* lblConnect = nullptr;
  QComboBox* cmbConnectMode = nullptr;
  QComboBox* cmbColorSchema = nullptr;
  QLineEdit* edBackgroundBitmap = nullptr;
  QToolButton* btnLogoFileName = nullptr;
  QLineEdit* edShortDescription = nullptr;
  QTreeView* GridRecent = nullptr;
  QTabBar* tcSort = nullptr;
  QPushButton* btnAdvanced = nullptr;
  QWidget* plAdvanced = nullptr;
  QComboBox* edOciDLL = nullptr;
  QToolButton* btnOciDLL = nullptr;
  QLineEdit* edTnsNames = nullptr;
  QToolButton* btnTnsNames = nullptr;

  // ---- handlers other code and tests drive ----
  void tcSortChange();
  void mnuRemoveClick();
  void btnAdvancedClick();
  void btnTnsNamesClick();
  void SelectOciDll(const QString& path);
  // The recent connection shown in the focused row; null when no row is focused.
  const TRecentConnection* FocusedConnection() const;
  // Focuses the row of the recent connection `index` (in the order loaded).
  void FocusConnection(int index);
  const std::vector<TRecentConnection>& RecentConnections() const { return m_recent; }
  // Where the connect procedure reports "Connecting ... " and "Connected." (the main window's status line).
  std::function<void(const QString&)> OnStatus;

protected:
  void FormShow() override;
  void btnOkClick() override;
  void btnCancelClick() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildLogin(QWidget* parent);
  void BuildRecent(QWidget* parent);
  void BuildAdvanced(QWidget* parent);
  void FormCreate();
  void RebuildGrid(int focusIndex);
  void GridFocusedRecordChanged();
  void cmbUserChange();
  void cmbConnectChange();
  void cbSavePasswordClick();
  void edBackgroundBitmapChange();
  void btnLogoFileNameClick();
  void btnOciDLLClick();
  // Every edit of the library box: its colour tells whether the text names a file.
  void edOciDLLChange();
  // Leaving or confirming the box: switches to the library it names.
  void edOciDLLExit();
  void RefreshTnsNamesBox();
  void ApplyLook(const TConnectionLook& look);
  void RebuildUserList();
  bool ConnectFromCommandLine();
  void ConnectSession(bool direct);
  void CheckPasswordGrace(bool direct);
  TConnectResult Results() const;

  const TdmGlobal& m_global;
  QString m_commandLineConnect;
  dataaccess::Session* FSession = nullptr;
  bool FFirstExecute = true;
  bool FFromCommandLine = false;
  int FFullHeight = 0;
  std::vector<TRecentConnection> m_recent;
  QStandardItemModel* m_gridModel = nullptr;
  std::unique_ptr<TdlgPasswdExp> m_passwdExp;
};

}  // namespace framework
