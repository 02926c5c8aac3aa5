#pragma once
// The view that draws an image or video sticker's picture: turned and mirrored as the
// session says, cropped to the zoomed-in viewport, with rounded corners. It is the
// session's animation host: quarter turns spin and mirrors flip before the new
// orientation is committed. A video's frames replace the picture while it plays.
#include "capture/stickers/content/PinnedImageTransformAnimating.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

class MediaPlayback;
class PinnedImageSessionController;
class QVariantAnimation;

class PinnedImageInteractiveHostView final : public QWidget, public PinnedImageTransformAnimating {
    Q_OBJECT
public:
    static constexpr double spinSeconds = 0.22;
    static constexpr double flipSeconds = 0.187;

    // Shows the session's turns, mirrors and viewport as they are now.
    PinnedImageInteractiveHostView(const QImage& image, MediaPlayback* videoPlayback, bool showsShadow,
                                   PinnedImageSessionController& session, QWidget* parent = nullptr);
    ~PinnedImageInteractiveHostView() override;

    // The view's own shadow, which the sticker window draws around it: opacity 0.22 while
    // on, 0 while off.
    bool showsShadow() const { return showsShadow_; }
    void setShowsShadow(bool shows);
    float shadowOpacity() const;

    // The picture, or the video's latest frame.
    QImage sourceImage() const;
    // The source turned and mirrored as committed.
    QImage displayedImage() const { return displayed_; }
    int rotationQuarterTurns() const { return turns_; }
    bool flipHorizontal() const { return flipHorizontal_; }
    bool flipVertical() const { return flipVertical_; }
    std::optional<QRectF> viewportUnitRect() const { return viewportUnitRect_; }
    bool isAnimatingTransform() const { return animation_ != nullptr; }

    QObject* transformHostObject() override { return this; }
    void applyViewportUnitRect(const std::optional<QRectF>& unitRect) override;
    void animateRotation90Clockwise(const QRectF& targetWindowFrame, std::function<void()> onSpinFinished,
                                    std::function<void()> completion) override;
    void animateFlipHorizontal(std::function<void()> completion) override;
    void animateFlipVertical(std::function<void()> completion) override;
    void commitDisplayedTransform(int rotationQuarterTurns, bool flipHorizontal, bool flipVertical) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshDisplayedImage();
    void animateFlip(bool horizontal, std::function<void()> completion);
    // A running animation of that length; progress goes 0 to 1 eased, done runs at the end.
    void startAnimation(double seconds, std::function<void(double)> progress, std::function<void()> done);
    void resetAnimatedLook();

    PinnedImageSessionController& session_;
    QImage image_;
    QImage videoFrame_;
    QImage displayed_;
    QPointer<MediaPlayback> videoPlayback_;
    QObject* videoSink_ = nullptr;
    bool showsShadow_ = true;
    int turns_ = 0;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    std::optional<QRectF> viewportUnitRect_;
    QVariantAnimation* animation_ = nullptr;
    // The animated look: a spin angle (degrees, clockwise) with its fitting scale, and a mirror scale.
    double spinDegrees_ = 0;
    double spinScale_ = 1;
    QPointF mirrorScale_ = QPointF(1, 1);
};

// The first picture host view in the widget or below it, depth-first, the widget itself
// first; null when there is none.
PinnedImageInteractiveHostView* firstPinnedImageHostView(QWidget* root);
