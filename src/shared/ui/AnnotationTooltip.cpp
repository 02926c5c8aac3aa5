#include "shared/ui/AnnotationTooltip.h"

#include "platform/Screens.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/HoverSensor.h"
#include "shared/ui/UiStyle.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
constexpr const char* placementProperty = "tooltipPlacement";
constexpr const char* tooltipProperty = "annotationTooltip";

// The dark label: white text on a 12 % white plate at 94 % opacity, corner radius 5.
class TooltipPanel final : public QWidget {
public:
    TooltipPanel(const QString& text, double margin) : text_(text), margin_(margin) {
        setObjectName(QStringLiteral("AnnotationTooltipPanel"));
        FloatingPanel::configure(this, true);
        setFont(UiStyle::systemFont(AnnotationTooltip::fontSize));
        translucent_ = FloatingPanel::translucencyAvailable();
    }

    QString text() const { return text_; }
    QSizeF labelSize() const {
        const QFontMetricsF metrics(font());
        return {std::ceil(metrics.horizontalAdvance(text_)), std::ceil(metrics.height())};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF container = QRectF(rect()).adjusted(margin_, margin_, -margin_, -margin_);
        QColor plate = QColor::fromRgbF(0.12f, 0.12f, 0.12f, translucent_ ? 0.94f : 1.0f);
        if (translucent_) {
            FloatingPanel::paintShadow(painter, container, 5, 5, QPointF(0, 2), 0.35);
            painter.setPen(Qt::NoPen);
            painter.setBrush(plate);
            painter.drawRoundedRect(container, 5, 5);
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(plate);
            painter.drawRoundedRect(container, 5, 5);
        }
        painter.setPen(Qt::white);
        painter.setFont(font());
        const QSizeF label = labelSize();
        // 7 points from the left and 3.5 from the bottom of the container.
        const QRectF labelRect(container.left() + 7, container.bottom() - 3.5 - label.height(), label.width(),
                               label.height());
        painter.drawText(labelRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
    }

private:
    QString text_;
    double margin_;
    bool translucent_ = false;
};
} // namespace

QString AnnotationTooltip::text() const {
    auto* panel = static_cast<TooltipPanel*>(panel_.data());
    return panel ? panel->text() : QString();
}

QPointF AnnotationTooltip::origin(const QSizeF& size, std::optional<QRectF> rect, Placement placement,
                                  const QPointF& pointer, std::optional<QRectF> screenFrame) {
    const double w = size.width();
    const double h = size.height();
    double x = 0;
    double y = 0;
    if (!rect) {
        x = pointer.x() - w / 2;
        y = pointer.y() + pointerGap;
    } else if (placement == Placement::above) {
        x = rect->center().x() - w / 2;
        y = rect->y() + rect->height() + gap;
    } else {
        y = rect->center().y() - h / 2;
        const QRectF reference = screenFrame.value_or(*rect);
        if (reference.center().x() < rect->center().x())
            x = rect->x() - gap - w;
        else
            x = rect->x() + rect->width() + gap;
    }
    if (screenFrame) {
        const QRectF& f = *screenFrame;
        x = std::max(x, f.x() + screenMargin);
        x = std::min(x, f.x() + f.width() - w - screenMargin);
        y = std::max(y, f.y() + screenMargin);
        y = std::min(y, f.y() + f.height() - h - screenMargin);
    }
    return {x, y};
}

void AnnotationTooltip::show(const QString& text, std::optional<QRectF> rect, Placement placement) {
    if (panel_)
        panel_->hide();
    const double margin = FloatingPanel::shadowMargin();
    auto* panel = new TooltipPanel(text, margin);
    const QSizeF size = tooltipSize(panel->labelSize());
    const QPointF pointer = screens_.pointerLocation();
    const auto screen = screens_.screenContaining(pointer);
    const QPointF corner =
        origin(size, rect, placement, pointer, screen ? std::optional<QRectF>(screen->frame) : std::nullopt);
    FloatingPanel::placeContent(panel, QRectF(corner, size), margin);
    FloatingPanel::shapeOpaque(panel, 5);
    panel->show();
    panel->raise();
    if (panel_)
        panel_->deleteLater();
    panel_ = panel;
}

void AnnotationTooltip::cancel() {
    if (!panel_)
        return;
    panel_->hide();
    panel_->deleteLater();
    panel_ = nullptr;
}

AnnotationTooltip::Placement AnnotationTooltip::placementFor(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(placementProperty);
        if (value.isValid())
            return value.toInt() == static_cast<int>(Placement::beside) ? Placement::beside
                                                                        : Placement::above;
    }
    return Placement::above;
}

void AnnotationTooltip::setPlacement(QWidget* toolbar, Placement placement) {
    if (toolbar)
        toolbar->setProperty(placementProperty, static_cast<int>(placement));
}

void AnnotationTooltip::attach(QWidget* toolbar, AnnotationTooltip* tooltip) {
    if (toolbar)
        toolbar->setProperty(tooltipProperty,
                             tooltip ? QVariant::fromValue(static_cast<void*>(tooltip)) : QVariant());
}

AnnotationTooltip* AnnotationTooltip::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(tooltipProperty);
        if (value.isValid())
            return static_cast<AnnotationTooltip*>(value.value<void*>());
    }
    return nullptr;
}

void barTooltip(QWidget* view, const QString& text) {
    if (!view)
        return;
    new HoverSensor(view, [view, text](bool inside, std::optional<QRectF> frame) {
        AnnotationTooltip* tooltip = AnnotationTooltip::of(view);
        if (!tooltip)
            return;
        if (inside)
            tooltip->show(text, frame, AnnotationTooltip::placementFor(view));
        else
            tooltip->cancel();
    });
}
