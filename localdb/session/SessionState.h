#pragma once
// Per-session settings and buffers that live as long as the session: NLS parameters, package
// state and the server-output buffer that DBMS_OUTPUT fills.
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "localdb/engine/Value.h"
#include "localdb/values/Nls.h"

namespace localdb {

// Session parameters set by ALTER SESSION beyond the NLS settings the conversions use (NlsSettings
// of localdb/values/Nls.h), by lower-case name ("optimizer_mode" -> "ALL_ROWS", "nls_sort" ->
// "BINARY"), as V$PARAMETER and NLS_SESSION_PARAMETERS show them.
using SessionParameters = std::map<std::string, std::string>;

// What a library above the session keeps for the session's life (the PL/SQL runtime's loaded units).
class SessionExtension {
public:
  virtual ~SessionExtension() = default;
};

// Package state of the session: the built-in packages' values by "OWNER.PACKAGE.NAME", and the
// stored units the PL/SQL runtime loaded with the variables of their packages.
struct PackageState {
  std::map<std::string, Value> variables;
  std::unique_ptr<SessionExtension> units;
};

// The DBMS_OUTPUT buffer: lines are kept only while output is enabled; a limit of 0 is unlimited.
class ServerOutput {
public:
  void Enable(size_t limitBytes) {
    enabled_ = true;
    limit_ = limitBytes;
  }
  void Disable() {
    enabled_ = false;
    lines_.clear();
    used_ = 0;
  }
  bool Enabled() const { return enabled_; }
  // Bytes of the lines waiting to be read.
  size_t Used() const { return used_; }
  // False when the buffer limit would be exceeded (the caller raises ORU-10027).
  bool PutLine(std::string line) {
    if (!enabled_) return true;
    if (limit_ != 0 && used_ + line.size() > limit_) return false;
    used_ += line.size();
    lines_.push_back(std::move(line));
    return true;
  }
  // Removes and returns the oldest line; false when none is left.
  bool GetLine(std::string& line) {
    if (lines_.empty()) return false;
    line = std::move(lines_.front());
    lines_.pop_front();
    used_ -= line.size();
    return true;
  }

private:
  bool enabled_ = false;
  size_t limit_ = 0;
  size_t used_ = 0;
  std::deque<std::string> lines_;
};

}  // namespace localdb
