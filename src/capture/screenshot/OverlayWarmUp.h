#pragma once
#include <QFuture>

class QScreen;

// Loads ahead, once after launch, what the first region overlay would otherwise load while
// the user waits: the font database on a worker thread, and on the calling (GUI) thread an
// overlay's native window with its cross cursor, made and let go without being shown.
namespace OverlayWarmUp {

// The font part's future; nothing is shown and no window is left behind. Null `screen`:
// the primary one.
QFuture<void> start(QScreen* screen = nullptr);

} // namespace OverlayWarmUp
