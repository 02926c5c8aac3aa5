#include "recording/onscreen/RecordingChromeWindow.h"

#include "platform/Screens.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/ui/FloatingPanel.h"

#include <QEasingCurve>
#include <QPainter>
#include <QPainterPathStroker>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

QColor RecordingChromeWindow::recordingColor() {
    return QColor(0xFF, 0x3B, 0x30);
}

QColor RecordingChromeWindow::pausedColor() {
    return QColor(0xFF, 0x95, 0x00);
}

RecordingChromeWindow::RecordingChromeWindow(const QRectF& region, Screens& screens,
                                             CaptureChromeRegistry& chrome)
    : screens_(screens), breath_(new QVariantAnimation(this)), translucent_(screens.isCompositing()) {
    setObjectName(QStringLiteral("RecordingBorderWindow"));
    FloatingPanel::configure(this, false);
    // Without a compositing manager a translucent window paints black: the window is cut to
    // the brackets instead (reshape).
    setAttribute(Qt::WA_TranslucentBackground, translucent_);
    breath_->setStartValue(0.0);
    breath_->setEndValue(2 * breathSeconds);
    breath_->setDuration(static_cast<int>(std::lround(2 * breathSeconds * 1000)));
    breath_->setLoopCount(-1);
    connect(breath_, &QVariantAnimation::valueChanged, this, [this] { update(); });
    chrome.add(this);
    moveAround(region);
    show();
    raise();
    startBreathing();
}

// The window is deleted later, possibly after the registry: its entry drops out by itself.
RecordingChromeWindow::~RecordingChromeWindow() = default;

void RecordingChromeWindow::setPaused(bool paused) {
    paused_ = paused;
    if (paused)
        breath_->stop();
    else
        startBreathing();
    update();
}

void RecordingChromeWindow::moveAround(const QRectF& region) {
    frame_ = region.adjusted(-margin, -margin, margin, margin);
    setGeometry(screens_.toQt(frame_).toAlignedRect());
    reshape();
    update();
}

bool RecordingChromeWindow::isBreathing() const {
    return breath_->state() == QAbstractAnimation::Running;
}

double RecordingChromeWindow::layerOpacity() const {
    if (paused_)
        return pausedOpacity;
    if (!isBreathing())
        return 1.0;
    return breathingOpacity(breath_->currentValue().toDouble());
}

void RecordingChromeWindow::startBreathing() {
    breath_->stop();
    // Without a compositing manager opacity does not show: the border stays steady.
    if (translucent_)
        breath_->start();
}

double RecordingChromeWindow::breathingOpacity(double seconds) {
    const double period = 2 * breathSeconds;
    double t = std::fmod(std::max(seconds, 0.0), period);
    // Down for the first half, back up (the same curve reversed) for the second.
    double progress = t <= breathSeconds ? t / breathSeconds : (period - t) / breathSeconds;
    const double eased = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(progress);
    return 1.0 + (breathLowOpacity - 1.0) * eased;
}

QPainterPath RecordingChromeWindow::bracketPath(const QRectF& r) {
    const QRectF b = r.adjusted(6, 6, -6, -6);
    const double arm = std::min(std::min(b.width(), b.height()) * 0.25, 36.0);
    const double minX = b.left(), minY = b.top(), maxX = b.right(), maxY = b.bottom();
    QPainterPath path;
    path.moveTo(minX, minY + arm);
    path.lineTo(minX, minY);
    path.lineTo(minX + arm, minY);
    path.moveTo(maxX - arm, minY);
    path.lineTo(maxX, minY);
    path.lineTo(maxX, minY + arm);
    path.moveTo(maxX, maxY - arm);
    path.lineTo(maxX, maxY);
    path.lineTo(maxX - arm, maxY);
    path.moveTo(minX + arm, maxY);
    path.lineTo(minX, maxY);
    path.lineTo(minX, maxY - arm);
    return path;
}

QPainterPath RecordingChromeWindow::widgetPath() const {
    // The path is laid out y upwards; the widget counts y downwards.
    QTransform flip;
    flip.translate(0, height());
    flip.scale(1, -1);
    return flip.map(bracketPath(QRectF(0, 0, width(), height())));
}

void RecordingChromeWindow::reshape() {
    if (translucent_)
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(lineWidth + 2);
    stroker.setCapStyle(Qt::RoundCap);
    // One polygon per bracket: a single polygon would join the brackets along the sides.
    QRegion shape;
    for (const QPolygonF& polygon : stroker.createStroke(widgetPath()).toFillPolygons())
        shape |= QRegion(polygon.toPolygon(), Qt::WindingFill);
    setMask(shape);
}

void RecordingChromeWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    reshape();
}

void RecordingChromeWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor color = strokeColor();
    if (translucent_) {
        color.setAlphaF(static_cast<float>(layerOpacity()));
    } else {
        // The shape holds only the brackets: whatever lies under the stroke's soft edge is
        // filled with its colour too.
        painter.fillRect(rect(), color);
    }
    painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(widgetPath());
}
