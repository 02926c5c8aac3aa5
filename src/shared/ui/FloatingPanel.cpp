#include "shared/ui/FloatingPanel.h"

#include "platform/Screens.h"
#include "shared/ui/CaptureProcessVisibility.h"
#include "shared/ui/PanelTheme.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

void FloatingPanel::configure(QWidget* panel, bool popUp) {
    Qt::WindowFlags flags = Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                            Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput |
                            Qt::NoDropShadowWindowHint;
    flags |= popUp ? Qt::ToolTip : (Qt::Tool | Qt::X11BypassWindowManagerHint);
    panel->setWindowFlags(flags);
    panel->setAttribute(Qt::WA_ShowWithoutActivating);
    panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    panel->setFocusPolicy(Qt::NoFocus);
    if (translucencyAvailable()) {
        panel->setAttribute(Qt::WA_TranslucentBackground);
        panel->setAutoFillBackground(false);
    }
    CaptureProcessVisibility::apply(panel, CaptureProcessVisibility::settledChromeSharingType());
}

bool FloatingPanel::translucencyAvailable() {
    return Platform::screens().isCompositing();
}

double FloatingPanel::shadowMargin() {
    return translucencyAvailable() ? 8.0 : 0.0;
}

void FloatingPanel::placeContent(QWidget* panel, const QRectF& contentRect, double margin) {
    const QRectF qtRect = Platform::screens().toQt(contentRect).adjusted(-margin, -margin, margin, margin);
    panel->setGeometry(qtRect.toAlignedRect());
}

void FloatingPanel::shapeOpaque(QWidget* panel, double radius) {
    if (translucencyAvailable())
        return;
    QPainterPath path;
    path.addRoundedRect(QRectF(panel->rect()), radius, radius);
    panel->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void FloatingPanel::paintGlassPlate(QPainter& painter, const QRectF& plate, double radius, bool translucent) {
    QColor fill = PanelTheme{true, AccentColor::graphite}.background();
    if (translucent) {
        paintShadow(painter, plate, radius, 7, QPointF(0, 3), 0.3);
        fill.setAlphaF(0.9f);
    }
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(plate, radius, radius);
    painter.restore();
}

void FloatingPanel::shapeToPlate(QWidget* panel, const QRectF& plate, double radius) {
    QPainterPath path;
    path.addRoundedRect(plate, radius, radius);
    panel->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void FloatingPanel::paintShadow(QPainter& painter, const QRectF& rect, double radius, double blur,
                                const QPointF& offset, double opacity) {
    if (blur <= 0 || opacity <= 0)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    // Concentric layers of falling opacity approximate a Gaussian blur of the shape.
    const int layers = std::max(2, static_cast<int>(std::ceil(blur)));
    for (int i = layers; i >= 1; --i) {
        const double spread = blur * i / layers;
        const double weight = 1.0 - static_cast<double>(i - 1) / layers;
        QColor color(0, 0, 0);
        color.setAlphaF(static_cast<float>(opacity * weight * weight / layers * 2.2));
        painter.setBrush(color);
        painter.drawRoundedRect(rect.translated(offset).adjusted(-spread, -spread, spread, spread),
                                radius + spread, radius + spread);
    }
    painter.restore();
}
