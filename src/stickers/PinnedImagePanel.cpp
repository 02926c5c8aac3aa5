#include "stickers/PinnedImagePanel.h"

#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "shared/ui/FloatingPanel.h"
#include "stickers/PinnedImageHostingView.h"
#include "stickers/PinnedStickerRanges.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// Room for the shadow around the frame; its blur and drop stay inside.
constexpr int shadowMarginPoints = 14;
constexpr double shadowBlur = 10;
constexpr double shadowDrop = 3;
constexpr double shadowOpacity = 0.3;

QRegion roundedRegion(const QRect& rect, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect), radius, radius);
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace

PinnedImagePanel::PinnedImagePanel(PanelWindows& windows, Screens& screens, const QRectF& frame)
    : windows_(windows), screens_(screens) {
    windows_.prepare(*this, PanelRole::sticker);
    translucent_ = testAttribute(Qt::WA_TranslucentBackground);
    margin_ = translucent_ ? shadowMarginPoints : 0;
    hostingView_ = new PinnedImageHostingView(this);
    // Every press reaches the window before any view inside it.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    setFrame(frame);
}

PinnedImagePanel::~PinnedImagePanel() = default;

void PinnedImagePanel::suppressPassiveKeyRestoration() {
    keyFocusGate_.suppressPassiveKeyRestoration();
    windows_.setAcceptsFocus(*this, keyFocusGate_.canBecomeKey());
}

void PinnedImagePanel::suppressPassiveKeyRestoration(bool isVisible) {
    keyFocusGate_.suppressPassiveKeyRestoration(isVisible);
    windows_.setAcceptsFocus(*this, keyFocusGate_.canBecomeKey());
}

void PinnedImagePanel::allowUserInitiatedKey() {
    keyFocusGate_.allowUserInitiatedKey();
    windows_.setAcceptsFocus(*this, keyFocusGate_.canBecomeKey());
}

void PinnedImagePanel::allowUserInitiatedKeyIfNeeded(QWidget* widget) {
    if (auto* panel = qobject_cast<PinnedImagePanel*>(widget ? widget->window() : nullptr))
        panel->allowUserInitiatedKey();
}

QRect PinnedImagePanel::contentRect() const {
    return rect().adjusted(margin_, margin_, -margin_, -margin_);
}

QRectF PinnedImagePanel::frame() const {
    const QRect window = requestedGeometry_.value_or(geometry());
    return screens_.fromQt(QRectF(window.adjusted(margin_, margin_, -margin_, -margin_)));
}

void PinnedImagePanel::setFrame(const QRectF& frame) {
    // Whole points, halves away from zero; never smaller than one point.
    const double width = std::max(1.0, std::round(frame.width()));
    const double height = std::max(1.0, std::round(frame.height()));
    const QRectF qt = screens_.toQt(QRectF(std::round(frame.x()), std::round(frame.y()), width, height));
    const QRect geometry(static_cast<int>(std::round(qt.x())), static_cast<int>(std::round(qt.y())),
                         static_cast<int>(width), static_cast<int>(height));
    const QRect window = geometry.adjusted(-margin_, -margin_, margin_, margin_);
    // Where the window is already, no report follows.
    if (window == this->geometry())
        requestedGeometry_.reset();
    else
        requestedGeometry_ = window;
    // The toolkit tells of the request at once; only a later report confirms it.
    applyingGeometry_ = true;
    windows_.setGeometry(*this, window);
    applyingGeometry_ = false;
    // A hidden window hears of its new size only when it shows.
    if (!isVisible()) {
        hostingView_->setGeometry(contentRect());
        updateShape();
    }
}

void PinnedImagePanel::setFrameOrigin(const QPointF& origin) {
    setFrame(QRectF(origin, frame().size()));
}

int PinnedImagePanel::level() const {
    const PanelWindowState* state = windows_.state(*this);
    return state ? state->level : PanelLevel::sticker;
}

void PinnedImagePanel::setLevel(int level) {
    windows_.setLevel(*this, level);
}

bool PinnedImagePanel::ignoresMouseEvents() const {
    const PanelWindowState* state = windows_.state(*this);
    return state && state->ignoresMouseEvents;
}

void PinnedImagePanel::setIgnoresMouseEvents(bool ignores) {
    windows_.setIgnoresMouseEvents(*this, ignores);
}

void PinnedImagePanel::setContentOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == contentOpacity_)
        return;
    const bool wasClear = PinnedStickerOpacityRange::isFullyTransparent(contentOpacity_);
    const bool clear = PinnedStickerOpacityRange::isFullyTransparent(opacity);
    if (!translucent_ && clear)
        beneath_ = QImage();
    else if (!translucent_ && wasClear)
        // Still without a shape: the screen shows what lies beneath, to be drawn under the
        // ring of a revealed sticker whose content hides.
        beneath_ = windows_.grabBeneath(*this, contentRect());
    contentOpacity_ = opacity;
    applyContentOpacity();
    updateShape();
    update();
}

void PinnedImagePanel::applyContentOpacity() {
    // Without a compositing manager nothing shows through a window: the content is drawn
    // whole or the panel shows nothing.
    const bool clear = PinnedStickerOpacityRange::isFullyTransparent(contentOpacity_);
    const double shown = translucent_ ? contentOpacity_ : (clear ? 0.0 : 1.0);
    hostingView_->setContentOpacity(shown);
}

void PinnedImagePanel::setHasShadow(bool hasShadow) {
    if (hasShadow == hasShadow_)
        return;
    hasShadow_ = hasShadow;
    update();
}

void PinnedImagePanel::updateShape() {
    const QRect content = contentRect();
    if (translucent_) {
        // The shadow's margin lets the pointer through.
        windows_.setShape(*this, std::nullopt,
                          margin_ > 0 ? std::optional<QRegion>(QRegion(content)) : std::nullopt);
    } else if (PinnedStickerOpacityRange::isFullyTransparent(contentOpacity_)) {
        windows_.setShape(*this, QRegion(), QRegion());
    } else if (contentOutline_) {
        windows_.setShape(*this, QRegion(contentOutline_->translated(content.topLeft()).toPolygon()),
                          std::nullopt);
    } else {
        windows_.setShape(*this, roundedRegion(content, PinnedImageAppearance::cornerRadius), std::nullopt);
    }
}

void PinnedImagePanel::setContentOutline(const std::optional<QPolygonF>& outline) {
    if (outline == contentOutline_)
        return;
    contentOutline_ = outline;
    if (!translucent_)
        updateShape();
}

void PinnedImagePanel::showInFront() {
    windows_.showInFront(*this);
}

void PinnedImagePanel::activateInFront() {
    windows_.showInFront(*this);
    if (canBecomeKey())
        windows_.activate(*this);
}

void PinnedImagePanel::hideFromScreen() {
    windows_.hideFromScreen(*this);
}

void PinnedImagePanel::addChildWindow(QWidget& child) {
    windows_.attach(child, this);
}

void PinnedImagePanel::removeChildWindow(QWidget& child) {
    const PanelWindowState* state = windows_.state(child);
    if (state && state->owner == this)
        windows_.attach(child, nullptr);
}

bool PinnedImagePanel::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        emit becameKey();
    else if (event->type() == QEvent::WindowDeactivate)
        emit resignedKey();
    return QWidget::event(event);
}

bool PinnedImagePanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == windowHandle()) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // The user acts on the sticker: it may take the keyboard now, and does.
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            allowUserInitiatedKey();
            if (!isActiveWindow())
                windows_.activate(*this);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PinnedImagePanel::paintEvent(QPaintEvent*) {
    if (!translucent_ && !beneath_.isNull()) {
        QPainter(this).drawImage(QRectF(contentRect()), beneath_);
        return;
    }
    if (!translucent_ || !hasShadow_ || margin_ <= 0 ||
        PinnedStickerOpacityRange::isFullyTransparent(contentOpacity_))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only around the content: a translucent sticker shows what lies below, not its shadow.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath content;
    const double radius = PinnedImageAppearance::cornerRadius;
    content.addRoundedRect(QRectF(contentRect()), radius, radius);
    painter.setClipPath(outside.subtracted(content));
    FloatingPanel::paintShadow(painter, QRectF(contentRect()), radius, shadowBlur, QPointF(0, shadowDrop),
                               shadowOpacity * contentOpacity_);
}

void PinnedImagePanel::settleRequestedGeometry() {
    if (!applyingGeometry_ && requestedGeometry_ && geometry() == *requestedGeometry_)
        requestedGeometry_.reset();
}

void PinnedImagePanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    settleRequestedGeometry();
    emit frameChanged();
}

void PinnedImagePanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    settleRequestedGeometry();
    hostingView_->setGeometry(contentRect());
    updateShape();
    emit frameChanged();
}

void PinnedImagePanel::closeEvent(QCloseEvent* event) {
    emit willClose();
    QWidget::closeEvent(event);
}
