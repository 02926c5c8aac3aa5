#pragma once
// The content view of image and video stickers. Its host view shows the picture (turned,
// mirrored, zoomed in place, or a video's frames) and recognises the pointer's gestures,
// which this view turns into the session's operations: zoom by scroll about the pointer,
// pan of a zoomed viewport, aspect-locked edge resizing, close by double click, play and
// pause by click. Over the host it draws a paused video's play glyph and, while Live Text
// selection is on, a tinted frame; the transparent reveal's outline replaces the picture.
#include "stickers/content/StickerContentView.h"

class MediaPlayback;
class StickerPictureCanvas;
class Screens;

class StickerPictureView final : public StickerContentView {
    Q_OBJECT
public:
    // Points below the top edge at which the chrome has faded out completely.
    static constexpr double chromeRevealDistance = 90;
    // The paused video's glyph: a round disc of this side.
    static constexpr double pausedGlyphSide = 58;

    StickerPictureView(const QImage& image, MediaPlayback* videoPlayback, bool showsShadow,
                       StickerSessionController& session, const Screens& screens,
                       StickerContentCallbacks callbacks, QWidget* parent = nullptr);

    StickerPictureCanvas* hostView() const { return host_; }
    // Whether the paused video's glyph shows.
    bool showsPausedGlyph() const;
    // Whether the Live Text frame shows.
    bool showsTextSelectionFrame() const;

    // 1 − distance / min(view height, 90), within 0...1: 1 at the top edge, 0 from 90
    // points below it (or from the bottom of a lower view).
    static double chromeAlpha(double distanceBelowTop, double viewHeight);

protected:
    void applyContentHidden(bool hidden) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Copies the session's display state into the host.
    void sync();

    StickerPictureCanvas* host_ = nullptr;
    MediaPlayback* videoPlayback_ = nullptr;
    QWidget* decorations_ = nullptr;
};
