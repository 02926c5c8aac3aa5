#include "stickers/chrome/StickerChromeIconButtonView.h"

#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/HoverSensor.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "stickers/panel/StickerPanel.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace Appearance = StickerChromeButtonAppearance;

StickerChromeIconButtonView::StickerChromeIconButtonView(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
    // A press on a button is the button's, never a drag of the sticker behind it.
    setAttribute(Qt::WA_NoMousePropagation);
    sensor_ = new HoverSensor(
        this, [this](bool inside, std::optional<QRectF> frame) { hoverChanged(inside, frame); });
}

StickerChromeIconButtonView::~StickerChromeIconButtonView() {
    // The widget's own teardown may still report a leave.
    sensor_->setOnChange({});
    if (AnnotationTooltip* tooltip = AnnotationTooltip::of(this); tooltip && isHovered_)
        tooltip->cancel();
}

void StickerChromeIconButtonView::setContent(const QString& systemSymbolName, const QString& help,
                                             bool isActive, std::function<void()> action) {
    systemSymbolName_ = systemSymbolName;
    isActive_ = isActive;
    onClick = std::move(action);
    if (help != help_) {
        help_ = help;
        // The tooltip on screen reads the new text at once.
        AnnotationTooltip* tooltip = AnnotationTooltip::of(this);
        if (tooltip && sensor_->isInside() && !help_.isEmpty())
            tooltip->show(help_, hoverFrame_, AnnotationTooltip::placementFor(this));
    }
    update();
}

QSize StickerChromeIconButtonView::sizeHint() const {
    const int side = static_cast<int>(Appearance::hitTargetSide);
    return {side, side};
}

void StickerChromeIconButtonView::paintFace(QPainter& painter, const QRectF& bounds, const QString& symbol,
                                            bool isActive, bool isHovered, bool isEnabled,
                                            const QColor& accent) {
    const double side = std::min(bounds.width(), bounds.height());
    const QRectF circle(bounds.center().x() - side / 2, bounds.center().y() - side / 2, side, side);
    const bool hovered = isHovered && isEnabled;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (Appearance::usesAccentBackground(isActive)) {
        // A soft accent glow around the circle: rings of fading accent, inside a 5-point blur.
        for (int ring = 5; ring >= 1; --ring) {
            painter.setBrush(UiStyle::withOpacity(accent, 0.45 * (1.0 - ring / 6.0) / 3.0));
            painter.drawEllipse(circle.adjusted(-ring, -ring, ring, ring));
        }
        painter.setBrush(UiStyle::withOpacity(accent, Appearance::backgroundOpacity(true, hovered)));
    } else {
        painter.setBrush(UiStyle::withOpacity(Qt::white, Appearance::backgroundOpacity(false, hovered)));
    }
    painter.drawEllipse(circle);
    if (SymbolIcons::isKnown(symbol)) {
        const double points = isActive ? Appearance::activeSymbolPointSize : Appearance::symbolPointSize;
        const double opacity = isEnabled ? Appearance::foregroundOpacity(isActive, hovered)
                                         : Appearance::disabledForegroundOpacity;
        SymbolIcons::paint(painter, circle, symbol, points, UiStyle::withOpacity(Qt::white, opacity));
    }
    painter.restore();
}

void StickerChromeIconButtonView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFace(painter, QRectF(rect()), systemSymbolName_, isActive_, isHovered_, isEnabled(),
              UiStyle::accentColor(this));
}

void StickerChromeIconButtonView::hoverChanged(bool inside, std::optional<QRectF> frame) {
    const bool hovered = inside && isEnabled();
    hoverFrame_ = frame;
    if (hovered != isHovered_) {
        isHovered_ = hovered;
        update();
    }
    AnnotationTooltip* tooltip = AnnotationTooltip::of(this);
    if (!tooltip)
        return;
    if (inside && !help_.isEmpty())
        tooltip->show(help_, frame, AnnotationTooltip::placementFor(this));
    else if (!inside)
        tooltip->cancel();
}

void StickerChromeIconButtonView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Acting on a sticker's own control lets the sticker take the keyboard.
    StickerPanel::allowUserInitiatedFocusIfNeeded(this);
    isPressed_ = true;
}

void StickerChromeIconButtonView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isPressed_) {
        event->ignore();
        return;
    }
    event->accept();
    isPressed_ = false;
    if (!rect().contains(event->position().toPoint()))
        return;
    // The tooltip goes first, so that an action that closes the sticker leaves none behind.
    if (AnnotationTooltip* tooltip = AnnotationTooltip::of(this))
        tooltip->cancel();
    if (auto action = onClick)
        action();
}

void StickerChromeIconButtonView::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            isHovered_ = false;
            isPressed_ = false;
        }
        update();
    }
    QWidget::changeEvent(event);
}
