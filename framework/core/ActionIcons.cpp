/*
 * Finds icons by object name and puts them on actions, menus and buttons. ApplyActionIcons
 * prepares the icon themes, then walks an object tree; for each object, ActionIconName looks the
 * name up in one constant table and Qt's theme lookup supplies the picture. Program icons do not
 * use the table: their names are built from the program's name, and the picture is either loaded
 * through the themes or copied from the compiled-in resources to a folder. The theme settings are
 * global to the process, so the set-up is written to be repeated without effect.
 */
#include "framework/core/ActionIcons.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <string_view>

// The own theme is compiled into the framework library; a static library's resources are
// registered by hand.
static void RegisterProgramIconResources() { Q_INIT_RESOURCE(ProgramIcons); }

namespace framework {

namespace {

// One row of the table. Both members refer to string literals, so the pointers handed out by
// FindIconName stay valid for the whole run.
struct TActionIcon {
  std::string_view action;
  const char* icon;
};

// Each action's icon: standard names first, then Breeze's, then the programs' own ("brenmoor-").
constexpr std::array kActionIcons = std::to_array<TActionIcon>({
    // The main window of every program.
    {"actConnect", "network-connect"},
    {"mnuConnect", "network-connect"},
    {"actDisconnect", "network-disconnect"},
    {"actExit", "application-exit"},
    {"mnuExit", "application-exit"},
    {"mnuHelpContents", "help-contents"},
    {"mnuHelpAbout", "help-about"},
    {"mnuSystemEnvironmentInformation", "dialog-information"},
    {"btnViewOutputWindow", "view-list-text"},
    // The output window.
    {"btnGet", "view-refresh"},
    {"btnEmptyBuffer", "edit-delete"},
    {"btnClearWindow", "edit-clear-all"},
    {"btnSave", "document-save"},
    {"btnCopy", "edit-copy"},
    {"btnSelectAll", "edit-select-all"},
    // Files and printing.
    {"actFileNew", "document-new"},
    {"actFileOpen", "document-open"},
    {"mnuReopen", "document-open-recent"},
    {"actFileSave", "document-save"},
    {"actFileSaveAs", "document-save-as"},
    {"mnuSaveAs", "document-save-as"},
    {"actFilePrint", "document-print"},
    {"actPrint", "document-print"},
    {"mnuPrint", "document-print"},
    {"actPrintPreview", "document-print-preview"},
    {"btnPrinterSetup", "printer"},
    {"actExportHTML", "document-export"},
    {"actExportRTF", "document-export"},
    // The database.
    {"actExecuteScript", "brenmoor-execute-script"},
    {"actSqlPlus", "brenmoor-sqlplus"},
    {"actCommit", "brenmoor-commit"},
    {"actRollback", "brenmoor-rollback"},
    {"actResetBgColor", "draw-eraser"},
    // Editing.
    {"actUndo", "edit-undo"},
    {"actRedo", "edit-redo"},
    {"actCut", "edit-cut"},
    {"actCopy", "edit-copy"},
    {"mnuCopyToClipboard", "edit-copy"},
    {"actPaste", "edit-paste"},
    {"actSelectAll", "edit-select-all"},
    {"actFind", "edit-find"},
    {"actSearchAgain", "go-down-search"},
    {"actReplace", "edit-find-replace"},
    {"actGotoLine", "go-jump"},
    {"actToggleBookmark", "bookmark-new"},
    {"actGotoBookmark", "bookmarks"},
    {"actClearAllBookmarks", "bookmark-remove"},
    {"actIndent", "format-indent-more"},
    {"actUnIndent", "format-indent-less"},
    {"actQuoteBlock", "brenmoor-comment-block"},
    {"actUnquoteBlock", "brenmoor-uncomment-block"},
    {"actUpperCase", "format-text-uppercase"},
    {"actLowerCase", "format-text-lowercase"},
    {"actInitCap", "format-text-capitalize"},
    {"actCommentOut", "code-block"},
    {"actPrettyPrint", "format-justify-left"},
    {"actEMail", "mail-send"},
    {"actOracleHelp", "help-contents"},
    {"actExplainPlan", "view-statistics"},
    {"actDescribe", "code-context"},
    {"actCompare", "document-compareleft"},
    // The text comparison window.
    {"mnuOpen1", "document-open"},
    {"mnuOpen2", "document-open"},
    {"SaveFile1", "document-save"},
    {"SaveFile2", "document-save"},
    {"mnuSaveReport", "document-save-as"},
    {"mnuCompare", "document-compareleft"},
    {"mnuCancel", "process-stop"},
    {"mnuNext", "go-down"},
    {"mnuPrev", "go-up"},
    {"mnuSplitHorizontally", "object-rotate-right"},
    {"mnuFont", "preferences-desktop-font"},
    // The result window.
    {"actExecute", "brenmoor-execute-query"},
    {"actFirst", "go-first"},
    {"actPrior", "go-previous"},
    {"actNext", "go-next"},
    {"actLast", "go-last"},
    {"actInsert", "list-add"},
    {"actInsertCopy", "edit-duplicate"},
    {"actDelete", "list-remove"},
    {"actEdit", "document-edit"},
    {"actPost", "dialog-ok-apply"},
    {"actCancel", "dialog-cancel"},
    {"actPrintResultset", "document-print"},
    {"actReport", "document-print-preview"},
    {"actExcel", "x-office-spreadsheet"},
    {"actEMSExport", "document-export"},
    {"actEMSImport", "document-import"},
    {"actBestFit", "zoom-fit-width"},
    {"actExpandGroups", "expand-all"},
    {"actCollapseGroups", "collapse-all"},
    {"mnuEditBlob", "document-edit"},
    {"mnuLoadBlob", "document-open"},
    {"mnuSaveBlob", "document-save"},
    {"mnuSetNull", "edit-clear"},
    // Debugging.
    {"actRun", "media-playback-start"},
    {"actTraceInto", "debug-step-into"},
    {"actStepOver", "debug-step-over"},
    {"actTraceOut", "debug-step-out"},
    {"actAbort", "process-stop"},
    {"actEvaluateModify", "code-variable"},
    {"actAddWatch", "brenmoor-watch-add"},
    {"actRemoveWatch", "brenmoor-watch-remove"},
    {"actAddBreakpoint", "brenmoor-breakpoint-add"},
    {"actToggleBreakpoint", "brenmoor-breakpoint-toggle"},
    {"actRemoveBreakpoint", "brenmoor-breakpoint-remove"},
    {"actOpenPlsqlSource", "code-function"},
    {"actOpenAnonymous", "document-edit"},
    {"acrRemoveSourceTabs", "tab-close"},
    // Diagrams.
    {"mnuScanSchema", "brenmoor-scan-schema"},
    {"mnuZoom100", "zoom-original"},
    {"btnZoom100Percent", "zoom-original"},
    {"mnuZoomToFit", "zoom-fit-best"},
    {"btnZoomToFit", "zoom-fit-best"},
    {"btnTidyUp", "brenmoor-tidy-up"},
});

// Compares the whole name, case included, and takes the first matching row. The null result for an
// unknown name is what makes ActionIconName try again without the trailing digits.
const char* FindIconName(std::string_view action) {
  const auto* entry = std::find_if(kActionIcons.begin(), kActionIcons.end(),
                                   [action](const TActionIcon& item) { return item.action == action; });
  return entry == kActionIcons.end() ? nullptr : entry->icon;
}

// Appends only what is missing, so a second SetUpIconThemes ends with the same list and has
// nothing to set.
void AddSearchPath(QStringList& paths, const QString& path) {
  if (!paths.contains(path)) paths << path;
}

// An object whose name is empty or not in the table keeps the icon it has. A name from the table
// replaces the icon even when no theme has a picture for it.
void SetIconByName(QObject* object) {
  const QString name = ActionIconName(object->objectName());
  if (name.isEmpty()) return;
  const QIcon icon = QIcon::fromTheme(name);
  // Objects of other kinds pass through all three casts without effect, so a layout or label that
  // shares a name with an action does no harm.
  if (auto* action = qobject_cast<QAction*>(object)) action->setIcon(icon);
  else if (auto* menu = qobject_cast<QMenu*>(object)) menu->setIcon(icon);
  else if (auto* button = qobject_cast<QAbstractButton*>(object)) button->setIcon(icon);
}

}  // namespace

// This is also the folder name below ":/icons" from which InstallProgramIcon reads, so the name
// and the resource layout have to change together.
QString OwnIconThemeName() { return QStringLiteral("brenmoor"); }

void SetUpIconThemes() {
  // Comes first because the folder ":/icons" has no themes of this library until its resources are
  // registered.
  RegisterProgramIconResources();
  QStringList paths = QIcon::themeSearchPaths();
  AddSearchPath(paths, QStringLiteral(":/icons"));
  // Some platforms (the offscreen one among them) leave the desktop's folders off the path.
  AddSearchPath(paths, QDir::homePath() + QStringLiteral("/.icons"));
  // A data folder such as /usr/share adds /usr/share/icons. The new folders go behind the paths Qt
  // already has, so those keep their precedence.
  for (const QString& data : QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
    AddSearchPath(paths, QDir(data).filePath(QStringLiteral("icons")));
  // Setting the paths makes Qt drop its loaded theme data. ApplyActionIcons and ProgramIcon come
  // through here on every call, so an unchanged list is left alone.
  if (paths != QIcon::themeSearchPaths()) QIcon::setThemeSearchPaths(paths);
  if (QIcon::fallbackThemeName() != OwnIconThemeName()) QIcon::setFallbackThemeName(OwnIconThemeName());
  // Every theme inherits hicolor, and through it the fallback theme.
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName(QStringLiteral("hicolor"));
}

// The full name is tried before any digit is cut, because some rows end in digits themselves:
// "mnuZoom100" matches at once. "actGotoBookmark12" has no row, loses the 2 and the 1, and then
// finds "actGotoBookmark" with the icon "bookmarks".
QString ActionIconName(const QString& objectName) {
  const QByteArray name = objectName.toLatin1();
  // The view points into `name`, which must therefore outlive it; cutting digits shortens the view
  // and copies nothing.
  std::string_view key(name.constData(), size_t(name.size()));
  const char* icon = FindIconName(key);
  if (!icon) {
    while (!key.empty() && key.back() >= '0' && key.back() <= '9') key.remove_suffix(1);
    // Searches again only if a digit was cut, as the same name has just failed. A name made of
    // digits alone ends up empty and matches no row.
    if (key.size() < size_t(name.size())) icon = FindIconName(key);
  }
  return icon ? QString::fromLatin1(icon) : QString();
}

// `root` must not be null. Objects added below it later get no icon until this runs again.
void ApplyActionIcons(QObject* root) {
  SetUpIconThemes();
  SetIconByName(root);
  // The search covers all levels below `root` but not `root` itself, which is why that is handled
  // separately.
  for (QObject* child : root->findChildren<QObject*>()) SetIconByName(child);
}

QString ProgramIconName(const QString& program) { return QStringLiteral("brenmoor-") + program.toLower(); }

// Does the theme set-up itself, so a program can ask for its icon before any window has called
// ApplyActionIcons.
QIcon ProgramIcon(const QString& program) {
  SetUpIconThemes();
  return QIcon::fromTheme(ProgramIconName(program));
}

// Reads the picture straight from the resources, so the user's theme has no influence on what is
// installed. For "Scrivo" it copies ":/icons/brenmoor/scalable/apps/brenmoor-scrivo.svg" to
// "hicolor/scalable/apps/brenmoor-scrivo.svg" below `iconsFolder`.
bool InstallProgramIcon(const QString& program, const QString& iconsFolder) {
  RegisterProgramIconResources();
  const QString file = ProgramIconName(program) + QStringLiteral(".svg");
  QFile source(QStringLiteral(":/icons/%1/scalable/apps/%2").arg(OwnIconThemeName(), file));
  // A program without a picture in the resources ends here, before any folder is made.
  if (!source.open(QIODevice::ReadOnly)) return false;
  const QByteArray picture = source.readAll();
  const QString target = QDir(iconsFolder).filePath(QStringLiteral("hicolor/scalable/apps/") + file);
  QFile current(target);
  // An identical file counts as installed. Nothing is written then, so the call also succeeds in a
  // folder that cannot be written to.
  if (current.open(QIODevice::ReadOnly) && current.readAll() == picture) return true;
  // The old file may still be open after a comparison that found a difference; it is closed before
  // it gets replaced.
  current.close();
  if (!QDir().mkpath(QFileInfo(target).absolutePath())) return false;
  // QSaveFile writes to a temporary file that takes the target's place only in commit(). After a
  // failed open or a short write the early return discards it, and an icon installed earlier stays
  // whole.
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly) || out.write(picture) != picture.size()) return false;
  return out.commit();
}

}  // namespace framework
