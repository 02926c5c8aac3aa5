#pragma once
#include "capture/screenshot/OverlayPart.h"
#include "screen/RegionBadgeLayout.h"

#include <QFuture>
#include <QImage>
#include <QString>
#include <optional>
#include <utility>

class QPainter;
class QThreadPool;

// The overlay's own layer: the frozen display dimmed, the chosen or offered area clear, the
// selection border, the size label, drag guides and the loupe. Main thread only.
class OverlayDrawing : public OverlayPart {
public:
    // It paints what these parts show and keeps the size label clear of the bar; it rounds
    // the editor's canvas once it shows.
    OverlayDrawing(ScreenshotOverlayView& view, OverlayCompletion& completion, OverlayElementMode& elements,
                   OverlayHintPanel& hints, OverlayLoupe& loupe, OverlayToolbarPlacement& toolbar);

    // The frozen image dimmed, made once per frozen image: by the work prepareDimmed began
    // when there is some, waiting for its end, or here.
    const QImage& dimmedFrozen();
    // The dimmed copy when it is made or can be made without waiting for a worker; none
    // while the worker prepareDimmed began still runs.
    std::optional<QImage> dimmedFrozenIfReady();
    // Begins dimming the frozen image on a worker, so the first full paint finds it ready.
    void prepareDimmed();
    // The worker of prepareDimmed.
    static QThreadPool& dimmingPool();
    // What the overlay shows of a frozen image: the image under black at the dim alpha.
    static QImage dimmed(const QImage& frozen);
    // Paints the overlay's own layer into a painter in widget coordinates.
    void draw(QPainter& painter, const QRectF& dirtyWidgetRect);
    // Logs a slow redraw, at most slowDrawLogsRemaining times.
    void noteDrawDuration(double elapsedSeconds, const QRectF& dirtyViewRect);
    // The selection border (accent, 1.5 wide) of a view rectangle.
    void strokeBorder(QPainter& painter, const QRectF& rect, double cornerRadius);
    void punchThrough(QPainter& painter, const QRectF& rect, double cornerRadius);
    // Where the size label of a rectangle goes, for a label of that size.
    QRectF dimensionLabelRect(const QRectF& rect, const QSizeF& labelSize) const;
    void drawDimensions(QPainter& painter, const QRectF& rect);
    void drawDragGuides(QPainter& painter, bool vertical, bool horizontal, const QPointF& at);
    // The centre of a region's corner-radius grip, near its upper-left corner on screen.
    QPointF radiusGripCenter(const QRectF& rect) const;
    void drawRadiusGrip(QPainter& painter, const QRectF& rect, bool highlighted);
    void drawCenteredNotice(QPainter& painter, const QString& text);
    void drawElementsDuringRegionDrag(QPainter& painter, const QRectF& region);
    void applyCanvasCornerRadius();
    bool needsPaint(const QRectF& widgetRect) const { return paintClip_.intersects(widgetRect); }
    // The size badge's corner, which the size label keeps clear of; the region chrome tells it.
    void setBadgeCorner(RegionBadgeLayout::Corner corner) { badgeCorner_ = corner; }

    int slowDrawLogsRemaining() const { return slowDrawLogsRemaining_; }

private:
    OverlayCompletion& completion_;
    OverlayElementMode& elements_;
    OverlayHintPanel& hints_;
    OverlayLoupe& loupe_;
    OverlayToolbarPlacement& toolbar_;
    RegionBadgeLayout::Corner badgeCorner_ = RegionBadgeLayout::Corner::topLeft;
    int slowDrawLogsRemaining_ = 3;
    QImage dimmedFrozen_;
    qint64 dimmedFrozenKey_ = 0;
    QFuture<QImage> pendingDimmed_;
    qint64 pendingDimmedKey_ = 0;
    // The area being painted (widget coordinates): drawing steps wholly outside it are
    // skipped, as their pixels would be clipped away anyway.
    QRectF paintClip_;
    // The last size label's text and its measured size.
    std::pair<QString, QSizeF> dimensionTextMeasured_;
};
