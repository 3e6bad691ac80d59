// File types and program registration in the desktop's XDG files (MIME packages, desktop
// entries, mimeapps.list) of the current user.
#include "framework/core/BasicUtils.h"

#include "framework/core/ActionIcons.h"
#include "framework/core/KeyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace framework {

namespace {

const QString kDesktopEntry = QStringLiteral("Desktop Entry");
const QString kDefaults = QStringLiteral("Default Applications");
const QString kAdded = QStringLiteral("Added Associations");

QString DataHome() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

QString UserMimeAppsList() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/mimeapps.list");
}

// The folders of the system's MIME database: every XDG data folder but the user's own.
QStringList SystemMimeFolders() {
  QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
  if (dirs.trimmed().isEmpty()) dirs = QStringLiteral("/usr/local/share:/usr/share");
  QStringList folders;
  for (const QString& dir : dirs.split(':', Qt::SkipEmptyParts)) folders << dir + QStringLiteral("/mime");
  return folders;
}

// The type of the system's MIME database that claims "*.extension" (any letter case), or empty.
// The database's compiled glob lists read "weight:type:pattern[:flags]".
QString SystemMimeTypeOfExtension(const QString& extension) {
  const QString pattern = QStringLiteral("*.") + extension;
  for (const QString& folder : SystemMimeFolders()) {
    QFile globs(folder + QStringLiteral("/globs2"));
    if (!globs.open(QIODevice::ReadOnly | QIODevice::Text)) continue;
    while (!globs.atEnd()) {
      const QString line = QString::fromUtf8(globs.readLine()).trimmed();
      if (line.startsWith('#')) continue;
      const QStringList parts = line.split(':');
      if (parts.size() >= 3 && parts[2].compare(pattern, Qt::CaseInsensitive) == 0) return parts[1];
    }
  }
  return {};
}

QString OwnMimeType(const QString& extension) {
  return QStringLiteral("application/x-brenmoor-") + extension.toLower();
}

// The types the programs open as what they are: our own, plain text, logs and SQL scripts. Any
// other type that claims one of our extensions belongs to another format (an image, an e-book,
// a style sheet): the programs are never offered for it.
bool IsOfferedType(const QString& type) {
  return type.startsWith(QLatin1String("application/x-brenmoor-")) || type == QLatin1String("text/plain") ||
         type == QLatin1String("text/x-log") || type.contains(QLatin1String("sql"), Qt::CaseInsensitive);
}

QString MimePackagePath(const QString& fileName) { return DataHome() + QStringLiteral("/mime/packages/") + fileName; }

QString OwnMimePackageName(const QString& extension) {
  return QStringLiteral("brenmoor-%1.xml").arg(extension.toLower());
}

// A path quoted for a desktop entry's Exec line.
QString QuoteExecArgument(const QString& path) {
  QString quoted;
  for (const QChar c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return '"' + quoted + '"';
}

QString DesktopEntryPath(const QString& programPath) {
  return DataHome() + QStringLiteral("/applications/") + DesktopEntryId(programPath);
}

// Creates or completes the program's desktop entry and adds `mimeType` to it.
void EnsureDesktopEntry(const QString& programPath, const QString& name, const QString& mimeType) {
  TKeyFile entry(DesktopEntryPath(programPath));
  entry.SetValue(kDesktopEntry, QStringLiteral("Type"), QStringLiteral("Application"));
  if (!name.isEmpty() || entry.Value(kDesktopEntry, QStringLiteral("Name")).isEmpty())
    entry.SetValue(kDesktopEntry, QStringLiteral("Name"), name.isEmpty() ? QFileInfo(programPath).baseName() : name);
  entry.SetValue(kDesktopEntry, QStringLiteral("Exec"), QuoteExecArgument(programPath) + QStringLiteral(" %f"));
  // The program's icon goes where the desktop looks for it; without it the entry has none.
  const QString program = QFileInfo(programPath).baseName();
  if (InstallProgramIcon(program, DataHome() + QStringLiteral("/icons")))
    entry.SetValue(kDesktopEntry, QStringLiteral("Icon"), ProgramIconName(program));
  // Types of other formats that an earlier version listed go.
  const QString listed = entry.Value(kDesktopEntry, QStringLiteral("MimeType"));
  QStringList types = listed.split(';', Qt::SkipEmptyParts);
  types.removeIf([](const QString& type) { return !IsOfferedType(type); });
  if (IsOfferedType(mimeType) && !types.contains(mimeType)) types << mimeType;
  if (!types.isEmpty() || !listed.isEmpty())
    entry.SetValue(kDesktopEntry, QStringLiteral("MimeType"), types.isEmpty() ? QString() : types.join(';') + ';');
  entry.Save();
}

// Writes the package that defines our own type for the extension, unless it exists (a
// description is never replaced). `parentType` makes it a kind of that type (text/plain: text
// search and text editors apply).
void EnsureOwnMimePackage(const QString& extension, const QString& comment, const QString& parentType) {
  const QString path = MimePackagePath(OwnMimePackageName(extension));
  if (QFileInfo::exists(path)) return;
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  QXmlStreamWriter xml(&file);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("mime-info"));
  xml.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
  xml.writeStartElement(QStringLiteral("mime-type"));
  xml.writeAttribute(QStringLiteral("type"), OwnMimeType(extension));
  if (!comment.isEmpty()) xml.writeTextElement(QStringLiteral("comment"), comment);
  if (!parentType.isEmpty()) {
    xml.writeEmptyElement(QStringLiteral("sub-class-of"));
    xml.writeAttribute(QStringLiteral("type"), parentType);
  }
  xml.writeEmptyElement(QStringLiteral("glob"));
  xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + extension.toLower());
  xml.writeEndDocument();
  file.commit();
}

// Lets the desktop read the changed files; failures (tools not installed) are ignored.
// The program of a desktop entry's Exec line.
QString ProgramOfCommand(const QString& command) {
  const QString text = command.trimmed();
  if (text.startsWith('"')) return text.mid(1).section('"', 0, 0).trimmed();
  const qsizetype blank = text.indexOf(' ');
  return blank >= 1 ? text.left(blank) : text;
}

QString FindDesktopEntry(const QString& id) { return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id); }

}  // namespace

QString DesktopEntryId(const QString& programPath) {
  return QStringLiteral("brenmoor-") + QFileInfo(programPath).fileName().toLower() + QStringLiteral(".desktop");
}

QString MimeTypeOfExtension(const QString& extension) {
  const QString system = SystemMimeTypeOfExtension(extension);
  return system.isEmpty() ? OwnMimeType(extension) : system;
}

QString GetAssociatedProgram(const QString& extension, bool currentUserOnly) {
  if (extension.trimmed().isEmpty()) return {};
  const QString mimeType = MimeTypeOfExtension(extension);
  QStringList lists{UserMimeAppsList(), DataHome() + QStringLiteral("/applications/mimeapps.list")};
  if (!currentUserOnly) {
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).mid(1))
      lists << dir + QStringLiteral("/mimeapps.list");
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation).mid(1))
      lists << dir + QStringLiteral("/mimeapps.list") << dir + QStringLiteral("/defaults.list");
  }
  for (const QString& list : lists) {
    for (const QString& id : TKeyFile(list).Value(kDefaults, mimeType).split(';', Qt::SkipEmptyParts)) {
      const QString entry = FindDesktopEntry(id);
      if (entry.isEmpty()) continue;
      return ProgramOfCommand(TKeyFile(entry).Value(kDesktopEntry, QStringLiteral("Exec")));
    }
  }
  return {};
}

void RegisterFileType(const QString& extension, const QString& description, const QString& programPath,
                      const QString& contentType, bool, const QString&) {
  if (extension.trimmed().isEmpty()) return;
  const QString claimed = SystemMimeTypeOfExtension(extension);
  if (!claimed.isEmpty()) {
    // Another type owns the extension: the program is offered for it when it is text or SQL,
    // nothing more.
    EnsureDesktopEntry(programPath, QString(), claimed);
    return;
  }
  const QString mimeType = OwnMimeType(extension);
  EnsureOwnMimePackage(extension, description, contentType);
  EnsureDesktopEntry(programPath, QString(), mimeType);
  TKeyFile apps(UserMimeAppsList());
  if (apps.Value(kDefaults, mimeType).isEmpty()) {
    apps.SetValue(kDefaults, mimeType, DesktopEntryId(programPath) + ';');
    apps.Save();
  }
}

void RegisterApplication(const QString& programPath, const QString& friendlyName) {
  if (programPath.trimmed().isEmpty() || friendlyName.trimmed().isEmpty()) return;
  EnsureDesktopEntry(programPath, friendlyName, QString());
}

void AddOpenWithEntry(const QString& extension, const QString& programPath, bool plainText) {
  if (extension.trimmed().isEmpty()) return;
  const QString claimed = SystemMimeTypeOfExtension(extension);
  if (!claimed.isEmpty()) {
    EnsureDesktopEntry(programPath, QString(), claimed);
    return;
  }
  const QString mimeType = OwnMimeType(extension);
  EnsureOwnMimePackage(extension, QString(), plainText ? QStringLiteral("text/plain") : QString());
  EnsureDesktopEntry(programPath, QString(), mimeType);
  TKeyFile apps(UserMimeAppsList());
  apps.AddListItem(kAdded, mimeType, DesktopEntryId(programPath));
  apps.Save();
}

bool RemoveFormerMimePackages(const QStringList& extensions) {
  bool removed = false;
  for (const QString& extension : extensions) {
    // Earlier versions wrote these two packages, also for types the system already had.
    if (QFile::remove(MimePackagePath(QStringLiteral("brenmoor-%1-text.xml").arg(extension.toLower())))) removed = true;
    const QString own = MimePackagePath(OwnMimePackageName(extension));
    QFile file(own);
    if (!file.open(QIODevice::ReadOnly)) continue;
    const bool ours = file.readAll().contains(QByteArrayLiteral("type=\"") + OwnMimeType(extension).toUtf8() + '"');
    file.close();
    if (!ours && QFile::remove(own)) removed = true;
  }
  return removed;
}

void RefreshDesktopDatabases() {
  QProcess::startDetached(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("/mime")});
  QProcess::startDetached(QStringLiteral("update-desktop-database"), {DataHome() + QStringLiteral("/applications")});
}

bool CreateShortcut(const QString& shortcutFile, const QString& targetFile, const QString&) {
  return QFile::link(targetFile, shortcutFile);
}

}  // namespace framework
