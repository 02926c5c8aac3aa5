#include "stickers/PinnedInteractiveContainerView.h"

#include "platform/Screens.h"
#include "shared/ui/UiStyle.h"
#include "stickers/PinnedImageResizeCursors.h"
#include "stickers/PinnedStickerLog.h"
#include "stickers/PinnedStickerStateOverlay.h"
#include "stickers/PinnedStickerUserFocus.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

QString flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// The points of a w × h box that edgeAt() puts on an edge: bands of 8 along the sides,
// squares of 14 in the corners (pixel x lies on the left edge while x ≤ 8, on the right
// one while w − x ≤ 8).
QRegion edgeRegion(int w, int h) {
    const int edge = int(PinnedInteractiveContainerView::edgeZone);
    const int corner = int(PinnedInteractiveContainerView::cornerZone);
    QRegion region;
    region += QRect(0, 0, edge + 1, h);
    region += QRect(w - edge, 0, edge, h);
    region += QRect(0, 0, w, edge + 1);
    region += QRect(0, h - edge, w, edge);
    region += QRect(0, 0, corner + 1, corner + 1);
    region += QRect(w - corner, 0, corner, corner + 1);
    region += QRect(0, h - corner, corner + 1, corner);
    region += QRect(w - corner, h - corner, corner, corner);
    return region;
}

bool isInside(const QWidget* ancestor, const QObject* object) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && (widget == ancestor || ancestor->isAncestorOf(widget));
}

} // namespace

// The band along the edges, above the content and the overlay: Qt has no hit test to
// override, so a widget masked to the edge zones takes the presses there, in browse mode
// too. It also draws the browsing border, which lies within the band.
class PinnedContainerEdgeGrips final : public QWidget {
public:
    explicit PinnedContainerEdgeGrips(PinnedInteractiveContainerView* container)
        : QWidget(container), container_(container) {
        setObjectName(QStringLiteral("edgeGrips"));
        setMouseTracking(true);
    }

    void layoutOver(const QSize& size) {
        setGeometry(QRect(QPoint(), size));
        setMask(edgeRegion(size.width(), size.height()));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton ||
            !PinnedInteractiveContainerView::edgeAt(event->position(), size())) {
            event->ignore();
            return;
        }
        container_->edgePressed(event->position(), event->globalPosition());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (container_->resizeStart_) {
            setCursor(PinnedImageResizeCursors::shapeFor(container_->resizeStart_->edge));
            container_->edgeDragged(event->globalPosition());
        } else if (auto edge = PinnedInteractiveContainerView::edgeAt(event->position(), size())) {
            setCursor(PinnedImageResizeCursors::shapeFor(*edge));
        }
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            container_->edgeReleased();
        event->accept();
    }
    void paintEvent(QPaintEvent*) override {
        if (!container_->isBrowsing())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(UiStyle::accentColor(this), PinnedInteractiveContainerView::browsingBorderWidth);
        painter.setPen(pen);
        const double inset = PinnedInteractiveContainerView::browsingBorderWidth / 2;
        const double radius = PinnedInteractiveContainerView::cornerRadius - inset;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
    }

private:
    PinnedInteractiveContainerView* container_;
};

PinnedInteractiveContainerView::PinnedInteractiveContainerView(QWidget* content, Scheduler& scheduler,
                                                               const Screens& screens, QWidget* parent)
    : QWidget(parent), content_(content), screens_(screens) {
    content_->setParent(this);
    overlay_ = new PinnedStickerStateOverlay(scheduler, screens, this);
    auto* grips = new PinnedContainerEdgeGrips(this);
    edgeGrips_ = grips;
    overlay_->forwardScrollTarget = content_;
    QPointer<PinnedInteractiveContainerView> self(this);
    overlay_->onRightClick = [self](const QPoint& global) {
        if (self && self->onRightClick)
            self->onRightClick(global);
    };
    overlay_->onDoubleClick = [self] {
        if (self)
            self->setBrowsing(true);
    };
    content_->show();
    overlay_->show();
    grips->show();
    grips->raise();
    // Pointer movement over any part (the overlay, the edges, the content while browsing,
    // whether or not it tracks the mouse) and the keys of browse mode pass through here.
    qApp->installEventFilter(this);
}

PinnedInteractiveContainerView::~PinnedInteractiveContainerView() {
    removeBrowsingObservers();
    qApp->removeEventFilter(this);
}

std::optional<PinnedImageResizeEdge> PinnedInteractiveContainerView::edgeAt(const QPointF& point,
                                                                            const QSizeF& size) {
    if (point.x() < 0 || point.y() < 0 || point.x() > size.width() || point.y() > size.height())
        return std::nullopt;
    const double left = point.x();
    const double right = size.width() - point.x();
    const double top = point.y();
    const double bottom = size.height() - point.y();
    const double side = std::min(left, right);
    if (top <= cornerZone && side <= cornerZone)
        return left <= cornerZone ? PinnedImageResizeEdge::topLeft : PinnedImageResizeEdge::topRight;
    if (bottom <= cornerZone && side <= cornerZone)
        return left <= cornerZone ? PinnedImageResizeEdge::bottomLeft : PinnedImageResizeEdge::bottomRight;
    if (left <= edgeZone)
        return PinnedImageResizeEdge::left;
    if (right <= edgeZone)
        return PinnedImageResizeEdge::right;
    if (top <= edgeZone)
        return PinnedImageResizeEdge::top;
    if (bottom <= edgeZone)
        return PinnedImageResizeEdge::bottom;
    return std::nullopt;
}

void PinnedInteractiveContainerView::setOnZoomScroll(
    std::function<void(double, bool, const QPointF&)> onZoomScroll) {
    overlay_->onZoomScroll = std::move(onZoomScroll);
}

std::optional<PinnedImageResizeEdge> PinnedInteractiveContainerView::resizingEdge() const {
    if (!resizeStart_)
        return std::nullopt;
    return resizeStart_->edge;
}

void PinnedInteractiveContainerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect bounds(QPoint(), size());
    content_->setGeometry(bounds);
    overlay_->setGeometry(bounds);
    static_cast<PinnedContainerEdgeGrips*>(edgeGrips_)->layoutOver(size());
    // Rounded corners that clip the content.
    QPainterPath path;
    path.addRoundedRect(QRectF(bounds), cornerRadius, cornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

bool PinnedInteractiveContainerView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (onHoverChanged)
            onHoverChanged(true);
        break;
    case QEvent::Leave:
        if (onHoverChanged)
            onHoverChanged(false);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool PinnedInteractiveContainerView::eventFilter(QObject* watched, QEvent* event) {
    if (handleApplicationEvent(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool PinnedInteractiveContainerView::handleApplicationEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        // The window system's delivery to the widget under the pointer; the copies Qt
        // passes on to parents are not spontaneous.
        if (event->spontaneous() && isInside(this, watched) && onPointerMoved)
            onPointerMoved();
        return false;
    case QEvent::WindowDeactivate:
        if (isBrowsing_ && observedWindow_ && watched == observedWindow_) {
            stickerLog([] {
                const QWidget* key = QApplication::activeWindow();
                const qint64 number = key && key->internalWinId() ? qint64(key->internalWinId()) : -1;
                return QStringLiteral("didResignKey → leave browsing (newKey=%1)").arg(number);
            });
            setBrowsing(false);
        }
        return false;
    case QEvent::KeyPress:
        // Only the widget delivery: the window sees the same key first and passes it on.
        if (escapeMonitor_ && isBrowsing_ && qobject_cast<QWidget*>(watched) &&
            static_cast<QWidget*>(watched)->window() == window() &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            setBrowsing(false);
            return true;
        }
        return false;
    default:
        return false;
    }
}

QRectF PinnedInteractiveContainerView::currentWindowFrame() const {
    if (windowFrame)
        return windowFrame();
    return screens_.fromQt(QRectF(window()->geometry()));
}

qint64 PinnedInteractiveContainerView::windowNumber() const {
    const QWidget* top = window();
    return top && top->internalWinId() ? qint64(top->internalWinId()) : -1;
}

void PinnedInteractiveContainerView::edgePressed(const QPointF& local, const QPointF& global) {
    const auto edge = edgeAt(local, size());
    if (!edge)
        return;
    PinnedStickerUserFocus::activateWindowOf(this);
    resizeStart_ = ResizeStart{*edge, currentWindowFrame(), screens_.fromQt(global)};
    edgeGrips_->setCursor(PinnedImageResizeCursors::shapeFor(*edge));
}

void PinnedInteractiveContainerView::edgeDragged(const QPointF& global) {
    if (!resizeStart_)
        return;
    if (onResizeEdge)
        onResizeEdge(resizeStart_->frame, resizeStart_->edge, resizeStart_->location,
                     screens_.fromQt(global));
}

void PinnedInteractiveContainerView::edgeReleased() {
    resizeStart_.reset();
}

void PinnedInteractiveContainerView::setBrowsing(bool on) {
    if (on == isBrowsing_)
        return;
    stickerLog([this, on] {
        return QStringLiteral("setBrowsing(") + flag(on) + QStringLiteral(") window=") +
               QString::number(windowNumber()) + QStringLiteral(" appActive=") +
               flag(QGuiApplication::applicationState() == Qt::ApplicationActive);
    });
    isBrowsing_ = on;
    overlay_->setVisible(!on);
    edgeGrips_->update();
    if (on) {
        PinnedStickerUserFocus::activateWindowOf(this);
        content_->setFocus(Qt::OtherFocusReason);
        installBrowsingObservers();
    } else {
        removeBrowsingObservers();
        QWidget* focused = window()->focusWidget();
        if (focused && (focused == content_ || content_->isAncestorOf(focused)))
            focused->clearFocus();
    }
    if (onBrowsingChanged)
        onBrowsingChanged(on);
}

void PinnedInteractiveContainerView::installBrowsingObservers() {
    removeBrowsingObservers();
    observedWindow_ = window();
    escapeMonitor_ = true;
}

void PinnedInteractiveContainerView::removeBrowsingObservers() {
    observedWindow_ = nullptr;
    escapeMonitor_ = false;
}

void PinnedInteractiveContainerView::setContentHidden(bool hidden) {
    if (hidden == isContentHidden_)
        return;
    isContentHidden_ = hidden;
    // Transparent rather than hidden: the content keeps its place and its input.
    if (hidden) {
        auto* effect = new QGraphicsOpacityEffect(content_);
        effect->setOpacity(0);
        content_->setGraphicsEffect(effect);
    } else {
        content_->setGraphicsEffect(nullptr);
    }
}
