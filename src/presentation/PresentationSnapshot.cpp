#include "presentation/PresentationSnapshot.h"

#include "platform/CaptureDisplays.h"
#include "platform/WindowServer.h"
#include "screen/CaptureChromeRegistry.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <limits>

namespace PresentationSnapshot {

QList<quint32> windowsToExclude(const QList<WindowRecord>& windows, qint32 ourPID,
                                const QSet<quint32>& keep) {
    QList<quint32> excluded;
    for (const WindowRecord& window : windows)
        if (window.pid == ourPID && !keep.contains(window.id))
            excluded.append(window.id);
    return excluded;
}

QList<WindowRecord> windowRecords(WindowServer& server) {
    QList<WindowRecord> records;
    for (const WindowListEntry& entry : server.windowList()) {
        if (!entry.number || *entry.number < 0 || *entry.number > std::numeric_limits<quint32>::max())
            continue;
        const bool knownOwner =
            entry.ownerPID && *entry.ownerPID >= 0 && *entry.ownerPID <= std::numeric_limits<qint32>::max();
        records.append({quint32(*entry.number), knownOwner ? qint32(*entry.ownerPID) : -1});
    }
    return records;
}

QImage captureDisplay(quint32 displayID, const QList<quint32>& keep, qint32 ourPID, CaptureDisplays& displays,
                      WindowServer& server) {
    const QList<WindowRecord> records = windowRecords(server);
    const QList<quint32> excluded =
        windowsToExclude(records, ourPID, QSet<quint32>(keep.begin(), keep.end()));

    // Our top-level windows by number; a window never made native has none and is not listed.
    QHash<quint32, QWidget*> ours;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (const WId id = widget->internalWinId(); id && id <= std::numeric_limits<quint32>::max())
            ours.insert(quint32(id), widget);

    // Front to back, as listed.
    QList<QPointer<QWidget>> hidden;
    for (quint32 id : excluded) {
        QWidget* window = ours.value(id);
        if (!window || !window->isVisible())
            continue;
        hidden.append(window);
        window->hide();
    }
    // Nothing of ours runs until they are back: no owner can hide or show them meanwhile, so
    // each returns exactly as it was (a faded-out frame was never shown and stays away).
    if (!hidden.isEmpty())
        server.waitForRepaint(CaptureChromeRegistry::repaintTimeoutSeconds);
    QImage image = displays.grab(displayID);
    if (image.isNull())
        image = displays.grabAgain(displayID);

    // Back to front, so each lands where it was among the others that come back.
    for (qsizetype i = hidden.size() - 1; i >= 0; --i)
        if (hidden[i])
            hidden[i]->show();
    // A window coming back is mapped on top: ours that stayed and were in front of the
    // rearmost one (the magnifier's lens) go back in front of it.
    if (!hidden.isEmpty()) {
        const quint32 rearmost = quint32(hidden.back() ? hidden.back()->internalWinId() : 0);
        QList<QWidget*> inFront;
        for (const WindowRecord& record : records) {
            if (record.id == rearmost)
                break;
            if (record.pid == ourPID && keep.contains(record.id))
                if (QWidget* window = ours.value(record.id); window && window->isVisible())
                    inFront.append(window);
        }
        for (qsizetype i = inFront.size() - 1; i >= 0; --i)
            inFront[i]->raise();
    }
    return image;
}

} // namespace PresentationSnapshot
