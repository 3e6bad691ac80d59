/*
 * Keeps what the program remembers about connections, split between two stores: a profile file for
 * server, user, mode and look, and a secret store for passwords. Saving, listing and removing go
 * through TdmGlobal, which keeps the two in step. Lists show placeholder names for the local
 * server and for a user identified by the operating system, while passwords are filed under empty
 * names, so listed names pass through StoredServer() and StoredUser() before a password is looked
 * up or removed.
 */
#include "framework/connect/GlobalData.h"

#include "framework/core/GenUtils.h"
#include "framework/core/RegUtils.h"

namespace framework {

namespace {

TProfileConnection ConnectionOf(const dataaccess::Session& session) {
  return {session.server(), session.username(), session.connectMode()};
}

// "00BBGGRR" as the settings keep colours.
QColor ColorOfSetting(const QString& text) {
  bool ok = false;
  const uint value = text.toUInt(&ok, 16);
  if (!ok) throw EErrorMessage(QStringLiteral("'$") + text + QStringLiteral("' is not a valid integer value"));
  // Red is in the lowest byte. "00FFF2F2" gives red F2, green F2 and blue FF, a pale blue.
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace

// Turns the listed name of the local server, in any case, back into the empty name a session uses;
// other names pass unchanged.
QString StoredServer(const QString& listed) {
  return listed.compare(kLocalServer, Qt::CaseInsensitive) == 0 ? QString() : listed;
}
QString StoredUser(const QString& listed) { return listed == kOsIdentifiedUser ? QString() : listed; }

// Reads the grid colour and brings over profiles from the older path. Doing the latter here puts
// it ahead of ImportRegistryConnections(), which asks whether a profile exists.
TdmGlobal::TdmGlobal(QString profilePath, QString olderProfilePath, TSecretStore secrets)
    : m_profiles(std::move(profilePath)), m_secrets(std::move(secrets)) {
  const QString setting = ReadRegString(QStringLiteral("dlgSettings"), QStringLiteral("Behavior"),
                                        QStringLiteral("Alternative Grid Color"), QStringLiteral("00FFF2F2"));
  try {
    m_oddRowColor = ColorOfSetting(setting);
  } catch (const EErrorMessage&) {
    // an unreadable setting keeps the default colour
  }
  m_profiles.CopyFromOlderLocation(olderProfilePath);
}

// The profile is written first and whatever becomes of the password. Without savePassword a
// password stored earlier is removed, and the result is true because there was nothing to keep;
// otherwise it tells whether the secret store took the password.
bool TdmGlobal::SaveConnection(const dataaccess::Session& session, const QString& colorSchema, bool savePassword,
                               const QString& shortDescription, const QString& logoFile) const {
  m_profiles.SaveConnection(ConnectionOf(session), colorSchema, shortDescription, logoFile);
  if (!savePassword) {
    m_secrets.Remove(session.server(), session.username());
    return true;
  }
  return m_secrets.Write(session.server(), session.username(), session.password());
}

std::vector<TRecentConnection> TdmGlobal::LoadRecentConnections() const {
  // Runs before the list is read. The callback's result tells the profile store whether the secret
  // store accepted the password.
  m_profiles.TakeScrambledPasswords([this](const QString& server, const QString& user, const QString& password) {
    return m_secrets.Write(server, user, password);
  });
  return m_profiles.LoadRecentConnections();
}

// Takes the names as listed. The password is removed only after the profile entry is gone, so a
// failed removal leaves both in place.
bool TdmGlobal::RemoveConnection(const QString& user, const QString& server) const {
  if (!m_profiles.RemoveConnection(user, server)) return false;
  m_secrets.Remove(StoredServer(server), StoredUser(user));
  return true;
}

void TdmGlobal::WriteConnectionValue(const dataaccess::Session& session, const QString& name,
                                     const QString& text) const {
  m_profiles.WriteConnectionValue(ConnectionOf(session), name, text);
}

QString TdmGlobal::ReadConnectionValue(const dataaccess::Session& session, const QString& name) const {
  return m_profiles.ReadConnectionValue(ConnectionOf(session), name);
}

std::optional<QString> TdmGlobal::SavedPassword(const QString& server, const QString& user) const {
  return m_secrets.Read(StoredServer(server), StoredUser(user));
}

// Fills a profile that does not exist yet from the registry, where each server is a key and its
// users are value names. A server with HR and SYS gives two entries: HR as Normal and SYS, in any
// case, as SYSDBA. Existence is tested once before the loops, so the first entry saved does not
// stop the rest.
void TdmGlobal::ImportRegistryConnections() const {
  if (m_profiles.Exists()) return;
  const QString scope = QStringLiteral("dlgConnect");
  QStringList servers;
  ReadRegKeyNames(scope, QStringLiteral("Connections"), servers);
  servers.sort();
  for (const QString& server : servers) {
    QStringList users;
    ReadRegValueNames(scope, QStringLiteral("Connections\\") + server, users);
    users.sort();
    for (const QString& user : users) {
      const TProfileConnection connection{StoredServer(server), user,
                                          user.compare(QStringLiteral("SYS"), Qt::CaseInsensitive) == 0
                                              ? dataaccess::ConnectMode::SysDba
                                              : dataaccess::ConnectMode::Normal};
      m_profiles.SaveConnection(connection, QStringLiteral("Blue"), {}, {});
    }
  }
}

}  // namespace framework
