#include "platform/ImageMemory.h"
#include <QFile>
#include <QPixelFormat>
#include <cstdint>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>

namespace ImageMemory {
namespace {

constexpr size_t hugePage = size_t(2) << 20;
// Below this an ordinary allocation is as quick: the heap reuses its pages.
constexpr qsizetype smallest = qsizetype(1) << 20;

// Without transparent huge pages a mapping of its own only loses the heap's reuse.
bool hugePagesOffered() {
    static const bool offered = [] {
        QFile file(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled"));
        return file.open(QIODevice::ReadOnly) && !file.readAll().contains("[never]");
    }();
    return offered;
}

struct Mapping {
    void* address;
    size_t length;
};

void unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->address, mapping->length);
    delete mapping;
}

} // namespace

QImage uninitialized(QSize size, QImage::Format format) {
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.width() < 1 || size.height() < 1 || depth < 1)
        return QImage(size, format);
    // Rows padded to 32 bits, as the image's own allocation pads them.
    const qint64 bytesPerLine = ((qint64(size.width()) * depth + 31) >> 5) << 2;
    const qint64 bytes = bytesPerLine * size.height();
    if (bytes < smallest || !hugePagesOffered() || bytesPerLine > std::numeric_limits<int>::max() ||
        bytes > std::numeric_limits<qsizetype>::max() / 2)
        return QImage(size, format);
    const size_t used = (size_t(bytes) + hugePage - 1) / hugePage * hugePage;
    const size_t length = used + hugePage;
    void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (address == MAP_FAILED)
        return QImage(size, format);
    // Huge pages need an aligned start; without them the advice is ignored and nothing is lost.
    auto* start =
        reinterpret_cast<uchar*>((reinterpret_cast<uintptr_t>(address) + hugePage - 1) & ~(hugePage - 1));
    madvise(start, used, MADV_HUGEPAGE);
    auto* mapping = new Mapping{address, length};
    QImage image(start, size.width(), size.height(), qsizetype(bytesPerLine), format, unmap, mapping);
    if (image.isNull()) {
        unmap(mapping);
        return QImage(size, format);
    }
    return image;
}

bool populate(void* address, std::size_t bytes) {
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

} // namespace ImageMemory
