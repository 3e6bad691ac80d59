#pragma once
// The file of one hive. Reading takes no lock: a file is only ever replaced whole, by renaming a
// complete temporary file into place. Every change takes an exclusive lock on a lock file beside
// it, reads the file afresh, applies the change and replaces the file, so that programs running
// at once share values live and no writer loses another's values. Nothing is cached.
//
// A file that does not parse is moved aside under a new name ("user.reg.bad-<time>"), never
// overwritten; the problem is reported through TRegistryProblems and the hive reads as empty.
#include "platform/RegistryHive.h"

#include <functional>

namespace platform {

class TRegistryStore {
public:
  // A change to a hive; returns whether it changed anything (nothing is written otherwise).
  using Change = std::function<bool(TRegHive& hive)>;

  explicit TRegistryStore(TRootKey root, QString folder = DefaultFolder());

  // The user's store folder: "Brenmoor/registry" below the XDG configuration folder.
  static QString DefaultFolder();
  // "user.reg" for the current user's hive, "machine.reg" for the local machine's.
  static QString FileName(TRootKey root);

  TRootKey Root() const { return m_root; }
  QString FilePath() const;

  // The hive as it is now; empty when the file is missing or damaged.
  TRegHive Load() const;
  // Applies `change` to the current content under the lock and writes the result.
  void Update(const Change& change) const;

private:
  QString LockPath() const { return FilePath() + QStringLiteral(".lock"); }
  void EnsureFolder() const;
  // Reads the file; false when it does not exist.
  bool ReadFile(QByteArray& bytes) const;
  void WriteFile(const TRegHive& hive) const;
  // Moves a damaged file aside and returns the message for the user; raises when the file
  // cannot be moved, so that it is never overwritten.
  QString SetAside(const QString& fault) const;

  TRootKey m_root;
  QString m_folder;
};

}  // namespace platform
