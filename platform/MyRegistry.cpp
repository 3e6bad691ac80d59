#include "platform/MyRegistry.h"

namespace platform {

TMyRegistry::TMyRegistry() : TRegistry(MY_REGISTRY_ACCESS) {}

bool TMyRegistry::OpenKey(const QString& path, bool canCreate) {
  TRegistry::SetAccess(MY_REGISTRY_ACCESS);
  return TRegistry::OpenKey(path, canCreate);
}

}  // namespace platform
