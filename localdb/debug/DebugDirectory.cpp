#include "localdb/debug/DebugDirectory.h"

#include <cstdio>
#include <random>

#include "localdb/engine/DbError.h"

namespace localdb::debug {

namespace {

std::string RandomId() {
  std::random_device random;
  std::string id;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08X", static_cast<unsigned>(random()));
    id += part;
  }
  return id;
}

}  // namespace

std::shared_ptr<DebugLink> DebugDirectory::Register(const std::string& user, const std::string& wanted,
                                                    DebugLink::Clock::duration targetTimeout) {
  std::lock_guard lock(mutex_);
  std::string id = wanted;
  if (id.empty()) {
    do id = RandomId();
    while (links_.count(id));
  } else if (auto it = links_.find(id); it != links_.end() && !it->second.expired()) {
    throw DbError(1031);
  }
  auto link = std::make_shared<DebugLink>(id, user, targetTimeout);
  links_[id] = link;
  return link;
}

void DebugDirectory::Remove(const DebugLink& link) {
  std::lock_guard lock(mutex_);
  auto it = links_.find(link.Id());
  if (it != links_.end()) {
    auto held = it->second.lock();
    if (!held || held.get() == &link) links_.erase(it);
  }
}

std::shared_ptr<DebugLink> DebugDirectory::Find(const std::string& id) {
  std::lock_guard lock(mutex_);
  auto it = links_.find(id);
  return it == links_.end() ? nullptr : it->second.lock();
}

}  // namespace localdb::debug
