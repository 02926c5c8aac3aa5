#pragma once
#include "platform/CaptureDisplays.h"
#include "platform/linux/XcbDisplayLayout.h"

#include <QHash>
#include <QMutex>
#include <memory>

// Display grabs of the X root window: MIT-SHM first, a plain GetImage second. The
// displays and their identifiers are XcbDisplayLayout's.
class XcbCaptureDisplays final : public CaptureDisplays {
public:
    XcbCaptureDisplays();
    ~XcbCaptureDisplays() override;

    QString unavailableReason() const override;
    QList<CaptureScreen> screens() const override;
    QPointF pointerLocation() const override;
    std::optional<int> modePixelWidth(quint32 displayID) const override;
    QImage grab(quint32 displayID) override;
    QImage grabAgain(quint32 displayID) override;
    QImage grabRect(quint32 displayID, const QRect& pixels) override;
    // The display's shared segment attached and its pages and the image the grab fills
    // touched: a first grab pays a page fault per 4 KiB on both sides otherwise.
    void prepare(quint32 displayID) override;

private:
    struct SharedSegment;
    std::shared_ptr<SharedSegment> segmentFor(quint32 displayID, qsizetype bytes);
    // A new segment attached to the server; none when either side refused.
    std::shared_ptr<SharedSegment> makeSegment(qsizetype bytes);

    XcbDisplayLayout layout_;
    QString reason_;
    bool shm_ = false;
    QMutex segmentsMutex_;
    QHash<quint32, std::shared_ptr<SharedSegment>> segments_;
    // Rectangle grabs share one segment, grown when a larger rectangle comes.
    std::shared_ptr<SharedSegment> rectSegment_;
};
