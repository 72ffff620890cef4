// What a fuzz target asserts: a rule that must hold for every input. A broken rule ends the run
// the way a crash does, so libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(rule)                                                           \
  do {                                                                             \
    if (!(rule)) {                                                                 \
      std::fprintf(stderr, "%s:%d: rule broken: %s\n", __FILE__, __LINE__, #rule); \
      std::abort();                                                                \
    }                                                                              \
  } while (false)
