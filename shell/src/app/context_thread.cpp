/*
 * Runs a context builder on its own pthread with a fixed stack size, waits for it, and returns its
 * result. An exception from the builder, or a failed thread creation, prints to standard error and
 * ends the process at once with status 101.
 */
#include "app/context_thread.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace vaskel {
namespace {

constexpr int kFatalExitStatus = 101;
constexpr const char* kThreadName = "app-context";

// The job lives on the caller's stack. The thread fills result, and the caller reads it only after
// pthread_join.
struct ContextJob {
  std::function<AppContext()> build;
  std::optional<AppContext> result;
};

[[noreturn]] void fail_context_build(const char* what) {
  std::fprintf(stderr, "thread '%s' panicked: %s\n", kThreadName, what);
  std::fprintf(stderr, "the generated application context failed during creation\n");
  std::fflush(stderr);
  // _Exit skips unwinding and exit handlers, so a failed build never returns to the join with an
  // empty result.
  std::_Exit(kFatalExitStatus);
}

void* run_context_job(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  pthread_setname_np(pthread_self(), kThreadName);
  try {
    job->result.emplace(job->build());
  } catch (const std::exception& error) {
    fail_context_build(error.what());
  } catch (...) {
    fail_context_build("unknown error");
  }
  return nullptr;
}

}  // namespace

AppContext build_on_context_thread(std::function<AppContext()> build) {
  ContextJob job{std::move(build), std::nullopt};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextThreadStackBytes);
  pthread_t thread;
  int error = pthread_create(&thread, &attributes, run_context_job, &job);
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    std::fprintf(stderr, "fatal runtime error: unable to create thread with 8MiB stack: %s\n",
                 std::strerror(error));
    std::fflush(stderr);
    std::_Exit(kFatalExitStatus);
  }
  pthread_join(thread, nullptr);
  // result is always set here, because every failing path in the thread exits the process.
  return std::move(*job.result);
}

}  // namespace vaskel
