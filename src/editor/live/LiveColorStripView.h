#pragma once
// The colour strip of the live context menu: a row of round swatches, the current colour
// ringed in the accent colour, the one under the pointer drawn larger. Clicking a swatch
// reports its colour. Swatch i is the 14-point square at x = 14 + 24 i, centred in the
// strip's 26-point height; its clickable area reaches 5 to each side and over the whole
// height, so neighbouring areas meet without a gap.
#include "annotation/RGBAColor.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

class LiveColorStripView : public QWidget {
    Q_OBJECT
public:
    static constexpr int stripHeight = 26;

    LiveColorStripView(const QList<RGBAColor>& colors, const RGBAColor& current, QWidget* parent = nullptr);

    // Called when a swatch is clicked.
    std::function<void(const RGBAColor&)> onPick;

    const QList<RGBAColor>& colors() const { return colors_; }
    const RGBAColor& current() const { return current_; }
    std::optional<int> hovered() const { return hovered_; }
    // 14 n + 28 + 10 (n - 1) for n colours, 28 for none.
    static int widthFor(int colorCount);
    // The swatch whose clickable area holds the point (left and top edges included); none
    // outside all of them.
    std::optional<int> index(const QPointF& point) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRectF swatch(int index) const;

    QList<RGBAColor> colors_;
    RGBAColor current_;
    std::optional<int> hovered_;
};
