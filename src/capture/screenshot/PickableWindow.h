#pragma once
#include <QHashFunctions>
#include <QRectF>

// A window the region overlay offers for picking. Rectangles are in the overlay's view
// space: points, origin at the bottom-left of its display, y upwards.
struct PickableWindow {
    // The pid of a window whose process could not be told.
    static constexpr qint32 unknownOwner = 0;

    quint32 id = 0;
    qint32 pid = unknownOwner;
    // Clipped to the overlay's bounds; may later shrink to the window's opaque content.
    QRectF rect;
    // The same frame unclipped; it may reach beyond the display.
    QRectF fullRect;

    bool operator==(const PickableWindow&) const = default;
};

// A window looked up for capture, with its place in the front-to-back list (0 is the
// front-most) that orders the layers of a composite.
struct WindowPick {
    quint32 id = 0;
    QRectF rect;
    QRectF fullRect;
    int z = 0;

    bool operator==(const WindowPick&) const = default;
};

namespace PickableWindowHashing {
inline size_t rect(const QRectF& r, size_t seed) {
    return qHashMulti(seed, r.x(), r.y(), r.width(), r.height());
}
} // namespace PickableWindowHashing

inline size_t qHash(const PickableWindow& w, size_t seed = 0) {
    return qHashMulti(PickableWindowHashing::rect(w.fullRect, PickableWindowHashing::rect(w.rect, seed)),
                      w.id, w.pid);
}

inline size_t qHash(const WindowPick& p, size_t seed = 0) {
    return qHashMulti(PickableWindowHashing::rect(p.fullRect, PickableWindowHashing::rect(p.rect, seed)),
                      p.id, p.z);
}
