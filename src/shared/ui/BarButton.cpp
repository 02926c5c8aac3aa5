#include "shared/ui/BarButton.h"

#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/HoverSensor.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

BarButton::BarButton(BarButtonOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    // Screen readers name the button by its caption, as its tooltip does.
    setAccessibleName(options_.caption);
    sensor_ = new HoverSensor(
        this, [this](bool inside, std::optional<QRectF> frame) { hoverChanged(inside, frame); });
}

BarButton::~BarButton() {
    // The widget's own teardown still sends a leave event to a hovered button, after this
    // class's part of it has gone: the sensor reports nothing more.
    sensor_->setOnChange({});
}

void BarButton::setOptions(BarButtonOptions options) {
    options_ = std::move(options);
    if (!options_.enabled)
        hovering_ = false;
    setAccessibleName(options_.caption);
    setFixedSize(sizeHint());
    update();
}

std::optional<bool> BarButton::accessibleChecked() const {
    return options_.toggles ? std::optional(options_.isActive) : std::nullopt;
}

QSize BarButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(options_.size));
    return {side, side};
}

double BarButton::glyphPointSize(const BarButtonOptions& options) {
    if (options.textGlyph)
        return options.size * 20.0 / 34.0;
    return options.size * 0.5 * options.glyphScale;
}

QColor BarButton::glyphColor(const BarButtonOptions& options, const QColor& label, const QColor& accent) {
    if (options.tint)
        return *options.tint;
    return options.prominent ? accent : label;
}

std::optional<QColor> BarButton::backgroundFill(const BarButtonOptions& options, bool hovering,
                                                const QColor& label, const QColor& accent) {
    if (options.isActive)
        return UiStyle::withOpacity(accent, activeFillOpacity);
    if (hovering)
        return UiStyle::withOpacity(label, hoverFillOpacity);
    return std::nullopt;
}

void BarButton::paintFace(QPainter& painter, const QRectF& rect, const BarButtonOptions& options,
                          bool hovering, const QColor& label, const QColor& accent) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.setClipPath(clip);
    if (auto fill = backgroundFill(options, hovering, label, accent))
        painter.fillPath(clip, *fill);
    QColor color = glyphColor(options, label, accent);
    if (!options.enabled)
        color = UiStyle::withOpacity(color, 0.35);
    const double points = glyphPointSize(options);
    if (options.textGlyph) {
        painter.setPen(color);
        painter.setFont(UiStyle::serifFont(points, QFont::DemiBold));
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, *options.textGlyph);
    } else {
        SymbolIcons::paint(painter, rect, options.symbol, points, color, false, options.iconRotationDegrees);
    }
    painter.restore();
}

void BarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFace(painter, QRectF(rect()), options_, hovering_, UiStyle::labelColor(this),
              UiStyle::accentColor(this));
}

void BarButton::hoverChanged(bool inside, std::optional<QRectF> frame) {
    const bool hovering = inside && options_.enabled;
    if (hovering != hovering_) {
        hovering_ = hovering;
        update();
    }
    AnnotationTooltip* tooltip = AnnotationTooltip::of(this);
    if (!tooltip)
        return;
    if (hovering_)
        tooltip->show(options_.caption, frame, AnnotationTooltip::placementFor(this));
    else
        tooltip->cancel();
}

void BarButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !options_.enabled) {
        event->ignore();
        return;
    }
    pressed_ = true;
    event->accept();
}

void BarButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressed_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    event->accept();
    if (!rect().contains(event->position().toPoint()) || !options_.enabled)
        return;
    // The tooltip goes first, so an action that opens a window or menu leaves none behind.
    if (AnnotationTooltip* tooltip = AnnotationTooltip::of(this))
        tooltip->cancel();
    if (auto action = options_.action)
        action();
}
