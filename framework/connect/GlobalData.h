#pragma once
// The data module every program creates at start-up, after the main window: the odd-row colour
// of the grids and the connection profiles, whose saved passwords live in the secret store.
#include "framework/connect/ProfileStore.h"
#include "framework/connect/SecretStore.h"

#include <QColor>
#include <memory>

namespace components {
class TDataGrid;
}
namespace dataaccess {
class Query;
}

namespace framework {

class TDataTransfer;
// Deletes the data transfer where its type is complete (DataTransfer.cpp).
struct TDataTransferDeleter {
  void operator()(TDataTransfer* transfer) const;
};

class TdmGlobal {
public:
  // Reads the odd-row colour and copies the profile file from its older location when needed.
  explicit TdmGlobal(QString profilePath = TProfileStore::DefaultPath(),
                     QString olderProfilePath = TProfileStore::OlderPath(), TSecretStore secrets = TSecretStore());
  ~TdmGlobal();

  QColor OddRowColor() const { return m_oddRowColor; }
  const TProfileStore& Profiles() const { return m_profiles; }
  const TSecretStore& Secrets() const { return m_secrets; }

  // Stores the session's server and user. With `savePassword` the session's password goes to the
  // secret store; false then means no secret store took it (the profile is saved all the same).
  // Without it, a password saved earlier is forgotten.
  bool SaveConnection(const dataaccess::Session& session, const QString& colorSchema, bool savePassword,
                      const QString& shortDescription, const QString& logoFile) const;
  // Moves the scrambled passwords of an older file to the secret store first.
  std::vector<TRecentConnection> LoadRecentConnections() const;
  // `user` and `server` as listed; the saved password goes too.
  bool RemoveConnection(const QString& user, const QString& server) const;
  std::optional<TConnectionLook> GetServerLook(const QString& server) const { return m_profiles.GetServerLook(server); }
  std::optional<TConnectionLook> GetUserLook(const QString& server, const QString& user) const {
    return m_profiles.GetUserLook(server, user);
  }
  void WriteConnectionValue(const dataaccess::Session& session, const QString& name, const QString& text) const;
  QString ReadConnectionValue(const dataaccess::Session& session, const QString& name) const;
  // The saved password of a listed row; nothing when none is saved or no secret store runs.
  std::optional<QString> SavedPassword(const QString& server, const QString& user) const;
  // Moves the older list of scope dlgConnect, section "Connections", into the profile file while
  // that file does not exist.
  void ImportRegistryConnections() const;

  // ---- data export and import (DataTransfer.h), made on first use ----
  TDataTransfer& DataTransfer();
  // Exports the grid's records to a spreadsheet file that opens at once; returns its path.
  QString ExportGridToExcel(components::TDataGrid* grid, const QString& prefix);
  void ExportWizard(components::TDataGrid* view, const QString& keyGenerator);
  void ImportWizard(dataaccess::Query& query);

private:
  std::unique_ptr<TDataTransfer, TDataTransferDeleter> m_transfer;
  TProfileStore m_profiles;
  TSecretStore m_secrets;
  QColor m_oddRowColor{0xF2, 0xF2, 0xFF};
};

// The stored server or user of a listed one: "<local>" and "<os-identified>" give empty texts.
QString StoredServer(const QString& listed);
QString StoredUser(const QString& listed);

}  // namespace framework
