#pragma once

#include <cstdio>
#include <cstdlib>

// A broken expectation is a finding like a crash: report it and abort, so that libFuzzer keeps
// the input as an artifact. (assert would vanish from a release build.)
#define FUZZ_CHECK(cond)                                                                                     \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "FUZZ_CHECK failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);              \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
