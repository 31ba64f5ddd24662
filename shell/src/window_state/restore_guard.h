// The lock held for the whole of a window restore. Move and resize events only test it, so
// the geometry changes that a restore itself causes do not reach the cache.
#pragma once

#include <atomic>
#include <mutex>

namespace vaskel {

// A std::mutex cannot be tested by the thread that holds it, and on the main thread a
// restore and the events it causes share one thread; hence a flag beside the mutex that
// serialises restores.
class RestoreGuard {
 public:
  void lock() {
    serial_.lock();
    held_.store(true, std::memory_order_release);
  }
  void unlock() {
    held_.store(false, std::memory_order_release);
    serial_.unlock();
  }
  bool is_held() const { return held_.load(std::memory_order_acquire); }

 private:
  std::mutex serial_;
  std::atomic<bool> held_{false};
};

}  // namespace vaskel
