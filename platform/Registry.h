#pragma once
// Registry access in the manner of the original platform's registry class: a root key (hive), a
// current key opened by path, and typed values read and written under it. Each call reads the
// hive file afresh and each change is written at once (see TRegistryStore), so the object holds
// no values, only where it points.
//
// Paths: a path beginning with a backslash is absolute from the root key; any other path is
// relative to the current key, or to the root key when none is open. Key paths and value names
// compare without regard to letter case and keep the case they were created with.
//
// Rights: a key is opened with the object's Access mask at the time; an operation that needs a
// right the key was not opened with raises ERegistryException ("Access denied: ...").
#include "platform/RegistryStore.h"
#include "platform/RegistryTypes.h"

#include <QStringList>
#include <optional>

namespace platform {

class TRegistry {
public:
  explicit TRegistry(quint32 access = KEY_ALL_ACCESS);

  TRootKey RootKey() const { return m_root; }
  // Changes the hive; closes the current key.
  void SetRootKey(TRootKey root);
  quint32 Access() const { return m_access; }
  // The rights later OpenKey calls open keys with.
  void SetAccess(quint32 access) { m_access = access; }
  // Uses the hive files in `folder` instead of the user's store folder; closes the current key.
  void SetFolder(const QString& folder);

  // True unless the path begins with a backslash.
  static bool IsRelative(const QString& path);

  // Opens the key (creating it and its parents when `canCreate` and the path is not empty) with
  // the Access rights and makes it the current key; false when it does not exist, cannot be
  // created, or its name holds a control character.
  bool OpenKey(const QString& path, bool canCreate);
  // Opens an existing key with read rights only.
  bool OpenKeyReadOnly(const QString& path);
  void CloseKey();
  bool HasCurrentKey() const { return m_open; }
  // The path of the current key below the root, as the opening calls spelled it.
  QString CurrentPath() const { return m_open ? TRegHive::JoinPath(m_current) : QString(); }
  // The rights the current key was opened with.
  quint32 CurrentAccess() const { return m_open ? m_keyAccess : 0; }

  bool KeyExists(const QString& path) const;
  // Creates the key when missing; needs the create-sub-key right.
  bool CreateKey(const QString& path);
  // Deletes the key with its sub-keys; needs the delete right; false when it does not exist.
  bool DeleteKey(const QString& path);

  // Of the current key:
  QStringList GetKeyNames() const;
  QStringList GetValueNames() const;
  bool HasSubKeys() const { return !GetKeyNames().isEmpty(); }
  bool ValueExists(const QString& name) const;
  TRegDataType GetDataType(const QString& name) const;
  bool DeleteValue(const QString& name);

  // Reading a value of another type raises ERegistryException; nothing is converted. A missing
  // text reads as empty; a missing integer raises.
  QString ReadString(const QString& name) const;
  qint32 ReadInteger(const QString& name) const;
  // Any non-zero integer reads as true.
  bool ReadBool(const QString& name) const { return ReadInteger(name) != 0; }
  void WriteString(const QString& name, const QString& value);
  void WriteInteger(const QString& name, qint32 value);
  void WriteBool(const QString& name, bool value) { WriteInteger(name, value ? 1 : 0); }

private:
  TRegistryStore Store() const;
  // The full path of `path` resolved against the current key or the root.
  QStringList Resolve(const QString& path) const;
  // Raises when no key is open or the key lacks `right`; `what` names the operation.
  void Require(quint32 right, const QString& what) const;
  // The value under the current key; nothing when it or the key is missing.
  std::optional<TRegValue> Value(const QString& name) const;
  void SetValue(const QString& name, const TRegValue& value);
  bool OpenResolved(const QStringList& path, bool create, quint32 access);

  TRootKey m_root = TRootKey::CurrentUser;
  quint32 m_access;
  QString m_folder;
  bool m_open = false;
  QStringList m_current;
  quint32 m_keyAccess = 0;
};

}  // namespace platform
