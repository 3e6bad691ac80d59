#pragma once
// Reads and edits the desktop's "[Group]" / "Key=Value" files (desktop entries, mimeapps.list)
// line by line, keeping every line it does not change.
#include <QString>
#include <QStringList>

namespace framework {

class TKeyFile {
public:
  // An empty file when `path` does not exist or cannot be read.
  explicit TKeyFile(const QString& path);

  QString Value(const QString& group, const QString& key) const;
  // Sets the value, adding the key (and the group) when missing.
  void SetValue(const QString& group, const QString& key, const QString& value);
  // Adds `item` to a ";"-separated list value unless it is in it already.
  void AddListItem(const QString& group, const QString& key, const QString& item);
  // Writes the file back (through a temporary file renamed into place); false on failure.
  bool Save() const;

private:
  // Index of the group's header line, or -1.
  qsizetype GroupLine(const QString& group) const;
  // Index of the key's line in the group, or -1.
  qsizetype KeyLine(const QString& group, const QString& key) const;

  QString m_path;
  QStringList m_lines;
};

}  // namespace framework
