#include "recording/onscreen/RecordingCameraBubbleView.h"

#include "platform/Screens.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/PinchGestureRouter.h"
#include "shared/ui/WheelReading.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr double shadowRadius = 7;
// Two points down: the shadow falls below the bubble.
constexpr double shadowOffset = 2;
constexpr double shadowOpacity = 0.38;
constexpr double placeholderOpacity = 0.32;
constexpr double placeholderSide = 40;

// Scroll factors: points of size and zoom per pixel of a precise scroll, and per wheel line.
constexpr double preciseSizeFactor = 0.5;
constexpr double preciseZoomFactor = 0.004;
constexpr double lineSizeFactor = 6;
constexpr double lineZoomFactor = 0.05;
constexpr double shiftFactor = 0.25;

QPainterPath contentPath(const QRectF& content, RecordingCameraShape shape) {
    const double radius = RecordingCameraShapes::cornerRadius(shape, content.size());
    QPainterPath path;
    path.addRoundedRect(content, radius, radius);
    return path;
}

QPixmap makePlaceholder() {
    const qreal ratio = 2;
    QPixmap pixmap(int(placeholderSide * ratio), int(placeholderSide * ratio));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF ring(2, 2, placeholderSide - 4, placeholderSide - 4);
    QPainterPath circle;
    circle.addEllipse(ring);
    painter.setPen(QPen(Qt::white, 2.5));
    painter.drawPath(circle);
    // Head and shoulders, cut off by the ring like a portrait in a frame.
    painter.setClipPath(circle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    const double centre = placeholderSide / 2;
    painter.drawEllipse(QPointF(centre, centre - 4), 7, 7);
    painter.drawEllipse(QRectF(centre - 13, centre + 7, 26, 22));
    return pixmap;
}

} // namespace

const QPixmap& RecordingCameraBubbleView::placeholderSymbol() {
    static const QPixmap symbol = makePlaceholder();
    return symbol;
}

RecordingCameraBubbleView::RecordingCameraBubbleView(const RecordingCameraOptions& options,
                                                     const Screens& screens, PinchGestureRouter* pinches,
                                                     QWidget* parent)
    : QWidget(parent), options_(options), screens_(screens), pinches_(pinches) {
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
}

RecordingCameraBubbleView::~RecordingCameraBubbleView() {
    if (pinches_)
        pinches_->unregisterOwner(this);
}

void RecordingCameraBubbleView::apply(const RecordingCameraOptions& options) {
    const bool shapeChanged = options.shape != options_.shape;
    options_ = options;
    if (shapeChanged)
        // The next camera picture comes cropped to the new shape.
        image_ = QImage();
    if (onContentSizeChange)
        onContentSizeChange();
    update();
}

QRectF RecordingCameraBubbleView::contentFrame() const {
    return QRectF(rect()).adjusted(contentInset, contentInset, -contentInset, -contentInset);
}

void RecordingCameraBubbleView::setContentImage(const QImage& image) {
    image_ = image;
    update();
}

void RecordingCameraBubbleView::setPlaceholderVisible(bool visible) {
    if (placeholderVisible_ == visible)
        return;
    placeholderVisible_ = visible;
    update();
}

void RecordingCameraBubbleView::setPauseVisible(bool visible) {
    if (pauseVisible_ == visible)
        return;
    pauseVisible_ = visible;
    update();
}

void RecordingCameraBubbleView::setContentOpacity(double opacity) {
    if (contentOpacity_ == opacity)
        return;
    contentOpacity_ = opacity;
    update();
}

void RecordingCameraBubbleView::setTranslucencyAvailable(bool available) {
    if (translucent_ == available)
        return;
    translucent_ = available;
    update();
}

void RecordingCameraBubbleView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (onContentSizeChange)
        onContentSizeChange();
}

void RecordingCameraBubbleView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF content = contentFrame();
    if (content.width() <= 0 || content.height() <= 0)
        return;
    const QPainterPath path = contentPath(content, options_.shape);
    const bool chrome = options_.drawsChrome();
    painter.setOpacity(contentOpacity_);

    if (chrome && options_.shadow && translucent_) {
        // A soft shadow: rings of falling alpha around the shape, one point apart.
        painter.setPen(Qt::NoPen);
        for (int step = int(shadowRadius); step >= 1; --step) {
            const double alpha = shadowOpacity * (1 - double(step) / (shadowRadius + 1)) / shadowRadius * 2;
            painter.setBrush(QColor::fromRgbF(0, 0, 0, float(alpha)));
            const QRectF grown = content.adjusted(-step, -step + shadowOffset, step, step + shadowOffset);
            const double radius = RecordingCameraShapes::cornerRadius(options_.shape, content.size()) + step;
            painter.drawRoundedRect(grown, radius, radius);
        }
    }

    painter.save();
    painter.setClipPath(path);
    if (chrome)
        painter.fillPath(path, Qt::black);
    if (!image_.isNull()) {
        // Fill the content, cropping whatever does not share its proportions.
        const QSizeF imageSize = image_.size() / image_.devicePixelRatio();
        const QSizeF filled = imageSize.scaled(content.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(content.center() - QPointF(filled.width() / 2, filled.height() / 2), filled);
        painter.drawImage(target, image_);
    }
    if (placeholderVisible_) {
        const QPixmap& symbol = placeholderSymbol();
        const QSizeF side = symbol.deviceIndependentSize();
        painter.setOpacity(contentOpacity_ * placeholderOpacity);
        painter.drawPixmap(
            QPointF(content.center().x() - side.width() / 2, content.center().y() - side.height() / 2),
            symbol);
        painter.setOpacity(contentOpacity_);
    }
    if (pauseVisible_) {
        QFont font = this->font();
        font.setBold(true);
        font.setPixelSize(22);
        painter.setFont(font);
        painter.setPen(QColor::fromRgbF(1, 1, 1, 0.9f));
        const QRectF line(content.x(), content.y() + content.height() / 2 - 14, content.width(), 28);
        painter.drawText(line, Qt::AlignCenter, QStringLiteral("\u2759\u2759"));
    }
    painter.restore();

    if (chrome) {
        const double width = RecordingCameraBorders::width(options_.border);
        const auto color = RecordingCameraBorders::color(options_.border, PanelTheme::of(this).accent());
        if (width > 0 && color) {
            // The line lies inside the shape, over the picture's edge.
            const QRectF inner = content.adjusted(width / 2, width / 2, -width / 2, -width / 2);
            const double radius = std::max(
                RecordingCameraShapes::cornerRadius(options_.shape, content.size()) - width / 2, 0.0);
            painter.setPen(QPen(*color, width));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(inner, radius, radius);
        }
    }
}

void RecordingCameraBubbleView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!pinches_)
        return;
    const QPointer<RecordingCameraBubbleView> self(this);
    pinches_->registerOwner(this, [self](QNativeGestureEvent& event) {
        if (!self || !self->onMagnify || event.gestureType() != Qt::ZoomNativeGesture)
            return false;
        return self->onMagnify(event.value(), event.modifiers());
    });
}

void RecordingCameraBubbleView::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (pinches_)
        pinches_->unregisterOwner(this);
}

bool RecordingCameraBubbleView::isInside(const QPointF& viewPoint) const {
    return contentFrame().contains(viewPoint);
}

bool RecordingCameraBubbleView::wantsPan(Qt::KeyboardModifiers modifiers) const {
    return (modifiers & Qt::AltModifier) && canPan && canPan();
}

QPointF RecordingCameraBubbleView::screenLocation(const QMouseEvent& event) const {
    return screens_.fromQt(event.globalPosition());
}

void RecordingCameraBubbleView::hover(const QPointF& viewPoint, Qt::KeyboardModifiers modifiers) {
    if (dragging_ || panning_)
        return;
    if (!isInside(viewPoint))
        setCursor(Qt::ArrowCursor);
    else if (wantsPan(modifiers))
        setCursor(Qt::CrossCursor);
    else
        setCursor(Qt::OpenHandCursor);
}

void RecordingCameraBubbleView::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (!(event->buttons() & Qt::LeftButton)) {
        hover(event->position(), event->modifiers());
        return;
    }
    const QPointF now = screenLocation(*event);
    if (panning_) {
        const QSizeF step(now.x() - lastPanMouse_.x(), now.y() - lastPanMouse_.y());
        lastPanMouse_ = now;
        if (onPan)
            onPan(step);
    } else if (dragging_) {
        if (onDrag)
            onDrag(QSizeF(now.x() - dragStartMouse_.x(), now.y() - dragStartMouse_.y()));
    }
}

void RecordingCameraBubbleView::mousePressEvent(QMouseEvent* event) {
    // Presses in the shadow's margin start nothing, and are not passed on either.
    event->accept();
    if (!isInside(event->position()))
        return;
    if (event->button() == Qt::RightButton) {
        if (onMenu)
            onMenu();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    dragStartMouse_ = screenLocation(*event);
    lastPanMouse_ = dragStartMouse_;
    if (wantsPan(event->modifiers())) {
        panning_ = true;
        setCursor(Qt::CrossCursor);
        return;
    }
    dragging_ = true;
    setCursor(Qt::ClosedHandCursor);
    if (onDragBegan)
        onDragBegan();
}

void RecordingCameraBubbleView::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const bool wasDragging = dragging_;
    dragging_ = false;
    panning_ = false;
    setCursor(Qt::OpenHandCursor);
    if (wasDragging && onDragEnded)
        onDragEnded();
}

void RecordingCameraBubbleView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    if (!dragging_ && !panning_)
        setCursor(Qt::ArrowCursor);
}

void RecordingCameraBubbleView::wheelEvent(QWheelEvent* event) {
    event->accept();
    const WheelReading reading = WheelReading::from(*event);
    const double d = reading.delta.y() != 0 ? reading.delta.y() : reading.delta.x();
    if (d == 0)
        return;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const double shift = (modifiers & Qt::ShiftModifier) ? shiftFactor : 1;
    if (modifiers & Qt::AltModifier) {
        if (onScrollZoom)
            onScrollZoom(d * (reading.precise ? preciseZoomFactor : lineZoomFactor) * shift);
    } else if (onScrollSize) {
        onScrollSize(d * (reading.precise ? preciseSizeFactor : lineSizeFactor) * shift);
    }
}
