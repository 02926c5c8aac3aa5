#pragma once
// A video sticker's moving picture: the player's latest frame, aspect-fit and letterboxed
// inside the view, clipped to the picture's rounded corners. It sits directly above the
// picture and takes no pointer input, so clicks reach the sticker beneath.
#include <QImage>
#include <QPointer>
#include <QWidget>

class MediaPlayback;

class StickerVideoLayerView final : public QWidget {
    Q_OBJECT
public:
    // Becomes the player's video output until it goes.
    explicit StickerVideoLayerView(MediaPlayback& playback, QWidget* parent = nullptr);
    ~StickerVideoLayerView() override;

    QImage currentFrame() const { return frame_; }
    // The largest rectangle of the content's shape centred in the bounds; empty for an
    // empty content or bounds.
    static QRectF aspectFitRect(const QSizeF& content, const QRectF& bounds);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<MediaPlayback> playback_;
    QObject* sink_ = nullptr;
    QImage frame_;
};
