#include "scroll/ScrollTargetResolver.h"

#include "platform/WindowServer.h"

std::optional<qint64> ScrollTargetResolver::ownerPID(WindowServer& windows, quint32 windowNumber) {
    for (const WindowListEntry& entry : windows.windowList())
        if (entry.number == qint64(windowNumber))
            return entry.ownerPID;
    return std::nullopt;
}

std::optional<qint64> ScrollTargetResolver::ownerPIDAtPoint(WindowServer& windows, const QPointF& point,
                                                            qint64 ownPID) {
    // The list runs front to back; desktop windows and floating panels have other layers.
    for (const WindowListEntry& entry : windows.windowList()) {
        if (entry.layer != WindowLevels::normal || !entry.ownerPID || *entry.ownerPID == ownPID ||
            !entry.bounds)
            continue;
        if (entry.bounds->contains(point))
            return entry.ownerPID;
    }
    return std::nullopt;
}
