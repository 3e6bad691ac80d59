#pragma once
// The connection profile file shared by the three programs: every server and user connected
// through the connection dialog with mode, time of the last connect, colour scheme, logo and
// short description, plus named per-connection values. Each operation loads the whole file and a
// writing one saves it back (mode 0600), so the programs see each other's changes. Passwords are
// never written: the `Password` element stays empty.
#include "dataaccess/Session.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace framework {

// One stored user of one server, as the connection dialog lists it.
struct TRecentConnection {
  QString server;  // "<local>" for an empty server
  QString user;    // "<os-identified>" for an empty user
  QString connectMode;
  QDateTime timestamp;  // null when missing or unreadable
  QString skinName, logoFile, shortDescription;
};

struct TConnectionLook {
  QString colorSchema, shortDescription, logoFile;
};

// What a connection is stored under.
struct TProfileConnection {
  QString server, user;
  dataaccess::ConnectMode mode = dataaccess::ConnectMode::Normal;
};

class TProfileStore {
public:
  explicit TProfileStore(QString path = DefaultPath());

  // "Brenmoor8/Projects/BMProjects.XML" below the user's data folder.
  static QString DefaultPath();
  // The same name under "Brenmoor7/Projects".
  static QString OlderPath();
  const QString& Path() const { return m_path; }
  bool Exists() const;

  // Copies the file of the older location here while this one is missing (errors ignored).
  void CopyFromOlderLocation(const QString& olderPath) const;

  void SaveConnection(const TProfileConnection& connection, const QString& colorSchema, const QString& shortDescription,
                      const QString& logoFile) const;
  std::vector<TRecentConnection> LoadRecentConnections() const;
  // `user` and `server` as listed; true when a user was removed.
  bool RemoveConnection(const QString& user, const QString& server) const;
  std::optional<TConnectionLook> GetServerLook(const QString& server) const;
  std::optional<TConnectionLook> GetUserLook(const QString& server, const QString& user) const;
  // At the global, server and user levels.
  void WriteConnectionValue(const TProfileConnection& connection, const QString& name, const QString& text) const;
  // The most specific non-empty value: user over server over global.
  QString ReadConnectionValue(const TProfileConnection& connection, const QString& name) const;

  // Hands every scrambled password of an older file, unscrambled, to `take` (server and user
  // unescaped, empty for "XXX"); those that `take` accepts are blanked and the file saved.
  using TPasswordTaker = std::function<bool(const QString& server, const QString& user, const QString& password)>;
  void TakeScrambledPasswords(const TPasswordTaker& take) const;

private:
  QString m_path;
};

// The display texts of an empty server and an empty user.
inline const QString kLocalServer = QStringLiteral("<local>");
inline const QString kOsIdentifiedUser = QStringLiteral("<os-identified>");

}  // namespace framework
