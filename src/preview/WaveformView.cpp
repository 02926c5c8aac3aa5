#include "preview/WaveformView.h"

#include "shared/ui/UiStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

WaveformView::WaveformView(QList<float> samples, std::optional<QColor> color, double barWidth, double spacing,
                           QWidget* parent)
    : QWidget(parent), samples_(std::move(samples)), color_(std::move(color)), barWidth_(barWidth),
      spacing_(spacing) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void WaveformView::setSamples(QList<float> samples) {
    samples_ = std::move(samples);
    update();
}

void WaveformView::setColor(std::optional<QColor> color) {
    color_ = std::move(color);
    update();
}

QList<float> WaveformView::resample(const QList<float>& samples, double width, double barWidth,
                                    double spacing) {
    if (samples.isEmpty() || !(width > 0) || !(barWidth > 0))
        return {};
    const double fit = (width + spacing) / (barWidth + spacing);
    qsizetype slotCount = std::isfinite(fit) && fit < 1e9 ? static_cast<qsizetype>(fit) : samples.size();
    if (slotCount < 1) {
        if (samples.size() == 1)
            return samples;
        slotCount = 1;
    }
    const qsizetype n = samples.size();
    if (slotCount >= n)
        return samples;
    QList<float> bars;
    bars.reserve(slotCount);
    for (qsizetype i = 0; i < slotCount; ++i) {
        const qsizetype start = i * n / slotCount;
        const qsizetype end = std::min(n, std::max(start + 1, (i + 1) * n / slotCount));
        bars.append(*std::max_element(samples.begin() + start, samples.begin() + end));
    }
    return bars;
}

double WaveformView::barHeight(float value, double viewHeight) {
    const double v = std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, 1.0);
    return std::max(2.0, viewHeight * std::sqrt(v));
}

QList<QRectF> WaveformView::barRects(const QList<float>& samples, const QSizeF& size, double barWidth,
                                     double spacing) {
    const QList<float> bars = resample(samples, size.width(), barWidth, spacing);
    QList<QRectF> rects;
    if (bars.isEmpty())
        return rects;
    const double total = bars.size() * barWidth + (bars.size() - 1) * spacing;
    double x = (size.width() - total) / 2;
    for (float value : bars) {
        const double h = barHeight(value, size.height());
        rects.append(QRectF(x, (size.height() - h) / 2, barWidth, h));
        x += barWidth + spacing;
    }
    return rects;
}

void WaveformView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color_.value_or(UiStyle::accentColor(this)));
    for (const QRectF& bar : barRects(samples_, QSizeF(size()), barWidth_, spacing_)) {
        const double radius = std::min(bar.width(), bar.height()) / 2;
        painter.drawRoundedRect(bar, radius, radius);
    }
}
