#pragma once
#include <QImage>
#include <QSize>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// Memory for a capture engine's copies of screen frames, written once ahead of the
// recordings and kept between them. The first write into fresh memory costs a page fault a
// page (a 1080p frame took 13-20 ms under a hypervisor), and the copies a recording's first
// frames go into met it within the first frame intervals. The reserve readies copies as
// large as a display's picture while the person picks what to record, and lends them; each
// comes back when the last image over it goes and waits for the next recording. It holds at
// most copiesFor() copies of the size readied, so at most maximumBytes, or two frames of a
// display larger than half of that; copies of another size are let go once they come back.
class FrameCopyReserve : public std::enable_shared_from_this<FrameCopyReserve> {
public:
    static constexpr qsizetype maximumBytes = qsizetype(64) << 20;
    static constexpr int maximumCopies = 8;

    FrameCopyReserve();
    // Waits for a preparation under way, then lets go of the copies kept; those still lent
    // go when their last image does.
    ~FrameCopyReserve();
    FrameCopyReserve(const FrameCopyReserve&) = delete;
    FrameCopyReserve& operator=(const FrameCopyReserve&) = delete;

    // How many copies of `size` pixels (32 bits each) are kept.
    static int copiesFor(QSize size);

    // Readies, on a thread of the reserve, copies for frames up to `size` pixels, as many as
    // copiesFor(size), each written once; those kept for another size are let go. Returns
    // at once. Owned by a shared pointer (lent copies hold the reserve).
    void prepare(QSize size);

    // An image of `size` and `format` (32 bits a pixel, rows packed) over a kept copy large
    // enough; none when no ready one is free. Its pixels are whatever was last written. The
    // copy comes back when the image's last copy goes.
    std::optional<QImage> lend(QSize size, QImage::Format format);

    // Copies kept and not lent, and copies lent out, for tests.
    int available() const;
    int lent() const;

private:
    struct Returned;
    static void giveBack(void* returned);

    mutable std::mutex mutex_;
    // The bytes of each copy readied now, and how many are wanted.
    qsizetype bytes_ = 0;
    int wanted_ = 0;
    std::vector<QImage> free_;
    int lent_ = 0;
    // Bumped by each prepare() of another size, so that an earlier preparation stops adding.
    quint64 generation_ = 0;
    bool preparing_ = false;
    std::thread preparer_;
};
