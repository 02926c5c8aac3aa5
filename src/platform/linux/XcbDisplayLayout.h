#pragma once
// One private X connection and the layout of the displays on the root window, shared
// by the capture backends. Pixel rectangles are in root-window coordinates.
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>
#include <xcb/xcb.h>

struct xcb_randr_get_monitors_reply_t;

// One display: a RandR monitor where the server has them (RandR 1.5, as Qt makes its screens
// from them: a split screen is two displays, a tiled one is one), else an output with a CRTC,
// else the root window.
struct XcbDisplay {
    // The monitor's name atom, the output, or the root window.
    quint32 displayID = 0;
    QRect pixelRect;
    QString name;
    bool primary = false;

    bool operator==(const XcbDisplay&) const = default;
};

// What the server's RandR can tell of its displays.
enum class XcbRandrLevel { none, outputs, monitors };

class XcbDisplayLayout {
public:
    XcbDisplayLayout();
    ~XcbDisplayLayout();
    XcbDisplayLayout(const XcbDisplayLayout&) = delete;
    XcbDisplayLayout& operator=(const XcbDisplayLayout&) = delete;

    // Empty when the connection works.
    QString unavailableReason() const { return reason_; }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }
    const xcb_screen_t* screen() const { return screen_; }

    // The displays, primary first; read afresh from RandR.
    QList<XcbDisplay> displays() const;

    // The one reading of the displays that every backend and the screens share. Primary
    // first: the monitor marked primary, else the first listed, as Qt chooses.
    static XcbRandrLevel randrLevel(xcb_connection_t* connection);
    static QList<XcbDisplay> readDisplays(xcb_connection_t* connection, const xcb_screen_t* screen,
                                          XcbRandrLevel level);
    // The displays of a GetMonitors reply, with the names of its atoms.
    static QList<XcbDisplay> displaysOfMonitors(const xcb_randr_get_monitors_reply_t& reply,
                                                const QHash<quint32, QString>& atomNames);
    // The pixel rectangle of one display, from the last reading when possible.
    std::optional<QRect> pixelRectOf(quint32 displayID) const;
    // Device pixels per point.
    double scale() const;
    // Root pixels to global display coordinates (top-left of the primary display, points).
    QRectF toDisplayPoints(const QRect& pixels) const;
    QPointF toDisplayPoints(const QPoint& pixels) const;
    // The primary display in root pixels.
    QRect primaryPixelRect() const;
    // The child of the root that holds the window (a window manager's frame, or the window
    // itself), with the window's offset inside it; none once the window is gone.
    struct TopLevel {
        xcb_window_t window = XCB_WINDOW_NONE;
        QPoint offset;
    };
    std::optional<TopLevel> topLevelOf(xcb_window_t window) const;

private:
    QString reason_;
    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    XcbRandrLevel randr_ = XcbRandrLevel::none;
    mutable QMutex mutex_;
    mutable QList<XcbDisplay> last_;
};

// Owns an xcb reply.
template <typename T> using XcbReply = std::unique_ptr<T, decltype(&free)>;
template <typename T> XcbReply<T> xcbReply(T* reply) {
    return XcbReply<T>(reply, &free);
}
