#include "recording/engine/FrameCopyReserve.h"

#include "platform/ImageMemory.h"

#include <algorithm>
#include <unistd.h>

namespace {

constexpr QImage::Format copyFormat = QImage::Format_RGB32;

qsizetype bytesOf(QSize size) {
    return size.isEmpty() ? 0 : qsizetype(size.width()) * 4 * size.height();
}

// Mapped in one call, then each page written once from this side too: under a hypervisor the
// first write through a mapping costs about as much a page as the fault itself.
void writeOnce(QImage& image) {
    ImageMemory::populate(image.bits(), size_t(image.sizeInBytes()));
    static const qsizetype page = std::max<qsizetype>(qsizetype(sysconf(_SC_PAGESIZE)), 1);
    uchar* bits = image.bits();
    for (qsizetype offset = 0; offset < image.sizeInBytes(); offset += page)
        bits[offset] = 0;
}

} // namespace

struct FrameCopyReserve::Returned {
    std::shared_ptr<FrameCopyReserve> reserve;
    QImage copy;
};

FrameCopyReserve::FrameCopyReserve() = default;

FrameCopyReserve::~FrameCopyReserve() {
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        wanted_ = 0;
    }
    if (preparer_.joinable())
        preparer_.join();
}

int FrameCopyReserve::copiesFor(QSize size) {
    const qsizetype bytes = bytesOf(size);
    if (bytes == 0)
        return 0;
    return int(std::clamp<qsizetype>(maximumBytes / bytes, 2, maximumCopies));
}

void FrameCopyReserve::prepare(QSize size) {
    const qsizetype bytes = bytesOf(size);
    if (bytes == 0)
        return;
    quint64 generation = 0;
    std::vector<QImage> stale;
    {
        std::lock_guard lock(mutex_);
        // A preparation of this size under way goes on: the picker readies it again on start.
        if (bytes == bytes_ && preparing_)
            return;
        generation = ++generation_;
        if (bytes != bytes_) {
            stale.swap(free_);
            bytes_ = bytes;
        }
        wanted_ = copiesFor(size);
        preparing_ = true;
    }
    // Let go outside the lock; an earlier preparation stops at its next copy.
    stale.clear();
    if (preparer_.joinable())
        preparer_.join();
    preparer_ = std::thread([this, size, bytes, generation] {
        // Under mutex_; ends the preparation when no copy more is wanted.
        const auto wantsMore = [&] {
            if (generation == generation_ && bytes == bytes_ && int(free_.size()) + lent_ < wanted_)
                return true;
            if (generation == generation_)
                preparing_ = false;
            return false;
        };
        {
            std::lock_guard lock(mutex_);
            if (!wantsMore())
                return;
        }
        for (;;) {
            QImage copy = ImageMemory::uninitialized(size, copyFormat);
            if (!copy.isNull())
                writeOnce(copy);
            std::lock_guard lock(mutex_);
            if (copy.isNull()) {
                if (generation == generation_)
                    preparing_ = false;
                return;
            }
            if (!wantsMore())
                return;
            free_.push_back(std::move(copy));
            if (!wantsMore())
                return;
        }
    });
}

std::optional<QImage> FrameCopyReserve::lend(QSize size, QImage::Format format) {
    const qsizetype bytes = bytesOf(size);
    if (bytes == 0 || QImage::toPixelFormat(format).bitsPerPixel() != 32)
        return std::nullopt;
    QImage copy;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(free_.begin(), free_.end(),
                                        [bytes](const QImage& kept) { return kept.sizeInBytes() >= bytes; });
        if (found == free_.end())
            return std::nullopt;
        copy = std::move(*found);
        free_.erase(found);
        ++lent_;
    }
    uchar* bits = copy.bits();
    auto* returned = new Returned{shared_from_this(), std::move(copy)};
    QImage image(bits, size.width(), size.height(), qsizetype(size.width()) * 4, format, giveBack, returned);
    if (image.isNull()) {
        giveBack(returned);
        return std::nullopt;
    }
    return image;
}

void FrameCopyReserve::giveBack(void* info) {
    std::unique_ptr<Returned> returned(static_cast<Returned*>(info));
    FrameCopyReserve& reserve = *returned->reserve;
    QImage copy = std::move(returned->copy);
    {
        std::lock_guard lock(reserve.mutex_);
        --reserve.lent_;
        if (copy.sizeInBytes() == reserve.bytes_ && int(reserve.free_.size()) < reserve.wanted_) {
            reserve.free_.push_back(std::move(copy));
            return;
        }
    }
    // Of a size no longer readied, or more than are wanted: let go outside the lock.
}

int FrameCopyReserve::available() const {
    std::lock_guard lock(mutex_);
    return int(free_.size());
}

int FrameCopyReserve::lent() const {
    std::lock_guard lock(mutex_);
    return lent_;
}
