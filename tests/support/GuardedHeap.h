#pragma once
// Blocks of memory whose end touches a page that faults: while a thread holds an
// `Armed` guard, every block malloc() hands that thread of at least `smallest` bytes ends
// against such a page, and the few bytes between the block's end and the page (left so
// that the block starts 16-byte aligned, as malloc's blocks do) are checked when it is freed.
// A store of even one byte past such a block fails: at once on the page, or as an overrun
// counted at the free. The sanitizers miss these stores when a system library's vector
// code makes them, since that code is not instrumented.
#include <cstddef>

namespace GuardedHeap {

// Blocks freed since the start whose bytes past the end had changed.
int overruns();
// Guarded blocks handed out since the start: a guard that guards nothing shows here.
int handedOut();

class Armed {
public:
    // `what` names the work in the message of a store into a guard page.
    explicit Armed(std::size_t smallest, const char* what = nullptr);
    ~Armed();
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

} // namespace GuardedHeap
