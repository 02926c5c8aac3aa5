#include "support/GuardedHeap.h"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

// This file replaces malloc, free and realloc for the program that links it: the guarded
// blocks come from a region of our own, everything else from the allocator these calls
// forward to (the sanitizer's where the build has one, the C library's otherwise). The
// sanitizer's start-up calls free before its own state is ready, so nothing here is
// instrumented (the build says so) or calls into templates that other files instrument:
// shared values go through the compiler's atomic built-ins.

extern "C" {
#ifdef BRENZA_GUARD_OVER_SANITIZER
void* __interceptor_malloc(std::size_t size);
void __interceptor_free(void* block);
void* __interceptor_realloc(void* block, std::size_t size);
std::size_t __interceptor_malloc_usable_size(void* block);
#define BRENZA_NEXT_MALLOC __interceptor_malloc
#define BRENZA_NEXT_FREE __interceptor_free
#define BRENZA_NEXT_REALLOC __interceptor_realloc
#else
void* __libc_malloc(std::size_t size);
void __libc_free(void* block);
void* __libc_realloc(void* block, std::size_t size);
#define BRENZA_NEXT_MALLOC __libc_malloc
#define BRENZA_NEXT_FREE __libc_free
#define BRENZA_NEXT_REALLOC __libc_realloc
#endif
}

namespace {

constexpr std::size_t regionBytes = std::size_t(2) << 30;
constexpr unsigned char filler = 0xa5;

// What sits just before a guarded block.
struct alignas(16) Header {
    std::size_t size;
    std::size_t mappedBytes;
};

char* region = nullptr;
std::size_t used = 0;
int overrunCount = 0;
int handedOutCount = 0;
thread_local std::size_t armedFrom = 0;
thread_local const char* armedFor = nullptr;
struct sigaction previousAction = {};

const std::size_t pageBytes = std::size_t(sysconf(_SC_PAGESIZE));

bool isGuarded(const void* block) {
    const char* start = __atomic_load_n(&region, __ATOMIC_ACQUIRE);
    return start && block >= start && block < start + regionBytes;
}

void* guardedBlock(std::size_t size) {
    char* start = __atomic_load_n(&region, __ATOMIC_ACQUIRE);
    const std::size_t page = pageBytes;
    const std::size_t rounded = (size + 15) / 16 * 16;
    const std::size_t mapped = (rounded + sizeof(Header) + page - 1) / page * page;
    // Each block keeps the page after it unmapped; freed blocks are never handed out again.
    const std::size_t offset = __atomic_fetch_add(&used, mapped + page, __ATOMIC_RELAXED);
    if (!start || offset + mapped + page > regionBytes)
        return nullptr;
    char* pages = start + offset;
    if (mprotect(pages, mapped, PROT_READ | PROT_WRITE) != 0)
        return nullptr;
    char* block = pages + mapped - rounded;
    auto* header = reinterpret_cast<Header*>(block) - 1;
    header->size = size;
    header->mappedBytes = mapped;
    std::memset(block + size, filler, rounded - size);
    __atomic_fetch_add(&handedOutCount, 1, __ATOMIC_RELAXED);
    return block;
}

void releaseGuarded(void* block) {
    const Header* header = static_cast<const Header*>(block) - 1;
    const auto* bytes = static_cast<const unsigned char*>(block);
    const std::size_t rounded = (header->size + 15) / 16 * 16;
    for (std::size_t at = header->size; at < rounded; ++at)
        if (bytes[at] != filler) {
            __atomic_fetch_add(&overrunCount, 1, __ATOMIC_RELAXED);
            break;
        }
    char* pages = static_cast<char*>(block) + rounded - header->mappedBytes;
    // Freed blocks fault too: a late store into one shows as well.
    madvise(pages, header->mappedBytes, MADV_DONTNEED);
    mprotect(pages, header->mappedBytes, PROT_NONE);
}

// A store into a guard page names itself, then the fault goes on to the handler before ours
// (the sanitizer's report with its stack, or the default end).
void onFault(int signal, siginfo_t* info, void*) {
    if (isGuarded(info->si_addr)) {
        static const char text[] =
            "GuardedHeap: a store past the end of a guarded block, or into a freed one";
        [[maybe_unused]] ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
        if (armedFor) {
            written = write(STDERR_FILENO, " in ", 4);
            written = write(STDERR_FILENO, armedFor, strlen(armedFor));
        }
        written = write(STDERR_FILENO, "\n", 1);
    }
    sigaction(signal, &previousAction, nullptr);
}

void reserveRegion() {
    if (__atomic_load_n(&region, __ATOMIC_ACQUIRE))
        return;
    void* start = mmap(nullptr, regionBytes, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (start == MAP_FAILED)
        return;
    __atomic_store_n(&region, static_cast<char*>(start), __ATOMIC_RELEASE);
    struct sigaction action = {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousAction);
}

} // namespace

extern "C" {

void* malloc(std::size_t size) noexcept {
    if (armedFrom && size >= armedFrom)
        if (void* block = guardedBlock(size))
            return block;
    return BRENZA_NEXT_MALLOC(size);
}

void free(void* block) noexcept {
    if (isGuarded(block))
        releaseGuarded(block);
    else
        BRENZA_NEXT_FREE(block);
}

void* realloc(void* block, std::size_t size) noexcept {
    if (!isGuarded(block))
        return BRENZA_NEXT_REALLOC(block, size);
    void* moved = malloc(size);
    if (moved) {
        const std::size_t kept = (static_cast<const Header*>(block) - 1)->size;
        std::memcpy(moved, block, kept < size ? kept : size);
        free(block);
    }
    return moved;
}

#ifdef BRENZA_GUARD_OVER_SANITIZER
std::size_t malloc_usable_size(void* block) noexcept {
    if (isGuarded(block))
        return (static_cast<const Header*>(block) - 1)->size;
    return __interceptor_malloc_usable_size(block);
}
#endif
}

int GuardedHeap::overruns() {
    return __atomic_load_n(&overrunCount, __ATOMIC_RELAXED);
}

int GuardedHeap::handedOut() {
    return __atomic_load_n(&handedOutCount, __ATOMIC_RELAXED);
}

GuardedHeap::Armed::Armed(std::size_t smallest, const char* what) {
    reserveRegion();
    armedFrom = smallest > 0 ? smallest : 1;
    armedFor = what;
}

GuardedHeap::Armed::~Armed() {
    armedFrom = 0;
    armedFor = nullptr;
}
