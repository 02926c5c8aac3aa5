#include "recording/onscreen/RecordingCameraBubblePanel.h"

#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "recording/onscreen/RecordingCameraBubbleView.h"
#include "shared/ui/PaintedShape.h"

qint64 RecordingCameraLevels::forStage(RecordingCameraStage stage) {
    return stage == RecordingCameraStage::arming ? arming : recording;
}

RecordingCameraBubblePanel::RecordingCameraBubblePanel(const QRectF& frame,
                                                       const RecordingCameraOptions& options,
                                                       PanelWindows& windows, const Screens& screens,
                                                       PinchGestureRouter* pinches)
    : QWidget(nullptr), windows_(windows), screens_(screens),
      bubble_(new RecordingCameraBubbleView(options, screens, pinches, this)) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setObjectName(QStringLiteral("recordingCameraBubble"));
    windows_.prepare(*this, PanelRole::overlay);
    windows_.setAcceptsFocus(*this, false);
    setFrame(frame);
    if (!windows_.isCompositing()) {
        // Transparent pixels would show black: the window is cut to the painted bubble, and
        // its input goes with the shape, so the margin lets clicks through.
        shape_ = std::make_unique<PaintedShape>(*this, [this](const QRect& area, const QRegion& shown) {
            windows_.changeShape(*this, area, shown);
        });
        windows_.setShapeSource(*this, [this] { return shape_->shape(); });
    }
    bubble_->setTranslucencyAvailable(!shape_);
    windows_.setLevel(*this, int(level_));
}

RecordingCameraBubblePanel::~RecordingCameraBubblePanel() = default;

QRectF RecordingCameraBubblePanel::frame() const {
    return screens_.fromQt(QRectF(geometry()));
}

void RecordingCameraBubblePanel::setFrame(const QRectF& frame) {
    const QRectF qt = screens_.toQt(frame);
    windows_.setGeometry(*this,
                         QRect(qRound(qt.x()), qRound(qt.y()), qRound(qt.width()), qRound(qt.height())));
}

void RecordingCameraBubblePanel::setLevel(qint64 level) {
    if (level_ == level)
        return;
    level_ = level;
    windows_.setLevel(*this, int(level));
    if (isVisible())
        windows_.showInFront(*this);
}

quint32 RecordingCameraBubblePanel::overlayWindowID() {
    return quint32(winId());
}

void RecordingCameraBubblePanel::showInFront() {
    windows_.showInFront(*this);
}

void RecordingCameraBubblePanel::hideFromScreen() {
    windows_.hideFromScreen(*this);
}

std::optional<QRegion> RecordingCameraBubblePanel::paintedShape() const {
    if (!shape_)
        return std::nullopt;
    return shape_->shape();
}

void RecordingCameraBubblePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    bubble_->setGeometry(rect());
}
