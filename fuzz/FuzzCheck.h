#pragma once

#include <cstdio>
#include <cstdlib>

// Aborts the fuzz run with the broken invariant and where it stands, so the
// fuzzer keeps the input as a finding. Unlike assert, it is never compiled out.
[[noreturn]] inline void FuzzFail(const char* condition, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, condition);
  std::abort();
}

#define FUZZ_CHECK(condition)                                                                      \
  do {                                                                                             \
    if (!(condition))                                                                              \
      FuzzFail(#condition, __FILE__, __LINE__);                                                    \
  } while (0)
