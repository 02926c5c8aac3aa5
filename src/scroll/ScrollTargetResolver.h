#pragma once
// Which process owns the view that automatic scrolling scrolls.
#include <QPointF>
#include <QtGlobal>
#include <optional>

class WindowServer;

namespace ScrollTargetResolver {
// The owner of the window with that number.
std::optional<qint64> ownerPID(WindowServer& windows, quint32 windowNumber);
// The owner of the front-most normal window at the point (global display coordinates)
// that is not ours (`ownPID`).
std::optional<qint64> ownerPIDAtPoint(WindowServer& windows, const QPointF& point, qint64 ownPID);
} // namespace ScrollTargetResolver
