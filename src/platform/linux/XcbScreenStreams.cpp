#include "platform/linux/XcbScreenStreams.h"

#include "platform/linux/XcbDisplayLayout.h"
#include "platform/linux/XcbFrameReserve.h"
#include "platform/linux/XcbPixels.h"
#include "platform/linux/XcbScreenStream.h"

namespace {

// A frame for the stream to grab into, and the root's background beneath our hidden windows.
constexpr int readiedSegments = 2;

} // namespace

XcbScreenStreams::XcbScreenStreams() = default;

XcbScreenStreams::~XcbScreenStreams() = default;

QString XcbScreenStreams::unavailableReason() const {
    const XcbDisplayLayout layout;
    if (!layout.unavailableReason().isEmpty())
        return layout.unavailableReason();
    if (!XcbPixels::rootFormatSupported(layout.connection(), layout.screen()))
        return QStringLiteral("the X screen's pixel format is not 32-bit little-endian true colour");
    return {};
}

ScreenStreams::Opening XcbScreenStreams::start(const ScreenStreamConfiguration& configuration,
                                               ScreenStream::Handlers handlers) {
    return XcbScreenStream::start(configuration, std::move(handlers), reserve());
}

void XcbScreenStreams::prepare(quint32 displayID) {
    std::lock_guard lock(mutex_);
    if (!reserve_)
        reserve_ = std::make_shared<XcbFrameReserve>();
    reserve_->prepare(displayID, readiedSegments);
}

std::shared_ptr<XcbFrameReserve> XcbScreenStreams::reserve() const {
    std::lock_guard lock(mutex_);
    return reserve_;
}
