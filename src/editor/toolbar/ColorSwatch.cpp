#include "editor/toolbar/ColorSwatch.h"

#include "editor/live/LiveContextMenu.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "shared/localization/Localization.h"
#include "shared/ui/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

QColor displayColor(const RGBAColor& color) {
    return QColor::fromRgbF(static_cast<float>(std::clamp(color.red, 0.0, 1.0)),
                            static_cast<float>(std::clamp(color.green, 0.0, 1.0)),
                            static_cast<float>(std::clamp(color.blue, 0.0, 1.0)),
                            static_cast<float>(std::clamp(color.alpha, 0.0, 1.0)));
}

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    // The first click acts even while another window is active.
    setAttribute(Qt::WA_ShowWithoutActivating);
}

void ColorSwatch::setColor(const RGBAColor& color, bool selected) {
    if (color == color_ && selected == selected_)
        return;
    color_ = color;
    selected_ = selected;
    setAccessibleName(accessibleName(color));
    update();
}

QString ColorSwatch::accessibleName(const RGBAColor& color) {
    const QString key = LiveContextMenu::colorTitleKey(color);
    if (key != QStringLiteral("present.color.custom"))
        return L(key);
    return displayColor(color.withAlpha(1)).name().toUpper();
}

bool ColorSwatch::matches(const RGBAColor& color, const RGBAColor& stroke) {
    return std::fabs(color.red - stroke.red) < sameColorTolerance &&
           std::fabs(color.green - stroke.green) < sameColorTolerance &&
           std::fabs(color.blue - stroke.blue) < sameColorTolerance;
}

void ColorSwatch::paintSwatch(QPainter& painter, const QRectF& rect, const RGBAColor& color, bool selected,
                              const QColor& accent, const QColor& secondary) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double lineWidth = selected ? 2 : 1;
    // The ring lies inside the frame, over the fill's edge.
    const QRectF disc = rect.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(displayColor(color));
    painter.drawEllipse(disc);
    QPen ring(selected ? accent : UiStyle::withOpacity(secondary, 0.4), lineWidth, Qt::SolidLine, Qt::FlatCap,
              Qt::MiterJoin);
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(disc);
    painter.restore();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintSwatch(painter, QRectF(rect()), color_, selected_, UiStyle::accentColor(this),
                UiStyle::secondaryLabelColor(this));
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const int count = clicks_.press(event->globalPosition(), Platform::scheduler().now(), event->button());
    if (event->button() != Qt::LeftButton || !onClick_)
        return;
    // A copy: the click may republish the editor, which hands this swatch a new action.
    const auto onClick = onClick_;
    onClick(count);
}
