#pragma once
// Runs an action from another thread if the test has not dismissed it (by leaving scope)
// within a time: it releases a wait that a fault would make endless, so that the test
// fails on its assertions instead of hanging until the test runner kills it.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport {

class Watchdog {
 public:
  Watchdog(std::chrono::seconds after, std::function<void()> action)
      : thread_([this, after, action = std::move(action)] {
          std::unique_lock lock(mutex_);
          if (!cv_.wait_for(lock, after, [this] { return dismissed_; })) {
            fired_ = true;
            lock.unlock();
            action();
          }
        }) {}
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      dismissed_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  bool Fired() {
    std::lock_guard lock(mutex_);
    return fired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool dismissed_ = false;
  bool fired_ = false;
  std::thread thread_;
};

}  // namespace testsupport
