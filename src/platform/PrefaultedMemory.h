#pragma once
#include <cstddef>

// Memory about to be written whole (a frame a screen stream fills, the copy of one) is
// mapped in one call rather than one page fault at a time: under a hypervisor each fault
// costs more than copying its page.
namespace PrefaultedMemory {
// Maps for writing the whole pages within [address, address + bytes); false where the
// system cannot, and the pages then come a fault at a time as usual.
bool populate(void* address, std::size_t bytes);
} // namespace PrefaultedMemory
