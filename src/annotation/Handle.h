#pragma once
#include "annotation/RectHandle.h"
#include <QHash>
#include <QPointF>

// One grip of a selected element.
class Handle {
public:
    enum class Case {
        rect,          // a corner or edge of a box; also text-frame corners and single size grips
        segmentStart,  // the start of a segment
        segmentEnd,    // the end of a segment, or a leader's tip
        cornerRadius,  // the corner-radius grip of a rectangle-like box
        curveMid,      // the apex of a segment or leader without mid points
        watermarkDial, // the watermark's angle and spacing dial
        leaderSpawn,   // pulls a new leader out of a text or step badge
        midPoint,      // mid point i of a segment or leader, or point i of a path
        lensPan,       // the pan grip inside a magnifier
        lensZoom       // the zoom dot on the magnifier's dial
    };

    static Handle rect(RectHandle handle) { return Handle(Case::rect, handle, 0); }
    static Handle segmentStart() { return Handle(Case::segmentStart); }
    static Handle segmentEnd() { return Handle(Case::segmentEnd); }
    static Handle cornerRadius() { return Handle(Case::cornerRadius); }
    static Handle curveMid() { return Handle(Case::curveMid); }
    static Handle watermarkDial() { return Handle(Case::watermarkDial); }
    static Handle leaderSpawn() { return Handle(Case::leaderSpawn); }
    static Handle midPoint(int index) { return Handle(Case::midPoint, RectHandle::topLeft, index); }
    static Handle lensPan() { return Handle(Case::lensPan); }
    static Handle lensZoom() { return Handle(Case::lensZoom); }

    Case kind() const { return m_case; }
    bool is(Case kind) const { return m_case == kind; }
    // Only meaningful for the `rect` case.
    RectHandle rectHandle() const { return m_rect; }
    // Only meaningful for the `midPoint` case.
    int index() const { return m_index; }

    friend bool operator==(const Handle& a, const Handle& b) {
        if (a.m_case != b.m_case)
            return false;
        if (a.m_case == Case::rect)
            return a.m_rect == b.m_rect;
        return a.m_case != Case::midPoint || a.m_index == b.m_index;
    }

private:
    explicit Handle(Case kind, RectHandle rect = RectHandle::topLeft, int index = 0)
        : m_case(kind), m_rect(rect), m_index(index) {}

    Case m_case;
    RectHandle m_rect;
    int m_index;
};

inline size_t qHash(const Handle& handle, size_t seed = 0) {
    seed = qHash(int(handle.kind()), seed);
    if (handle.is(Handle::Case::rect))
        return qHash(int(handle.rectHandle()), seed);
    if (handle.is(Handle::Case::midPoint))
        return qHash(handle.index(), seed);
    return seed;
}

// A handle with where it sits, in the element's unrotated frame.
struct HandlePlacement {
    Handle handle;
    QPointF point;
};
