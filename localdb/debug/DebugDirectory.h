#pragma once
// The debuggable target sessions of the sessions that share one directory (those of one OCI
// environment), by debug session id. Ids are long random values, so knowing one is not guessing one.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "localdb/debug/DebugLink.h"

namespace localdb::debug {

class DebugDirectory {
public:
  // A new link for a target of user, under a fresh random id (or wanted, when given and free; ORA-01031 when taken).
  std::shared_ptr<DebugLink> Register(const std::string& user, const std::string& wanted,
                                      DebugLink::Clock::duration targetTimeout);
  void Remove(const DebugLink& link);
  // The target of that id; null when there is none.
  std::shared_ptr<DebugLink> Find(const std::string& id);

private:
  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<DebugLink>> links_;
};

}  // namespace localdb::debug
