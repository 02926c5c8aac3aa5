#pragma once
#include <QImage>
#include <cstddef>

// Pixel memory for large images.
namespace ImageMemory {

// An image of `size` and `format` whose pixels are left as they come, for a caller that
// writes every one. A large image gets a mapping of its own that the kernel may back with
// huge pages: the first write of a 4K frame then takes a few page faults instead of thousands,
// which otherwise cost more than the write itself (where the kernel offers no huge pages,
// an ordinary image). Null when the memory cannot be had.
QImage uninitialized(QSize size, QImage::Format format);

// Maps for writing the whole pages within [address, address + bytes) in one call, for memory
// about to be written whole (a frame a screen stream fills) that is not
// ours to allocate: under a hypervisor each fault costs more than copying its page. False
// where the system cannot, and the pages then come a fault at a time as usual.
bool populate(void* address, std::size_t bytes);

} // namespace ImageMemory
