/*
 * Reads and edits the recent connections, their looks and named values in the XML profile file.
 * Each operation on the content builds its own TProfileDocument, works on that tree and, if it
 * changes something, ends with Save; nothing is cached between calls. Elements nest as Servers,
 * Server, Users, User, with names held as escaped upper-case keys and "XXX" for an empty one;
 * listing turns these into display texts and removal turns them back. Older scrambled passwords
 * leave through a callback, which decides whether each one is blanked.
 */
#include "framework/connect/ProfileStore.h"

#include "framework/core/GenUtils.h"
#include "framework/connect/ProfileDocument.h"
#include "framework/connect/ProfileScrambler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace framework {

namespace {

const QString kXXX = QStringLiteral("XXX");

QString DataFolder() { return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); }

QString ModeText(dataaccess::ConnectMode mode) {
  switch (mode) {
    case dataaccess::ConnectMode::SysOper: return QStringLiteral("as sysoper");
    case dataaccess::ConnectMode::SysDba: return QStringLiteral("as sysdba");
    case dataaccess::ConnectMode::SysAsm: return QStringLiteral("as sysasm");
    case dataaccess::ConnectMode::Normal: break;
  }
  // Normal and a value outside the enumeration both end up here.
  return QStringLiteral("normal");
}

QDateTime ReadTimestamp(const QString& text) {
  try {
    return ParseDateTimeText(text);
  } catch (const EErrorMessage&) {
    return {};  // an unreadable time still lists the row
  }
}

// The bytes of an escaped text: each "&#n;" is the byte n.
QByteArray UnescapeBytes(const QString& text) {
  QByteArray bytes;
  static const QRegularExpression reference(QStringLiteral("&#(\\d+);"));
  qsizetype at = 0;
  // For "A&#200;B" the bytes are 0x41, 200 and 0x42: text between references is copied as Latin-1,
  // and the tail after the last one is added below the loop. Bytes are built, not characters,
  // because the scrambler works on bytes.
  for (auto it = reference.globalMatch(text); it.hasNext();) {
    const auto match = it.next();
    bytes += text.mid(at, match.capturedStart() - at).toLatin1();
    // A number above 255 wraps, so 300 becomes 44.
    bytes += static_cast<char>(match.captured(1).toInt() % 256);
    at = match.capturedEnd();
  }
  bytes += text.mid(at).toLatin1();
  return bytes;
}

TConnectionLook LookOf(const TProfileDocument& doc, const QDomElement& element, bool withDescription) {
  return {doc.Text(element, QStringLiteral("ColorSchema")),
          withDescription ? doc.Text(element, QStringLiteral("ShortDescription")).trimmed() : QString(),
          doc.Text(element, QStringLiteral("BackgroundBitmap"))};
}

}  // namespace

TProfileStore::TProfileStore(QString path) : m_path(std::move(path)) {}

QString TProfileStore::DefaultPath() { return DataFolder() + QStringLiteral("/Brenmoor8/Projects/BMProjects.XML"); }
QString TProfileStore::OlderPath() { return DataFolder() + QStringLiteral("/Brenmoor7/Projects/BMProjects.XML"); }

bool TProfileStore::Exists() const { return QFileInfo::exists(m_path); }

void TProfileStore::CopyFromOlderLocation(const QString& olderPath) const {
  // An existing file is never replaced, so this can run at every start.
  if (Exists() || !QFileInfo::exists(olderPath)) return;
  QDir().mkpath(QFileInfo(m_path).absolutePath());
  if (QFile::copy(olderPath, m_path)) QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TProfileStore::SaveConnection(const TProfileConnection& connection, const QString& colorSchema,
                                   const QString& shortDescription, const QString& logoFile) const {
  TProfileDocument doc(m_path);
  const QDomElement server = doc.FindOrAddServer(connection.server);
  // The server element carries the look of whichever of its users was saved last; the user element
  // below keeps its own.
  doc.SetText(server, QStringLiteral("ColorSchema"), colorSchema);
  doc.SetText(server, QStringLiteral("BackgroundBitmap"), logoFile);
  const QDomElement user = doc.FindOrAddUser(server, connection.user);
  // Blanks a scrambled password that an older file may still hold for this user.
  doc.SetText(user, QStringLiteral("Password"), {});
  doc.SetText(user, QStringLiteral("ConnectMode"), ModeText(connection.mode));
  doc.SetText(user, QStringLiteral("Timestamp"),
              QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
  doc.SetText(user, QStringLiteral("ColorSchema"), colorSchema);
  doc.SetText(user, QStringLiteral("BackgroundBitmap"), logoFile);
  doc.SetText(user, QStringLiteral("ShortDescription"), shortDescription.trimmed());
  doc.Save();
}

std::vector<TRecentConnection> TProfileStore::LoadRecentConnections() const {
  TProfileDocument doc(m_path);
  std::vector<TRecentConnection> rows;
  const QString serverTag = QStringLiteral("Server"), userTag = QStringLiteral("User");
  for (QDomElement s = doc.Servers().firstChildElement(serverTag); !s.isNull(); s = s.nextSiblingElement(serverTag)) {
    if (!s.hasAttribute(QStringLiteral("ConnectString"))) continue;
    const QString serverKey = s.attribute(QStringLiteral("ConnectString"));
    // Child and Text may add missing elements to the tree, but no Save follows, so listing leaves
    // the file as it is.
    const QDomElement users = doc.Child(s, QStringLiteral("Users"));
    for (QDomElement u = users.firstChildElement(userTag); !u.isNull(); u = u.nextSiblingElement(userTag)) {
      const QString userKey = u.attribute(QStringLiteral("UserName"));
      TRecentConnection row;
      row.server = serverKey == kXXX ? kLocalServer : XmlUnescape(serverKey);
      // A missing UserName counts as an empty user, whereas a server without ConnectString is
      // skipped above.
      row.user = userKey.isEmpty() || userKey == kXXX ? kOsIdentifiedUser : XmlUnescape(userKey);
      row.connectMode = doc.Text(u, QStringLiteral("ConnectMode"));
      row.timestamp = ReadTimestamp(doc.Text(u, QStringLiteral("Timestamp")));
      row.skinName = doc.Text(u, QStringLiteral("ColorSchema"));
      row.logoFile = doc.Text(u, QStringLiteral("BackgroundBitmap"));
      row.shortDescription = doc.Text(u, QStringLiteral("ShortDescription"));
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

bool TProfileStore::RemoveConnection(const QString& user, const QString& server) const {
  TProfileDocument doc(m_path);
  // Undoes the listing: "<local>" in any letter case becomes "XXX", and "orcl" becomes "ORCL".
  const QString serverKey = server.compare(kLocalServer, Qt::CaseInsensitive) == 0 ? kXXX : XmlEscape(server.toUpper());
  const QString userKey = XmlEscape(user.toUpper());
  const bool osUser = user == kOsIdentifiedUser;
  bool removed = false;
  const QDomElement servers = doc.Servers();
  for (QDomElement s = servers.firstChildElement(QStringLiteral("Server")); !s.isNull();) {
    // The successor is fetched first because a removed element has no siblings left to step to.
    QDomElement next = s.nextSiblingElement(QStringLiteral("Server"));
    if (s.hasAttribute(QStringLiteral("ConnectString")) &&
        s.attribute(QStringLiteral("ConnectString")).toUpper() == serverKey) {
      QDomElement users = doc.Child(s, QStringLiteral("Users"));
      for (QDomElement u = users.firstChildElement(QStringLiteral("User")); !u.isNull();
           u = u.nextSiblingElement(QStringLiteral("User"))) {
        const QString name = u.attribute(QStringLiteral("UserName"));
        // For "<os-identified>" the stored name is missing, empty or "XXX", none of which equals
        // the escaped display text, hence the second test.
        if (name.toUpper() == userKey || (osUser && (name.isEmpty() || name == kXXX))) {
          users.removeChild(u);
          removed = true;
          // At most one user goes per server element, and the loop could not step on from a
          // removed u. The outer loop still visits further elements with the same key.
          break;
        }
      }
      // A matching server without users is dropped, even when this call removed none from it.
      if (users.firstChildElement(QStringLiteral("User")).isNull()) QDomElement(servers).removeChild(s);
    }
    s = next;
  }
  doc.Save();
  return removed;
}

std::optional<TConnectionLook> TProfileStore::GetServerLook(const QString& server) const {
  TProfileDocument doc(m_path);
  const QDomElement s = doc.FindServer(server, true);
  if (s.isNull()) return std::nullopt;
  return LookOf(doc, s, false);
}

std::optional<TConnectionLook> TProfileStore::GetUserLook(const QString& server, const QString& user) const {
  TProfileDocument doc(m_path);
  const QDomElement s = doc.FindServer(server, true);
  if (s.isNull()) return std::nullopt;
  const QDomElement u = doc.FindUser(s, user);
  // An unknown user of a known server gets the server's look, without a description; only an
  // unknown server gives nothing.
  return u.isNull() ? LookOf(doc, s, false) : LookOf(doc, u, true);
}

void TProfileStore::WriteConnectionValue(const TProfileConnection& connection, const QString& name,
                                         const QString& text) const {
  TProfileDocument doc(m_path);
  // Writing all three levels makes the latest value the default for connections that have none of
  // their own. The name becomes an element name, so it must be valid XML and none of the store's
  // own: SetText on "Users" would remove the server's users.
  doc.SetText(doc.Global(), name, text);
  const QDomElement server = doc.FindOrAddServer(connection.server);
  doc.SetText(server, name, text);
  doc.SetText(doc.FindOrAddUser(server, connection.user), name, text);
  doc.Save();
}

QString TProfileStore::ReadConnectionValue(const TProfileConnection& connection, const QString& name) const {
  TProfileDocument doc(m_path);
  QString result;
  // Called from the general level to the specific one, each non-blank value replacing the one
  // before. Global "A", server blank and user "B" give "B"; without the user value the result is
  // "A".
  const auto take = [&](const QDomElement& level) {
    const QDomElement element = level.firstChildElement(name);
    const QString value = element.isNull() ? QString() : XmlUnescape(element.text()).trimmed();
    if (!value.isEmpty()) result = value;
  };
  take(doc.Root().firstChildElement(QStringLiteral("Global")));
  const QDomElement server = doc.FindServer(connection.server);
  if (server.isNull()) return result;
  take(server);
  const QDomElement user = doc.FindUser(server, connection.user);
  if (!user.isNull()) take(user);
  return result;
}

void TProfileStore::TakeScrambledPasswords(const TPasswordTaker& take) const {
  // Stops before TProfileDocument, whose constructor would create the folder.
  if (!Exists()) return;
  TProfileDocument doc(m_path);
  bool changed = false;
  const QString serverTag = QStringLiteral("Server"), userTag = QStringLiteral("User");
  for (QDomElement s = doc.Servers().firstChildElement(serverTag); !s.isNull(); s = s.nextSiblingElement(serverTag)) {
    const QDomElement users = s.firstChildElement(QStringLiteral("Users"));
    for (QDomElement u = users.firstChildElement(userTag); !u.isNull(); u = u.nextSiblingElement(userTag)) {
      const QDomElement password = u.firstChildElement(QStringLiteral("Password"));
      if (password.isNull() || password.text().isEmpty()) continue;
      const QString plain = QString::fromUtf8(DecodeProfileString(UnescapeBytes(password.text())));
      const QString server = s.attribute(QStringLiteral("ConnectString")),
                    user = u.attribute(QStringLiteral("UserName"));
      // A refused password stays in the file and is offered again at the next call.
      if (!take(server == kXXX ? QString() : XmlUnescape(server), user == kXXX ? QString() : XmlUnescape(user), plain))
        continue;
      doc.SetText(u, QStringLiteral("Password"), {});
      changed = true;
    }
  }
  // One save covers all blanked entries. If it throws, the file still holds them, so take must
  // cope with receiving the same password again.
  if (changed) doc.Save();
}

}  // namespace framework
