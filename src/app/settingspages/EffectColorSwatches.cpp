#include "app/settingspages/EffectColorSwatches.h"

#include "liveeffects/EffectColor.h"
#include "platform/PreferencesStore.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {
constexpr double swatchDiameter = 18;
constexpr double ringDiameter = 24;
} // namespace

EffectColorSwatch::EffectColorSwatch(EffectColor color, QWidget* parent)
    : QAbstractButton(parent), color_(color) {
    setCursor(Qt::PointingHandCursor);
    const QString raw = toRawValue(color);
    setToolTip(raw.left(1).toUpper() + raw.mid(1));
}

void EffectColorSwatch::setRinged(bool ringed) {
    ringed_ = ringed;
    update();
}

bool EffectColorSwatch::hitButton(const QPoint& pos) const {
    const QPointF centre = QRectF(rect()).center();
    const QPointF d = QPointF(pos) - centre;
    return d.x() * d.x() + d.y() * d.y() <= (swatchDiameter / 2) * (swatchDiameter / 2);
}

void EffectColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    const QRectF swatch(centre.x() - swatchDiameter / 2, centre.y() - swatchDiameter / 2, swatchDiameter,
                        swatchDiameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(EffectColors::color(color_));
    painter.drawEllipse(swatch);
    QColor outline = palette().color(QPalette::WindowText);
    outline.setAlphaF(outlineOpacity());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outline, 1));
    painter.drawEllipse(swatch.adjusted(0.5, 0.5, -0.5, -0.5));
    if (ringed_) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.drawEllipse(centre, ringDiameter / 2 - 1, ringDiameter / 2 - 1);
    }
}

EffectColorSwatches::EffectColorSwatches(EffectColor initial, std::function<void(EffectColor)> store,
                                         QWidget* parent)
    : QWidget(parent), selection_(initial), store_(std::move(store)) {
    auto* line = new QHBoxLayout(this);
    // The ring reaches 3 beyond each swatch; the cells leave that room.
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(2);
    for (EffectColor color : allCases<EffectColor>()) {
        auto* swatch = new EffectColorSwatch(color, this);
        connect(swatch, &QAbstractButton::clicked, this, [this, color] { select(color); });
        line->addWidget(swatch, 0, Qt::AlignVCenter);
        swatches_.append(swatch);
    }
    setSelection(initial);
}

EffectColorSwatches* EffectColorSwatches::forRecording(PreferencesStore& store, QWidget* parent) {
    return new EffectColorSwatches(
        EffectColors::current(store), [&store](EffectColor color) { EffectColors::setCurrent(color, store); },
        parent);
}

void EffectColorSwatches::setSelection(EffectColor color) {
    selection_ = color;
    for (EffectColorSwatch* swatch : swatches_)
        swatch->setRinged(swatch->color() == color);
}

void EffectColorSwatches::select(EffectColor color) {
    setSelection(color);
    if (store_)
        store_(color);
}
