#pragma once
// Registry access with reduced rights: keys are opened to read, create sub-keys and set values
// (mask 0x2001F), never with full access, so it also works where the user may not delete or
// change the rights of keys. Operations beyond those rights, such as deleting keys, are refused.
// The Oracle client setting "OCIDLL" is written through it.
#include "platform/Registry.h"

namespace platform {

inline constexpr quint32 MY_REGISTRY_ACCESS = KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE;
static_assert(MY_REGISTRY_ACCESS == 0x2001F);

class TMyRegistry : public TRegistry {
public:
  TMyRegistry();

  // The rights are fixed.
  void SetAccess(quint32 access) = delete;

  // As TRegistry::OpenKey, always with the reduced rights: an absolute path (leading backslash)
  // opens from the root key; a relative one below the current key, whose path then becomes
  // the old current path, "\" and the relative path.
  bool OpenKey(const QString& path, bool canCreate);
};

}  // namespace platform
