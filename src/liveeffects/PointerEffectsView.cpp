#include "liveeffects/PointerEffectsView.h"

#include "annotation/RGBAColor.h"

#include <QEasingCurve>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>

namespace {

constexpr double tickSeconds = 1.0 / 60.0;
// Rows of the halo painted at once: too few for the raster engine to share out among threads.
constexpr int haloStripRows = 32;

int graphemeCount(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

PointerEffectsView::PointerEffectsView(Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), scheduler_(scheduler) {
    const QColor yellow = RGBAColor::Palette::yellow.toQColor();
    highlight_ = yellow.isValid() ? yellow : QColor(Qt::yellow);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    applyHighlight();
}

void PointerEffectsView::setHighlight(const QColor& color) {
    highlight_ = color.isValid() ? color : QColor(Qt::yellow);
    applyHighlight();
}

QList<QColor> PointerEffectsView::haloColors(const QColor& highlight) {
    return {withAlpha(highlight, 0.34), withAlpha(highlight, 0.16), withAlpha(highlight, 0)};
}

void PointerEffectsView::applyHighlight() {
    haloColors_ = haloColors(highlight_);
    if (haloVisible_)
        update(haloBounds(haloCenter_));
}

QRect PointerEffectsView::haloBounds(const QPointF& center) const {
    const double r = haloDiameter / 2;
    return QRectF(center.x() - r, center.y() - r, haloDiameter, haloDiameter)
        .toAlignedRect()
        .adjusted(-1, -1, 1, 1);
}

QRect PointerEffectsView::ringBounds(const QPointF& center) const {
    const double r = ringRadius + ringLineWidth;
    return QRectF(center.x() - r, center.y() - r, 2 * r, 2 * r).toAlignedRect().adjusted(-1, -1, 1, 1);
}

void PointerEffectsView::updateSpotlight(const QPointF& point, bool visible) {
    if (visible == haloVisible_ && (!visible || point == haloCenter_)) {
        haloCenter_ = point;
        return;
    }
    // Only where the halo was and where it goes: a full repaint of a 4K overlay 60 times
    // a second is what the follow timer must not cost.
    QRegion dirty;
    if (haloVisible_)
        dirty += haloBounds(haloCenter_);
    haloVisible_ = visible;
    haloCenter_ = point;
    if (haloVisible_)
        dirty += haloBounds(haloCenter_);
    update(dirty);
}

void PointerEffectsView::hideSpotlight() {
    updateSpotlight(haloCenter_, false);
}

std::pair<double, double> PointerEffectsView::ringState(double elapsed) {
    // Ease-out: fast at first, settling at the end.
    static const QEasingCurve curve = [] {
        QEasingCurve easing(QEasingCurve::BezierSpline);
        easing.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
        return easing;
    }();
    const double progress = curve.valueForProgress(std::clamp(elapsed / ringSeconds, 0.0, 1.0));
    return {0.25 + 0.75 * progress, 0.85 * (1 - progress)};
}

void PointerEffectsView::ripple(const QPointF& point) {
    rings_.push_back(Ring{point, scheduler_.now()});
    update(ringBounds(point));
    ensureTicking();
}

QFont PointerEffectsView::pillFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    return font;
}

double PointerEffectsView::pillWidth(const QString& text) {
    return std::max(QFontMetricsF(pillFont()).horizontalAdvance(text) + pillPadding, pillMinimumWidth);
}

QRectF PointerEffectsView::pillRect() const {
    const double w = pillWidth(pillText_);
    return {width() / 2.0 - w / 2, height() - pillBottomInset - pillHeight, w, pillHeight};
}

double PointerEffectsView::pillOpacity() const {
    if (!pillShown_)
        return 0;
    if (!fadeBegan_)
        return 1;
    return std::clamp(1 - (scheduler_.now() - *fadeBegan_) / pillFadeSeconds, 0.0, 1.0);
}

void PointerEffectsView::showKeyCombo(const QString& text, bool isPlainChar, const QString& inRun) {
    const bool fadePending = fadeTimer_.isValid() && !fadeTimer_.hasRun() && !fadeTimer_.isCancelled();
    const QRect before = pillShown_ ? pillRect().toAlignedRect().adjusted(-1, -1, 1, 1) : QRect();
    const bool joinsRun = isPlainChar || !inRun.isEmpty();
    if (joinsRun && pillIsRun_ && fadePending && graphemeCount(pillText_) < runLimit) {
        pillText_ += isPlainChar ? text : inRun;
        pillIsRun_ = true;
    } else {
        pillText_ = text;
        pillIsRun_ = isPlainChar;
    }
    fadeTimer_.cancel();
    fadeBegan_.reset();
    pillShown_ = true;
    update(QRegion(before) + pillRect().toAlignedRect().adjusted(-1, -1, 1, 1));
    const QPointer<PointerEffectsView> self(this);
    fadeTimer_ = scheduler_.schedule(pillHoldSeconds, [self] {
        if (!self)
            return;
        self->fadeBegan_ = self->scheduler_.now();
        self->ensureTicking();
    });
}

void PointerEffectsView::hideKeyPill() {
    fadeTimer_.cancel();
    fadeTimer_ = {};
    fadeBegan_.reset();
    if (pillShown_) {
        pillShown_ = false;
        update(pillRect().toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

void PointerEffectsView::reset() {
    hideSpotlight();
    hideKeyPill();
}

void PointerEffectsView::ensureTicking() {
    if (ticker_.isValid() && !ticker_.isCancelled())
        return;
    const QPointer<PointerEffectsView> self(this);
    ticker_ = scheduler_.repeat(tickSeconds, [self] {
        if (self)
            self->tick();
    });
}

void PointerEffectsView::tick() {
    const double now = scheduler_.now();
    QRegion dirty;
    for (const Ring& ring : rings_)
        dirty += ringBounds(ring.center);
    std::erase_if(rings_, [now](const Ring& ring) { return now - ring.start >= ringLifetimeSeconds; });
    if (fadeBegan_) {
        dirty += pillRect().toAlignedRect().adjusted(-1, -1, 1, 1);
        if (now - *fadeBegan_ >= pillFadeSeconds) {
            fadeBegan_.reset();
            pillShown_ = false;
        }
    }
    update(dirty);
    if (rings_.empty() && !fadeBegan_)
        ticker_.cancel();
}

const QImage& PointerEffectsView::haloTile(const QRect& bounds) {
    const QPointF offset = haloCenter_ - QPointF(bounds.topLeft());
    if (haloTile_.size() == bounds.size() && haloTileOffset_ == offset && haloTileColors_ == haloColors_)
        return haloTile_;
    haloTile_ = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    haloTile_.fill(Qt::transparent);
    QPainter painter(&haloTile_);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient gradient(offset, haloDiameter / 2);
    gradient.setColorAt(0, haloColors_.value(0));
    gradient.setColorAt(0.55, haloColors_.value(1));
    gradient.setColorAt(1, haloColors_.value(2));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(offset, haloDiameter / 2, haloDiameter / 2);
    haloTileOffset_ = offset;
    haloTileColors_ = haloColors_;
    return haloTile_;
}

void PointerEffectsView::paintEvent(QPaintEvent* event) {
    // The painter already keeps to the event's region; a repaint for the spotlight's edge
    // far from the halo leaves the halo alone.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect halo = haloBounds(haloCenter_);
    if (haloVisible_ && event->region().intersects(halo)) {
        // From a tile, in strips of a few rows: Qt's raster engine hands a blend of many rows
        // to its thread pool, which costs a follow tick more than the painting.
        const QImage& tile = haloTile(halo);
        const QRect area = event->region().boundingRect().intersected(halo);
        for (int top = area.top(); top <= area.bottom(); top += haloStripRows) {
            const QRect strip(area.left(), top, area.width(),
                              std::min(haloStripRows, area.bottom() + 1 - top));
            painter.drawImage(strip.topLeft(), tile, strip.translated(-halo.topLeft()));
        }
    }
    const double now = scheduler_.now();
    for (const Ring& ring : rings_) {
        const auto [scale, opacity] = ringState(now - ring.start);
        if (opacity <= 0)
            continue;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(withAlpha(highlight_, highlight_.alphaF() * opacity), ringLineWidth * scale));
        painter.drawEllipse(ring.center, ringRadius * scale, ringRadius * scale);
    }
    const double pill = pillOpacity();
    if (pill > 0) {
        const QRectF rect = pillRect();
        painter.setOpacity(pill);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.68f));
        painter.drawRoundedRect(rect, 8, 8);
        painter.setPen(Qt::white);
        painter.setFont(pillFont());
        painter.drawText(QRectF(rect.left(), rect.top() + 6, rect.width(), 22), Qt::AlignCenter, pillText_);
        painter.setOpacity(1);
    }
}
