#include "capture/card/CaptureCardPanel.h"

#include "capture/card/CaptureCardGeometry.h"
#include "capture/card/CaptureCardView.h"
#include "shared/ui/CaptureProcessVisibility.h"
#include "shared/ui/FloatingPanel.h"

#include <QPainter>

CaptureCardPanel::CaptureCardPanel(CaptureChromeRegistry& chrome)
    : CaptureChromePanel(chrome), margin_(FloatingPanel::shadowMargin()),
      translucent_(FloatingPanel::translucencyAvailable()) {
    setObjectName(QStringLiteral("CaptureCardPanel"));
    // Override-redirect: no frame, on every desktop, stacked by us; the card takes the
    // pointer but never the keyboard.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint |
                   Qt::NoDropShadowWindowHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    if (translucent_) {
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
    }
    CaptureProcessVisibility::apply(this, sharingType());
    const QSizeF size = CaptureCardMetrics::size;
    setFixedSize(static_cast<int>(size.width() + 2 * margin_), static_cast<int>(size.height() + 2 * margin_));
}

void CaptureCardPanel::setContent(CaptureCardView* view) {
    if (view_) {
        view_->hide();
        view_->deleteLater();
    }
    view_ = view;
    if (!view)
        return;
    view->setParent(this);
    view->move(static_cast<int>(margin_), static_cast<int>(margin_));
    view->show();
    if (!translucent_) {
        // Without a compositing manager the window is shaped to the rounded card.
        FloatingPanel::shapeOpaque(this, CaptureCardMetrics::cornerRadius);
    }
    update();
}

void CaptureCardPanel::setContentOrigin(const QPointF& origin) {
    origin_ = origin;
    FloatingPanel::placeContent(this, QRectF(origin, CaptureCardMetrics::size), margin_);
}

void CaptureCardPanel::setOpacity(double opacity) {
    opacity_ = opacity;
    if (translucent_)
        setWindowOpacity(opacity);
    applyVisibility();
}

void CaptureCardPanel::showInFront() {
    shownInFront_ = true;
    applyVisibility();
    if (isVisible())
        raise();
}

void CaptureCardPanel::hideFromScreen() {
    shownInFront_ = false;
    applyVisibility();
}

void CaptureCardPanel::applyVisibility() {
    // Without a compositing manager opacity does nothing, and a transparent window must
    // not cover what is beneath: it is unmapped.
    const bool shown = shownInFront_ && (translucent_ || opacity_ > 0);
    if (shown != isVisible())
        setVisible(shown);
}

void CaptureCardPanel::paintEvent(QPaintEvent*) {
    if (!translucent_ || margin_ <= 0 || (view_ && view_->isBeingDragged()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card(QPointF(margin_, margin_), CaptureCardMetrics::size);
    FloatingPanel::paintShadow(painter, card, CaptureCardMetrics::cornerRadius, margin_ * 0.8, QPointF(0, 2),
                               0.28);
}
