#include "localdb/engine/StackDepth.h"

#include <pthread.h>

#include <cstddef>
#include <cstdint>
#include <exception>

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
constexpr std::size_t kReserve = std::size_t{2} << 20;  // instrumented frames are several times larger
#else
constexpr std::size_t kReserve = std::size_t{512} << 10;
#endif
// A stack the server runs on as it is: room for the reserve and as much again for the work.
constexpr std::size_t kLargeEnough = 2 * kReserve;
// The stack of the thread a call moves to when its caller's stack is smaller.
constexpr std::size_t kLargeStack = std::size_t{16} << 20;

struct StackFacts {
  std::uintptr_t limit = 0;  // the lowest address the guard lets the stack reach; 0 when unknown
  std::size_t size = 0;
};

// The calling thread's stack (stacks grow down here).
const StackFacts& ThisStack() {
  thread_local const StackFacts facts = [] {
    StackFacts found;
    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) != 0) return found;
    void* low = nullptr;
    std::size_t size = 0;
    const bool known = pthread_attr_getstack(&attributes, &low, &size) == 0;
    pthread_attr_destroy(&attributes);
    if (!known || size == 0) return found;
    // A small stack keeps half of itself back: the error comes sooner there, never an overflow.
    const std::size_t reserve = size < kLargeEnough ? size / 2 : kReserve;
    found.limit = reinterpret_cast<std::uintptr_t>(low) + reserve;
    found.size = size;
    return found;
  }();
  return facts;
}

}  // namespace

void CheckStackDepth(int code) {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  const std::uintptr_t limit = ThisStack().limit;
  if (limit != 0 && here < limit) throw DbError(code);
}

bool StackLargeEnough() {
  const StackFacts& stack = ThisStack();
  return stack.size == 0 || stack.size >= kLargeEnough;
}

void RunOnLargeStack(const std::function<void()>& body) {
  if (StackLargeEnough()) return body();
  struct Job {
    const std::function<void()>* body;
    std::exception_ptr failure;
  } job{&body, nullptr};
  pthread_attr_t attributes;
  pthread_t thread;
  bool started = false;
  if (pthread_attr_init(&attributes) == 0) {
    started =
        pthread_attr_setstacksize(&attributes, kLargeStack) == 0 && pthread_create(
                                                                        &thread, &attributes,
                                                                        [](void* argument) -> void* {
                                                                          auto* running = static_cast<Job*>(argument);
                                                                          try {
                                                                            (*running->body)();
                                                                          } catch (...) {
                                                                            running->failure = std::current_exception();
                                                                          }
                                                                          return nullptr;
                                                                        },
                                                                        &job) == 0;
    pthread_attr_destroy(&attributes);
  }
  // Without a thread of its own the call runs here, its depth limited by the guard above.
  if (!started) return body();
  pthread_join(thread, nullptr);
  if (job.failure) std::rethrow_exception(job.failure);
}

}  // namespace localdb
