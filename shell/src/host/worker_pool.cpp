/*
 * Runs submitted jobs on a GLib thread pool; each job is a heap-allocated std::function that
 * run_job deletes after running it, or drop_job deletes when the pool is freed before it starts.
 */
#include "host/worker_pool.h"

#include <stdexcept>

namespace vaskel {

WorkerPool::WorkerPool(int max_threads) {
  GError* error = nullptr;
  pool_ = g_thread_pool_new_full(&WorkerPool::run_job, this, &WorkerPool::drop_job, max_threads,
                                 FALSE, &error);
  if (!pool_) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot start the command workers: " + message);
  }
}

WorkerPool::~WorkerPool() { finish(); }

void WorkerPool::finish() {
  if (!pool_) return;
  // immediate TRUE drops queued jobs through drop_job; wait TRUE blocks until the running ones
  // end.
  g_thread_pool_free(pool_, TRUE, TRUE);
  pool_ = nullptr;
}

void WorkerPool::submit(std::function<void()> job) {
  if (!pool_) return;
  g_thread_pool_push(pool_, new std::function<void()>(std::move(job)), nullptr);
}

void WorkerPool::run_job(gpointer job, gpointer) {
  auto* work = static_cast<std::function<void()>*>(job);
  (*work)();
  delete work;
}

void WorkerPool::drop_job(gpointer job) { delete static_cast<std::function<void()>*>(job); }

}  // namespace vaskel
