#pragma once
// The programs' icons. Every action, tool button and window takes its picture from the desktop's
// icon theme by a standard icon name, so that the programs follow the user's theme. Where that
// theme lacks a name, the programs' own theme answers: it holds the icons that no theme names and
// inherits Breeze, which Debian installs with the programs. One table maps each action to its
// icon name, for all three programs.
#include <QIcon>
#include <QString>

class QObject;

namespace framework {

// The name of the programs' own icon theme, the fallback theme of every program.
QString OwnIconThemeName();

// Puts the programs' own theme and the desktop's icon folders on the search path, makes the own
// theme the fallback theme, and where the platform names no theme, lets hicolor stand for the
// desktop's. Safe to call more than once.
void SetUpIconThemes();

// The icon name of the action (or tool button) called `objectName`, empty when it has none.
// Numbered actions ("actToggleBookmark3") have the icon of their family ("actToggleBookmark").
QString ActionIconName(const QString& objectName);

// Gives every action, submenu and tool button below `root` (and `root` itself) that has an icon
// name the theme's icon of that name.
void ApplyActionIcons(QObject* root);

// A program's icon name ("brenmoor-scrivo" for "Scrivo"), and its icon from the themes.
QString ProgramIconName(const QString& program);
QIcon ProgramIcon(const QString& program);

// Writes a program's icon below `iconsFolder` (an XDG "icons" folder) into the hicolor theme,
// where a desktop entry's Icon key finds it. Returns false when it cannot be written.
bool InstallProgramIcon(const QString& program, const QString& iconsFolder);

}  // namespace framework
