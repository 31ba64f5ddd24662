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

  // Main thread only. After finish() the job is dropped.
  void submit(std::function<void()> job);
  // Main thread only: drops the jobs that have not started and waits for the running ones to
  // end. A job that waits for the main thread (a dialog, a window) must have been released
  // before: see Host::closing.
  void finish();

 private:
  static void run_job(gpointer job, gpointer pool);
  static void drop_job(gpointer job);
  GThreadPool* pool_;
};

}  // namespace vaskel
