#pragma once
// The observable state of one sticker: opacity, display scale and zoom percentage, text
// and text modes, rotation and mirrors, the zoomed-in viewport, and the callbacks through
// which its window controller reacts. The content view, the chrome and the window bind to
// its properties; the session in turn moves and sizes the sticker window when the scale
// changes, so that zooming happens about a point on the screen. Geometry is in global
// screen points, y upwards. Main thread.
#include "platform/Scheduler.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/model/StickerRestoreState.h"
#include "stickers/session/StickerResizeEdge.h"

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class StickerImageTransformAnimating;
class StickerZoomReadout;
class StickerWindowFrame;
class Screens;
struct ScreenDescription;

class StickerSessionController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY opacityChanged)
    Q_PROPERTY(double scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(double textFontSize READ textFontSize NOTIFY textFontSizeChanged)
    Q_PROPERTY(QString textContent READ textContent NOTIFY textContentChanged)
    Q_PROPERTY(bool isCodeText READ isCodeText NOTIFY isCodeTextChanged)
    Q_PROPERTY(bool isEditingText READ isEditingText NOTIFY isEditingTextChanged)
    Q_PROPERTY(bool isSelectingImageText READ isSelectingImageText NOTIFY isSelectingImageTextChanged)
    Q_PROPERTY(int rotationQuarterTurns READ rotationQuarterTurns NOTIFY rotationQuarterTurnsChanged)
    Q_PROPERTY(bool flipHorizontal READ flipHorizontal NOTIFY flipHorizontalChanged)
    Q_PROPERTY(bool flipVertical READ flipVertical NOTIFY flipVerticalChanged)
    Q_PROPERTY(bool isCommandRevealingTransparentSticker READ isCommandRevealingTransparentSticker NOTIFY
                   isCommandRevealingTransparentStickerChanged)
    Q_PROPERTY(bool showsFontSizeSlider READ showsFontSizeSlider WRITE setShowsFontSizeSlider NOTIFY
                   showsFontSizeSliderChanged)
    Q_PROPERTY(bool isBrowsingContent READ isBrowsingContent WRITE setBrowsingContent NOTIFY
                   isBrowsingContentChanged)

public:
    // Scale bounds and the longest side in pixels a window (or the content without viewport
    // zoom) may have.
    static constexpr double minimumScale = 0.05;
    static constexpr double maximumScale = 5;
    static constexpr double maximumPixelLength = 12000;

    // initialSize: the content's size in points at scale 1 (no rotation). The scheduler
    // times the window's zoom animations; the screens tell where the window may go and
    // where the pointer is. The HUD, when given, shows the zoom percentage.
    StickerSessionController(const QSizeF& initialSize, double initialScale, Scheduler& scheduler,
                             const Screens& screens,
                             std::unique_ptr<StickerZoomReadout> zoomReadout = nullptr,
                             QObject* parent = nullptr);
    ~StickerSessionController() override;

    // The sticker window; none until it exists. The owner clears it before the window goes.
    void setWindow(StickerWindowFrame* window);
    StickerWindowFrame* window() const { return window_; }

    int percent() const { return percent_; }
    double opacity() const { return opacity_; }
    double scale() const { return scale_; }
    double textFontSize() const { return textFontSize_; }
    QString textContent() const { return textContent_; }
    bool isCodeText() const { return isCodeText_; }
    bool isEditingText() const { return isEditingText_; }
    bool isSelectingImageText() const { return isSelectingImageText_; }
    int rotationQuarterTurns() const { return rotationQuarterTurns_; }
    bool flipHorizontal() const { return flipHorizontal_; }
    bool flipVertical() const { return flipVertical_; }
    bool isCommandRevealingTransparentSticker() const { return isCommandRevealingTransparentSticker_; }
    bool showsFontSizeSlider() const { return showsFontSizeSlider_; }
    bool isBrowsingContent() const { return isBrowsingContent_; }
    // The visible part of the content in unit coordinates (from its bottom-left corner)
    // while it is zoomed beyond what the window may hold; none shows all of it.
    std::optional<QRectF> viewportUnitRect() const { return viewportUnitRect_; }

    // Set by the window controller per payload kind.
    QSizeF minimumResizeSize = QSizeF(160, 90);
    // Still pictures without a movie: zooming may exceed the window limit and crop.
    bool supportsViewportZoom = false;
    // Pictures: the window follows the base size times the scale.
    bool isImageGeometry = false;

    QSizeF initialSize() const { return initialSize_; }
    // The window origin minus the origin of the uncropped content; non-zero only while cropped.
    QPointF contentOrigin() const { return contentOrigin_; }
    bool isTextSticker() const { return isTextSticker_; }
    bool isAnimatingTransform() const { return isAnimatingTransform_; }
    std::optional<QPointF> lastZoomReadoutAnchor() const { return lastZoomReadoutAnchor_; }

    // Finds the picture view that animates turns and mirrors; asked whenever the host is
    // needed and the one found before is gone.
    std::function<StickerImageTransformAnimating*()> resolveAnimationHost;
    std::function<void()> onTransformAnimationWillStart;
    std::function<void()> onTransformAnimationDidFinish;
    // Each accepted opacity.
    std::function<void(double)> onOpacityDidChange;
    // After the session moved or sized the window.
    std::function<void()> onFrameDidChange;

    // Opacity: clamped to 0...1; a change of 0.0001 or less does nothing.
    void setOpacity(double opacity);
    void resetOpacityTo100() { setOpacity(1.0); }
    void applyOpacityScroll(double deltaY, bool precise);
    void setCommandRevealingTransparentSticker(bool revealing);

    // Text.
    void setTextFontSize(double size);
    void applyFontSizeScroll(double deltaY, bool precise);
    // Marks a text sticker; takes the text (and code look, at 13 points) only while it has none.
    void setInitialText(const QString& text, bool isCode);
    void setTextContent(const QString& text);
    // Text stickers only.
    void setCodeText(bool isCode);
    void beginTextEditing();
    void finishTextEditing();
    void toggleTextEditing();
    // Leaves viewport zoom first; ignored while a turn or mirror animates.
    void beginImageTextSelection();
    void finishImageTextSelection();
    void toggleImageTextSelection();
    void exitTransientInteractionModes();
    void setShowsFontSizeSlider(bool shows);
    void setBrowsingContent(bool browsing);

    // Zoom. The scale stays within 0.05...5, and without viewport zoom within the scale at
    // which the content's longer side is 12000 pixels; the window grows or shrinks about
    // the anchor (its centre when the anchor lies outside), kept on the anchor's screen.
    void setScale(double scale, const QPointF& anchorScreen, StickerScaleAnimation animation);
    // Precise deltas zoom by e^(0.01·dy) at once, line deltas by e^(0.1·dy), briefly animated.
    void applyScroll(double deltaY, bool precise, const QPointF& anchorScreen);
    // A pinch: factor 1 + 2·magnification, at least 0.01.
    void applyMagnify(double magnification, const QPointF& anchorScreen);
    // By 1.1, about the anchor, else the pointer inside the window, else the window's centre.
    void zoomIn(std::optional<QPointF> anchorScreen = std::nullopt);
    void zoomOut(std::optional<QPointF> anchorScreen = std::nullopt);
    void resetZoomTo100(std::optional<QPointF> anchorScreen = std::nullopt);
    void dismissZoomReadout();

    // Turns and mirrors, animated by the picture view when there is one.
    void rotate90DegreesClockwise();
    void flipHorizontally() { performFlip(true); }
    void flipVertically() { performFlip(false); }
    // Pans a zoomed-in viewport: the content follows the pointer.
    void dragViewport(const QPointF& screenDelta);
    // Zooms out to what the window may hold, when cropped.
    void exitViewportZoomIfNeeded();
    // Aspect-locked edge drag of a picture; nothing while a viewport is set.
    void resizeFromEdge(const QRectF& startFrame, StickerResizeEdge edge, const QPointF& startScreenLocation,
                        const QPointF& currentScreenLocation);
    // Free edge drag of every other kind; the new size becomes the base at scale 1 (a text
    // sticker's scale goes into its font size).
    void resizeFrameFromEdge(const QRectF& startFrame, StickerResizeEdge edge,
                             const QPointF& startScreenLocation, const QPointF& currentScreenLocation);
    // A new base picture (after editing in place): turns and mirrors are in it already.
    void adoptBaseSize(const QSizeF& size);
    StickerRestoreState restoreState() const;
    // Applies a captured transform, keeping the window's top-left corner.
    void restore(const StickerRestoreState& state);

signals:
    void percentChanged(int percent);
    void opacityChanged(double opacity);
    void scaleChanged(double scale);
    void textFontSizeChanged(double size);
    void textContentChanged(const QString& text);
    void isCodeTextChanged(bool isCode);
    void isEditingTextChanged(bool editing);
    void isSelectingImageTextChanged(bool selecting);
    void rotationQuarterTurnsChanged(int turns);
    void flipHorizontalChanged(bool flipped);
    void flipVerticalChanged(bool flipped);
    void isCommandRevealingTransparentStickerChanged(bool revealing);
    void showsFontSizeSliderChanged(bool shows);
    void isBrowsingContentChanged(bool browsing);
    void viewportUnitRectChanged();

private:
    struct FrameAnimation {
        QRectF from;
        QRectF to;
        double start = 0;
        double duration = 0;
        ScheduledWork work;
    };

    // The frame the window has, or is being animated to.
    QRectF currentFrame() const;
    // The scale of the window's screen; 2 without a window. Never 0 or less.
    double backingScaleFactor() const;
    std::optional<QRectF> windowScreenFrame() const;
    // The screen holding most of the window; none without a window or off every screen.
    std::optional<ScreenDescription> windowScreen() const;
    // The first screen containing the point, else the window's screen.
    std::optional<QRectF> screenFrame(const QPointF& near) const;
    double maxLength() const { return maximumPixelLength / backingScaleFactor(); }
    double textureSafeMaxScale() const;
    QPointF defaultAnchor() const;
    QSizeF windowSize(double scale, std::optional<int> quarterTurns = std::nullopt) const;
    QSizeF viewportWindowSize(int quarterTurns) const;
    void applyRotatedViewport(int quarterTurns, const QSizeF& windowSize);
    void applyZoomToWindow(const QPointF& anchorScreen, double scaleRatio, StickerScaleAnimation animation);
    // The viewport and content origin for a window frame over a virtual content frame.
    void applyViewport(const QRectF& target, const QRectF& virtualFrame);
    void setViewportUnitRect(const std::optional<QRectF>& rect);
    void writeScale(double scale);
    void showZoomReadout(const QPointF& anchor);
    void performFlip(bool horizontal);
    StickerImageTransformAnimating* animationHost();
    void setFrameNow(const QRectF& frame);
    void animateFrame(const QRectF& target, double durationSeconds);
    void stepFrameAnimation();
    void stopFrameAnimation();

    Scheduler& scheduler_;
    const Screens& screens_;
    std::unique_ptr<StickerZoomReadout> zoomReadout_;
    StickerWindowFrame* window_ = nullptr;
    QPointer<QObject> animationHostObject_;
    StickerImageTransformAnimating* animationHost_ = nullptr;
    std::optional<FrameAnimation> frameAnimation_;

    int percent_ = 100;
    double opacity_ = 1.0;
    double scale_ = 1.0;
    double textFontSize_ = 15;
    QString textContent_;
    bool isCodeText_ = false;
    bool isEditingText_ = false;
    bool isSelectingImageText_ = false;
    int rotationQuarterTurns_ = 0;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    bool isCommandRevealingTransparentSticker_ = false;
    bool showsFontSizeSlider_ = false;
    bool isBrowsingContent_ = false;
    std::optional<QRectF> viewportUnitRect_;
    QSizeF initialSize_;
    QPointF contentOrigin_;
    bool isTextSticker_ = false;
    bool isAnimatingTransform_ = false;
    std::optional<QPointF> lastZoomReadoutAnchor_;
};
