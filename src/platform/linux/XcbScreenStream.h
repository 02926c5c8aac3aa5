#pragma once
#include "platform/ScreenStream.h"
#include "platform/linux/XcbDisplayLayout.h"
#include "platform/linux/XcbFrameReserve.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <xcb/xfixes.h>

class QPainter;
class QRegion;

// A screen stream on a connection of its own. Each tick reads the rectangle of the root
// window with MIT-SHM straight into a frame of the pool (the frames are the shared
// segments). A window source, and a rectangle under one of our hidden windows, are
// composed instead from the windows' Composite pixmaps, for which the stream redirects the
// root's children automatically (the server still draws them; only the pixmaps are
// kept). The root's own picture beneath them (its colour or wallpaper) is read once and
// again when a program names a new wallpaper. The pointer comes from XFixes.
class XcbScreenStream final : public ScreenStream {
public:
    // The frames come from the reserve's ready memory while it has any to lend.
    static ScreenStreams::Opening start(const ScreenStreamConfiguration& configuration, Handlers handlers,
                                        std::shared_ptr<XcbFrameReserve> reserve = nullptr);
    ~XcbScreenStream() override;

    void updateSourceRect(const QRectF& sourceRect) override;
    void setHiddenWindows(QList<quint32> windowIDs) override;
    void setAdmittedWindows(QList<quint32> windowIDs) override;
    void stop() override;
    Statistics statistics() const override;

private:
    struct Slot;
    struct Scratch;

    XcbScreenStream(const ScreenStreamConfiguration& configuration, Handlers handlers,
                    std::shared_ptr<XcbFrameReserve> reserve);
    std::optional<ScreenStreamFailure> open(QString& detail);
    void run();
    void tick();
    void deliverIncomplete(double time);

    // A frame of the pool no user holds, of that size; none when every frame is held
    // (`exhausted`) or no memory could be had.
    Slot* freeSlot(QSize size, bool& exhausted);
    bool allocate(Slot& slot, QSize size);
    // The rectangle of the root (pixels) into the slot; what lies outside the root is black.
    bool grabRoot(Slot& slot, const QRect& rect);
    // Our hidden windows over the rectangle composed out; false when the grab must be given up.
    bool composeOutHidden(Slot& slot, const QRect& rect, const QList<quint32>& hidden);
    // The root's background (its colour or wallpaper) over `area`, where no window covers it.
    void paintBackground(QPainter& painter, const QRect& rect, const QRegion& area);
    // The root's background as big as the root; null when it cannot be read.
    QImage readBackground(const QList<quint32>& wallpapers);
    // What the server paints where no window covers the root, read from a window that takes
    // the root's background and is painted off screen only; null where a compositing
    // manager keeps a window from being redirected that way.
    QImage paintedBackground(const QRect& root);
    // The pixmaps that programs setting a wallpaper name on the root (_XROOTPMAP_ID,
    // ESETROOT_PMAP_ID, _XSETROOT_ID), 0 for those not set.
    QList<quint32> wallpaperPixmaps();
    // The window and the admitted ones over black.
    bool composeWindow(Slot& slot, const QRect& rect, quint32 window, const QList<quint32>& admitted);
    // Paints, bottom to top, the root's children in `only` (every one when it is empty) and
    // not in `skip` where they meet `area`, read from their pixmaps; `rect` is the frame's
    // place on the root. Gives the windows that were viewable.
    QSet<xcb_window_t> paintWindows(QPainter& painter, const QRect& rect, const QRect& area,
                                    const QSet<xcb_window_t>& only, const QSet<xcb_window_t>& skip);
    // A rectangle of a drawable (its own coordinates); valid until the next read.
    QImage read(xcb_drawable_t drawable, const QRect& rect, int depth);
    // The same in memory of its own, read straight into it: kept for long, and not worth
    // growing the scratch memory for.
    QImage readToKeep(xcb_drawable_t drawable, const QRect& rect, int depth);
    // The pointer's picture over the frame whose place on the root is `rect`.
    void drawCursor(const xcb_xfixes_get_cursor_image_reply_t& reply, QImage& target, const QRect& rect);
    void redirect();
    std::optional<QRect> displayPixels();
    // Whether the tick may hand on nothing: nothing was drawn over `rect` since the last
    // frame (reads the connection's Damage reports; every tick calls it).
    bool unchangedSinceLastFrame(const QRect& rect, bool admitsWindows);

    const ScreenStreamConfiguration configuration_;
    const Handlers handlers_;
    const std::shared_ptr<XcbFrameReserve> reserve_;
    XcbDisplayLayout layout_;
    double scale_ = 1;
    bool shm_ = false;
    bool xfixes_ = false;
    bool composite_ = false;
    bool redirected_ = false;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::unique_ptr<Scratch> scratch_;
    QImage cursor_;
    quint32 cursorSerial_ = 0;
    std::optional<QRect> display_;
    int ticksSinceDisplays_ = 0;
    // Damage on what the frames show (the root, or the window's top level); 0 without.
    quint32 damage_ = 0;
    quint8 damageNotify_ = 0;
    // What the last frame read, and whether our hidden windows had to be composed out of it
    // (their pictures do not reach the root's Damage reports).
    std::optional<QRect> lastRect_;
    bool lastComposedOut_ = false;
    int ticksSinceFrame_ = 0;
    // The root's background as last read (null when it could not be), the root's size and
    // the wallpaper pixmaps named then, and the ticks since the names were last looked at
    // (about once a second while windows are composed out).
    QImage background_;
    QSize backgroundRoot_;
    QList<quint32> backgroundWallpapers_;
    int ticksSinceBackground_ = 0;
    QList<xcb_atom_t> wallpaperAtoms_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::optional<QRectF> sourceRect_;
    QList<quint32> hidden_;
    QList<quint32> admitted_;
    Statistics statistics_;
    std::thread thread_;
};
