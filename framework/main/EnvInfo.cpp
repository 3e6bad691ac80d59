/*
 * Builds a read-only dialog of client and server facts and can copy them to the clipboard as a
 * report. The constructor lays out two groups through a small row-placing helper and keeps the
 * widgets in members. Each showing gathers the client facts anew, carries the earlier server facts
 * over, rereads those only while the session is connected, and then fills the widgets. The record
 * m_values feeds both the widgets and the report, so the two agree after a showing. Server reads
 * are separate steps that swallow standard exceptions, so a refused view does not cost the other
 * facts.
 */
#include "framework/main/EnvInfo.h"
#include "framework/help/HTMLHelpViewer2005.h"

#include "framework/core/MessageBox.h"
#include "framework/main/UtilsOracle.h"

#include "dataaccess/Query.h"
#include "dataaccess/Session.h"
#include "dataaccess/SqlStatement.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace framework {

namespace {

// Places the widgets of one dialog group in label-and-value rows, two pairs to a row.
class TGroupRows {
public:
  // Columns 0 and 2 hold captions, columns 1 and 3 values, and only the latter stretch. The group
  // owns the grid, so this helper can be a short-lived local.
  explicit TGroupRows(QGroupBox* group) : m_group(group), m_grid(new QGridLayout(group)) {
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(3, 1);
    // Compact rows: the dialog fits a small screen.
    m_grid->setVerticalSpacing(3);
  }
  // Placement follows from the order of calls alone. In the client group edOS is wide and fills
  // row 0, edComCtl takes the left half of row 1 and edWindowsProcessType its right half, which
  // moves the position to row 2.
  template <class T>
  T* Add(const char* name, const QString& caption, bool wide = false) {
    auto* widget = new T(m_group);
    widget->setObjectName(QString::fromLatin1(name));
    // The casts choose by the widget's real type, so a QListWidget passes both tests untouched.
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) edit->setReadOnly(true);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(widget)) {
      memo->setReadOnly(true);
      memo->setFixedHeight(64);
    }
    // A wide widget must start in an empty row: begun at column 2, its value would span columns 3
    // to 5 and add columns to the grid.
    if (wide && m_column != 0) NextRow();
    m_grid->addWidget(new QLabel(caption, m_group), m_row, m_column);
    m_grid->addWidget(widget, m_row, m_column + 1, 1, wide ? 3 : 1);
    if (wide || m_column != 0) NextRow();
    else m_column = 2;
    return widget;
  }
  // A check box carries its own caption, so it spans a caption and a value column but advances
  // like a narrow pair. Boxes and pairs can thus share a row, as edSkinName and cbDirectConnection
  // do.
  QCheckBox* Check(const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, m_group);
    box->setObjectName(QString::fromLatin1(name));
    // Shows a fact: the user cannot change it.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Ignoring the mouse is not enough: with keyboard focus the space bar would still toggle the
    // box.
    box->setFocusPolicy(Qt::NoFocus);
    m_grid->addWidget(box, m_row, m_column, 1, 2);
    if (m_column != 0) NextRow();
    else m_column = 2;
    return box;
  }

private:
  void NextRow() {
    ++m_row;
    m_column = 0;
  }
  QGroupBox* m_group;
  QGridLayout* m_grid;
  // Position of the next pair. m_column is either 0 or 2, the two caption columns.
  int m_row = 0;
  int m_column = 0;
};

// Rows of `query` into `lines`; a failure keeps the rows read before it.
void AppendRowsSoftly(dataaccess::Session& session, const QString& sql, QStringList& lines) {
  // The query lives inside the try block, so an error while opening or while fetching ends the
  // list quietly.
  try {
    dataaccess::Query query(&session);
    query.macrosEnabled = false;
    query.setText(sql);
    query.open();
    // Takes the first selected column only, and appends, so the caller must clear a list it wants
    // refilled.
    for (query.first(); !query.eof(); query.next()) lines << query.field(0).text();
  } catch (const std::exception&) {
  }
}

}  // namespace

// Keeps a reference to the session, which must therefore outlive the dialog. No facts are read
// here; that waits for FormShow.
TdlgEnvInfo::TdlgEnvInfo(dataaccess::Session& session, QWidget* parent) : TdlgAnyModal(parent), m_session(session) {
  setObjectName(QStringLiteral("dlgEnvInfo"));
  setWindowTitle(QStringLiteral("System Environment Information"));
  setProperty(framework::THTMLHelpViewer::kHelpTopicProperty, QStringLiteral("environment_information.htm"));
  // With nothing to confirm or undo, one button is enough.
  btnOk->setText(QStringLiteral("Close"));
  btnCancel->hide();

  auto* layout = new QVBoxLayout(ClientArea());
  layout->addWidget(CreateClientGroup());
  layout->addWidget(CreateServerGroup());
  auto* buttonRow = new QHBoxLayout();
  Button1 = new QPushButton(QStringLiteral("Copy information to clipboard!"), ClientArea());
  Button1->setObjectName(QStringLiteral("Button1"));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  buttonRow->addWidget(Button1);
  buttonRow->addStretch(1);
  layout->addLayout(buttonRow);
  // Runs once the widgets exist and before the size is taken. The width has a floor of 820: a hint
  // of 700 gives 820, one of 900 gives 900.
  FormCreate();
  // As high as its contents need, as wide as before.
  resize(std::max(820, sizeHint().width()), sizeHint().height());
}

TdlgEnvInfo::~TdlgEnvInfo() = default;

// The order of the calls is the layout, so moving a line moves its field and may shift those after
// it. Each object name equals the member's name.
QGroupBox* TdlgEnvInfo::CreateClientGroup() {
  auto* group = new QGroupBox(QStringLiteral("Client configuration"), ClientArea());
  TGroupRows rows(group);
  edOS = rows.Add<QLineEdit>("edOS", QStringLiteral("Operating system"), true);
  edComCtl = rows.Add<QLineEdit>("edComCtl", QStringLiteral("Comtl32 DLL"));
  edWindowsProcessType = rows.Add<QLineEdit>("edWindowsProcessType", QStringLiteral("Windows process type"));
  edOciDLL = rows.Add<QLineEdit>("edOciDLL", QStringLiteral("Oracle Call Interface DLL"), true);
  edBrenmoorVersion = rows.Add<QLineEdit>("edBrenmoorVersion", QStringLiteral("Brenmoor"), true);
  edMemorySize = rows.Add<QLineEdit>("edMemorySize", QStringLiteral("Total Memory Size (Free)"));
  edDiskSize = rows.Add<QLineEdit>("edDiskSize", QStringLiteral("Total Disk Size (Free)"));
  edCpuType = rows.Add<QLineEdit>("edCpuType", QStringLiteral("CPU"), true);
  edVideoCard = rows.Add<QLineEdit>("edVideoCard", QStringLiteral("Video card"), true);
  edScreenResolution = rows.Add<QLineEdit>("edScreenResolution", QStringLiteral("Screen resolution"));
  edFontSize = rows.Add<QLineEdit>("edFontSize", QStringLiteral("Font size"));
  edNlsLang = rows.Add<QLineEdit>("edNlsLang", QStringLiteral("NLS_LANG"));
  edLookAndFeel = rows.Add<QLineEdit>("edLookAndFeel", QStringLiteral("Look and Feel"));
  edSkinName = rows.Add<QLineEdit>("edSkinName", QStringLiteral("Skin Name"));
  cbDirectConnection = rows.Check("cbDirectConnection", QStringLiteral("Direct TCP/IP connection"));
  cbIsAdmin = rows.Check("cbIsAdmin", QStringLiteral("OS administration privileges"));
  // ShowValues needs the partial state for an administrator status of 1; the other boxes take a
  // plain bool.
  cbIsAdmin->setTristate(true);
  cbThemesEnabled = rows.Check("cbThemesEnabled", QStringLiteral("Themes active"));
  cbVireoOnNetwork = rows.Check("cbVireoOnNetwork", QStringLiteral("Vireo is on network path"));
  cbOracleOnNetwork = rows.Check("cbOracleOnNetwork", QStringLiteral("Oracle client is on network"));
  cbAbortable = rows.Check("cbAbortable", QStringLiteral("Query Execution Breakable"));
  cbLongNumbersAsString = rows.Check("cbLongNumbersAsString", QStringLiteral("Long  Numbers as String"));
  Memo3rdParty = rows.Add<QPlainTextEdit>("Memo3rdParty", QStringLiteral("3rd-party Components"));
  MemoPrivs = rows.Add<QPlainTextEdit>("MemoPrivs", QStringLiteral("Current User Privileges"));
  return group;
}

QGroupBox* TdlgEnvInfo::CreateServerGroup() {
  auto* group = new QGroupBox(QStringLiteral("Server configuration"), ClientArea());
  TGroupRows rows(group);
  edVersion = rows.Add<QLineEdit>("edVersion", QStringLiteral("Version"));
  edCompatibility = rows.Add<QLineEdit>("edCompatibility", QStringLiteral("Compatibility"));
  edPortString = rows.Add<QLineEdit>("edPortString", QStringLiteral("Port String"));
  edCharSet = rows.Add<QLineEdit>("edCharSet", QStringLiteral("Character Set"));
  lbVersion = rows.Add<QListWidget>("lbVersion", QStringLiteral("Version:"));
  lbOptions = rows.Add<QListWidget>("lbOptions", QStringLiteral("Options"));
  // The two lists share a row, and Add sets no height for them. A fixed one keeps them equal and
  // the dialog low.
  for (QListWidget* list : {lbVersion, lbOptions}) list->setFixedHeight(90);
  return group;
}

// Gathers into a local record first, because the old m_values is still the source of the server
// facts.
void TdlgEnvInfo::FormShow() {
  TdlgAnyModal::FormShow();
  TEnvInfoValues values = GatherClientFacts(m_session.direct());
  // Not connected: the server's facts stay as they were.
  values.version = m_values.version;
  values.compatibility = m_values.compatibility;
  values.portString = m_values.portString;
  values.charSet = m_values.charSet;
  values.versionLines = m_values.versionLines;
  values.optionLines = m_values.optionLines;
  // Replaces the whole record, so a server fact added to it later must also be carried over above,
  // or it is lost on a showing without a connection.
  m_values = std::move(values);
  // Without a connection the dialog shows the server facts last read, or empty ones if none were
  // read yet.
  if (m_session.connected()) GatherServerFacts();
  ShowValues();
}

void TdlgEnvInfo::GatherServerFacts() {
  try {
    // An anonymous block is needed because db_version hands back its results through output
    // parameters, which a SELECT cannot receive.
    dataaccess::SqlStatement qyDbmsUtility(&m_session);
    qyDbmsUtility.setLines({QStringLiteral("begin"), QStringLiteral("  :port_string := dbms_utility.port_string;"),
                            QStringLiteral("  dbms_utility.db_version( :version, :compatibility);"),
                            QStringLiteral("end;")});
    for (const char* name : {"PORT_STRING", "VERSION", "COMPATIBILITY"}) {
      qyDbmsUtility.declareParam(QString::fromLatin1(name), dataaccess::ParamType::String, 200,
                                 dataaccess::ParamDirection::Output);
      // Only parameters that hold a value (NULL counts) are bound.
      qyDbmsUtility.paramByName(QString::fromLatin1(name)).clear();
    }
    qyDbmsUtility.execute();
    m_values.portString = qyDbmsUtility.paramByName(QStringLiteral("PORT_STRING")).asString();
    m_values.version = qyDbmsUtility.paramByName(QStringLiteral("VERSION")).asString();
    m_values.compatibility = qyDbmsUtility.paramByName(QStringLiteral("COMPATIBILITY")).asString();
  } catch (const std::exception&) {
    // Marks all three even if only one read failed, which also removes values left from an earlier
    // showing.
    m_values.portString = m_values.version = m_values.compatibility = QStringLiteral("N/A");
  }
  try {
    // The inner call gives the number of the database character set and the outer one its name,
    // for example 873 and AL32UTF8.
    m_values.charSet = SelectValue(QStringLiteral("SELECT nls_charset_name(nls_charset_id('CHAR_CS')) FROM dual"));
  } catch (const std::exception&) {
    try {
      // Second source, asked only when the first statement raised an error.
      m_values.charSet = SelectValue(QStringLiteral("SELECT value from nls_database_parameters where parameter = :1"),
                                     QStringLiteral("NLS_CHARACTERSET"));
    } catch (const std::exception&) {
      // Both sources failed: empty the field so that a value carried over from an earlier showing
      // does not pass as current.
      m_values.charSet.clear();
    }
  }
  // FormShow carried the old lines over and the helper appends, so without clearing they would
  // appear twice after a second showing.
  m_values.versionLines.clear();
  // Tabs in a banner become blanks. A user without rights on the view gets an empty list and no
  // message.
  AppendRowsSoftly(m_session, QStringLiteral("SELECT replace( banner, chr(9), ' ') banner\n FROM sys.V_$VERSION"),
                   m_values.versionLines);
  m_values.optionLines.clear();
  AppendRowsSoftly(m_session, QStringLiteral("SELECT  PARAMETER\nFROM sys.V_$OPTION\nWHERE VALUE = 'TRUE'"),
                   m_values.optionLines);
}

void TdlgEnvInfo::ShowValues() {
  const TEnvInfoValues& v = m_values;
  // Points into m_values instead of copying, so the table is valid only while that record stays
  // unchanged, as it does in this method.
  const std::pair<QLineEdit*, const QString*> edits[] = {{edOS, &v.os},
                                                         {edComCtl, &v.comCtl},
                                                         {edOciDLL, &v.ociDll},
                                                         {edBrenmoorVersion, &v.brenmoorVersion},
                                                         {edMemorySize, &v.memorySize},
                                                         {edDiskSize, &v.diskSize},
                                                         {edWindowsProcessType, &v.processType},
                                                         {edScreenResolution, &v.screenResolution},
                                                         {edFontSize, &v.fontSize},
                                                         {edCpuType, &v.cpu},
                                                         {edVideoCard, &v.videoCard},
                                                         {edNlsLang, &v.nlsLang},
                                                         {edLookAndFeel, &v.lookAndFeel},
                                                         {edSkinName, &v.skinName},
                                                         {edVersion, &v.version},
                                                         {edCompatibility, &v.compatibility},
                                                         {edPortString, &v.portString},
                                                         {edCharSet, &v.charSet}};
  for (const auto& [edit, text] : edits) {
    edit->setText(*text);
    // Setting the text leaves the cursor at its end, and a long path would show only its tail.
    // Position 0 brings the beginning into view.
    edit->setCursorPosition(0);
  }
  const std::pair<QCheckBox*, bool> checks[] = {{cbDirectConnection, v.directConnection},
                                                {cbThemesEnabled, v.themesEnabled},
                                                {cbVireoOnNetwork, v.programOnNetwork},
                                                {cbOracleOnNetwork, v.oracleOnNetwork},
                                                {cbAbortable, v.abortable},
                                                {cbLongNumbersAsString, v.longNumbersAsString}};
  for (const auto& [box, on] : checks) box->setChecked(on);
  // Status 2 is a full check, 1 a partial one, and any other value leaves the box empty.
  cbIsAdmin->setCheckState(v.adminStatus == 2   ? Qt::Checked
                           : v.adminStatus == 1 ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
  Memo3rdParty->setPlainText(v.thirdParty.join(QLatin1Char('\n')));
  MemoPrivs->setPlainText(v.privileges.join(QLatin1Char('\n')));
  // Adding items appends, so the rows of the previous showing must go first.
  lbVersion->clear();
  lbVersion->addItems(v.versionLines);
  lbOptions->clear();
  lbOptions->addItems(v.optionLines);
}

void TdlgEnvInfo::Button1Click() {
  QGuiApplication::clipboard()->setText(ReportText());
  ShowMessageBox(QStringLiteral("Done."), TMsgDlgType::mtInformation, mbOK);
}

// Searches only the direct children of `owner`, which must not be null. A dialog found there keeps
// the session it was made with, and `session` is then ignored.
TdlgEnvInfo& EnsureEnvInfoDialog(dataaccess::Session& session, QWidget* owner) {
  auto* dialog = owner->findChild<TdlgEnvInfo*>(QString(), Qt::FindDirectChildrenOnly);
  if (!dialog) dialog = new TdlgEnvInfo(session, owner);
  return *dialog;
}

}  // namespace framework
