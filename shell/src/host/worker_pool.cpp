#include "host/worker_pool.h"

#include <stdexcept>

namespace vaskel {

WorkerPool::WorkerPool(int max_threads) {
  GError* error = nullptr;
  pool_ = g_thread_pool_new(&WorkerPool::run_job, this, max_threads, FALSE, &error);
  if (!pool_) {
    std::string message = error ? error->message : "unknown error";
    g_clear_error(&error);
    throw std::runtime_error("cannot start the command workers: " + message);
  }
}

WorkerPool::~WorkerPool() {
  // Lets queued jobs finish; a job still waiting for a dialog is abandoned with the process.
  g_thread_pool_free(pool_, TRUE, FALSE);
}

void WorkerPool::submit(std::function<void()> job) {
  g_thread_pool_push(pool_, new std::function<void()>(std::move(job)), nullptr);
}

void WorkerPool::run_job(gpointer job, gpointer) {
  auto* work = static_cast<std::function<void()>*>(job);
  (*work)();
  delete work;
}

}  // namespace vaskel
