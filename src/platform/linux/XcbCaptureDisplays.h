#pragma once
#include "platform/CaptureDisplays.h"
#include "platform/linux/XcbDisplayLayout.h"

#include <QHash>
#include <QMutex>
#include <memory>

// Display grabs of the X root window: MIT-SHM first, a plain GetImage second. The
// display identifier is the RandR output.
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

private:
    struct SharedSegment;
    std::shared_ptr<SharedSegment> segmentFor(quint32 displayID, qsizetype bytes);

    XcbDisplayLayout layout_;
    QString reason_;
    bool shm_ = false;
    QMutex segmentsMutex_;
    QHash<quint32, std::shared_ptr<SharedSegment>> segments_;
};
