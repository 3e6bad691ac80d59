#pragma once
// The system's own temporary files (exports, scripts for SQL*Plus, LOB files to show, diagram
// merges) live in a folder only the user can enter, and each is created exclusively, so that
// no other local user can read, pre-create or redirect them.
#include <QString>

namespace framework {

// The per-user folder (mode 0700) below the user's runtime folder, or below the cache folder
// when there is no runtime folder; created when missing. Raises EErrorMessage when it cannot be
// created or is not the user's own private folder. No trailing "/".
QString PrivateTempDir();

// Creates the empty file `fileName` (a plain name, no folder) in PrivateTempDir() exclusively,
// mode 0600, and returns its full path. When the name is taken, "-1", "-2", ... is added before
// the extension ("RelmapTemp-1.DGR"). Raises EErrorMessage on failure.
QString CreatePrivateTempFile(const QString& fileName);

// The name tried for the attempt'th time: `fileName` itself for 0, else "-" + attempt before
// the extension.
QString NumberedFileName(const QString& fileName, int attempt);

// A file made by CreatePrivateTempFile for the object's lifetime: removed when the object goes,
// whatever ended the work that used it.
class TPrivateTempFile {
public:
  explicit TPrivateTempFile(const QString& fileName) : m_path(CreatePrivateTempFile(fileName)) {}
  ~TPrivateTempFile();
  TPrivateTempFile(const TPrivateTempFile&) = delete;
  TPrivateTempFile& operator=(const TPrivateTempFile&) = delete;
  const QString& Path() const { return m_path; }

private:
  QString m_path;
};

}  // namespace framework
