#pragma once
// Names shared by every part of the settings store: the hives, the value types, the access
// rights a key is opened with, and the error raised by the store.
#include "platform/Exceptions.h"

#include <QString>
#include <QtGlobal>
#include <variant>

namespace platform {

// The two hives the store keeps, each in a file of its own.
enum class TRootKey { CurrentUser, LocalMachine };

// The name a hive carries in its file's section headers ("HKEY_CURRENT_USER", ...).
QString RootKeyName(TRootKey root);

// The value types the store keeps: text (REG_SZ) and 32-bit signed integers (REG_DWORD).
enum class TRegDataType { rdUnknown, rdString, rdInteger };

// A stored value: text or integer.
using TRegValue = std::variant<QString, qint32>;

inline TRegDataType DataTypeOf(const TRegValue& value) {
  return std::holds_alternative<QString>(value) ? TRegDataType::rdString : TRegDataType::rdInteger;
}

// Access rights of an open key, with the values the rights have on the original platform.
inline constexpr quint32 KEY_QUERY_VALUE = 0x0001;
inline constexpr quint32 KEY_SET_VALUE = 0x0002;
inline constexpr quint32 KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr quint32 KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr quint32 KEY_NOTIFY = 0x0010;
inline constexpr quint32 KEY_DELETE = 0x10000;
inline constexpr quint32 KEY_READ = 0x20019;
inline constexpr quint32 KEY_WRITE = 0x20006;
inline constexpr quint32 KEY_ALL_ACCESS = 0xF003F;

// Raised by the store: a value of another type than the reader expects, a right the key was not
// opened with, a file that cannot be read or written.
class ERegistryException : public EErrorMessage {
public:
  using EErrorMessage::EErrorMessage;
};

}  // namespace platform
