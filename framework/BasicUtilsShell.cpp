// File types and program registration in the desktop's XDG files (MIME packages, desktop
// entries, mimeapps.list) of the current user.
#include "framework/BasicUtils.h"

#include "framework/KeyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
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

// The MIME type the system knows for the extension, or one of our own.
QString MimeTypeOfExtension(const QString& extension) {
  const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(QStringLiteral("x.") + extension);
  return types.isEmpty() ? QStringLiteral("application/x-") + extension.toLower() : types.first().name();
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
  if (!mimeType.isEmpty()) entry.AddListItem(kDesktopEntry, QStringLiteral("MimeType"), mimeType);
  entry.Save();
}

// Writes a MIME package of the user's unless it exists (a description is never replaced).
void EnsureMimePackage(const QString& fileName, const QString& mimeType, const QString& comment,
                       const QString& extension, bool plainText) {
  const QString path = DataHome() + QStringLiteral("/mime/packages/") + fileName;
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
  xml.writeAttribute(QStringLiteral("type"), mimeType);
  if (!comment.isEmpty()) xml.writeTextElement(QStringLiteral("comment"), comment);
  if (plainText) {
    xml.writeEmptyElement(QStringLiteral("sub-class-of"));
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("text/plain"));
  }
  xml.writeEmptyElement(QStringLiteral("glob"));
  xml.writeAttribute(QStringLiteral("pattern"), QStringLiteral("*.") + extension);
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

QString FindDesktopEntry(const QString& id) {
  return QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
}

}  // namespace

QString DesktopEntryId(const QString& programPath) {
  return QStringLiteral("brenmoor-") + QFileInfo(programPath).fileName().toLower() + QStringLiteral(".desktop");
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
  const QString mimeType = contentType.isEmpty() ? MimeTypeOfExtension(extension) : contentType;
  EnsureMimePackage(QStringLiteral("brenmoor-%1.xml").arg(extension.toLower()), mimeType, description, extension,
                    false);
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
  const QString mimeType = MimeTypeOfExtension(extension);
  EnsureDesktopEntry(programPath, QString(), mimeType);
  TKeyFile apps(UserMimeAppsList());
  apps.AddListItem(kAdded, mimeType, DesktopEntryId(programPath));
  apps.Save();
  if (plainText)
    EnsureMimePackage(QStringLiteral("brenmoor-%1-text.xml").arg(extension.toLower()), mimeType, QString(), extension,
                      true);
}

void RefreshDesktopDatabases() {
  QProcess::startDetached(QStringLiteral("update-mime-database"), {DataHome() + QStringLiteral("/mime")});
  QProcess::startDetached(QStringLiteral("update-desktop-database"), {DataHome() + QStringLiteral("/applications")});
}

bool CreateShortcut(const QString& shortcutFile, const QString& targetFile, const QString&) {
  return QFile::link(targetFile, shortcutFile);
}

}  // namespace framework
