#pragma once
// The view that fills an image or video sticker. Plain, it draws the picture fitted into
// its bounds with rounded corners, pixel for pixel at its own size; turned, mirrored or
// zoomed in place, a crop view draws only the shown part of the picture instead. It
// recognises the pointer's gestures (move, edge resize, pan, zoom by scroll, double click,
// click, right click, hover) and reports them through its callbacks, moving the window
// itself only for a plain move. It is the session's animation host: a quarter turn spins a
// snapshot in a window grown to hold it at every angle; a mirror flips the picture in place.
// A video's frames and an animated picture's are drawn over it by its playback layers
// (StickerImagePlaybackLayers). Callback locations are global screen points, y upwards.
#include "stickers/session/StickerImageTransformAnimating.h"
#include "stickers/session/StickerResizeEdge.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

class MediaPlayback;
class StickerImageCropView;
class StickerSessionController;
class QVariantAnimation;
class Screens;

class StickerPictureCanvas final : public QWidget, public StickerImageTransformAnimating {
    Q_OBJECT
public:
    static constexpr double spinSeconds = 0.22;
    static constexpr double flipSeconds = 0.187;
    // A press this close to a side resizes; to two sides at a corner, that corner.
    static constexpr double edgeBand = 8;
    static constexpr double cornerReach = 12;
    // A press that moves further than this on either axis is a drag, not a click.
    static constexpr double clickSlop = 2;

    // The session's window is the one moved and spun; the screens convert Qt's
    // coordinates. Both must outlive the view. It shows the session's turns, mirrors and
    // viewport as they are now.
    StickerPictureCanvas(const QImage& image, MediaPlayback* videoPlayback, bool showsShadow,
                         StickerSessionController& session, const Screens& screens,
                         QWidget* parent = nullptr);
    ~StickerPictureCanvas() override;

    // Zoom by scroll: the vertical delta (pixels when precise, else lines), the pointer.
    std::function<void(double delta, bool precise, const QPointF& screenLocation)> onScroll;
    // The window frame when the edge drag began, the edge, the pointer then and now.
    std::function<void(const QRectF& startFrame, StickerResizeEdge edge, const QPointF& start,
                       const QPointF& current)>
        onResizeEdge;
    std::function<void()> onDragStarted;
    std::function<void()> onDoubleClick;
    std::function<void(bool inside)> onHoverChanged;
    // Closeness to the top edge, 1 there falling to 0 at 90 points below it.
    std::function<void(double closeness)> onPointerMoved;
    // A plain click (a video plays or pauses).
    std::function<void()> onToggleVideoPlayback;
    // Where the right button went down (Qt's global coordinates), for the sticker menu.
    std::function<void(const QPoint& globalPosition)> onRightClick;
    // Drag steps while zoomed in place.
    std::function<void(const QPointF& screenDelta)> onPan;
    // The user switched the Live Text highlight off.
    std::function<void()> onLiveTextHighlightDismissed;

    // The view's own shadow, which the sticker window draws around it: opacity 0.22 while
    // on, 0 while off.
    bool showsShadow() const { return showsShadow_; }
    void setShowsShadow(bool shows);
    float shadowOpacity() const;

    // The picture (a video's poster frame).
    QImage sourceImage() const;
    // A picture that is not the very same one redraws.
    void setSourceImage(const QImage& image);
    int rotationQuarterTurns() const { return turns_; }
    void setRotationQuarterTurns(int turns);
    bool flipHorizontal() const { return flipHorizontal_; }
    void setFlipHorizontal(bool flipped);
    bool flipVertical() const { return flipVertical_; }
    void setFlipVertical(bool flipped);
    std::optional<QRectF> viewportUnitRect() const { return viewportUnitRect_; }
    void setViewportUnitRect(const std::optional<QRectF>& unitRect);
    bool isSelectingImageText() const { return isSelectingImageText_; }
    void setSelectingImageText(bool selecting);
    bool isContentHiddenForTransparentReveal() const { return contentHidden_; }
    void setContentHiddenForTransparentReveal(bool hidden);

    // Plain: the picture fitted into the bounds; else the crop view draws it.
    bool isTransformedMode() const;
    StickerImageCropView* cropView() const { return cropView_; }
    bool isCropViewShown() const;
    bool isImageViewShown() const { return !imageHidden_; }
    bool isAnimatingTransform() const { return animatingLayerTransform_ || animatingRotation_; }
    bool isAnimatingRotation() const { return animatingRotation_; }
    // How many times the shown picture was worked out again.
    int refreshCount() const { return refreshCount_; }

    // The edge a press at this point (view coordinates, y downwards) would drag; none in the
    // interior, outside the view grown by the band, or while zoomed in place.
    std::optional<StickerResizeEdge> resizeEdgeAt(const QPointF& point) const;
    // 1 − distance below the top / min(height, 90), within 0...1.
    static double topCloseness(double distanceBelowTop, double viewHeight);
    // The window size that holds a w × h picture at every angle of a turn.
    static QSizeF spinWindowSize(const QSizeF& size);

    QObject* transformHostObject() override { return this; }
    void applyViewportUnitRect(const std::optional<QRectF>& unitRect) override;
    void animateRotation90Clockwise(const QRectF& targetWindowFrame, std::function<void()> onSpinFinished,
                                    std::function<void()> completion) override;
    void animateFlipHorizontal(std::function<void()> completion) override;
    void animateFlipVertical(std::function<void()> completion) override;
    void commitDisplayedTransform(int rotationQuarterTurns, bool flipHorizontal, bool flipVertical) override;

    // Paints one frame of a running spin at that angle (degrees, clockwise) centred in the
    // bounds: the snapshot taken when it began, with its shadow.
    void paintSpinFrame(QPainter& painter, const QRectF& bounds, double degrees);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct ResizeStart {
        StickerResizeEdge edge;
        QRectF windowFrame;
        QPointF screenLocation;
    };

    void refreshDisplayedImage();
    void resetImageLayerTransform();
    void updateContentVisibility();
    void animateFlip(bool horizontal, std::function<void()> completion);
    void finishRotationAnimation(const QRectF& targetWindowFrame);
    // Without a compositing manager the grown window shows only the turning picture.
    void updateSpinOutline();
    // A running animation of that length; progress goes 0 to 1 eased, done runs at the end.
    void startAnimation(double seconds, std::function<void(double)> progress, std::function<void()> done);
    void setMirrorLook(const QPointF& scale);
    QRectF windowFrame() const;
    void moveWindowOrigin(const QPointF& origin);
    void updateResizeCursor(const QPointF& position);
    void popCursor();
    void clearGesture();

    StickerSessionController& session_;
    const Screens& screens_;
    QImage image_;
    QPointer<MediaPlayback> videoPlayback_;
    StickerImageCropView* cropView_ = nullptr;
    // The crop view is in use (turned, mirrored or zoomed), and hidden while a spin runs.
    bool cropAttached_ = false;
    bool cropHiddenForSpin_ = false;
    bool showsShadow_ = true;
    int turns_ = 0;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    std::optional<QRectF> viewportUnitRect_;
    bool isSelectingImageText_ = false;
    bool contentHidden_ = false;
    bool imageHidden_ = false;
    bool suppressTransformPropertyRefresh_ = false;
    int refreshCount_ = 0;

    // Gestures.
    std::optional<QPointF> dragStartScreenLocation_;
    std::optional<QPointF> dragStartWindowOrigin_;
    std::optional<QPointF> lastPanScreenLocation_;
    std::optional<ResizeStart> resizeStart_;
    bool didDragWindowSinceMouseDown_ = false;
    bool pushedCursor_ = false;

    // Animations.
    QVariantAnimation* animation_ = nullptr;
    bool animatingLayerTransform_ = false;
    bool animatingRotation_ = false;
    QSizeF rotationAnimationContentSize_;
    // The spinning snapshot, its shadow drawn in around it, and its angle.
    QImage spinSnapshot_;
    // Each frame is turned into this in bands across the thread pool, then put in place.
    QImage spinFrame_;
    double spinMargin_ = 0;
    double spinDegrees_ = 0;
    bool panelHadShadow_ = true;
    // The plain picture's mirror look while a flip runs.
    QPointF mirrorScale_ = QPointF(1, 1);
};

// The first picture host view in the widget or below it, depth-first, the widget itself
// first; null when there is none.
StickerPictureCanvas* firstPictureCanvas(QWidget* root);
