#include "localdb/engine/StackDepth.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>

#include "localdb/engine/DbError.h"

namespace localdb {

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define LOCALDB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOCALDB_ASAN 1
#endif
#endif

#ifdef LOCALDB_ASAN
constexpr std::uintptr_t kReserve = 2u << 20;  // instrumented frames are several times larger
#else
constexpr std::uintptr_t kReserve = 512u << 10;
#endif

// The lowest usable address of the calling thread's stack (stacks grow down here); 0 when unknown.
std::uintptr_t StackLimit() {
  thread_local const std::uintptr_t limit = [] {
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return std::uintptr_t{0};
    void* low = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known || size <= kReserve) return std::uintptr_t{0};
    return reinterpret_cast<std::uintptr_t>(low) + kReserve;
  }();
  return limit;
}

}  // namespace

void CheckStackDepth(int code) {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  const std::uintptr_t limit = StackLimit();
  if (limit != 0 && here < limit) throw DbError(code);
}

}  // namespace localdb
