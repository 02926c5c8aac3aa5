#pragma once
// Snapshots of a presented display: which of our windows stay out of the picture, and the
// display grabbed with them off the screen.
#include <QImage>
#include <QList>
#include <QSet>

class CaptureDisplays;
class WindowServer;

namespace PresentationSnapshot {

// A window of the desktop's list: its number and its owner's process (-1 for none).
struct WindowRecord {
    quint32 id = 0;
    qint32 pid = -1;
    bool operator==(const WindowRecord&) const = default;
};

// Every window of ours but the kept ones, in the list's order; other programs' windows
// and windows without an owner always stay.
QList<quint32> windowsToExclude(const QList<WindowRecord>& windows, qint32 ourPID, const QSet<quint32>& keep);

// The records of the desktop's window list now, front to back.
QList<WindowRecord> windowRecords(WindowServer& server);

// The display as it shows, without our windows other than `keep` (whatever they let other
// programs see): they leave the screen, the grab waits until what they uncovered has
// repainted, and each comes back as it was, in its place. Null when the grab failed. Main
// thread.
QImage captureDisplay(quint32 displayID, const QList<quint32>& keep, qint32 ourPID, CaptureDisplays& displays,
                      WindowServer& server);

} // namespace PresentationSnapshot
