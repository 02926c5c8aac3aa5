#include "translationcard/CardDragControls.h"

#include "translationcard/TranslationResultModel.h"
#include "translationcard/TranslationResultPanel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

CardWindowDragHandle::CardWindowDragHandle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CardWindowDragHandle"));
}

void CardWindowDragHandle::setShowsGrabCursor(bool shows) {
    if (showsGrabCursor_ == shows)
        return;
    showsGrabCursor_ = shows;
    if (shows)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}

TranslationResultPanel* CardWindowDragHandle::panel() const {
    return qobject_cast<TranslationResultPanel*>(window());
}

void CardWindowDragHandle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (TranslationResultPanel* card = panel()) {
        card->beginDrag(card->toScreen(event->globalPosition()));
        dragging_ = true;
    } else if (QWindow* handle = window()->windowHandle()) {
        handle->startSystemMove();
    }
    event->accept();
}

void CardWindowDragHandle::mouseMoveEvent(QMouseEvent* event) {
    if (TranslationResultPanel* card = panel(); card && dragging_)
        card->dragTo(card->toScreen(event->globalPosition()));
    event->accept();
}

void CardWindowDragHandle::mouseReleaseEvent(QMouseEvent* event) {
    if (TranslationResultPanel* card = panel(); card && dragging_) {
        card->dragTo(card->toScreen(event->globalPosition()));
        card->endDrag();
    }
    dragging_ = false;
    event->accept();
}

CardResizeGrip::CardResizeGrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("CardResizeGrip"));
    setFixedSize(side, side);
    setCursor(Qt::SizeFDiagCursor);
}

TranslationResultPanel* CardResizeGrip::panel() const {
    return qobject_cast<TranslationResultPanel*>(window());
}

void CardResizeGrip::mousePressEvent(QMouseEvent* event) {
    TranslationResultPanel* card = panel();
    initialFrame_ = card ? card->frameInScreen() : QRectF();
    anchor_ = card ? card->toScreen(event->globalPosition()) : QPointF();
    event->accept();
}

void CardResizeGrip::mouseMoveEvent(QMouseEvent* event) {
    TranslationResultPanel* card = panel();
    if (!card || !(event->buttons() & Qt::LeftButton))
        return;
    // Always measured from the press, so rounding never adds up.
    const QPointF pointer = card->toScreen(event->globalPosition());
    card->resizeFromBottomRight(QSizeF(pointer.x() - anchor_.x(), pointer.y() - anchor_.y()), initialFrame_);
    event->accept();
}

void CardResizeGrip::mouseReleaseEvent(QMouseEvent* event) {
    if (TranslationResultPanel* card = panel())
        card->persistUserSize();
    event->accept();
}

void CardResizeGrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor colour = palette().color(QPalette::WindowText);
    if (TranslationResultPanel* card = panel())
        colour = card->model().theme().fgSecondary();
    colour.setAlphaF(0.55f);
    painter.setPen(QPen(colour, 1));
    const double right = width();
    const double bottom = height();
    QPainterPath path;
    for (const double reach : {3.0, 7.0, 11.0}) {
        path.moveTo(right - reach, bottom - 2);
        path.lineTo(right - 2, bottom - reach);
    }
    painter.drawPath(path);
}
