/*
 * Holds the file as a list of lines and scans it anew for each lookup, so no index has to be kept
 * in step with edits. Value and SetValue both find their line through KeyLine, and AddListItem is
 * built on these two. Changes stay in memory until Save is called.
 */
#include "framework/core/KeyFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace framework {

TKeyFile::TKeyFile(const QString& path) : m_path(path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
  m_lines = QString::fromUtf8(file.readAll()).split('\n');
  // A final newline leaves an empty last piece. Save writes that newline again, so keeping the
  // piece would add a blank line on each round trip.
  if (!m_lines.isEmpty() && m_lines.last().isEmpty()) m_lines.removeLast();
}

// The whole line must match, and only the first group of that name is found.
qsizetype TKeyFile::GroupLine(const QString& group) const { return m_lines.indexOf('[' + group + ']'); }

qsizetype TKeyFile::KeyLine(const QString& group, const QString& key) const {
  const qsizetype header = GroupLine(group);
  if (header < 0) return -1;
  for (qsizetype i = header + 1; i < m_lines.size() && !m_lines[i].startsWith('['); ++i) {
    const qsizetype equals = m_lines[i].indexOf('=');
    // Requires at least one character before "=", and accepts blanks around the key.
    if (equals > 0 && m_lines[i].left(equals).trimmed() == key) return i;
  }
  return -1;
}

QString TKeyFile::Value(const QString& group, const QString& key) const {
  const qsizetype line = KeyLine(group, key);
  // Takes everything after the first "=", so "Exec=env A=1 app" gives "env A=1 app".
  return line < 0 ? QString() : m_lines[line].section('=', 1).trimmed();
}

void TKeyFile::SetValue(const QString& group, const QString& key, const QString& value) {
  const QString entry = key + '=' + value;
  if (const qsizetype line = KeyLine(group, key); line >= 0) {
    m_lines[line] = entry;
    return;
  }
  qsizetype header = GroupLine(group);
  if (header < 0) {
    if (!m_lines.isEmpty() && !m_lines.last().isEmpty()) m_lines << QString();
    m_lines << '[' + group + ']';
    header = m_lines.size() - 1;
  }
  qsizetype end = header + 1;
  while (end < m_lines.size() && !m_lines[end].startsWith('[')) ++end;
  while (end > header + 1 && m_lines[end - 1].trimmed().isEmpty()) --end;  // before blank lines
  m_lines.insert(end, entry);
}

void TKeyFile::AddListItem(const QString& group, const QString& key, const QString& item) {
  QStringList items = Value(group, key).split(';', Qt::SkipEmptyParts);
  if (items.contains(item)) return;
  items << item;
  SetValue(group, key, items.join(';') + ';');
}

bool TKeyFile::Save() const {
  QDir().mkpath(QFileInfo(m_path).absolutePath());
  QSaveFile file(m_path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  file.write((m_lines.join('\n') + '\n').toUtf8());
  return file.commit();
}

}  // namespace framework
