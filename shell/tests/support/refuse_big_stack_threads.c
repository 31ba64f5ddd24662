// Preloaded into the application by an end-to-end test: refuses to start any thread that asks
// for a stack of exactly 8 MiB, as a system out of memory or thread slots would. Every other
// thread (the web engine starts its own at load time) starts normally.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                   void* (*start)(void*), void* argument) {
  size_t stack_size = 0;
  if (attributes && pthread_attr_getstacksize(attributes, &stack_size) == 0 &&
      stack_size == 8u * 1024 * 1024)
    return EAGAIN;
  int (*real_create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) =
      dlsym(RTLD_NEXT, "pthread_create");
  return real_create(thread, attributes, start, argument);
}
