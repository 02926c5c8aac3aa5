#include "scroll/ScrollBorderWindow.h"

#include "platform/Screens.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/UiStyle.h"

#include <QPainter>

ScrollBorderWindow::ScrollBorderWindow(const QRectF& region, Screens& screens,
                                       CaptureChromeRegistry& chrome) {
    setObjectName(QStringLiteral("ScrollBorderWindow"));
    FloatingPanel::configure(this, false);
    // Painted opaque and cut to the ring: the same with or without a compositing manager.
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAutoFillBackground(false);
    chrome.add(this);
    frame_ = region.adjusted(-outset, -outset, outset, outset);
    setGeometry(screens.toQt(frame_).toAlignedRect());
    show();
    raise();
}

// The registry's entry drops out by itself once the window is gone.
ScrollBorderWindow::~ScrollBorderWindow() = default;

QColor ScrollBorderWindow::pausedColor() {
    return QColor(0xFF, 0x95, 0x00);
}

QColor ScrollBorderWindow::strokeColor() const {
    return paused_ ? pausedColor() : UiStyle::accentColor(this);
}

void ScrollBorderWindow::setPaused(bool paused) {
    if (paused == paused_)
        return;
    paused_ = paused;
    update();
}

void ScrollBorderWindow::resizeEvent(QResizeEvent*) {
    const int w = int(lineWidth);
    const QRegion outer(rect());
    setMask(outer.subtracted(QRegion(rect().adjusted(w, w, -w, -w))));
}

void ScrollBorderWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int w = int(lineWidth);
    const QColor colour = strokeColor();
    const QRect r = rect();
    painter.fillRect(QRect(0, 0, r.width(), w), colour);
    painter.fillRect(QRect(0, r.height() - w, r.width(), w), colour);
    painter.fillRect(QRect(0, 0, w, r.height()), colour);
    painter.fillRect(QRect(r.width() - w, 0, w, r.height()), colour);
}
