#include "platform/RegistryHive.h"

#include <algorithm>

namespace platform {

namespace {
bool SameName(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
}  // namespace

const TRegValue* TRegHive::TKey::Find(const QString& name) const {
  const auto it =
      std::find_if(values.begin(), values.end(), [&](const TNamedValue& v) { return SameName(v.name, name); });
  return it == values.end() ? nullptr : &it->value;
}

void TRegHive::TKey::Set(const QString& name, const TRegValue& value) {
  const auto it =
      std::find_if(values.begin(), values.end(), [&](const TNamedValue& v) { return SameName(v.name, name); });
  if (it == values.end()) {
    values.push_back({name, value});
  } else {
    it->value = value;
  }
}

bool TRegHive::TKey::Remove(const QString& name) {
  const auto it =
      std::find_if(values.begin(), values.end(), [&](const TNamedValue& v) { return SameName(v.name, name); });
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

QStringList TRegHive::TKey::Names() const {
  QStringList names;
  for (const TNamedValue& v : values) names.append(v.name);
  return names;
}

TRegHive::TRegHive() { m_keys.emplace(QString(), TKey{}); }

QStringList TRegHive::SplitPath(const QString& path) { return path.split(QLatin1Char('\\'), Qt::SkipEmptyParts); }

QString TRegHive::Canonical(const QStringList& path) { return JoinPath(path).toCaseFolded(); }

bool TRegHive::TPathLess::operator()(const QString& a, const QString& b) const {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t ca = a[i] == QLatin1Char('\\') ? 0 : a[i].unicode();
    const char16_t cb = b[i] == QLatin1Char('\\') ? 0 : b[i].unicode();
    if (ca != cb) return ca < cb;
  }
  return a.size() < b.size();
}

const TRegHive::TKey* TRegHive::FindKey(const QStringList& path) const {
  const auto it = m_keys.find(Canonical(path));
  return it == m_keys.end() ? nullptr : &it->second;
}

TRegHive::TKey* TRegHive::FindKey(const QStringList& path) {
  const auto it = m_keys.find(Canonical(path));
  return it == m_keys.end() ? nullptr : &it->second;
}

TRegHive::TKey& TRegHive::CreateKey(const QStringList& path) {
  TKey* key = &m_keys.begin()->second;
  QStringList partial;
  for (const QString& part : path) {
    // Each missing level takes the case of the parts it is created with; existing levels keep theirs.
    const QStringList parentPath = key->path;
    partial = parentPath;
    partial.append(part);
    auto [it, inserted] = m_keys.try_emplace(Canonical(partial), TKey{partial, {}});
    key = &it->second;
  }
  return *key;
}

bool TRegHive::DeleteKey(const QStringList& path) {
  if (path.isEmpty()) return false;
  const QString canonical = Canonical(path);
  auto it = m_keys.find(canonical);
  if (it == m_keys.end()) return false;
  const QString prefix = canonical + QLatin1Char('\\');
  it = m_keys.erase(it);
  while (it != m_keys.end() && it->first.startsWith(prefix)) it = m_keys.erase(it);
  return true;
}

QStringList TRegHive::SubKeyNames(const QStringList& path) const {
  QStringList names;
  const TKey* parent = FindKey(path);
  if (parent == nullptr) return names;
  const QString canonical = Canonical(path);
  const QString prefix = canonical.isEmpty() ? QString() : canonical + QLatin1Char('\\');
  for (auto it = m_keys.upper_bound(canonical); it != m_keys.end() && it->first.startsWith(prefix); ++it) {
    if (it->second.path.size() == path.size() + 1) names.append(it->second.path.last());
  }
  return names;
}

}  // namespace platform
