#pragma once
#include "platform/WindowServer.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QPointF>
#include <optional>

class CaptureDisplays;
struct CaptureScreen;

// Pure rules over the window list (front to back) that the region session uses to
// find open menus, floating panels, the topmost window and the window under the
// pointer; entries of this process never count. Any thread.
namespace ScreenshotWindowList {
// An entry belongs to another process than `ownPID`.
bool isOtherProcess(const WindowListEntry& entry, qint64 ownPID);

bool hasOpenMenu(const QList<WindowListEntry>& list, qint64 ownPID);
QList<quint32> openMenuWindowIDs(const QList<WindowListEntry>& list, qint64 ownPID);
// Floating panels of other programs: above normal windows, below menus, not the dock,
// visible, at least 50 × 50 points and not covering a whole display.
QList<quint32> elevatedPanelWindowIDs(const QList<WindowListEntry>& list, qint64 ownPID,
                                      const QList<QRectF>& displays);
std::optional<quint32> topmostWindowID(const QList<WindowListEntry>& list, qint64 ownPID);
// The pointer in global screen coordinates (bottom-left origin); `mainDisplayHeight`
// flips the list's top-left bounds.
std::optional<quint32> windowUnderCursor(const QList<WindowListEntry>& list, qint64 ownPID,
                                         const QPointF& pointer, double mainDisplayHeight);
std::optional<quint32> displayID(const CaptureScreen& screen);
// Where window images may come from. While one of our overlays is up the screen shows
// the overlay, so only the windows' own pixmaps are true then.
enum class WindowImageSource { ownPixmapThenScreen, ownPixmapOnly };
// All windows grabbed at once; a window that gave no image is missing. Blocks.
QHash<quint32, QImage>
captureWindowsConcurrently(WindowServer& server, const QList<quint32>& ids,
                           WindowImageSource source = WindowImageSource::ownPixmapThenScreen);
} // namespace ScreenshotWindowList
