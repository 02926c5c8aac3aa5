#include "translationcard/TranslationResultPanel.h"

#include "platform/ActivationPolicy.h"
#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "shared/ui/PinchGestureRouter.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/TranslationCardGeometry.h"
#include "translationcard/TranslationResultModel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QWheelEvent>
#include <QWindow>
#include <cmath>

namespace {

constexpr int frameAnimationMs = 180;

} // namespace

TranslationResultPanel::TranslationResultPanel(TranslationResultModel& model, PanelWindows& windows,
                                               const Screens& screens, PinchGestureRouter* pinches)
    : QWidget(nullptr), model_(model), windows_(windows), screens_(screens), pinches_(pinches) {
    setObjectName(QStringLiteral("TranslationResultPanel"));
    windows_.prepare(*this, PanelRole::sticker);
    // Without a compositing manager the card is opaque; it paints its own plate.
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    if (QWindow* handle = windowHandle())
        handle->setProperty(allDesktopsWindowProperty, true);

    const TranslationPreferences& preferences = model_.preferences();
    const QSizeF stored = preferences.cardSize().value_or(QSizeF(defaultWidth, defaultHeight));
    double height = stored.height();
    if (preferences.cardLayout() == TranslationCardLayout::vertical)
        height = verticalInitialHeight;
    setMinimumSize(static_cast<int>(minimumWidth), static_cast<int>(minimumHeight));
    resize(static_cast<int>(stored.width()), static_cast<int>(height));
    applyKeptState(model_.isKeptOnScreen());
}

TranslationResultPanel::~TranslationResultPanel() {
    stopListeningForPinch();
}

void TranslationResultPanel::setContent(QWidget* content) {
    if (content_)
        content_->deleteLater();
    content_ = content;
    if (content) {
        content->setParent(this);
        content->setGeometry(rect());
        content->show();
    }
}

// Frames

QRectF TranslationResultPanel::frameInScreen() const {
    return ScreenCoordinates::fromQt(QRectF(geometry()), screens_.primaryQtGeometry());
}

QPointF TranslationResultPanel::toScreen(const QPointF& qtGlobal) const {
    return screens_.fromQt(qtGlobal);
}

void TranslationResultPanel::setFrameInScreen(const QRectF& frame) {
    setFrame(frame, false);
}

void TranslationResultPanel::setFrame(const QRectF& frame, bool animated) {
    const QRect target = ScreenCoordinates::toQt(frame, screens_.primaryQtGeometry()).toRect();
    if (!animated || !isVisible()) {
        windows_.setGeometry(*this, target);
        return;
    }
    auto* animation = new QPropertyAnimation(this, "geometry", this);
    animation->setDuration(frameAnimationMs);
    animation->setEndValue(target);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QRectF TranslationResultPanel::currentVisibleFrame() const {
    const QRectF frame = frameInScreen();
    std::optional<ScreenDescription> screen = screens_.screenContaining(frame.center());
    if (!screen)
        screen = screens_.screenIntersecting(frame);
    if (!screen)
        screen = screens_.screenOfPointer();
    if (!screen)
        screen = screens_.mainScreen();
    return screen ? screen->visibleFrame : QRectF();
}

void TranslationResultPanel::updateGrowthLimit() {
    const QRectF frame = frameInScreen();
    growthLimit_ = frame.y() + frame.height() - currentVisibleFrame().y() - bottomMargin;
}

void TranslationResultPanel::place(const QRectF& near, const QList<QRectF>& avoiding) {
    std::optional<ScreenDescription> screen = screens_.screenIntersecting(near);
    if (!screen)
        screen = screens_.mainScreen();
    const QRectF bounds = screen ? screen->visibleFrame : near;
    const QSizeF size = frameInScreen().size();
    const QPointF origin = TranslationCardGeometry::topRight(size, bounds, avoiding);
    setFrame(QRectF(origin, size), false);
    updateGrowthLimit();
}

void TranslationResultPanel::fit(double contentHeight) {
    if (model_.layout() != TranslationCardLayout::vertical || !(contentHeight > 0))
        return;
    lastContentHeight_ = contentHeight;
    const double limit = std::min(currentVisibleFrame().height(), growthLimit_);
    const double target =
        TranslationCardGeometry::stackedHeight(contentHeight, chrome, minimumHeight, limit, userHeight_);
    model_.setContentScrolls(TranslationCardGeometry::scrolls(contentHeight, chrome, target));
    applyHeight(target);
}

void TranslationResultPanel::applyHeight(double height) {
    const QRectF visible = currentVisibleFrame();
    height = std::max(minimumHeight, std::min(height, std::min(visible.height(), growthLimit_)));
    const QRectF frame = frameInScreen();
    if (std::abs(height - frame.height()) <= 1)
        return;
    // A card never shrinks while work is under way; it only grows.
    if (height <= frame.height() &&
        (model_.phase() == TranslationResultModel::Phase::recognizing || model_.isTranslatingAnything()))
        return;
    setFrame(
        TranslationCardGeometry::constrained(TranslationCardGeometry::keepingTop(frame, height), visible),
        false);
}

void TranslationResultPanel::applyLayoutChange() {
    if (model_.layout() != TranslationCardLayout::horizontal)
        return;
    const auto stored = model_.preferences().cardSize();
    applyHeight(stored ? stored->height() : defaultHeight);
}

void TranslationResultPanel::resizeFromBottomRight(const QSizeF& delta, const QRectF& initialFrame) {
    const QRectF visible = currentVisibleFrame();
    QRectF frame =
        TranslationCardGeometry::resized(initialFrame, delta, {minimumWidth, minimumHeight}, visible.size());
    if (model_.layout() == TranslationCardLayout::vertical) {
        const double limit = std::min(visible.height(), growthLimit_);
        const double natural = std::max(minimumHeight, std::min(lastContentHeight_ + chrome, limit));
        const double height = std::max(minimumHeight, std::min(frame.height(), natural));
        userHeight_ = height;
        frame = TranslationCardGeometry::keepingTop(frame, height);
        model_.setContentScrolls(height + 1 < lastContentHeight_ + chrome);
    }
    setFrame(frame, false);
}

void TranslationResultPanel::persistUserSize() {
    const QRectF frame = frameInScreen();
    TranslationPreferences& preferences = model_.preferences();
    if (model_.layout() == TranslationCardLayout::vertical) {
        const auto stored = preferences.cardSize();
        preferences.setCardSize(QSizeF(frame.width(), stored ? stored->height() : defaultHeight));
    } else {
        preferences.setCardSize(frame.size());
    }
}

void TranslationResultPanel::afterDrag() {
    const QRectF frame = frameInScreen();
    const QRectF kept = TranslationCardGeometry::constrained(frame, currentVisibleFrame());
    if (kept != frame)
        setFrame(kept, true);
    const QRectF visible = currentVisibleFrame();
    growthLimit_ = kept.y() + kept.height() - visible.y() - bottomMargin;
}

void TranslationResultPanel::beginDrag(const QPointF& pointer) {
    dragAnchor_ = pointer;
    dragStartFrame_ = frameInScreen();
}

void TranslationResultPanel::dragTo(const QPointF& pointer) {
    if (!dragAnchor_)
        return;
    setFrame(dragStartFrame_.translated(pointer - *dragAnchor_), false);
}

void TranslationResultPanel::endDrag() {
    if (!dragAnchor_)
        return;
    dragAnchor_.reset();
    afterDrag();
}

// Level and pinch

void TranslationResultPanel::applyKeptState(bool kept) {
    level_ = kept ? keptLevel : transientLevel;
    windows_.setLevel(*this, level_);
    if (isVisible())
        windows_.showInFront(*this);
}

void TranslationResultPanel::startListeningForPinch() {
    if (!pinches_)
        return;
    QPointer<TranslationResultPanel> self(this);
    pinches_->registerOwner(this, [self](QNativeGestureEvent& event) {
        return self && self->handleMagnify(event.value(), self->screens_.pointerLocation());
    });
}

void TranslationResultPanel::stopListeningForPinch() {
    if (pinches_)
        pinches_->unregisterOwner(this);
}

bool TranslationResultPanel::handleMagnify(double magnification, const QPointF& pointer) {
    if (!isVisible() || !frameInScreen().contains(pointer))
        return false;
    model_.setFontSize(TranslationCardTextSize::magnified(model_.fontSize(), magnification));
    return true;
}

// Events

void TranslationResultPanel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        if (key == Qt::Key_Equal || key == Qt::Key_Plus) {
            model_.setFontSize(TranslationCardTextSize::stepped(model_.fontSize(), 1));
            return;
        }
        if (key == Qt::Key_Minus || key == Qt::Key_Underscore) {
            model_.setFontSize(TranslationCardTextSize::stepped(model_.fontSize(), -1));
            return;
        }
        if (key == Qt::Key_0) {
            model_.setFontSize(TranslationCardTextSize::defaultSize);
            return;
        }
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        model_.submitSource();
        return;
    }
    if (key == Qt::Key_Escape) {
        model_.onDismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TranslationResultPanel::wheelEvent(QWheelEvent* event) {
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (!modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier)) {
        QWidget::wheelEvent(event);
        return;
    }
    // Precise devices report points; a wheel notch is one unit. Alt turns Qt's wheel
    // sideways, so its vertical travel arrives as horizontal.
    double delta;
    if (!event->pixelDelta().isNull())
        delta = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->pixelDelta().x();
    else
        delta = (event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x()) / 120.0;
    model_.scrollFontSize(delta);
    event->accept();
}

void TranslationResultPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && event->modifiers().testFlag(Qt::ControlModifier)) {
        beginDrag(toScreen(event->globalPosition()));
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void TranslationResultPanel::mouseMoveEvent(QMouseEvent* event) {
    if (dragAnchor_) {
        dragTo(toScreen(event->globalPosition()));
        event->accept();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

void TranslationResultPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (dragAnchor_) {
        dragTo(toScreen(event->globalPosition()));
        endDrag();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TranslationResultPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
    // Without a compositing manager the card is opaque: its rounded corners are cut.
    if (!windows_.isCompositing()) {
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
        windows_.setShape(*this, QRegion(plate.toFillPolygon().toPolygon()), std::nullopt);
    }
}

void TranslationResultPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), model_.theme().background());
}

bool TranslationResultPanel::event(QEvent* event) {
    // Closing the window (the window manager's close) dismisses the card through its controller.
    if (event->type() == QEvent::Close) {
        event->ignore();
        model_.onDismiss();
        return true;
    }
    return QWidget::event(event);
}
