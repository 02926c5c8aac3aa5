#include "shared/ui/PaintedShape.h"

#include <QChildEvent>
#include <QEvent>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

using Runs = std::vector<std::pair<int, int>>;

// Alpha of at least half of 255 counts as painted.
constexpr int paintedAlpha = 128;

// Calls `row(y, runs)` for each row of `rect` (image pixels) with the painted runs of that
// row, as [from, to) offsets from the rect's left edge.
template <typename Row> void scanRows(const QImage& source, const QRect& rect, Row row) {
    if (rect.isEmpty())
        return;
    Runs runs;
    if (!source.hasAlphaChannel()) {
        runs.emplace_back(0, rect.width());
        for (int y = 0; y < rect.height(); ++y)
            row(y, runs);
        return;
    }
    // 32-bit formats: the alpha byte's place in the pixel; others are converted first.
    int alphaByte = -1;
    const QImage* image = &source;
    QImage converted;
    QPoint origin = rect.topLeft();
    switch (source.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        alphaByte = 3;
        break;
    default:
        converted = source.copy(rect).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        image = &converted;
        origin = QPoint(0, 0);
        break;
    }
    for (int y = 0; y < rect.height(); ++y) {
        runs.clear();
        const uchar* line = image->constScanLine(origin.y() + y);
        int start = -1;
        for (int x = 0; x < rect.width(); ++x) {
            const int px = origin.x() + x;
            const int alpha =
                alphaByte < 0 ? qAlpha(reinterpret_cast<const QRgb*>(line)[px]) : line[px * 4 + alphaByte];
            if (alpha >= paintedAlpha) {
                if (start < 0)
                    start = x;
            } else if (start >= 0) {
                runs.emplace_back(start, x);
                start = -1;
            }
        }
        if (start >= 0)
            runs.emplace_back(start, rect.width());
        row(y, runs);
    }
}

// Builds a region from rows of runs (absolute x) in the region's own banded form: rows with
// the same runs merge into one band.
class BandBuilder {
public:
    void add(int y, const Runs& runs) {
        if (!runs.empty() && runs == previous_ && y == previousY_ + 1) {
            for (size_t i = bandStart_; i < rects_.size(); ++i)
                rects_[i].setBottom(y);
        } else {
            bandStart_ = rects_.size();
            for (const auto& [from, to] : runs)
                rects_.emplace_back(from, y, to - from, 1);
        }
        previous_ = runs;
        previousY_ = y;
    }
    QRegion region() const {
        QRegion region;
        region.setRects(rects_.data(), int(rects_.size()));
        return region;
    }

private:
    std::vector<QRect> rects_;
    Runs previous_;
    int previousY_ = -2;
    size_t bandStart_ = 0;
};

} // namespace

QRegion PaintedShapeScan::opaqueRegion(const QImage& image, const QRect& area) {
    const QRect rect = area.intersected(image.rect());
    BandBuilder bands;
    Runs shifted;
    scanRows(image, rect, [&](int y, const Runs& runs) {
        shifted.clear();
        for (const auto& [from, to] : runs)
            shifted.emplace_back(rect.x() + from, rect.x() + to);
        bands.add(rect.y() + y, shifted);
    });
    return bands.region();
}

void PaintedRuns::reset(QSize size) {
    size_ = size.expandedTo(QSize(0, 0));
    rows_.assign(size_t(size_.height()), {});
}

QRegion PaintedRuns::replace(const QImage& image, QPoint imageTopLeft, const QRect& requested) {
    const QRect area =
        requested.intersected(QRect(QPoint(0, 0), size_)).intersected(image.rect().translated(imageTopLeft));
    if (area.isEmpty())
        return {};
    const int left = area.left();
    const int right = area.left() + area.width();
    BandBuilder bands;
    Runs fresh;
    Runs merged;
    scanRows(image, area.translated(-imageTopLeft), [&](int y, const Runs& runs) {
        fresh.clear();
        for (const auto& [from, to] : runs)
            fresh.emplace_back(left + from, left + to);
        bands.add(area.top() + y, fresh);
        // The row outside the area stays; inside it the fresh runs take over.
        Runs& row = rows_[size_t(area.top() + y)];
        merged.clear();
        auto append = [&merged](int from, int to) {
            if (from >= to)
                return;
            if (!merged.empty() && merged.back().second >= from)
                merged.back().second = std::max(merged.back().second, to);
            else
                merged.emplace_back(from, to);
        };
        auto it = row.begin();
        for (; it != row.end() && it->first < left; ++it)
            append(it->first, std::min(it->second, left));
        for (const auto& [from, to] : fresh)
            append(from, to);
        // Runs that reach past the area keep their part beyond it.
        for (auto back = row.begin(); back != row.end(); ++back)
            if (back->second > right)
                append(std::max(back->first, right), back->second);
        row.swap(merged);
    });
    return bands.region();
}

QRegion PaintedRuns::region() const {
    BandBuilder bands;
    for (size_t y = 0; y < rows_.size(); ++y)
        bands.add(int(y), rows_[y]);
    return bands.region();
}

PaintedShape::PaintedShape(QWidget& window, std::function<void(const QRect&, const QRegion&)> change)
    : QObject(&window), window_(window), change_(std::move(change)) {
    runs_.reset(window_.size());
    follow(window_);
    dirty_ = QRegion(window_.rect());
    schedule();
}

PaintedShape::~PaintedShape() = default;

void PaintedShape::follow(QWidget& widget) {
    widget.installEventFilter(this);
    for (QWidget* child : widget.findChildren<QWidget*>())
        child->installEventFilter(this);
}

void PaintedShape::setFilled(bool filled) {
    if (filled_ == filled)
        return;
    filled_ = filled;
    // Leaving an opaque board, everything shown is read again.
    dirty_ = QRegion(window_.rect());
    schedule();
}

QRegion PaintedShape::shape() const {
    return filled_ ? QRegion(window_.rect()) : runs_.region();
}

bool PaintedShape::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Paint:
        if (!reading_ && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            const QRect rect = static_cast<QPaintEvent*>(event)->rect();
            dirty_ += widget == &window_ ? rect : QRect(widget->mapTo(&window_, rect.topLeft()), rect.size());
            schedule();
        }
        break;
    case QEvent::ChildAdded:
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            follow(*static_cast<QWidget*>(child));
        break;
    case QEvent::Resize:
        if (watched == &window_ && window_.size() != runs_.size()) {
            runs_.reset(window_.size());
            dirty_ = QRegion(window_.rect());
            schedule();
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void PaintedShape::schedule() {
    if (scheduled_)
        return;
    scheduled_ = true;
    QMetaObject::invokeMethod(
        this, [this] { reshape(); }, Qt::QueuedConnection);
}

void PaintedShape::reshape() {
    scheduled_ = false;
    const QRect bounds = window_.rect();
    const QRect dirty = dirty_.boundingRect().intersected(bounds);
    if (filled_) {
        // Read again once the board goes: the runs stay as they were until then.
        dirty_ = QRegion();
        if (change_ && !filledShown_)
            change_(bounds, QRegion(bounds));
        filledShown_ = true;
        return;
    }
    filledShown_ = false;
    dirty_ = QRegion();
    if (dirty.isEmpty())
        return;
    // The window paints the dirty area again into a scratch image: what the backing store
    // got, at one pixel per point like the shape.
    QImage scratch(dirty.size(), QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    reading_ = true;
    window_.render(&scratch, QPoint(), QRegion(dirty), QWidget::DrawChildren);
    reading_ = false;
    const QRegion shown = runs_.replace(scratch, dirty.topLeft(), dirty);
    if (change_)
        change_(dirty, shown);
}
