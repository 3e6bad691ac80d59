#include "localdb/oci/Handles.h"

#include <mutex>
#include <new>
#include <unordered_set>

namespace localdb::oci {

namespace {

// The handles allocated and not yet freed, by address.
class LiveHandles {
public:
  void Add(const void* handle) {
    std::lock_guard guard(mutex_);
    handles_.insert(handle);
  }
  void Remove(const void* handle) {
    std::lock_guard guard(mutex_);
    handles_.erase(handle);
  }
  bool Contains(const void* handle) {
    std::lock_guard guard(mutex_);
    return handles_.count(handle) != 0;
  }

private:
  std::mutex mutex_;
  std::unordered_set<const void*> handles_;
};

// Built in place and never destroyed: a client may free its handles from its own exit handlers.
LiveHandles& Live() {
  alignas(LiveHandles) static unsigned char storage[sizeof(LiveHandles)];
  static LiveHandles* live = ::new (storage) LiveHandles();
  return *live;
}

}  // namespace

Handle::Handle(ub4 type) : handleType(type) { Live().Add(this); }

Handle::~Handle() {
  handleType = 0;
  Live().Remove(this);
}

bool IsLive(const void* handle) { return Live().Contains(handle); }

}  // namespace localdb::oci
