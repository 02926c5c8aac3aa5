#include "stickers/content/StickerContentView.h"

#include "shared/ui/UiStyle.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/session/StickerSessionController.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

StickerContentView::StickerContentView(StickerPayload::Kind kind, StickerSessionController& session,
                                       StickerContentCallbacks callbacks, bool handlesPointer,
                                       QWidget* parent)
    : QWidget(parent), kind_(kind), session_(session), callbacks_(std::move(callbacks)),
      handlesPointer_(handlesPointer) {
    connect(&session_, &StickerSessionController::opacityChanged, this, [this] { updateReveal(); });
    connect(&session_, &StickerSessionController::isCommandRevealingTransparentStickerChanged, this,
            [this] { updateReveal(); });
    // Moves and right clicks reach whichever child lies under the pointer, tracking or not;
    // the application's filter sees them all.
    if (handlesPointer_)
        qApp->installEventFilter(this);
}

StickerContentView::~StickerContentView() {
    // The session outlives the view; what it announces during the view's teardown (its
    // children going, its window closing) no longer reaches it.
    disconnect(&session_, nullptr, this, nullptr);
    if (handlesPointer_)
        qApp->removeEventFilter(this);
}

void StickerContentView::setContentWidget(QWidget* content) {
    content_ = content;
    content->setParent(this);
    content->setGeometry(rect());
    content->show();
    updateReveal();
    applyContentHidden(isContentHidden_);
}

void StickerContentView::pointerMoved(const QPointF&) {
    if (callbacks_.onPointerMoved)
        callbacks_.onPointerMoved();
}

void StickerContentView::applyContentHidden(bool hidden) {
    if (content_)
        content_->setVisible(!hidden);
}

void StickerContentView::updateReveal() {
    const bool hidden = StickerTransparentRevealPolicy::hidesContent(
        session_.opacity(), session_.isCommandRevealingTransparentSticker());
    if (hidden == isContentHidden_)
        return;
    isContentHidden_ = hidden;
    applyContentHidden(hidden);
    update();
}

bool StickerContentView::event(QEvent* event) {
    if (handlesPointer_) {
        if (event->type() == QEvent::Enter && callbacks_.onHoverChanged)
            callbacks_.onHoverChanged(true);
        else if (event->type() == QEvent::Leave && callbacks_.onHoverChanged)
            callbacks_.onHoverChanged(false);
    }
    return QWidget::event(event);
}

bool StickerContentView::eventFilter(QObject* watched, QEvent* event) {
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !(widget == this || isAncestorOf(widget)))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        // The window system's delivery; the copies Qt passes on to parents are not spontaneous.
        if (event->spontaneous())
            pointerMoved(mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition()));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The sticker menu, even over a text being edited.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            if (callbacks_.onRightClick)
                callbacks_.onRightClick(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        }
        break;
    case QEvent::ContextMenu: {
        // The menu key: the sticker menu where the pointer is. Pointer menus come from the press.
        auto* menu = static_cast<QContextMenuEvent*>(event);
        if (menu->reason() == QContextMenuEvent::Keyboard && callbacks_.onRightClick)
            callbacks_.onRightClick(menu->globalPos());
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void StickerContentView::paintEvent(QPaintEvent*) {
    if (!isContentHidden_)
        return;
    // The outline of a fully transparent sticker while Ctrl reveals it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = StickerTransparentRevealAppearance::borderWidth;
    painter.setPen(QPen(
        UiStyle::withOpacity(UiStyle::accentColor(this), StickerTransparentRevealAppearance::borderOpacity),
        width));
    const double radius = StickerTransparentRevealAppearance::cornerRadius;
    painter.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), radius,
                            radius);
}

void StickerContentView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_)
        content_->setGeometry(rect());
}
