#pragma once
// Saved connection passwords in the desktop's secret store (Secret Service), keyed by the
// upper-cased server and user. Nothing is ever written anywhere else: without a running secret
// store, writes report failure and reads find nothing.
#include <QString>
#include <optional>

namespace framework {

class TSecretStore {
public:
  explicit TSecretStore(QString service = QStringLiteral("Brenmoor8 connections"));

  // A secret store answers on the session bus.
  bool Available() const;
  // False when no secret store took the secret.
  bool Write(const QString& server, const QString& user, const QString& secret) const;
  // Nothing when no secret is stored or no store runs.
  std::optional<QString> Read(const QString& server, const QString& user) const;
  void Remove(const QString& server, const QString& user) const;

  // "USER@SERVER", both upper-cased; an empty server or user stays empty.
  static QString Key(const QString& server, const QString& user);

private:
  QString m_service;
};

}  // namespace framework
