#include "shared/ui/BarParts.h"

#include "shared/ui/UiStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

BarButtonOptions BarParts::buttonOptions(const QString& symbol, const QString& caption, double size,
                                         std::function<void()> action) {
    BarButtonOptions options;
    options.symbol = symbol;
    options.caption = caption;
    options.size = size;
    options.action = std::move(action);
    return options;
}

std::function<void()> BarParts::ifSet(const std::function<void()>& action) {
    return [action] {
        if (action)
            action();
    };
}

BarDivider::BarDivider(double height, QWidget* parent) : QWidget(parent) {
    setFixedSize(1, int(height));
}

void BarDivider::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), UiStyle::withOpacity(UiStyle::labelColor(this), 0.2));
}

RecordingStatusDot::RecordingStatusDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(8, 8);
}

void RecordingStatusDot::setPaused(bool paused) {
    paused_ = paused;
    update();
}

QColor RecordingStatusDot::color(bool paused) {
    return paused ? QColor(0xFF, 0x95, 0x00) : QColor(0xFF, 0x3B, 0x30);
}

void RecordingStatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color(paused_));
    painter.drawEllipse(QRectF(rect()));
}

BarText::BarText(const QFont& font, bool secondary, bool tabularDigits, QWidget* parent)
    : QWidget(parent), secondary_(secondary), tabular_(tabularDigits) {
    setFont(font);
}

void BarText::set(const QString& text, std::optional<QColor> colour) {
    if (text == text_ && colour == colour_)
        return;
    colour_ = colour;
    if (text != text_) {
        text_ = text;
        setFixedSize(sizeHint());
    }
    update();
}

double BarText::advance(const QFontMetricsF& metrics, QChar c) const {
    if (!tabular_ || !c.isDigit())
        return metrics.horizontalAdvance(c);
    double widest = 0;
    for (char d = '0'; d <= '9'; ++d)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(d)));
    return widest;
}

QSize BarText::sizeHint() const {
    const QFontMetricsF metrics(font());
    double width = 0;
    if (!tabular_) {
        width = metrics.horizontalAdvance(text_);
    } else {
        for (const QChar c : text_)
            width += advance(metrics, c);
    }
    return {int(std::ceil(width)), int(std::ceil(metrics.height()))};
}

void BarText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(
        colour_.value_or(secondary_ ? UiStyle::secondaryLabelColor(this) : UiStyle::labelColor(this)));
    if (!tabular_) {
        painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, text_);
        return;
    }
    const QFontMetricsF metrics(font());
    double x = 0;
    for (const QChar c : text_) {
        const double cell = advance(metrics, c);
        painter.drawText(QRectF(x, 0, cell, height()), Qt::AlignCenter, QString(c));
        x += cell;
    }
}
