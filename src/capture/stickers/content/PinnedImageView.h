#pragma once
// The content view of image and video stickers. Plain for now: the picture through its
// host view (turns, mirrors, viewport, a video's frames), the chrome reveal by closeness
// to the top edge, hover and right clicks; live text and the pointer layer come later.
#include "capture/stickers/content/PinnedStickerContentView.h"

class MediaPlayback;
class PinnedImageInteractiveHostView;

class PinnedImageView final : public PinnedStickerContentView {
    Q_OBJECT
public:
    // Points below the top edge at which the chrome has faded out completely.
    static constexpr double chromeRevealDistance = 90;

    PinnedImageView(const QImage& image, MediaPlayback* videoPlayback, bool showsShadow,
                    PinnedImageSessionController& session, PinnedStickerContentCallbacks callbacks,
                    QWidget* parent = nullptr);

    PinnedImageInteractiveHostView* hostView() const { return host_; }

    // 1 − distance / min(view height, 90), within 0...1: 1 at the top edge, 0 from 90
    // points below it (or from the bottom of a lower view).
    static double chromeAlpha(double distanceBelowTop, double viewHeight);

protected:
    void pointerMoved(const QPointF& position) override;

private:
    PinnedImageInteractiveHostView* host_;
};
