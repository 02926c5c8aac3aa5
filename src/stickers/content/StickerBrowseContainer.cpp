#include "stickers/content/StickerBrowseContainer.h"

#include "platform/Screens.h"
#include "shared/ui/UiStyle.h"
#include "stickers/content/StickerStateOverlay.h"
#include "stickers/input/StickerResizeCursors.h"
#include "stickers/input/StickerUserFocus.h"
#include "stickers/model/StickerLog.h"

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
    const int edge = int(StickerBrowseContainer::edgeZone);
    const int corner = int(StickerBrowseContainer::cornerZone);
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
class StickerContainerEdgeGrips final : public QWidget {
public:
    explicit StickerContainerEdgeGrips(StickerBrowseContainer* container)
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
        if (event->button() != Qt::LeftButton || !StickerBrowseContainer::edgeAt(event->position(), size())) {
            event->ignore();
            return;
        }
        container_->edgePressed(event->position(), event->globalPosition());
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (container_->resizeStart_) {
            setCursor(StickerResizeCursors::shapeFor(container_->resizeStart_->edge));
            container_->edgeDragged(event->globalPosition());
        } else if (auto edge = StickerBrowseContainer::edgeAt(event->position(), size())) {
            setCursor(StickerResizeCursors::shapeFor(*edge));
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
        QPen pen(UiStyle::accentColor(this), StickerBrowseContainer::browsingBorderWidth);
        painter.setPen(pen);
        const double inset = StickerBrowseContainer::browsingBorderWidth / 2;
        const double radius = StickerBrowseContainer::cornerRadius - inset;
        painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius, radius);
    }

private:
    StickerBrowseContainer* container_;
};

StickerBrowseContainer::StickerBrowseContainer(QWidget* content, Scheduler& scheduler, const Screens& screens,
                                               QWidget* parent)
    : QWidget(parent), content_(content), screens_(screens) {
    content_->setParent(this);
    overlay_ = new StickerStateOverlay(scheduler, screens, this);
    auto* grips = new StickerContainerEdgeGrips(this);
    edgeGrips_ = grips;
    overlay_->forwardScrollTarget = content_;
    QPointer<StickerBrowseContainer> self(this);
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

StickerBrowseContainer::~StickerBrowseContainer() {
    removeBrowsingObservers();
    qApp->removeEventFilter(this);
}

std::optional<StickerResizeEdge> StickerBrowseContainer::edgeAt(const QPointF& point, const QSizeF& size) {
    if (point.x() < 0 || point.y() < 0 || point.x() > size.width() || point.y() > size.height())
        return std::nullopt;
    const double left = point.x();
    const double right = size.width() - point.x();
    const double top = point.y();
    const double bottom = size.height() - point.y();
    const double side = std::min(left, right);
    if (top <= cornerZone && side <= cornerZone)
        return left <= cornerZone ? StickerResizeEdge::topLeft : StickerResizeEdge::topRight;
    if (bottom <= cornerZone && side <= cornerZone)
        return left <= cornerZone ? StickerResizeEdge::bottomLeft : StickerResizeEdge::bottomRight;
    if (left <= edgeZone)
        return StickerResizeEdge::left;
    if (right <= edgeZone)
        return StickerResizeEdge::right;
    if (top <= edgeZone)
        return StickerResizeEdge::top;
    if (bottom <= edgeZone)
        return StickerResizeEdge::bottom;
    return std::nullopt;
}

void StickerBrowseContainer::setOnZoomScroll(std::function<void(double, bool, const QPointF&)> onZoomScroll) {
    overlay_->onZoomScroll = std::move(onZoomScroll);
}

std::optional<StickerResizeEdge> StickerBrowseContainer::resizingEdge() const {
    if (!resizeStart_)
        return std::nullopt;
    return resizeStart_->edge;
}

void StickerBrowseContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QRect bounds(QPoint(), size());
    content_->setGeometry(bounds);
    overlay_->setGeometry(bounds);
    static_cast<StickerContainerEdgeGrips*>(edgeGrips_)->layoutOver(size());
    // Rounded corners that clip the content.
    QPainterPath path;
    path.addRoundedRect(QRectF(bounds), cornerRadius, cornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

bool StickerBrowseContainer::event(QEvent* event) {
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

bool StickerBrowseContainer::eventFilter(QObject* watched, QEvent* event) {
    if (handleApplicationEvent(watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

bool StickerBrowseContainer::handleApplicationEvent(QObject* watched, QEvent* event) {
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

QRectF StickerBrowseContainer::currentWindowFrame() const {
    if (windowFrame)
        return windowFrame();
    return screens_.fromQt(QRectF(window()->geometry()));
}

qint64 StickerBrowseContainer::windowNumber() const {
    const QWidget* top = window();
    return top && top->internalWinId() ? qint64(top->internalWinId()) : -1;
}

void StickerBrowseContainer::edgePressed(const QPointF& local, const QPointF& global) {
    const auto edge = edgeAt(local, size());
    if (!edge)
        return;
    StickerUserFocus::activateWindowOf(this);
    resizeStart_ = ResizeStart{*edge, currentWindowFrame(), screens_.fromQt(global)};
    edgeGrips_->setCursor(StickerResizeCursors::shapeFor(*edge));
}

void StickerBrowseContainer::edgeDragged(const QPointF& global) {
    if (!resizeStart_)
        return;
    if (onResizeEdge)
        onResizeEdge(resizeStart_->frame, resizeStart_->edge, resizeStart_->location,
                     screens_.fromQt(global));
}

void StickerBrowseContainer::edgeReleased() {
    resizeStart_.reset();
}

void StickerBrowseContainer::setBrowsing(bool on) {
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
        StickerUserFocus::activateWindowOf(this);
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

void StickerBrowseContainer::installBrowsingObservers() {
    removeBrowsingObservers();
    observedWindow_ = window();
    escapeMonitor_ = true;
}

void StickerBrowseContainer::removeBrowsingObservers() {
    observedWindow_ = nullptr;
    escapeMonitor_ = false;
}

void StickerBrowseContainer::setContentHidden(bool hidden) {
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
