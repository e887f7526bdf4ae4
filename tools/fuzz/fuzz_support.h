// What the fuzz targets share: a failed check aborts with the target's name
// (FUZZ_TARGET_NAME comes from the build), and targets that read through the
// memory store start the core once per process.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "backup/core/core_startup.h"

#ifndef FUZZ_TARGET_NAME
#define FUZZ_TARGET_NAME "fuzz"
#endif

[[noreturn]] inline void FuzzFail(const char* what) {
  std::fprintf(stderr, "%s: %s\n", FUZZ_TARGET_NAME, what);
  std::abort();
}

[[noreturn]] inline void FuzzFail(const char* what, const char* detail) {
  std::fprintf(stderr, "%s: %s: %s\n", FUZZ_TARGET_NAME, what, detail);
  std::abort();
}

// The core with the given start kind, started on the first input only.
inline void FuzzStartCoreOnce(int kind = 1) {
  static const bool started = [kind] {
    if (SysStartCore(kind) == 0) FuzzFail("the core did not start");
    return true;
  }();
  (void)started;
}
