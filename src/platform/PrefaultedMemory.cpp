#include "platform/PrefaultedMemory.h"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

bool PrefaultedMemory::populate(void* address, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (!address || page == 0)
        return false;
    const std::uintptr_t begin = (std::uintptr_t(address) + page - 1) / page * page;
    const std::uintptr_t end = (std::uintptr_t(address) + bytes) / page * page;
    if (end <= begin)
        return false;
    // Kernels before 5.14 answer EINVAL: nothing is mapped, nothing is lost.
    return madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0;
#else
    (void)address;
    (void)bytes;
    return false;
#endif
}
