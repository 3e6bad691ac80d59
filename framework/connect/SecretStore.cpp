/*
 * Turns the keychain library's asynchronous jobs into blocking calls: each method sets up a job on
 * its stack, runs it through RunJob and then reads the job's error. Write, Read and Remove meet
 * the same entry because all three build its name with Key().
 */
#include "framework/connect/SecretStore.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>

namespace framework {

namespace {

// Runs a keychain job to its end; the job's finished signal ends the wait.
void RunJob(QKeychain::Job& job) {
  // The job belongs to the caller's stack and is still asked for its error after the run, so it
  // must not delete itself.
  job.setAutoDelete(false);
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  // Timers and paint events still run while this waits; only mouse and keyboard input is held
  // back.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
}

// Cannot collide with a saved password, since every key made by Key() contains an '@'.
const QString kProbeKey = QStringLiteral("availability probe");

}  // namespace

TSecretStore::TSecretStore(QString service) : m_service(std::move(service)) {}

QString TSecretStore::Key(const QString& server, const QString& user) {
  return user.trimmed().toUpper() + QLatin1Char('@') + server.trimmed().toUpper();
}

bool TSecretStore::Available() const {
  QKeychain::ReadPasswordJob job(m_service);
  job.setKey(kProbeKey);
  RunJob(job);
  // A missing entry counts as available, because a store had to answer to say so.
  return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound;
}

bool TSecretStore::Write(const QString& server, const QString& user, const QString& secret) const {
  QKeychain::WritePasswordJob job(m_service);
  job.setKey(Key(server, user));
  job.setTextData(secret);
  RunJob(job);
  return job.error() == QKeychain::NoError;
}

std::optional<QString> TSecretStore::Read(const QString& server, const QString& user) const {
  QKeychain::ReadPasswordJob job(m_service);
  job.setKey(Key(server, user));
  RunJob(job);
  if (job.error() != QKeychain::NoError) return std::nullopt;
  return job.textData();
}

void TSecretStore::Remove(const QString& server, const QString& user) const {
  QKeychain::DeletePasswordJob job(m_service);
  job.setKey(Key(server, user));
  RunJob(job);
}

}  // namespace framework
