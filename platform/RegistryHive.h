#pragma once
// The content of one hive in memory: keys by path, each with its named values. Key paths and
// value names compare without regard to letter case, and keep the case they were created with.
#include "platform/RegistryTypes.h"

#include <QStringList>
#include <map>
#include <vector>

namespace platform {

class TRegHive {
public:
  struct TNamedValue {
    QString name;
    TRegValue value;
  };

  // One key: its path below the hive (empty for the hive's root) and its values in the order
  // they were first written.
  struct TKey {
    QStringList path;
    std::vector<TNamedValue> values;

    const TRegValue* Find(const QString& name) const;
    // Sets a value; an existing value keeps the case of its name.
    void Set(const QString& name, const TRegValue& value);
    bool Remove(const QString& name);
    QStringList Names() const;
  };

  TRegHive();

  // Splits a key path at backslashes; empty parts are dropped, so "\A\B\" names A\B.
  static QStringList SplitPath(const QString& path);
  // Joins a split path with backslashes.
  static QString JoinPath(const QStringList& path) { return path.join(QLatin1Char('\\')); }

  const TKey* FindKey(const QStringList& path) const;
  TKey* FindKey(const QStringList& path);
  // Creates the key and its missing parents; returns the key, existing or new.
  TKey& CreateKey(const QStringList& path);
  // Deletes the key with all its sub-keys; false when it does not exist. The root stays.
  bool DeleteKey(const QStringList& path);
  // Names of the direct sub-keys, ordered by name.
  QStringList SubKeyNames(const QStringList& path) const;

  // Every key, the root first, each parent before its sub-keys, sub-keys ordered by name.
  template <typename Visit>
  void ForEachKey(Visit&& visit) const {
    for (const auto& [canonical, key] : m_keys) visit(key);
  }

private:
  // Orders canonical paths part by part: the separator sorts before every character.
  struct TPathLess {
    bool operator()(const QString& a, const QString& b) const;
  };
  static QString Canonical(const QStringList& path);

  std::map<QString, TKey, TPathLess> m_keys;
};

}  // namespace platform
