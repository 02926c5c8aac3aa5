#include "shared/ui/LiveSpotlightView.h"

#include "platform/SystemLog.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Black at this alpha: the veil.
constexpr double washAlpha = 0.55;

// Rows of the changed area are gathered in bands this high: fewer rectangles, a few more pixels.
constexpr int bandRows = 8;
// Rows painted at once: too few for the raster engine to share the blend out among threads.
constexpr int stripRows = 16;

struct Span {
    int left = 0;
    int right = 0;
    bool isEmpty() const { return right <= left; }
};

// The columns of every pixel a disc may touch in the rows from `top` to `bottom`.
Span touchedColumns(const QPointF& center, double radius, double top, double bottom) {
    const double dy = center.y() < top ? top - center.y() : center.y() > bottom ? center.y() - bottom : 0;
    if (radius <= 0 || dy >= radius)
        return {};
    const double half = std::sqrt(radius * radius - dy * dy);
    return {int(std::floor(center.x() - half)), int(std::ceil(center.x() + half))};
}

// The columns of the pixels wholly inside a disc in every row from `top` to `bottom`.
Span insideColumns(const QPointF& center, double radius, double top, double bottom) {
    const double dy = std::max(std::abs(top - center.y()), std::abs(bottom - center.y()));
    if (radius <= 0 || dy >= radius)
        return {};
    const double half = std::sqrt(radius * radius - dy * dy);
    return {int(std::ceil(center.x() - half)), int(std::floor(center.x() + half))};
}

// The pixels whose veil differs between a hole at `from` and one at `to`: all a hole's edge
// may touch, less what lies well inside both holes. Away from both edges the veil is the
// same plain black, so a gliding hole repaints two thin crescents, not two squares.
QRegion changedArea(const std::optional<QPointF>& from, double fromRadius, const QPointF& to,
                    double toRadius) {
    // A pixel past the edge for the anti-aliasing.
    constexpr double edge = 1;
    const double outer = toRadius + edge;
    double top = to.y() - outer;
    double bottom = to.y() + outer;
    if (from) {
        top = std::min(top, from->y() - fromRadius - edge);
        bottom = std::max(bottom, from->y() + fromRadius + edge);
    }
    std::vector<QRect> rects;
    for (int y = int(std::floor(top)); y < int(std::ceil(bottom)); y += bandRows) {
        const double end = y + bandRows;
        Span spans[2] = {touchedColumns(to, outer, y, end), {}};
        Span inside;
        if (from) {
            spans[1] = touchedColumns(*from, fromRadius + edge, y, end);
            const Span a = insideColumns(to, toRadius - edge, y, end);
            const Span b = insideColumns(*from, fromRadius - edge, y, end);
            inside = {std::max(a.left, b.left), std::min(a.right, b.right)};
        }
        // The band's touched columns, sorted and joined where they meet.
        if (spans[0].isEmpty() || (!spans[1].isEmpty() && spans[1].left < spans[0].left))
            std::swap(spans[0], spans[1]);
        std::vector<Span> row;
        for (const Span& span : spans) {
            if (span.isEmpty())
                continue;
            if (!row.empty() && span.left <= row.back().right)
                row.back().right = std::max(row.back().right, span.right);
            else
                row.push_back(span);
        }
        const auto add = [&](int left, int right) {
            if (right > left)
                rects.emplace_back(left, y, right - left, bandRows);
        };
        for (const Span& span : row) {
            if (inside.isEmpty() || inside.right <= span.left || inside.left >= span.right) {
                add(span.left, span.right);
            } else {
                add(span.left, inside.left);
                add(inside.right, span.right);
            }
        }
    }
    QRegion region;
    region.setRects(rects.data(), int(rects.size()));
    return region;
}

} // namespace

LiveSpotlightView::LiveSpotlightView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void LiveSpotlightView::setRadius(double radius) {
    if (!std::isfinite(radius) || radius < 0 || radius == radius_)
        return;
    radius_ = radius;
    // The old hole is veiled again and the new one cut at once: a smaller hole would
    // otherwise leave the rest of the old one clear until the pointer moves.
    if (washVisible_ && translucent_ && hole_) {
        const double before = holeRadius_;
        holeRadius_ = radius_;
        QWidget::update(changedArea(hole_, before, *hole_, holeRadius_));
    }
}

void LiveSpotlightView::setOn(bool on) {
    isOn_ = on;
}

void LiveSpotlightView::setTranslucencyAvailable(bool available) {
    if (translucent_ == available)
        return;
    translucent_ = available;
    QWidget::update();
}

QRect LiveSpotlightView::holeBounds() const {
    if (!hole_)
        return {};
    const QRectF square(hole_->x() - holeRadius_, hole_->y() - holeRadius_, 2 * holeRadius_, 2 * holeRadius_);
    // A pixel more on each side for the anti-aliased edge.
    return square.toAlignedRect().adjusted(-1, -1, 1, 1);
}

void LiveSpotlightView::update(const QPointF& point, bool visible) {
    const bool wasVisible = washVisible_;
    const std::optional<QPointF> oldHole = hole_;
    const double oldRadius = holeRadius_;
    if (!visible) {
        washVisible_ = false;
    } else {
        washVisible_ = isOn_;
        if (isOn_ && std::isfinite(point.x()) && std::isfinite(point.y())) {
            hole_ = point;
            holeRadius_ = radius_;
        }
    }
    if (washVisible_ && !translucent_) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            consoleLine(
                QStringLiteral("Live overlay: the spotlight needs a compositing manager; it is left out"));
        }
        return;
    }
    if (wasVisible != washVisible_) {
        QWidget::update();
    } else if (washVisible_ && hole_ && (hole_ != oldHole || holeRadius_ != oldRadius)) {
        // Only what the hole's move changed.
        QWidget::update(changedArea(oldHole, oldRadius, *hole_, holeRadius_));
    }
}

void LiveSpotlightView::paintEvent(QPaintEvent* event) {
    if (!washVisible_ || !translucent_)
        return;
    // The painter keeps to the event's region: a glide's crescents cost what they cover.
    QPainter painter(this);
    QColor black(0, 0, 0);
    black.setAlphaF(float(washAlpha));
    // Away from the hole the veil is plain rectangles; only the hole's square needs the
    // anti-aliased edge, copied from a tile.
    const QRegion& region = event->region();
    const QRect square = holeBounds();
    const QRect area = region.boundingRect();
    const QImage* tile = hole_ && area.intersects(square) ? &holeTile() : nullptr;
    const auto paint = [&](const QRect& part) {
        for (const QRect& plain : QRegion(part).subtracted(square))
            painter.fillRect(plain, black);
        const QRect tiled = part.intersected(square);
        if (tile && !tiled.isEmpty())
            painter.drawImage(tiled.topLeft(), *tile, tiled.translated(-square.topLeft()));
    };
    if (region.rectCount() == 1) {
        paint(area);
        return;
    }
    // Qt's raster engine hands a blend of many rows to its thread pool; for a glide's
    // crescents waking the threads costs more than the painting, so they paint in strips
    // of a few rows.
    for (int top = area.top(); top <= area.bottom(); top += stripRows) {
        const QRect strip(area.left(), top, area.width(), std::min(stripRows, area.bottom() + 1 - top));
        if (region.intersects(strip))
            paint(strip);
    }
}

const QImage& LiveSpotlightView::holeTile() {
    const QRect square = holeBounds();
    const QPointF offset = *hole_ - QPointF(square.topLeft());
    if (holeTile_.size() == square.size() && tileRadius_ == holeRadius_ && tileOffset_ == offset)
        return holeTile_;
    holeTile_ = QImage(square.size(), QImage::Format_ARGB32_Premultiplied);
    holeTile_.fill(Qt::transparent);
    QPainter painter(&holeTile_);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath veil;
    veil.setFillRule(Qt::OddEvenFill);
    veil.addRect(QRectF(QPointF(), QSizeF(square.size())));
    veil.addEllipse(offset, holeRadius_, holeRadius_);
    QColor black(0, 0, 0);
    black.setAlphaF(float(washAlpha));
    painter.fillPath(veil, black);
    tileRadius_ = holeRadius_;
    tileOffset_ = offset;
    return holeTile_;
}
