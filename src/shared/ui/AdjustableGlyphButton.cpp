#include "shared/ui/AdjustableGlyphButton.h"

#include "platform/Platform.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/ScreenFrameHolder.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "shared/ui/WheelReading.h"

#include <QAbstractSpinBox>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWheelEvent>
#include <cmath>
#include <utility>

AdjustableGlyphButton::AdjustableGlyphButton(AdjustableGlyphButtonOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    // Focus comes only from the pointer resting on it, never from Tab or a click.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    setAccessibleName(options_.caption);
}

AdjustableGlyphButton::~AdjustableGlyphButton() {
    hoverValueWork_.cancel();
}

namespace {

// Calls a copy: a callback may set new options on this button, which replaces the
// callback while it runs.
template <typename Callback, typename... Args> void callCopy(const Callback& callback, Args&&... args) {
    if (!callback)
        return;
    const Callback running = callback;
    running(std::forward<Args>(args)...);
}

} // namespace

void AdjustableGlyphButton::setOptions(AdjustableGlyphButtonOptions options) {
    const bool redraw = options.symbol != options_.symbol || options.isActive != options_.isActive;
    options_ = std::move(options);
    setAccessibleName(options_.caption);
    if (redraw)
        update();
}

bool AdjustableGlyphButton::isTextInput(const QWidget* widget) {
    if (!widget)
        return false;
    if (auto* line = qobject_cast<const QLineEdit*>(widget))
        return !line->isReadOnly();
    if (auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(widget) != nullptr;
}

QString AdjustableGlyphButton::tooltipText(bool preferCurrentValue) const {
    std::optional<QString> value = options_.value ? options_.value() : std::nullopt;
    if (!value && preferCurrentValue && options_.hoverValue)
        value = options_.hoverValue();
    if (!value)
        return options_.caption;
    return options_.caption + captionSeparator + *value;
}

void AdjustableGlyphButton::showTooltip(bool preferCurrentValue) {
    if (AnnotationTooltip* tooltip = AnnotationTooltip::of(this))
        tooltip->show(tooltipText(preferCurrentValue), ScreenFrameHolder::screenFrameOf(this),
                      AnnotationTooltip::Placement::above);
}

void AdjustableGlyphButton::setHovering(bool hovering) {
    if (hovering == hovering_)
        return;
    hovering_ = hovering;
    update();
}

void AdjustableGlyphButton::grabKeyboard() {
    QWidget* current = window()->focusWidget();
    if (current == this || isTextInput(current))
        return;
    priorFocus_ = current;
    setFocus(Qt::OtherFocusReason);
}

void AdjustableGlyphButton::pointerEntered() {
    setHovering(true);
    grabKeyboard();
    showTooltip(false);
    hoverValueWork_.cancel();
    hoverDelayElapsed_ = false;
    if (!options_.adjustable)
        return;
    QPointer<AdjustableGlyphButton> self(this);
    hoverValueWork_ = Platform::scheduler().schedule(hoverDelaySeconds, [self] {
        if (!self)
            return;
        self->hoverDelayElapsed_ = true;
        self->setCursor(Qt::SizeHorCursor);
        self->showTooltip(true);
    });
}

void AdjustableGlyphButton::pointerLeft() {
    setHovering(false);
    hoverValueWork_.cancel();
    hoverValueWork_ = {};
    hoverDelayElapsed_ = false;
    if (window()->focusWidget() == this) {
        if (priorFocus_)
            priorFocus_->setFocus(Qt::OtherFocusReason);
        else
            clearFocus();
    }
    priorFocus_.clear();
    if (AnnotationTooltip* tooltip = AnnotationTooltip::of(this))
        tooltip->cancel();
    unsetCursor();
}

void AdjustableGlyphButton::enterEvent(QEnterEvent*) {
    pointerEntered();
}

void AdjustableGlyphButton::leaveEvent(QEvent*) {
    pointerLeft();
}

void AdjustableGlyphButton::hideEvent(QHideEvent*) {
    // A widget that disappears under the pointer gets no leave event.
    if (hovering_)
        pointerLeft();
}

void AdjustableGlyphButton::paintFace(QPainter& painter, const QRectF& rect, const QString& symbol,
                                      bool active, bool hovering, const QColor& label, const QColor& accent) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    if (active)
        painter.fillPath(shape, UiStyle::withOpacity(accent, 0.25));
    else if (hovering)
        painter.fillPath(shape, UiStyle::withOpacity(label, 0.12));
    SymbolIcons::paint(painter, rect, symbol, glyphPoints, label);
    painter.restore();
}

void AdjustableGlyphButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintFace(painter, QRectF(rect()), options_.symbol, options_.isActive, hovering_,
              UiStyle::labelColor(this), UiStyle::accentColor(this));
}

void AdjustableGlyphButton::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    Press press;
    press.previous = event->globalPosition();
    press.clickCount = clicks_.press(event->globalPosition(), Platform::scheduler().now(), Qt::LeftButton);
    press_ = press;
}

// Qt reports the second press of a double click as a press too; the click counter has
// counted it already.
void AdjustableGlyphButton::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

void AdjustableGlyphButton::mouseMoveEvent(QMouseEvent* event) {
    if (!press_ || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    event->accept();
    const QPointF point = event->globalPosition();
    const QPointF delta = point - press_->previous;
    press_->previous = point;
    press_->travel += std::abs(delta.x()) + std::abs(delta.y());
    if (press_->travel > clickSlop)
        press_->moved = true;
    if (options_.onAdjustVector) {
        if (press_->moved) {
            const QPointF local = event->position();
            const QPointF centre = QRectF(rect()).center();
            callCopy(options_.onAdjustVector, QSizeF(local.x() - centre.x(), centre.y() - local.y()));
            showTooltip(true);
        }
        return;
    }
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    // Right and up count positive; Qt's y grows downwards.
    press_->stepSum += delta.x() - delta.y();
    while (press_->stepSum >= dragPointsPerStep) {
        callCopy(options_.onAdjust, step);
        press_->stepSum -= dragPointsPerStep;
    }
    while (press_->stepSum <= -dragPointsPerStep) {
        callCopy(options_.onAdjust, -step);
        press_->stepSum += dragPointsPerStep;
    }
    if (press_->moved)
        showTooltip(true);
}

void AdjustableGlyphButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !press_) {
        event->ignore();
        return;
    }
    event->accept();
    const Press press = *press_;
    press_.reset();
    if (!press.moved) {
        if (press.clickCount > 1)
            callCopy(options_.onReset);
        else
            callCopy(options_.onToggle);
    }
    showTooltip(true);
}

void AdjustableGlyphButton::wheelEvent(QWheelEvent* event) {
    event->accept();
    const WheelReading reading = WheelReading::from(*event);
    const double delta = reading.delta.y() != 0 ? reading.delta.y() : reading.delta.x();
    if (delta == 0)
        return;
    scrollAccum_ += delta;
    const double threshold = reading.precise ? preciseWheelPerStep : wheelLinesPerStep;
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    while (scrollAccum_ >= threshold) {
        callCopy(options_.onAdjust, step);
        scrollAccum_ -= threshold;
    }
    while (scrollAccum_ <= -threshold) {
        callCopy(options_.onAdjust, -step);
        scrollAccum_ += threshold;
    }
    showTooltip(true);
}

void AdjustableGlyphButton::keyPressEvent(QKeyEvent* event) {
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 10 : 1;
    const QString text = event->text();
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Up:
        callCopy(options_.onAdjust, step);
        break;
    case Qt::Key_Left:
    case Qt::Key_Down:
        callCopy(options_.onAdjust, -step);
        break;
    default:
        if (text == QLatin1String("=") || text == QLatin1String("+")) {
            callCopy(options_.onAdjust, step);
        } else if (text == QLatin1String("-") || text == QLatin1String("_")) {
            callCopy(options_.onAdjust, -step);
        } else if (text == QLatin1String("0")) {
            callCopy(options_.onReset);
        } else {
            QWidget::keyPressEvent(event);
            return;
        }
    }
    event->accept();
    showTooltip(true);
}
