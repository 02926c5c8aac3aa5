#include "platform/linux/XcbFrameReserve.h"

#include "platform/ImageMemory.h"

#include <algorithm>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>

namespace {

void touchPages(uchar* address, qsizetype bytes) {
    static const qsizetype page = qsizetype(sysconf(_SC_PAGESIZE));
    for (qsizetype offset = 0; offset < bytes; offset += std::max<qsizetype>(page, 1)) {
        volatile uchar* byte = address + offset;
        *byte = *byte;
    }
}

} // namespace

struct XcbFrameReserve::Returned {
    std::shared_ptr<XcbFrameReserve> reserve;
    Segment segment;
};

std::optional<XcbFrameReserve::Segment> XcbFrameReserve::attach(xcb_connection_t* c, qsizetype bytes) {
    const int id = shmget(IPC_PRIVATE, size_t(bytes), IPC_CREAT | 0600);
    if (id < 0)
        return std::nullopt;
    void* address = shmat(id, nullptr, 0);
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(id, IPC_RMID, nullptr);
        return std::nullopt;
    }
    // Written whole at every grab: mapped now in one call, not page by page in the first grabs.
    ImageMemory::populate(address, size_t(bytes));
    Segment segment{xcb_generate_id(c), static_cast<uchar*>(address), bytes};
    xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, segment.seg, id, 0));
    shmctl(id, IPC_RMID, nullptr);
    if (error) {
        free(error);
        shmdt(address);
        return std::nullopt;
    }
    return segment;
}

XcbFrameReserve::XcbFrameReserve() = default;

XcbFrameReserve::~XcbFrameReserve() {
    std::vector<Segment> kept;
    {
        std::lock_guard lock(mutex_);
        ++generation_;
        wanted_ = 0;
    }
    if (preparing_.joinable())
        preparing_.join();
    {
        std::lock_guard lock(mutex_);
        kept.swap(free_);
    }
    for (const Segment& segment : kept)
        release(segment);
    if (xcb_connection_t* c = layout_.connection())
        xcb_flush(c);
}

void XcbFrameReserve::release(const Segment& segment) {
    if (xcb_connection_t* c = layout_.connection()) {
        xcb_shm_detach(c, segment.seg);
        xcb_flush(c);
    }
    shmdt(segment.address);
}

void XcbFrameReserve::prepare(quint32 displayID, int count) {
    if (!layout_.unavailableReason().isEmpty())
        return;
    quint64 generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = ++generation_;
        wanted_ = std::max(count, 0);
    }
    // An earlier preparation stops at its next segment.
    if (preparing_.joinable())
        preparing_.join();
    preparing_ = std::thread([this, displayID, generation] {
        xcb_connection_t* c = layout_.connection();
        std::optional<QRect> rect;
        for (const XcbDisplay& display : layout_.displays())
            if (display.displayID == displayID)
                rect = display.pixelRect;
        if (!rect || rect->isEmpty())
            return;
        const qsizetype bytes = qsizetype(rect->width()) * rect->height() * 4;
        std::vector<Segment> stale;
        {
            std::lock_guard lock(mutex_);
            if (generation != generation_)
                return;
            if (bytes != bytes_) {
                stale.swap(free_);
                bytes_ = bytes;
            }
        }
        for (const Segment& segment : stale)
            release(segment);
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (generation != generation_ || int(free_.size()) + lent_ >= wanted_)
                    return;
            }
            const auto segment = attach(c, bytes);
            if (!segment)
                return;
            // The grab itself is thrown away: what counts is that the server has written
            // every page once.
            free(xcb_shm_get_image_reply(c,
                                         xcb_shm_get_image(c, layout_.root(), int16_t(rect->x()),
                                                           int16_t(rect->y()), uint16_t(rect->width()),
                                                           uint16_t(rect->height()), ~0u,
                                                           XCB_IMAGE_FORMAT_Z_PIXMAP, segment->seg, 0),
                                         nullptr));
            // And this side writes every page once too: under a hypervisor the first write
            // through a mapping costs about as much per page as a fault, even once the kernel
            // has mapped the page, and the stream writes each frame (it makes it opaque).
            touchPages(segment->address, bytes);
            bool kept = false;
            {
                std::lock_guard lock(mutex_);
                if (generation == generation_ && bytes == bytes_) {
                    free_.push_back(*segment);
                    kept = true;
                }
            }
            if (!kept) {
                release(*segment);
                return;
            }
        }
    });
}

std::optional<XcbFrameReserve::Loan> XcbFrameReserve::lend(QSize size, QImage::Format format) {
    if (size.isEmpty())
        return std::nullopt;
    const qsizetype bytesPerLine = qsizetype(size.width()) * 4;
    const qsizetype bytes = bytesPerLine * size.height();
    Segment segment;
    {
        std::lock_guard lock(mutex_);
        const auto found = std::find_if(free_.begin(), free_.end(),
                                        [bytes](const Segment& kept) { return kept.bytes >= bytes; });
        if (found == free_.end())
            return std::nullopt;
        segment = *found;
        free_.erase(found);
        ++lent_;
    }
    auto* returned = new Returned{shared_from_this(), segment};
    QImage image(segment.address, size.width(), size.height(), bytesPerLine, format, giveBack, returned);
    if (image.isNull()) {
        giveBack(returned);
        return std::nullopt;
    }
    return Loan{image, segment};
}

void XcbFrameReserve::giveBack(void* info) {
    std::unique_ptr<Returned> returned(static_cast<Returned*>(info));
    XcbFrameReserve& reserve = *returned->reserve;
    bool kept = false;
    {
        std::lock_guard lock(reserve.mutex_);
        --reserve.lent_;
        if (returned->segment.bytes == reserve.bytes_ && int(reserve.free_.size()) < reserve.wanted_) {
            reserve.free_.push_back(returned->segment);
            kept = true;
        }
    }
    if (!kept)
        reserve.release(returned->segment);
}

int XcbFrameReserve::available() const {
    std::lock_guard lock(mutex_);
    return int(free_.size());
}
