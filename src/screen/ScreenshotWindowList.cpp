#include "screen/ScreenshotWindowList.h"

#include "platform/CaptureDisplays.h"
#include "screen/DisplaySpanningOverlays.h"

#include <QtConcurrent/QtConcurrentMap>
#include <limits>
#include <numeric>

namespace {

std::optional<quint32> validNumber(const WindowListEntry& entry) {
    if (!entry.number || *entry.number < 0 || *entry.number > qint64(std::numeric_limits<quint32>::max()))
        return std::nullopt;
    return quint32(*entry.number);
}

bool isMenu(const WindowListEntry& entry, qint64 ownPID) {
    return entry.layer && *entry.layer >= WindowLevels::popUpMenu &&
           *entry.layer < WindowLevels::screenSaver && ScreenshotWindowList::isOtherProcess(entry, ownPID);
}

bool visibleAlpha(const WindowListEntry& entry) {
    return !entry.alpha || *entry.alpha > 0.05;
}

} // namespace

bool ScreenshotWindowList::isOtherProcess(const WindowListEntry& entry, qint64 ownPID) {
    return entry.ownerPID && *entry.ownerPID != ownPID;
}

bool ScreenshotWindowList::hasOpenMenu(const QList<WindowListEntry>& list, qint64 ownPID) {
    return std::any_of(list.begin(), list.end(), [&](const WindowListEntry& e) { return isMenu(e, ownPID); });
}

QList<quint32> ScreenshotWindowList::openMenuWindowIDs(const QList<WindowListEntry>& list, qint64 ownPID) {
    QList<quint32> result;
    for (const WindowListEntry& entry : list)
        if (isMenu(entry, ownPID))
            if (auto number = validNumber(entry))
                result.append(*number);
    return result;
}

QList<quint32> ScreenshotWindowList::elevatedPanelWindowIDs(const QList<WindowListEntry>& list, qint64 ownPID,
                                                            const QList<QRectF>& displays) {
    QList<quint32> result;
    for (const WindowListEntry& entry : list) {
        if (!entry.layer || *entry.layer < 1 || *entry.layer >= WindowLevels::popUpMenu ||
            *entry.layer == WindowLevels::dock)
            continue;
        if (!isOtherProcess(entry, ownPID) || !visibleAlpha(entry) || !entry.bounds)
            continue;
        if (entry.bounds->width() < 50 || entry.bounds->height() < 50)
            continue;
        if (DisplaySpanningOverlays::spans(*entry.bounds, displays))
            continue;
        if (auto number = validNumber(entry))
            result.append(*number);
    }
    return result;
}

std::optional<quint32> ScreenshotWindowList::topmostWindowID(const QList<WindowListEntry>& list,
                                                             qint64 ownPID) {
    for (const WindowListEntry& entry : list)
        if (entry.layer == WindowLevels::normal && isOtherProcess(entry, ownPID))
            if (auto number = validNumber(entry))
                return number;
    return std::nullopt;
}

std::optional<quint32> ScreenshotWindowList::windowUnderCursor(const QList<WindowListEntry>& list,
                                                               qint64 ownPID, const QPointF& pointer,
                                                               double mainDisplayHeight) {
    if (!(mainDisplayHeight > 0))
        return std::nullopt;
    for (const WindowListEntry& entry : list) {
        if (entry.layer != WindowLevels::normal || !isOtherProcess(entry, ownPID) || !visibleAlpha(entry) ||
            !entry.bounds)
            continue;
        const auto number = validNumber(entry);
        if (!number)
            continue;
        const QRectF& b = *entry.bounds;
        const QRectF flipped(b.x(), mainDisplayHeight - b.bottom(), b.width(), b.height());
        // Edges included on the low side, excluded on the high side.
        if (pointer.x() >= flipped.left() && pointer.x() < flipped.right() && pointer.y() >= flipped.top() &&
            pointer.y() < flipped.bottom())
            return number;
    }
    return std::nullopt;
}

std::optional<quint32> ScreenshotWindowList::displayID(const CaptureScreen& screen) {
    return screen.displayID;
}

QHash<quint32, QImage> ScreenshotWindowList::captureWindowsConcurrently(WindowServer& server,
                                                                        const QList<quint32>& ids,
                                                                        WindowImageSource source) {
    QHash<quint32, QImage> result;
    if (ids.isEmpty())
        return result;
    std::vector<QImage> grabbed(size_t(ids.size()));
    std::vector<int> indices(size_t(ids.size()));
    std::iota(indices.begin(), indices.end(), 0);
    QtConcurrent::blockingMap(indices, [&](int i) {
        QImage image = server.windowImage(ids[i]);
        if (image.isNull() && source == WindowImageSource::ownPixmapThenScreen)
            image = server.clientWindowImage(ids[i]);
        grabbed[size_t(i)] = image;
    });
    for (qsizetype i = 0; i < ids.size(); ++i)
        if (!grabbed[size_t(i)].isNull())
            result.insert(ids[i], grabbed[size_t(i)]);
    return result;
}
