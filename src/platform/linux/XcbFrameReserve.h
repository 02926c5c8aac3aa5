#pragma once
#include "platform/linux/XcbDisplayLayout.h"

#include <QImage>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

// Shared memory for screen streams' frames that the X server has already written into.
// The server's first write into fresh shared memory costs it a page fault a page (tens of
// milliseconds a 1080p frame under a hypervisor), and a stream that met it at its first
// tick lost the first frames of every recording. The reserve readies segments of one size
// ahead of a stream and lends them: each comes back when the last image over it goes and
// waits, still mapped on both sides, for the next stream. The segments are attached on a
// connection of the reserve's own (any client may use a segment by its id), so they
// outlive the streams' connections.
class XcbFrameReserve : public std::enable_shared_from_this<XcbFrameReserve> {
public:
    // A segment attached to the server, marked for removal at once: the kernel frees the
    // memory when both sides have let go.
    struct Segment {
        quint32 seg = 0;
        uchar* address = nullptr;
        qsizetype bytes = 0;
    };
    // A fresh segment of `bytes` attached on `c`; none when the system refuses.
    static std::optional<Segment> attach(xcb_connection_t* c, qsizetype bytes);

    XcbFrameReserve();
    ~XcbFrameReserve();
    XcbFrameReserve(const XcbFrameReserve&) = delete;
    XcbFrameReserve& operator=(const XcbFrameReserve&) = delete;

    // Readies `count` segments as large as the display's picture on a thread of the
    // reserve, each written once by a grab of the display; those kept for another size are
    // let go. Returns at once.
    void prepare(quint32 displayID, int count);

    // An image of `size` and `format` (32 bits a pixel, rows packed) over a kept segment
    // large enough, with that segment, for grabs straight into it; none when no ready one
    // is free. The segment comes back when the image's last copy goes.
    struct Loan {
        QImage image;
        Segment segment;
    };
    std::optional<Loan> lend(QSize size, QImage::Format format);

    // Segments kept and not lent, for tests.
    int available() const;

private:
    struct Returned;
    static void giveBack(void* returned);
    void release(const Segment& segment);

    XcbDisplayLayout layout_;
    mutable std::mutex mutex_;
    // The size readied now; segments of another size are let go when they come back.
    qsizetype bytes_ = 0;
    int wanted_ = 0;
    std::vector<Segment> free_;
    int lent_ = 0;
    // Bumped by each prepare(), so that an earlier preparation stops adding.
    quint64 generation_ = 0;
    std::thread preparing_;
};
