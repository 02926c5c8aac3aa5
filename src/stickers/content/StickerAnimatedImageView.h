#pragma once
// The frames of an animated picture (a GIF) drawn over the still picture, filling the view
// within the picture's rounded corners. It runs only while switched on; switched off it
// hides and holds its frame, and the still picture beneath shows.
#include <QByteArray>
#include <QImage>
#include <QWidget>

class QBuffer;
class QMovie;

class StickerAnimatedImageView final : public QWidget {
    Q_OBJECT
public:
    StickerAnimatedImageView(const QByteArray& encodedImage, QWidget* parent = nullptr);
    ~StickerAnimatedImageView() override;

    void setAnimating(bool animating);
    bool isAnimating() const { return animating_; }
    QImage currentFrame() const;
    int currentFrameNumber() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray bytes_;
    QBuffer* buffer_;
    QMovie* movie_;
    bool animating_ = false;
};
