#include "shared/ui/LiveBackdropView.h"

#include "platform/SystemLog.h"

#include <QPaintEvent>
#include <QPainter>

LiveBackdropView::LiveBackdropView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void LiveBackdropView::apply(LiveAnnotationBackdrop backdrop) {
    if (backdrop == LiveAnnotationBackdrop::dim && !translucent_) {
        static bool logged = false;
        if (!logged) {
            logged = true;
            consoleLine(
                QStringLiteral("Live overlay: the dim board needs a compositing manager; it is left out"));
        }
    }
    if (backdrop_ == backdrop)
        return;
    const bool wasOpaque = LiveAnnotationBackdrops::isOpaque(backdrop_);
    backdrop_ = backdrop;
    update();
    if (wasOpaque != LiveAnnotationBackdrops::isOpaque(backdrop) && onOpaqueChange)
        onOpaqueChange(LiveAnnotationBackdrops::isOpaque(backdrop));
}

void LiveBackdropView::setTranslucencyAvailable(bool available) {
    if (translucent_ == available)
        return;
    translucent_ = available;
    update();
}

void LiveBackdropView::paintEvent(QPaintEvent* event) {
    if (backdrop_ == LiveAnnotationBackdrop::none ||
        (!translucent_ && !LiveAnnotationBackdrops::isOpaque(backdrop_)))
        return;
    QPainter painter(this);
    painter.fillRect(event->rect(), LiveAnnotationBackdrops::fillColor(backdrop_));
}
