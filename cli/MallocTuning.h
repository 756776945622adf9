// glibc allocator settings for the tool's page pool. Under the sanitizers
// malloc is theirs, and reaching into glibc's heaps from worker threads trips
// glibc's own arena check when the threads end, so the settings are skipped.
#pragma once

#include <malloc.h>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PCLFILTER_OWN_MALLOC 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PCLFILTER_OWN_MALLOC 0
#endif
#endif
#ifndef PCLFILTER_OWN_MALLOC
#define PCLFILTER_OWN_MALLOC 1
#endif

inline void SetMallocOption([[maybe_unused]] int option, [[maybe_unused]] int value) {
#if PCLFILTER_OWN_MALLOC
  mallopt(option, value);
#endif
}

// Hands the heap's free memory back to the system.
inline void ReturnFreedMemory() {
#if PCLFILTER_OWN_MALLOC
  malloc_trim(0);
#endif
}
