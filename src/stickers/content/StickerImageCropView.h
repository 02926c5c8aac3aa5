#pragma once
// Draws a sticker's picture turned by quarter turns, mirrored and cut to the viewport of a
// sticker zoomed in place, stretched over the view with rounded corners. Only the part of
// the picture that can reach the view is drawn, so a deep zoom into a large picture reads
// a small region of it. The owner asks for a redraw after changing the orientation or the
// viewport; a new picture redraws by itself.
#include <QImage>
#include <QRectF>
#include <QTransform>
#include <QWidget>
#include <optional>

class QPainter;

class StickerImageCropView final : public QWidget {
    Q_OBJECT
public:
    // Where the picture goes in a view: M maps picture pixels (y downwards) into the view,
    // R is the part of the picture that can reach the view. Empty R: nothing to draw.
    struct Geometry {
        QTransform pictureToView;
        QRectF pictureRect;
    };

    explicit StickerImageCropView(QWidget* parent = nullptr);

    QImage image() const { return image_; }
    // A picture that is not the very same one (by its pixel buffer) redraws.
    void setImage(const QImage& image);
    // In unit coordinates of the displayed (turned and mirrored) picture, from its
    // bottom-left corner, y upwards.
    QRectF unitRect() const { return unitRect_; }
    void setUnitRect(const QRectF& unitRect) { unitRect_ = unitRect; }
    int quarterTurns() const { return quarterTurns_; }
    void setQuarterTurns(int turns) { quarterTurns_ = turns; }
    bool flipHorizontal() const { return flipHorizontal_; }
    void setFlipHorizontal(bool flipped) { flipHorizontal_ = flipped; }
    bool flipVertical() const { return flipVertical_; }
    void setFlipVertical(bool flipped) { flipVertical_ = flipped; }
    // A look laid over the drawing about the view's centre while a mirror animates.
    void setLayerTransform(const QTransform& transform);
    QTransform layerTransform() const { return layerTransform_; }

    // M and R for a picture of that pixel size shown in `bounds`; none when nothing is drawn
    // (an empty picture or viewport).
    static std::optional<Geometry> geometry(const QSizeF& pictureSize, const QRectF& bounds,
                                            const QRectF& unitRect, int quarterTurns, bool flipHorizontal,
                                            bool flipVertical);
    // Draws the picture into `bounds` as the view does, without the rounded clip.
    static void draw(QPainter& painter, const QImage& image, const QRectF& bounds, const QRectF& unitRect,
                     int quarterTurns, bool flipHorizontal, bool flipVertical);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
    QRectF unitRect_;
    int quarterTurns_ = 0;
    bool flipHorizontal_ = false;
    bool flipVertical_ = false;
    QTransform layerTransform_;
};
