#pragma once
// What moves or reads over an image sticker's picture: a video's frames, an animated
// picture's frames and the Live Text overlay. Attached to the picture's host view, it lays
// its views over the host (the video and the animation above the picture, Live Text in
// front), keeps the player told whether the sticker window can be seen, animates a GIF only
// while the plain picture shows, and runs Live Text while the session selects text.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <tuple>

class ImageAnalysisOverlayView;
class ImageAnalyzerEngine;
class LiveTextImageAnalyzer;
class MediaPlayback;
class StickerAnimatedImageView;
class StickerPictureCanvas;
class StickerSessionController;
class StickerVideoLayerView;
class QWidget;
class QWindow;

class StickerImagePlaybackLayers final : public QObject {
    Q_OBJECT
public:
    struct Content {
        // The still picture, unturned.
        QImage image;
        // The bytes the picture was made from: an animation when they hold more than one frame.
        QByteArray encodedImage;
        // A video sticker's player; none for a picture.
        MediaPlayback* videoPlayback = nullptr;
        // Live Text runs only where this engine is supported.
        std::shared_ptr<ImageAnalyzerEngine> imageAnalyzer;
    };

    // Attaches to the first picture host view in the root; none when there is none. The
    // layers live as long as the host.
    static StickerImagePlaybackLayers* attach(QWidget* root, StickerSessionController& session,
                                              Content content);
    // The layers attached to the first host view in the root, or none.
    static StickerImagePlaybackLayers* find(QWidget* root);

    ~StickerImagePlaybackLayers() override;

    StickerVideoLayerView* videoLayer() const { return video_; }
    StickerAnimatedImageView* animatedImage() const { return animation_; }
    ImageAnalysisOverlayView* liveTextOverlay() const { return overlay_; }
    // The last visibility told to the player.
    bool reportedWindowVisible() const { return reportedVisible_; }

    // An animated picture animates only with Live Text off, in the plain mode (no viewport,
    // turn or mirror) and while no turn or mirror is being animated.
    static bool animatesFrames(bool selectingText, bool plainMode, bool animatingTransform);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    StickerImagePlaybackLayers(StickerPictureCanvas& host, StickerSessionController& session,
                               Content content);

    void layOut();
    // Re-reads the host's display state: the animation's switch, and a new analysis when the
    // shown picture changed while Live Text is on.
    void refresh();
    void scheduleRefresh();
    void updateLiveTextMode();
    void refreshLiveTextAnalysisIfNeeded();
    void watchWindow();
    void reportWindowVisibility();
    void setWindowVisible(bool visible);

    StickerPictureCanvas& host_;
    StickerSessionController& session_;
    QPointer<MediaPlayback> playback_;
    StickerVideoLayerView* video_ = nullptr;
    StickerAnimatedImageView* animation_ = nullptr;
    ImageAnalysisOverlayView* overlay_ = nullptr;
    LiveTextImageAnalyzer* analyzer_ = nullptr;
    bool liveTextOn_ = false;
    QImage image_;
    // The picture and orientation last analysed; none after the mode ended.
    std::optional<std::tuple<qint64, int, bool, bool>> analysed_;
    bool refreshQueued_ = false;
    QPointer<QWidget> watchedTopLevel_;
    QPointer<QWindow> watchedWindow_;
    bool reportedVisible_ = false;
    QPointF pressPosition_;
    bool pressed_ = false;
};
