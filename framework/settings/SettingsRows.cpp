// The table of every setting the options dialog keeps: scope, section, value, control, default
// and the texts the dialog shows for it.
#include "framework/settings/Settings.h"

#include <QCoreApplication>
#include <QDir>

namespace framework {

namespace {

// The scope is the first part of a setting's key, before section and name. Settings.cpp compares
// rows with the same texts written as literals: "Shared" picks the rows that a look and feel
// change writes, and "PLSQL" sends a row into the PL/SQL warnings box. A text changed here has to
// be changed there too, or those rows are no longer recognised.
const QString kDlg = QStringLiteral("dlgSettings");
const QString kShared = QStringLiteral("Shared");
const QString kPlsql = QStringLiteral("PLSQL");

// Page captions, which must stay equal, letter for letter, to the tab captions that BuildPages
// creates, since that is how a row finds its tab. The order of these constants has no effect on
// the order of the tabs.
const QString kPgStartup = QStringLiteral("Startup Window");
const QString kPgSql = QStringLiteral("SQL Page");
const QString kPgSession = QStringLiteral("Session");
const QString kPgBehavior = QStringLiteral("Behavior");
const QString kPgOther = QStringLiteral("Other");
const QString kPgData = QStringLiteral("Data Contents");

using C = TSettingControl;

// Fills the fields that every kind of setting has; the helpers below add what their kind needs,
// and items, minimum, maximum and hidden otherwise keep the defaults of TSettingRow. Six of the
// eight parameters are strings, so swapped arguments still compile: scope, section and name come
// before the control kind and the default, then object name, page and caption.
TSettingRow Row(QString scope, QString section, QString name, C control, QVariant def, QString controlName,
                QString page, QString caption) {
  TSettingRow row;
  row.scope = std::move(scope);
  row.section = std::move(section);
  row.name = std::move(name);
  row.control = control;
  row.def = std::move(def);
  row.controlName = std::move(controlName);
  row.page = std::move(page);
  row.caption = std::move(caption);
  return row;
}

// A yes/no setting, whose default reaches the QVariant as a bool and not as a number or text.
// Filter Case Sensitive and SuggestSpecialDaysSkins pass true for `hidden` and so have a control
// that users don't see.
TSettingRow Check(QString scope, QString section, QString name, bool def, QString control, QString page,
                  QString caption, bool hidden = false) {
  TSettingRow row = Row(std::move(scope), std::move(section), std::move(name), C::Check, def, std::move(control),
                        std::move(page), std::move(caption));
  row.hidden = hidden;
  return row;
}

// A whole number with its limits, which BuildControl hands to QSpinBox::setRange. A spin box pulls
// a value outside its range to the nearest end, so with the Header Height limits 1 and 9 a value
// of 20 becomes 9. A default therefore has to lie within its limits, as 20000 does between 2000
// and 1000000 for Server Output Size.
TSettingRow Spin(QString scope, QString section, QString name, int def, QString control, QString page, QString caption,
                 int minimum, int maximum) {
  TSettingRow row = Row(std::move(scope), std::move(section), std::move(name), C::Spin, def, std::move(control),
                        std::move(page), std::move(caption));
  row.minimum = minimum;
  row.maximum = maximum;
  return row;
}

TSettingRow Edit(QString scope, QString section, QString name, QString def, QString control, QString page,
                 QString caption) {
  return Row(std::move(scope), std::move(section), std::move(name), C::Edit, std::move(def), std::move(control),
             std::move(page), std::move(caption));
}

// A choice from a list, where `kind` also decides what the default means. ComboText and
// ComboEditable rows give it as text, such as ON for Feedback. ComboIndex and Radio rows give a
// position counted from 0: 2 for LooknFeel is Office11, and 0 for Window State is Maximized. A new
// entry in these two rows belongs at the end, because an insertion would shift what the numbers
// mean.
TSettingRow List(C kind, QString scope, QString section, QString name, QVariant def, QString control, QString page,
                 QString caption, QStringList items) {
  TSettingRow row = Row(std::move(scope), std::move(section), std::move(name), kind, std::move(def), std::move(control),
                        std::move(page), std::move(caption));
  row.items = std::move(items);
  return row;
}

// Row order matters: BuildPages creates the controls in this order, so it sets their sequence
// within a page and their index in m_controls. Section and name are storage keys and must keep
// their exact spelling, since a value saved under another spelling would not be found. A
// controlName must be unique and, where the dialog has a member for it, equal the name that
// BindNamedControls looks for, or that member stays null.
std::vector<TSettingRow> BuildRows() {
  // The entries are themselves the values, as the defaults ON and ENABLE show, so they can't be
  // reworded like captions.
  const QStringList offOn{QStringLiteral("OFF"), QStringLiteral("ON")};
  const QStringList warnings{QStringLiteral("ENABLE"), QStringLiteral("DISABLE"), QStringLiteral("ERROR")};
  const QString sql = QStringLiteral("SQL");
  // This section has the same text as the page caption kPgData but another role, as part of the
  // storage key. A page can thus be renamed without losing stored values; `behavior` and
  // kPgBehavior are split the same way.
  const QString data = QStringLiteral("Data Contents");
  const QString behavior = QStringLiteral("Behavior");
  // Two rows depend on things outside the table. The Templates Directory default calls
  // DefaultTemplatesDir, so the application object has to exist before the table is built. The
  // Skin row has no entries because the dialog's constructor adds an empty one and the available
  // styles at run time.
  return {
      List(C::ComboText, kDlg, QStringLiteral("Startup Window"), QStringLiteral("Name"), QStringLiteral("Tables"),
           QStringLiteral("cmbStartupWindow"), kPgStartup, QStringLiteral("Vireo Startup Window"),
           TdlgSettings::StartupWindowNames()),
      List(C::ComboText, kDlg, QStringLiteral("Additional Startup Window"), QStringLiteral("Name"), QString(),
           QStringLiteral("cmbAdditionalStartupWindow"), kPgStartup, QStringLiteral("Additional Startup Window"),
           TdlgSettings::StartupWindowNames()),
      List(C::Radio, kDlg, QStringLiteral("Startup Window"), QStringLiteral("Window State"), 0,
           QStringLiteral("rgWindowState"), kPgStartup, QStringLiteral("MDI Child Window State"),
           {QStringLiteral("Maximized"), QStringLiteral("Normal")}),
      Spin(kDlg, QStringLiteral("Settings"), QStringLiteral("Autorefresh Rate"), 10,
           QStringLiteral("edAutorefreshRate"), kPgOther, QStringLiteral("Autorefresh rate"), 0, 9999),
      Check(kDlg, QStringLiteral("Settings"), QStringLiteral("No Foreign Triggers"), true,
            QStringLiteral("cbNoForeignTriggers"), kPgOther,
            QStringLiteral("Fast Scan Option for the Data Contents Page")),
      Check(kDlg, sql, QStringLiteral("Server Output Unlimited"), false, QStringLiteral("cbServerOutputUnlimited"),
            kPgSql, QStringLiteral("Unlimited size for 10gR2")),
      Spin(kDlg, sql, QStringLiteral("Server Output Size"), 20000, QStringLiteral("edServerOutputSize"), kPgSql,
           QStringLiteral("Buffer Size"), 2000, 1000000),
      Check(kDlg, sql, QStringLiteral("Server Output Enabled"), true, QStringLiteral("cbEnableServerOutput"), kPgSql,
            QStringLiteral("Enable DBMS output")),
      Check(kDlg, sql, QStringLiteral("Java Output Enabled"), false, QStringLiteral("cbEnableJavaOutput"), kPgSql,
            QStringLiteral("Enable Java output")),
      Edit(kDlg, sql, QStringLiteral("Explain Plan Statement Id"), QStringLiteral("1"), QStringLiteral("edStatementId"),
           kPgSql, QStringLiteral("explain plan statement id")),
      Edit(kDlg, sql, QStringLiteral("Plan Table Name"), QStringLiteral("PLAN_TABLE"), QStringLiteral("edPlanTable"),
           kPgSql, QStringLiteral("plan table name")),
      List(C::ComboText, kDlg, sql, QStringLiteral("Feedback"), QStringLiteral("ON"), QStringLiteral("cmbFeedback"),
           kPgSql, QStringLiteral("Feedback"), offOn),
      List(C::ComboText, kDlg, sql, QStringLiteral("Timing"), QStringLiteral("ON"), QStringLiteral("cmbTiming"), kPgSql,
           QStringLiteral("Timing"), offOn),
      List(C::ComboEditable, kDlg, QStringLiteral("Session"), QStringLiteral("Optimizer Mode"), QString(),
           QStringLiteral("cmbOptimizerMode"), kPgSession, QStringLiteral("Optimizer Mode  (Oracle 8 or later)"),
           {QStringLiteral("CHOOSE"), QStringLiteral("RULE")}),
      Check(kDlg, QStringLiteral("Session"), QStringLiteral("Use Statment Cache"), false,
            QStringLiteral("cbStatementCache"), kPgSession,
            QStringLiteral("Use Statement Cache (Oracle 10g, change on next connect)")),
      Edit(kDlg, QStringLiteral("Directories"), QStringLiteral("Templates Directory"), DefaultTemplatesDir(),
           QStringLiteral("edTemplatesDir"), kPgOther, QStringLiteral("Templates directory")),
      Check(kDlg, sql, QStringLiteral("Check Mode"), true, QStringLiteral("cbCheckMode"), kPgSql,
            QStringLiteral("Check, if record has been")),
      List(C::ComboText, kPlsql, QStringLiteral("Warnings"), QStringLiteral("Informational"), QStringLiteral("ENABLE"),
           QStringLiteral("cmbWarningsInformational"), kPgSession, QStringLiteral("Informational"), warnings),
      List(C::ComboText, kPlsql, QStringLiteral("Warnings"), QStringLiteral("Severe"), QStringLiteral("ENABLE"),
           QStringLiteral("cmbWarningsSevere"), kPgSession, QStringLiteral("Severe"), warnings),
      List(C::ComboText, kPlsql, QStringLiteral("Warnings"), QStringLiteral("Performance"), QStringLiteral("ENABLE"),
           QStringLiteral("cmbWarningsPerformance"), kPgSession, QStringLiteral("Performance"), warnings),
      Check(kShared, sql, QStringLiteral("Hide Period Prefixed Files"), true,
            QStringLiteral("cbHidePeriodPrefixedFiles"), kPgSql, QStringLiteral("Hide period-prefixed files")),
      Check(kShared, QStringLiteral("Editor"), QStringLiteral("Auto Completion"), true,
            QStringLiteral("cbAutoCompletion"), kPgSql, QStringLiteral("Automatic Code Completion")),
      Check(kShared, QStringLiteral("Editor"), QStringLiteral("Save Before Execution"), true,
            QStringLiteral("cbSaveBeforeExecution"), kPgSql, QStringLiteral("Save Editor before Execution")),
      Check(kShared, data, QStringLiteral("Order By Pk"), false, QStringLiteral("cbOrderByPk"), kPgData,
            QStringLiteral("Initially ordered by PK columns")),
      Check(kShared, data, QStringLiteral("AutoCommit"), false, QStringLiteral("cbAutoCommit"), kPgData,
            QStringLiteral("Auto Commit")),
      Check(kShared, data, QStringLiteral("Breakable"), true, QStringLiteral("cbAbortable"), kPgData,
            QStringLiteral("Query Execution Breakable")),
      Check(kShared, data, QStringLiteral("Trailing Blanks"), false, QStringLiteral("cbTrailingBlanks"), kPgData,
            QStringLiteral("Keep Trailing Blanks")),
      Check(kShared, data, QStringLiteral("LongNumbersAsString"), false, QStringLiteral("cbLongNumbersAsString"),
            kPgData, QStringLiteral("Long  Numbers as String")),
      Check(kShared, data, QStringLiteral("FilterListImmediateDropdown"), true,
            QStringLiteral("cbFilterListImmediateDropdown"), kPgData, QStringLiteral("Filter List Immediate Dropdown")),
      Check(kShared, data, QStringLiteral("QueryRecordCount"), false, QStringLiteral("cbQueryRecordCount"), kPgData,
            QStringLiteral("Pre-Query Record Count")),
      Check(kShared, data, QStringLiteral("ShowClobContent"), false, QStringLiteral("cbShowClobContent"), kPgData,
            QStringLiteral("Show CLOB and XML content in grid")),
      Spin(kShared, data, QStringLiteral("Header Height"), 3, QStringLiteral("edHeaderHeight"), kPgData,
           QStringLiteral("Header Height"), 1, 9),
      Spin(kShared, data, QStringLiteral("Cell Text Max Line Count"), 5, QStringLiteral("edCellTextMaxLineCount"),
           kPgData, QStringLiteral("Max. Cell Height"), 1, 9),
      Spin(kShared, data, QStringLiteral("ArrayFetchSize"), 70, QStringLiteral("edArrayFetchSize"), kPgData,
           QStringLiteral("Array Fetch Size"), 1, 10000),
      Check(kShared, sql, QStringLiteral("Show Dlg Transende"), true, QStringLiteral("cbShowDlgTransende"), kPgSql,
            QStringLiteral("Show Commit/Rollback-Dialog")),
      Check(kShared, sql, QStringLiteral("Elapsed Time To Output"), true, QStringLiteral("cbElapsedTimeToOutput"),
            kPgSql, QStringLiteral("Write Elapsed Time")),
      Check(kShared, behavior, QStringLiteral("Disable Windows Process Ghosting"), false,
            QStringLiteral("cbDisableWindowsProcessGhosting"), kPgBehavior,
            QStringLiteral("Disable Windows XP Process Ghosting (on next startup)")),
      Check(kShared, behavior, QStringLiteral("Filter Case Sensitive"), true, QStringLiteral("cbFilterCaseSensitive"),
            kPgBehavior, QStringLiteral("Filter Case Sensitive"), true),
      List(C::ComboIndex, kShared, behavior, QStringLiteral("LooknFeel"), 2, QStringLiteral("cmbLooknFeel"),
           kPgBehavior, QStringLiteral("Look and Feel"),
           {QStringLiteral("Standard"), QStringLiteral("Flat"), QStringLiteral("Office11")}),
      Spin(kShared, behavior, QStringLiteral("BestFitBands"), 5, QStringLiteral("edBestFitBands"), kPgBehavior,
           QStringLiteral("Auto best fit grid columns"), 0, 99),
      List(C::ComboText, kShared, behavior, QStringLiteral("Skin"), QString(), QStringLiteral("cmbSkinName"),
           kPgBehavior, QStringLiteral("Skin"), {}),
      Check(kShared, behavior, QStringLiteral("SuggestSpecialDaysSkins"), false,
            QStringLiteral("cbSuggestSpecialDaysSkins"), kPgBehavior, QStringLiteral("Suggest Special Days Skins"),
            true),
      Check(kShared, behavior, QStringLiteral("AllowCommentEditing"), true, QStringLiteral("cbAllowCommentEditing"),
            kPgBehavior, QStringLiteral("Grids allow inplace-editing of table and column comments")),
      Check(kShared, behavior, QStringLiteral("UnlimitedBestFitColumnWidth"), false,
            QStringLiteral("cbUnlimitedBestFitColumnWidth"), kPgBehavior,
            QStringLiteral("Best fit column width unlimited")),
  };
}

}  // namespace

const std::vector<TSettingRow>& TdlgSettings::Rows() {
  // Built on the first call and kept until the program ends, so references to its rows stay valid
  // and an index means the same row in every later call, which m_controls depends on. The
  // constants above must be initialised by then, so a global object in another source file should
  // not call this from its initialiser.
  static const std::vector<TSettingRow> rows = BuildRows();
  return rows;
}

// Supplies both start-up window lists in the order shown. Their rows are ComboText and name a
// window by its text, as the default Tables does, so an entry can change its place, while a
// reworded one no longer matches a value stored under the old text. Tables has to remain an entry
// as long as it is the default.
QStringList TdlgSettings::StartupWindowNames() {
  return {QStringLiteral("(None)"),
          QStringLiteral("SQL"),
          QStringLiteral("Data Contents Browser"),
          QStringLiteral("Tables"),
          QStringLiteral("Sequences"),
          QStringLiteral("Packages"),
          QStringLiteral("Synonyms"),
          QStringLiteral("Jobs"),
          QStringLiteral("Scheduler"),
          QStringLiteral("Pipes"),
          QStringLiteral("Database Links"),
          QStringLiteral("Materialized Views"),
          QStringLiteral("Materialized ViewLogs"),
          QStringLiteral("Java"),
          QStringLiteral("Types"),
          QStringLiteral("Operators"),
          QStringLiteral("IndexTypes"),
          QStringLiteral("Dimensions"),
          QStringLiteral("Directories"),
          QStringLiteral("Libraries"),
          QStringLiteral("Summaries"),
          QStringLiteral("Schema"),
          QStringLiteral("XML Schemas"),
          QStringLiteral("Tablespaces"),
          QStringLiteral("Users"),
          QStringLiteral("Sessions"),
          QStringLiteral("Database"),
          QStringLiteral("SGA"),
          QStringLiteral("Redo Logs"),
          QStringLiteral("Audit"),
          QStringLiteral("Performance"),
          QStringLiteral("Data Dictionary"),
          QStringLiteral("Resource Manager")};
}

QString DefaultTemplatesDir() {
  // filePath joins folder and name with "/" but adds none at the end, so the last one is appended:
  // a program in /opt/app gives /opt/app/Templates/. Qt uses "/" on Windows too.
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Templates")) + QLatin1Char('/');
}

}  // namespace framework
