#pragma once
// What the localdb fuzz targets share: a database of their own in a temporary folder (gone when the
// process ends) and a watchdog that breaks an input's call once it has run too long, so that an
// endless loop is an ORA-01013 and not a hang.
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "localdb/session/Logon.h"
#include "localdb/storage/Catalog.h"

namespace localdbfuzz {

// A fresh database FUZZ in a temporary folder set as LOCALDB_HOME; removed with the object.
class FuzzDatabase {
public:
  FuzzDatabase() {
    char folderTemplate[] = "/tmp/localdb-fuzz-XXXXXX";
    if (!mkdtemp(folderTemplate)) std::abort();
    folder_ = folderTemplate;
    setenv("LOCALDB_HOME", folder_.c_str(), 1);
    password_ = "Fuzz-" + std::to_string(getpid());
    target_ = localdb::ConnectTarget{"FUZZ", folder_ / "FUZZ.ldb"};
    localdb::CreateDatabase(target_.file, target_.service, password_, password_);
  }
  ~FuzzDatabase() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  FuzzDatabase(const FuzzDatabase&) = delete;
  FuzzDatabase& operator=(const FuzzDatabase&) = delete;

  const localdb::ConnectTarget& target() const { return target_; }
  const std::string& password() const { return password_; }

private:
  std::filesystem::path folder_;
  std::string password_;
  localdb::ConnectTarget target_;
};

// Calls breakCall when a run lasts longer than limit; one run at a time (Run ... Done).
class Watchdog {
public:
  Watchdog(std::chrono::milliseconds limit, std::function<void()> breakCall)
      : limit_(limit), breakCall_(std::move(breakCall)), thread_([this] { Watch(); }) {}
  ~Watchdog() {
    {
      std::lock_guard guard(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    thread_.join();
  }
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // Runs body under the watch.
  template <typename F>
  void Run(F&& body) {
    {
      std::lock_guard guard(mutex_);
      ++run_;
      running_ = true;
    }
    changed_.notify_all();
    struct Done {
      Watchdog& dog;
      ~Done() {
        std::lock_guard guard(dog.mutex_);
        dog.running_ = false;
      }
    } done{*this};
    body();
  }

private:
  void Watch() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
      changed_.wait(lock, [&] { return stop_ || running_; });
      const unsigned run = run_;
      // Broken again and again until the run ends: a break may come just before a call begins.
      if (!changed_.wait_for(lock, limit_, [&] { return stop_ || !running_ || run_ != run; })) {
        while (running_ && run_ == run && !stop_) {
          lock.unlock();
          breakCall_();
          lock.lock();
          changed_.wait_for(lock, std::chrono::milliseconds(10));
        }
      }
    }
  }

  std::chrono::milliseconds limit_;
  std::function<void()> breakCall_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool running_ = false;
  bool stop_ = false;
  unsigned run_ = 0;
  std::thread thread_;
};

}  // namespace localdbfuzz
