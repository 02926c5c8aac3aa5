#include "stickers/panel/StickerPanel.h"

#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "shared/ui/FloatingPanel.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/panel/StickerContentHost.h"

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

StickerPanel::StickerPanel(PanelWindows& windows, Screens& screens, const QRectF& frame)
    : windows_(windows), screens_(screens) {
    windows_.prepare(*this, PanelRole::sticker);
    translucent_ = testAttribute(Qt::WA_TranslucentBackground);
    margin_ = translucent_ ? shadowMarginPoints : 0;
    hostWidget_ = new StickerContentHost(this);
    // Every press reaches the window before any view inside it.
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    setFrame(frame);
}

StickerPanel::~StickerPanel() = default;

void StickerPanel::suppressPassiveFocusRestoration() {
    focusGate_.suppressPassiveFocusRestoration();
    windows_.setAcceptsFocus(*this, focusGate_.takesFocus());
}

void StickerPanel::suppressPassiveFocusRestoration(bool isVisible) {
    focusGate_.suppressPassiveFocusRestoration(isVisible);
    windows_.setAcceptsFocus(*this, focusGate_.takesFocus());
}

void StickerPanel::allowUserInitiatedFocus() {
    focusGate_.allowUserInitiatedFocus();
    windows_.setAcceptsFocus(*this, focusGate_.takesFocus());
}

void StickerPanel::allowUserInitiatedFocusIfNeeded(QWidget* widget) {
    if (auto* panel = qobject_cast<StickerPanel*>(widget ? widget->window() : nullptr))
        panel->allowUserInitiatedFocus();
}

QRect StickerPanel::contentRect() const {
    return rect().adjusted(margin_, margin_, -margin_, -margin_);
}

QRectF StickerPanel::frame() const {
    const QRect window = requestedGeometry_.value_or(geometry());
    return screens_.fromQt(QRectF(window.adjusted(margin_, margin_, -margin_, -margin_)));
}

void StickerPanel::setFrame(const QRectF& frame) {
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
        hostWidget_->setGeometry(contentRect());
        updateShape();
    }
}

void StickerPanel::setFrameOrigin(const QPointF& origin) {
    setFrame(QRectF(origin, frame().size()));
}

int StickerPanel::level() const {
    const PanelWindowState* state = windows_.state(*this);
    return state ? state->level : PanelLevel::sticker;
}

void StickerPanel::setLevel(int level) {
    windows_.setLevel(*this, level);
}

bool StickerPanel::ignoresMouseEvents() const {
    const PanelWindowState* state = windows_.state(*this);
    return state && state->ignoresMouseEvents;
}

void StickerPanel::setIgnoresMouseEvents(bool ignores) {
    windows_.setIgnoresMouseEvents(*this, ignores);
}

void StickerPanel::setContentOpacity(double opacity) {
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == contentOpacity_)
        return;
    const bool wasClear = StickerOpacityRange::isFullyTransparent(contentOpacity_);
    const bool clear = StickerOpacityRange::isFullyTransparent(opacity);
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

void StickerPanel::applyContentOpacity() {
    // Without a compositing manager nothing shows through a window: the content is drawn
    // whole or the panel shows nothing.
    const bool clear = StickerOpacityRange::isFullyTransparent(contentOpacity_);
    const double shown = translucent_ ? contentOpacity_ : (clear ? 0.0 : 1.0);
    hostWidget_->setContentOpacity(shown);
}

void StickerPanel::setHasShadow(bool hasShadow) {
    if (hasShadow == hasShadow_)
        return;
    hasShadow_ = hasShadow;
    update();
}

void StickerPanel::updateShape() {
    const QRect content = contentRect();
    if (translucent_) {
        // The shadow's margin lets the pointer through.
        windows_.setShape(*this, std::nullopt,
                          margin_ > 0 ? std::optional<QRegion>(QRegion(content)) : std::nullopt);
    } else if (StickerOpacityRange::isFullyTransparent(contentOpacity_)) {
        windows_.setShape(*this, QRegion(), QRegion());
    } else if (contentOutline_) {
        windows_.setShape(*this, QRegion(contentOutline_->translated(content.topLeft()).toPolygon()),
                          std::nullopt);
    } else {
        windows_.setShape(*this, roundedRegion(content, StickerAppearance::cornerRadius), std::nullopt);
    }
}

void StickerPanel::setContentOutline(const std::optional<QPolygonF>& outline) {
    if (outline == contentOutline_)
        return;
    contentOutline_ = outline;
    if (!translucent_)
        updateShape();
}

void StickerPanel::showInFront() {
    windows_.showInFront(*this);
}

void StickerPanel::activateInFront() {
    windows_.showInFront(*this);
    if (takesFocus())
        windows_.activate(*this);
}

void StickerPanel::hideFromScreen() {
    windows_.hideFromScreen(*this);
}

void StickerPanel::addChildWindow(QWidget& child) {
    windows_.attach(child, this);
}

void StickerPanel::removeChildWindow(QWidget& child) {
    const PanelWindowState* state = windows_.state(child);
    if (state && state->owner == this)
        windows_.attach(child, nullptr);
}

bool StickerPanel::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        emit gainedFocus();
    else if (event->type() == QEvent::WindowDeactivate)
        emit lostFocus();
    return QWidget::event(event);
}

bool StickerPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && watched == windowHandle()) {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        // The user acts on the sticker: it may take the keyboard now, and does.
        if (button == Qt::LeftButton || button == Qt::RightButton) {
            allowUserInitiatedFocus();
            if (!isActiveWindow())
                windows_.activate(*this);
        }
    }
    return QWidget::eventFilter(watched, event);
}

void StickerPanel::paintEvent(QPaintEvent*) {
    if (!translucent_ && !beneath_.isNull()) {
        QPainter(this).drawImage(QRectF(contentRect()), beneath_);
        return;
    }
    if (!translucent_ || !hasShadow_ || margin_ <= 0 ||
        StickerOpacityRange::isFullyTransparent(contentOpacity_))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Only around the content: a translucent sticker shows what lies below, not its shadow.
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath content;
    const double radius = StickerAppearance::cornerRadius;
    content.addRoundedRect(QRectF(contentRect()), radius, radius);
    painter.setClipPath(outside.subtracted(content));
    FloatingPanel::paintShadow(painter, QRectF(contentRect()), radius, shadowBlur, QPointF(0, shadowDrop),
                               shadowOpacity * contentOpacity_);
}

void StickerPanel::settleRequestedGeometry() {
    if (!applyingGeometry_ && requestedGeometry_ && geometry() == *requestedGeometry_)
        requestedGeometry_.reset();
}

void StickerPanel::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    settleRequestedGeometry();
    emit frameChanged();
}

void StickerPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    settleRequestedGeometry();
    hostWidget_->setGeometry(contentRect());
    updateShape();
    emit frameChanged();
}

void StickerPanel::closeEvent(QCloseEvent* event) {
    emit willClose();
    QWidget::closeEvent(event);
}
