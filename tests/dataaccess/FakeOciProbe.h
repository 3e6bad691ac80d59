#pragma once
// Reads back what a loaded fake client library was asked.
#include <dlfcn.h>
#include <string>

namespace fakeoci {

template <typename Result>
Result Ask(const char* libraryPath, const char* function) {
  void* handle = dlopen(libraryPath, RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return Result{};
  auto* entry = reinterpret_cast<Result (*)()>(dlsym(handle, function));
  Result result = entry ? entry() : Result{};
  dlclose(handle);
  return result;
}

inline bool IsLoaded(const char* libraryPath) {
  void* handle = dlopen(libraryPath, RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

inline std::string LastConnectString(const char* path) {
  const char* text = Ask<const char*>(path, "fakeoci_last_connect_string");
  return text ? text : "";
}
inline unsigned LastMode(const char* path) { return Ask<unsigned>(path, "fakeoci_last_mode"); }
inline unsigned LastCredentials(const char* path) { return Ask<unsigned>(path, "fakeoci_last_credentials"); }
inline int Rollbacks(const char* path) { return Ask<int>(path, "fakeoci_rollbacks"); }
inline int OpenSessions(const char* path) { return Ask<int>(path, "fakeoci_open_sessions"); }

}  // namespace fakeoci
