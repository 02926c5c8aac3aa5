#pragma once
// What the image sticker's content view does for its session: show part of the picture,
// and animate quarter turns and mirrors. The implementer is a QObject (the content view),
// which the session holds weakly.
#include <QRectF>
#include <functional>
#include <optional>

class QObject;

class StickerImageTransformAnimating {
public:
    virtual ~StickerImageTransformAnimating() = default;

    // The object whose lifetime bounds the host; the session stops using the host once
    // it is destroyed.
    virtual QObject* transformHostObject() = 0;

    // Shows only that part of the picture, in unit coordinates from its bottom-left corner;
    // none shows all of it. At once.
    virtual void applyViewportUnitRect(const std::optional<QRectF>& unitRect) = 0;
    // Turns the displayed picture a quarter clockwise; when the turn is done calls
    // onSpinFinished, then sets the sticker window to the target frame (global screen
    // points), then calls completion. With nothing to animate it calls both at once, in
    // that order, and leaves the window alone.
    virtual void animateRotation90Clockwise(const QRectF& targetWindowFrame,
                                            std::function<void()> onSpinFinished,
                                            std::function<void()> completion) = 0;
    virtual void animateFlipHorizontal(std::function<void()> completion) = 0;
    virtual void animateFlipVertical(std::function<void()> completion) = 0;
    // Shows the picture with these turns and mirrors, without animation.
    virtual void commitDisplayedTransform(int rotationQuarterTurns, bool flipHorizontal,
                                          bool flipVertical) = 0;
};
