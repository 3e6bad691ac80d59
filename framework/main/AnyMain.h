#pragma once
// The base of every program's main window: the program's database session and scratch query,
// the status bar, the File, View and Help menus, the component printer, the grid style sheets,
// hints and skins, and the application-wide exception handler.
//
// A program's main window derives from it and is made with Create<T>(), which runs FormCreate
// once the object is complete; a derived FormCreate, FormShow, FormClose or FormDestroy calls the
// base one explicitly.
#include "dataaccess/Query.h"
#include "dataaccess/Session.h"
#include "framework/core/AppExceptionHandler.h"
#include "framework/grid/ComponentPrinter.h"
#include "framework/grid/GridStyleSheets.h"
#include "framework/oracle/ServerVersion.h"
#include "framework/settings/SkinController.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <memory>

class QAbstractItemView;
class QAction;
class QDialog;
class QMenu;

namespace framework {

class TMainStatusBar;
class TdmGlobal;
class TdlgConnect;
class TdlgSettings;

class TfrmAnyMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfrmAnyMain(QWidget* parent = nullptr);
  ~TfrmAnyMain() override;

  // Makes a main window of type T and runs its creation handler.
  template <class T, class... Args>
  static std::unique_ptr<T> Create(Args&&... args) {
    auto form = std::make_unique<T>(std::forward<Args>(args)...);
    form->FormCreate();
    return form;
  }
  // The program's main window; null before it exists.
  static TfrmAnyMain* Instance();

  // ---- components ----
  dataaccess::Session OraSession;
  // The scratch query of the one-value queries; one user at a time, never nested.
  dataaccess::Query qyTemp{&OraSession};
  TComponentPrinter dxComponentPrinter;
  TGridStyleRepository cxStyleRepository;
  THintStyleController cxHintStyleController;
  TSkinController dxSkinController;
  TMainStatusBar* StatusBar = nullptr;
  QAction* actExit = nullptr;
  QAction* actConnect = nullptr;
  QMenu* mnuFile = nullptr;
  QMenu* mnuView = nullptr;
  QMenu* mnuHelp = nullptr;
  QAction* mnuConnect = nullptr;
  QAction* mnuExit = nullptr;
  QAction* mnuViewStatusBar = nullptr;
  QAction* mnuHelpContents = nullptr;
  QAction* mnuSystemEnvironmentInformation = nullptr;
  QAction* mnuHelpAbout = nullptr;
  // Opens the options dialog modally; each program puts it into its options menu.
  QAction* actSettings = nullptr;

  // ---- state other parts read ----
  int ColorSchema() const { return m_colorSchema; }
  void SetColorSchema(int index) { m_colorSchema = index; }
  // major × 100 + minor × 10 + sub of the last connect; 0 before it.
  int ServerVersionNumber() const { return m_serverVersion.Number(); }
  const TServerVersion& ServerVersion() const { return m_serverVersion; }
  bool UseRuleHint() const { return m_useRuleHint; }
  int LastOraError() const { return m_exceptionHandler.LastOraError(); }
  QDialog* MsgDialog() const;
  const QPixmap& Logo() const { return m_logo; }
  void SetLogo(const QPixmap& logo) { m_logo = logo; }
  QString ShortDescription() const { return m_shortDescription; }
  void SetShortDescription(const QString& text) { m_shortDescription = text; }
  const TSelectedStyleSheets& StyleSheets() const { return m_styleSheets; }
  TAppExceptionHandler& ExceptionHandler() { return m_exceptionHandler; }

  // ---- shared data and the connection dialog (made on first use) ----
  TdmGlobal& dmGlobal();
  TdlgConnect& dlgConnect();
  // Makes the program's options dialog (once, at start-up), owned by this window; the session
  // settings it applies go to OraSession.
  TdlgSettings& CreateSettingsDialog();
  // Shows the options dialog modally (made first when the program has not made it yet).
  void actSettingsExecute();

  // ---- operations ----
  void SetStatusText(const QString& text);
  void ClearStatusText();
  // Empty for no owner or the session user (quoted or not, any letter case); otherwise the owner
  // as an identifier followed by ".".
  QString OwnerPrefix(const QString& owner) const;
  // A standard message dialog captioned by its type; kept in MsgDialog() while shown.
  int MessageDialog(const QString& message, TMsgDlgType type, TMsgDlgButtons buttons);
  void PrintGrid(QAbstractItemView* grid, const QString& title);
  void PrintDBTreeList(QAbstractItemView* treeList, const QString& title);
  // The documentation button of the Oracle error dialog: looks up the error number the dialog shows.
  void LookupOraDocumentation(QDialog& box) const;

  // ---- field text handlers (dataaccess::Field::TextHandler) ----
  // "(CLOB)" and "(BLOB)"; empty text for a null value.
  static void ClobFieldGetText(dataaccess::Field& field, QString& text, bool display);
  static void BlobFieldGetText(dataaccess::Field& field, QString& text, bool display);

  // The session user without enclosing quotes; without a user name, the server's answer to
  // "SELECT USER FROM DUAL".
  virtual QString GetCurrentUser();
  // Selects the grid style sheets of `name` (none for an empty name).
  virtual void SelectStyleSheets(const QString& name);
  // The programs' help book, relative to the program's folder.
  static constexpr const char* kHelpFile = "help/Brenmoor8.xml";
  // The program's help page; empty here.
  virtual QString GetHelpTopic() const;

  // ---- the main-window contract ----
  // Runs after every statement; must return normally.
  virtual void UpdateTransactionState() {}
  // The owner of object names given without one.
  virtual QString CurrentSchema() { return OraSession.username(); }
  // The text handler the script output and the result window give LOB and RAW fields; never
  // raises (a failure leaves `text` as it was). LONG, LONG RAW and LOB values show their first
  // 65535 bytes up to the first zero byte; RAW values show upper-case hexadecimal, cut after 49
  // bytes with "..."; a null RAW shows "(RAW)"; other fields keep their text.
  virtual void LobFieldGetText(dataaccess::Field& field, QString& text, bool display);

  // ---- session events ----
  void OraSessionAfterConnect();
  // Failover states as the client library reports them.
  enum TFailoverState { foEnd = 1, foAbort = 2, foReauth = 4, foBegin = 8, foError = 16 };
  void OraSessionFailover(int state, bool& retry);

protected:
  virtual void FormCreate();
  virtual void FormShow();
  virtual void FormClose();
  // Runs from the destructor; a derived window runs its own part from its own destructor.
  void FormDestroy();

  // Shows a help page of the program's help.
  virtual void ShowHelpPage(const QString& page);

  void mnuHelpContentsClick();
  void mnuHelpAboutClick();
  void mnuSystemEnvironmentInformationClick();
  void mnuViewStatusBarClick();
  void actExitExecute();
  // Disconnects, prepares the client library's folder and connects through the connection
  // dialog; the chosen colour scheme, logo and short description apply to this window. Then the
  // server version is checked against SupportedServerVersions() (a warning outside them) and kept
  // as the program's server version.
  virtual void actConnectExecute();
  // The oldest and the newest server version the program supports, both included.
  struct TServerRange {
    TServerVersion min, max;
  };
  virtual TServerRange SupportedServerVersions() const { return {{7, 2, 0}, {11, 1, 0}}; }
  // Shows the window as not connected: the colour scheme, logo and short description of the
  // last connection are dropped, the title is the program's own. Runs when a Connect ends
  // without a connection; a program that shows more of its connection adds its part.
  virtual void ShowNotConnected();

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void CreateMenus();
  void AppActivate();

  TAppExceptionHandler m_exceptionHandler;
  std::unique_ptr<TdmGlobal> m_dmGlobal;
  std::unique_ptr<TdlgConnect> m_dlgConnect;
  int m_colorSchema = 0;
  TServerVersion m_serverVersion;
  bool m_useRuleHint = false;
  QPointer<QDialog> m_msgDialog;
  QPixmap m_logo;
  QString m_shortDescription;
  TSelectedStyleSheets m_styleSheets;
  bool m_shown = false;
};

}  // namespace framework
