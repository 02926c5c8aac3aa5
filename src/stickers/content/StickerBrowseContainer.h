#pragma once
// Wraps a live view (a page, a PDF, a document preview) so that it behaves as a sticker
// until the user double-clicks it: a drag moves the window, the edges resize it, a right
// click opens the sticker menu and Alt-scroll zooms. The double click enters browse mode,
// in which clicks, keys and the keyboard focus go to the wrapped view; Escape or another
// window taking the keyboard leaves it. The edges resize in either mode.
#include "stickers/session/StickerResizeEdge.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <optional>

class StickerStateOverlay;
class Scheduler;
class Screens;

class StickerBrowseContainer final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 8;
    static constexpr double edgeZone = 8;
    static constexpr double cornerZone = 14;
    static constexpr double browsingBorderWidth = 1.5;

    // Takes the content. The scheduler times the browse hint; the screens convert pointer
    // locations to global screen points (y upwards).
    StickerBrowseContainer(QWidget* content, Scheduler& scheduler, const Screens& screens,
                           QWidget* parent = nullptr);
    ~StickerBrowseContainer() override;

    // The edge or corner under a point of a box of that size (Qt coordinates, y downwards):
    // corners within 14 points of both sides first, then edges within 8; none outside.
    static std::optional<StickerResizeEdge> edgeAt(const QPointF& point, const QSizeF& size);

    QWidget* content() const { return content_; }
    StickerStateOverlay* overlay() const { return overlay_; }
    bool isBrowsing() const { return isBrowsing_; }

    // Each step of an edge drag: the sticker frame at the press, the edge, the pointer at
    // the press and now (global screen points). The owner resizes; the container does not.
    std::function<void(const QRectF& startFrame, StickerResizeEdge edge, const QPointF& startLocation,
                       const QPointF& currentLocation)>
        onResizeEdge;
    std::function<void(bool hovering)> onHoverChanged;
    std::function<void()> onPointerMoved;
    // A right click on the overlay, at the pointer (Qt global coordinates).
    std::function<void(const QPoint& globalPosition)> onRightClick;
    std::function<void(bool browsing)> onBrowsingChanged;
    // The sticker's frame in global screen points; unset, the window's geometry.
    std::function<QRectF()> windowFrame;
    // An Alt-scroll over the overlay (see StickerStateOverlay::onZoomScroll).
    void setOnZoomScroll(std::function<void(double, bool, const QPointF&)> onZoomScroll);

    void setBrowsing(bool on);
    // Hides the content (keeping its place and input) while a fully transparent sticker
    // shows its outline.
    void setContentHidden(bool hidden);
    bool isContentHidden() const { return isContentHidden_; }

    // The edge drag under way, for tests.
    std::optional<StickerResizeEdge> resizingEdge() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class StickerContainerEdgeGrips;
    struct ResizeStart {
        StickerResizeEdge edge;
        QRectF frame;
        QPointF location;
    };

    QRectF currentWindowFrame() const;
    qint64 windowNumber() const;
    void installBrowsingObservers();
    void removeBrowsingObservers();
    bool handleApplicationEvent(QObject* watched, QEvent* event);
    // From the edge band over everything.
    void edgePressed(const QPointF& local, const QPointF& global);
    void edgeDragged(const QPointF& global);
    void edgeReleased();

    QWidget* content_ = nullptr;
    StickerStateOverlay* overlay_ = nullptr;
    QWidget* edgeGrips_ = nullptr;
    const Screens& screens_;
    std::optional<ResizeStart> resizeStart_;
    bool isBrowsing_ = false;
    bool isContentHidden_ = false;
    QPointer<QWidget> observedWindow_;
    bool escapeMonitor_ = false;
};
