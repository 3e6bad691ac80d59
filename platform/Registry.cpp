#include "platform/Registry.h"

#include <algorithm>

namespace platform {

namespace {

// Key names never hold control characters: they would break the hive file's section lines.
bool ValidKeyPath(const QStringList& path) {
  return std::all_of(path.begin(), path.end(), [](const QString& part) {
    return std::none_of(part.begin(), part.end(), [](QChar c) { return c.unicode() < 0x20; });
  });
}

QString TypeName(TRegDataType type) {
  return type == TRegDataType::rdString ? QStringLiteral("text (REG_SZ)") : QStringLiteral("integer (REG_DWORD)");
}

}  // namespace

TRegistry::TRegistry(quint32 access) : m_access(access) {}

void TRegistry::SetRootKey(TRootKey root) {
  CloseKey();
  m_root = root;
}

void TRegistry::SetFolder(const QString& folder) {
  CloseKey();
  m_folder = folder;
}

bool TRegistry::IsRelative(const QString& path) { return !path.startsWith(QLatin1Char('\\')); }

TRegistryStore TRegistry::Store() const {
  return TRegistryStore(m_root, m_folder.isEmpty() ? TRegistryStore::DefaultFolder() : m_folder);
}

QStringList TRegistry::Resolve(const QString& path) const {
  QStringList full = (IsRelative(path) && m_open) ? m_current : QStringList();
  full.append(TRegHive::SplitPath(path));
  return full;
}

bool TRegistry::OpenKey(const QString& path, bool canCreate) {
  const bool create = canCreate && !TRegHive::SplitPath(path).isEmpty();
  return OpenResolved(Resolve(path), create, m_access);
}

bool TRegistry::OpenKeyReadOnly(const QString& path) { return OpenResolved(Resolve(path), false, KEY_READ); }

bool TRegistry::OpenResolved(const QStringList& path, bool create, quint32 access) {
  if (!ValidKeyPath(path)) return false;
  bool exists = Store().Load().FindKey(path) != nullptr;
  if (!exists && create && (access & KEY_CREATE_SUB_KEY) == KEY_CREATE_SUB_KEY) {
    try {
      Store().Update([&](TRegHive& hive) {
        const bool missing = hive.FindKey(path) == nullptr;
        hive.CreateKey(path);
        return missing;
      });
      exists = true;
    } catch (const ERegistryException&) {
      exists = false;  // the folder or file cannot be written: the key cannot be created
    }
  }
  if (!exists) return false;
  m_open = true;
  m_current = path;
  m_keyAccess = access;
  return true;
}

void TRegistry::CloseKey() {
  m_open = false;
  m_current.clear();
  m_keyAccess = 0;
}

bool TRegistry::KeyExists(const QString& path) const {
  const QStringList full = Resolve(path);
  return ValidKeyPath(full) && Store().Load().FindKey(full) != nullptr;
}

bool TRegistry::CreateKey(const QString& path) {
  if ((m_access & KEY_CREATE_SUB_KEY) != KEY_CREATE_SUB_KEY) {
    throw ERegistryException(
        QStringLiteral("Access denied: creating the registry key \"%1\" needs the right to create keys").arg(path));
  }
  const QStringList full = Resolve(path);
  if (!ValidKeyPath(full)) return false;
  Store().Update([&](TRegHive& hive) {
    const bool missing = hive.FindKey(full) == nullptr;
    hive.CreateKey(full);
    return missing;
  });
  return true;
}

bool TRegistry::DeleteKey(const QString& path) {
  if ((m_access & KEY_DELETE) != KEY_DELETE) {
    throw ERegistryException(
        QStringLiteral("Access denied: deleting the registry key \"%1\" needs the right to delete keys").arg(path));
  }
  const QStringList full = Resolve(path);
  bool deleted = false;
  Store().Update([&](TRegHive& hive) { return deleted = hive.DeleteKey(full); });
  return deleted;
}

void TRegistry::Require(quint32 right, const QString& what) const {
  if (!m_open) throw ERegistryException(QStringLiteral("No registry key is open for %1").arg(what));
  if ((m_keyAccess & right) != right) {
    throw ERegistryException(
        QStringLiteral("Access denied: %1 in the registry key \"%2\" needs a right the key was not opened with")
            .arg(what, CurrentPath()));
  }
}

QStringList TRegistry::GetKeyNames() const {
  Require(KEY_ENUMERATE_SUB_KEYS, QStringLiteral("listing sub-keys"));
  return Store().Load().SubKeyNames(m_current);
}

QStringList TRegistry::GetValueNames() const {
  Require(KEY_QUERY_VALUE, QStringLiteral("listing values"));
  const TRegHive hive = Store().Load();
  const TRegHive::TKey* key = hive.FindKey(m_current);
  return key ? key->Names() : QStringList();
}

std::optional<TRegValue> TRegistry::Value(const QString& name) const {
  Require(KEY_QUERY_VALUE, QStringLiteral("reading \"%1\"").arg(name));
  const TRegHive hive = Store().Load();
  const TRegHive::TKey* key = hive.FindKey(m_current);
  const TRegValue* value = key ? key->Find(name) : nullptr;
  return value ? std::optional<TRegValue>(*value) : std::nullopt;
}

bool TRegistry::ValueExists(const QString& name) const { return Value(name).has_value(); }

TRegDataType TRegistry::GetDataType(const QString& name) const {
  const std::optional<TRegValue> value = Value(name);
  return value ? DataTypeOf(*value) : TRegDataType::rdUnknown;
}

QString TRegistry::ReadString(const QString& name) const {
  const std::optional<TRegValue> value = Value(name);
  if (!value) return QString();
  if (const QString* text = std::get_if<QString>(&*value)) return *text;
  throw ERegistryException(QStringLiteral("Invalid data type for \"%1\" in the registry key \"%2\": a text was read, "
                                          "but the value is an %3")
                               .arg(name, CurrentPath(), TypeName(DataTypeOf(*value))));
}

qint32 TRegistry::ReadInteger(const QString& name) const {
  const std::optional<TRegValue> value = Value(name);
  if (!value) {
    throw ERegistryException(QStringLiteral("The registry key \"%1\" has no value \"%2\"").arg(CurrentPath(), name));
  }
  if (const qint32* number = std::get_if<qint32>(&*value)) return *number;
  throw ERegistryException(
      QStringLiteral("Invalid data type for \"%1\" in the registry key \"%2\": an integer was read, "
                     "but the value is a %3")
          .arg(name, CurrentPath(), TypeName(DataTypeOf(*value))));
}

void TRegistry::WriteString(const QString& name, const QString& value) { SetValue(name, value); }

void TRegistry::WriteInteger(const QString& name, qint32 value) { SetValue(name, value); }

void TRegistry::SetValue(const QString& name, const TRegValue& value) {
  Require(KEY_SET_VALUE, QStringLiteral("writing \"%1\"").arg(name));
  bool found = true;
  Store().Update([&](TRegHive& hive) {
    TRegHive::TKey* key = hive.FindKey(m_current);
    found = key != nullptr;
    if (found) key->Set(name, value);
    return found;
  });
  if (!found) throw ERegistryException(QStringLiteral("The registry key \"%1\" no longer exists").arg(CurrentPath()));
}

bool TRegistry::DeleteValue(const QString& name) {
  Require(KEY_SET_VALUE, QStringLiteral("deleting \"%1\"").arg(name));
  bool deleted = false;
  Store().Update([&](TRegHive& hive) {
    TRegHive::TKey* key = hive.FindKey(m_current);
    return deleted = key != nullptr && key->Remove(name);
  });
  return deleted;
}

}  // namespace platform
