#pragma once
// Where a decorated window of ours opens: inside the visible frame of one display, with
// room above it for the title bar the window manager draws, shrunk where the display is
// smaller than the window (its content scrolls), and centred when it has no frame of its
// own. Frames are client frames in global screen coordinates (origin at the bottom-left of
// the primary display, y up); the window manager's decorations lie outside them.
#include "platform/Screens.h"

#include <QRectF>
#include <QSizeF>
#include <optional>

class QWidget;

namespace WindowPlacement {

// Room kept above a client frame for the title bar while the window manager has not told
// the window its real frame (before the first map).
constexpr double titleBarAllowance = 32;

// The frame shrunk to fit the visible frame less the title bar's room, then moved inside it.
QRectF fitted(const QRectF& frame, const QRectF& visibleFrame, double titleBar = titleBarAllowance);
// A frame of that size centred in the visible frame, then fitted.
QRectF centred(const QSizeF& size, const QRectF& visibleFrame, double titleBar = titleBarAllowance);
// The display a frame belongs to: the one it overlaps most; none overlapped, the main one.
std::optional<ScreenDescription> screenFor(const QRectF& frame, const QList<ScreenDescription>& screens);

// The room the window manager's title bar takes above this window: its real frame once it
// has been mapped, the allowance before.
double titleBarRoom(const QWidget& window);

// Puts a top-level window at the frame fitted to the display it belongs to, lowering its
// minimum size where that display is smaller. Returns the frame it was given.
QRectF place(QWidget& window, const QRectF& frame, const Screens& screens);
// Puts it at that size centred on the display (none: the main one), fitted.
QRectF centre(QWidget& window, const QSizeF& size, const Screens& screens,
              const std::optional<ScreenDescription>& screen = std::nullopt);
// Puts a dialog at that size centred over its parent's window, fitted inside that window's
// client frame: a window placed on its display keeps its dialogs there, their title bars in
// the room kept above its own. Returns the dialog's geometry (Qt's coordinates).
QRect overParent(QWidget& dialog, const QSizeF& size);

} // namespace WindowPlacement
