#include "shared/ui/CaptureGlyphButton.h"

#include "platform/Screens.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/EasedValue.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

CaptureGlyphButton::CaptureGlyphButton(QString symbol, QString help, double side, double rotation,
                                       std::function<void()> action, QWidget* parent)
    : QWidget(parent), symbol_(std::move(symbol)), help_(std::move(help)), side_(side), rotation_(rotation),
      action_(std::move(action)), hover_(new EasedValue(this, 0, hoverSeconds, QEasingCurve::OutQuad)),
      press_(new EasedValue(this, 0, pressSeconds, QEasingCurve::OutQuad)) {
    const int pixels = static_cast<int>(std::ceil(side));
    setFixedSize(pixels, pixels);
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(help_);
}

CaptureGlyphButton::~CaptureGlyphButton() {
    tooltipWork_.cancel();
}

bool CaptureGlyphButton::hitsDisc(const QPointF& point) const {
    const QPointF centre(side_ / 2, side_ / 2);
    const QPointF d = point - centre;
    return d.x() * d.x() + d.y() * d.y() <= side_ * side_ / 4;
}

void CaptureGlyphButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double hover = hover_->value();
    const double press = press_->value();
    const QRectF square(0, 0, side_, side_);
    painter.translate(square.center());
    const double scale = 1 - 0.1 * press;
    painter.scale(scale, scale);
    painter.translate(-square.center());
    painter.setOpacity(1 - 0.25 * press);

    // The disc: a light frosted fill at rest, a dark one under the pointer.
    const QColor rest(60, 60, 64, 140);
    const QColor dark(0, 0, 0, static_cast<int>(0.62 * 255));
    QColor fill;
    fill.setRgbF(rest.redF() + (dark.redF() - rest.redF()) * hover,
                 rest.greenF() + (dark.greenF() - rest.greenF()) * hover,
                 rest.blueF() + (dark.blueF() - rest.blueF()) * hover,
                 rest.alphaF() + (dark.alphaF() - rest.alphaF()) * hover);
    const QRectF disc = square.adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(disc);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(UiStyle::withOpacity(Qt::white, 0.2 + 0.25 * hover), 0.5));
    painter.drawEllipse(disc);

    SymbolIcons::paint(painter, square, symbol_, side_ * 0.44,
                       UiStyle::withOpacity(Qt::white, 0.92 + 0.08 * hover), false, rotation_);
}

void CaptureGlyphButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovered_ = true;
    hover_->animateTo(1);
    scheduleTooltip();
}

void CaptureGlyphButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovered_ = false;
    hover_->animateTo(0);
    endVisit();
}

void CaptureGlyphButton::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (hovered_ || tooltipWork_.isValid()) {
        hovered_ = false;
        hover_->set(0);
        endVisit();
    }
}

void CaptureGlyphButton::scheduleTooltip() {
    // Once per visit: moving inside the button shows nothing more.
    if (help_.isEmpty() || tooltipWork_.isValid())
        return;
    QPointer<CaptureGlyphButton> self(this);
    tooltipWork_ = Platform::scheduler().schedule(tooltipDelaySeconds, [self] {
        if (!self || !self->isVisible())
            return;
        const QRectF qtRect(self->mapToGlobal(QPointF(0, 0)), QSizeF(self->side_, self->side_));
        if (AnnotationTooltip* tooltip = AnnotationTooltip::of(self))
            tooltip->show(self->help_, Platform::screens().fromQt(qtRect),
                          AnnotationTooltip::Placement::above);
    });
}

void CaptureGlyphButton::endVisit() {
    const bool hadWork = tooltipWork_.isValid();
    tooltipWork_.cancel();
    tooltipWork_ = ScheduledWork();
    if (AnnotationTooltip* tooltip = AnnotationTooltip::of(this); tooltip && hadWork)
        tooltip->cancel();
}

void CaptureGlyphButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !hitsDisc(event->position())) {
        event->ignore();
        return;
    }
    pressed_ = true;
    press_->animateTo(1);
    event->accept();
}

void CaptureGlyphButton::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    press_->animateTo(0);
    event->accept();
    if (event->button() == Qt::LeftButton && hitsDisc(event->position()) && action_) {
        // The action may close the card and delete this button.
        const auto action = action_;
        action();
    }
}
