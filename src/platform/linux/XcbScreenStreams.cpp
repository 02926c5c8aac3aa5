#include "platform/linux/XcbScreenStreams.h"

#include "platform/linux/XcbDisplayLayout.h"
#include "platform/linux/XcbPixels.h"
#include "platform/linux/XcbScreenStream.h"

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
    return XcbScreenStream::start(configuration, std::move(handlers));
}
