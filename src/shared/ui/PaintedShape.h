#pragma once
// The shape of a translucent window without a compositing manager: an ARGB window shows
// black where it is transparent then, so the window is cut to what it paints at half
// opacity or more. The shape is kept up to date over each repaint's dirty rectangles only,
// and only the change goes to the window system: scanning and sending a whole 1080p window
// for every stroke step costs far more than a frame.
#include <QObject>
#include <QRegion>
#include <functional>
#include <utility>
#include <vector>

class QImage;
class QWidget;

namespace PaintedShapeScan {
// The pixels of `rect` (pixels of `image`) whose alpha is at least half, in the image's
// pixels. Rows with the same runs merge into one band, so a solid area is one rectangle.
QRegion opaqueRegion(const QImage& image, const QRect& rect);
} // namespace PaintedShapeScan

// A window's painted pixels as runs per row, cheap to replace over a small area however many
// pieces the whole shape has.
class PaintedRuns {
public:
    // Empty, `size` large.
    void reset(QSize size);
    QSize size() const { return size_; }
    // Replaces the runs inside `area` (window pixels, kept within the window) by the painted
    // pixels of `image`, whose top-left pixel shows the window's `imageTopLeft`; returns what
    // is painted inside `area` now.
    QRegion replace(const QImage& image, QPoint imageTopLeft, const QRect& area);
    // The whole shape.
    QRegion region() const;

private:
    using Runs = std::vector<std::pair<int, int>>;
    QSize size_;
    std::vector<Runs> rows_;
};

// Follows what a top-level widget and its children paint and hands each change of its shape
// (the widget's own coordinates) to `change` after the repaint: inside the area, the region
// shows. Children added later are followed too. Main thread.
class PaintedShape final : public QObject {
public:
    PaintedShape(QWidget& window, std::function<void(const QRect& area, const QRegion& shown)> change);
    ~PaintedShape() override;

    // The window paints itself opaque everywhere (an opaque board): the shape is the whole
    // window and no pixel is read.
    void setFilled(bool filled);
    bool isFilled() const { return filled_; }

    // The whole shape now.
    QRegion shape() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(QWidget& widget);
    void schedule();
    void reshape();

    QWidget& window_;
    std::function<void(const QRect&, const QRegion&)> change_;
    PaintedRuns runs_;
    QRegion dirty_;
    bool filled_ = false;
    // The whole window went out as the shape while filled.
    bool filledShown_ = false;
    bool scheduled_ = false;
    bool reading_ = false;
};
