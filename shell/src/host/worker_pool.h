// The threads on which command handlers run.
#pragma once

#include <functional>

#include <glib.h>

namespace vaskel {

class WorkerPool {
 public:
  explicit WorkerPool(int max_threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void submit(std::function<void()> job);

 private:
  static void run_job(gpointer job, gpointer pool);
  GThreadPool* pool_;
};

}  // namespace vaskel
