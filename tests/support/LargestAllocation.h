#pragma once
// The largest single allocation made since `reset()`, seen through AddressSanitizer's
// allocator hooks: what a decoder took on trust from a length field. Builds without the
// sanitizer cannot see allocations; `available()` is false there.
#include <atomic>
#include <cstddef>
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define BRENZA_ALLOCATION_HOOKS 1
#endif
#endif

namespace LargestAllocation {

inline std::atomic<std::size_t> largest{0};

constexpr bool available() {
#ifdef BRENZA_ALLOCATION_HOOKS
    return true;
#else
    return false;
#endif
}

#ifdef BRENZA_ALLOCATION_HOOKS
inline void noteAllocation(const volatile void*, std::size_t size) {
    std::size_t seen = largest.load();
    while (size > seen && !largest.compare_exchange_weak(seen, size)) {
    }
}
inline void noteFree(const volatile void*) {}
#endif

// Starts watching from zero; false when the hooks could not go in.
inline bool reset() {
#ifdef BRENZA_ALLOCATION_HOOKS
    largest = 0;
    // Once for the process: the sanitizer holds only a few hook pairs.
    static const bool hooked = __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteFree) != 0;
    return hooked;
#else
    return false;
#endif
}

inline std::size_t since() {
    return largest.load();
}

} // namespace LargestAllocation
