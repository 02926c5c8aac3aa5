#include "screen/RegionInfoBadgePainter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
double textWidth(const QFont& font, const QString& text) {
    return QFontMetricsF(font).horizontalAdvance(text);
}
} // namespace

QFont RegionInfoBadgePainter::sizeFont() {
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QFont RegionInfoBadgePainter::labelFont() {
    QFont font;
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    return font;
}

QString RegionInfoBadgePainter::sizeText(const QRectF& rect, double scale) {
    const auto w = qint64(std::trunc(scale * rect.width()));
    const auto h = qint64(std::trunc(scale * rect.height()));
    return QStringLiteral("%1 \u00d7 %2").arg(w).arg(h);
}

QSizeF RegionInfoBadgePainter::measure(const QString& sizeText, const std::optional<QString>& toggleLabel) {
    double width = textWidth(sizeFont(), sizeText) + 12;
    if (toggleLabel)
        width += textWidth(labelFont(), *toggleLabel) + 27;
    return {std::ceil(width), std::ceil(QFontMetricsF(sizeFont()).height() + 6)};
}

std::optional<QRectF> RegionInfoBadgePainter::toggleRect(const QRectF& badge, const QString& sizeText,
                                                         const std::optional<QString>& toggleLabel) {
    if (!toggleLabel)
        return std::nullopt;
    const double x = badge.left() + 6 + textWidth(sizeFont(), sizeText) + 5;
    return QRectF(x, badge.top(), badge.right() - x, badge.height());
}

void RegionInfoBadgePainter::paint(QPainter& painter, const QRectF& badge, const QString& sizeText,
                                   const std::optional<QString>& toggleLabel, std::optional<bool> shadowOn,
                                   bool toggleHovered) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(badge, 4, 4);
    painter.fillPath(background, QColor::fromRgbF(0, 0, 0, 0.75f));

    const double sizeWidth = textWidth(sizeFont(), sizeText);
    const double textHeight = QFontMetricsF(sizeFont()).height();
    painter.setPen(Qt::white);
    painter.setFont(sizeFont());
    painter.drawText(QRectF(badge.left() + 6, badge.top() + 3, sizeWidth + 1, textHeight),
                     Qt::AlignLeft | Qt::AlignTop, sizeText);

    if (toggleLabel && shadowOn) {
        if (toggleHovered) {
            const QRectF area = toggleRect(badge, sizeText, toggleLabel)->adjusted(0, 1, 0, -1);
            QPainterPath hover;
            hover.addRoundedRect(area, 3, 3);
            painter.fillPath(hover, QColor::fromRgbF(1, 1, 1, 0.14f));
        }
        const QRectF box = QRectF(badge.left() + 6 + sizeWidth + 10, badge.center().y() - 6, 12, 12)
                               .adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath outline;
        outline.addRoundedRect(box, 2.5, 2.5);
        if (*shadowOn) {
            painter.fillPath(outline, Qt::white);
            // The check mark, upright in y-down coordinates.
            const double bx = box.left(), by = box.top(), bw = box.width(), bh = box.height();
            QPainterPath check;
            check.moveTo(bx + 0.24 * bw, box.center().y());
            check.lineTo(bx + 0.44 * bw, by + bh - 0.28 * bh);
            check.lineTo(bx + bw - 0.2 * bw, by + 0.26 * bh);
            painter.strokePath(check, QPen(QColor::fromRgbF(0.1f, 0.1f, 0.1f, 1), 1.8, Qt::SolidLine,
                                           Qt::RoundCap, Qt::RoundJoin));
        } else {
            painter.strokePath(outline, QPen(QColor::fromRgbF(1, 1, 1, 0.9f), 1.5));
        }
        painter.setFont(labelFont());
        painter.setPen(Qt::white);
        const double labelX = box.right() + 0.75 + 5;
        painter.drawText(QRectF(labelX, badge.top() + 3, badge.right() - labelX + 1, textHeight),
                         Qt::AlignLeft | Qt::AlignTop, *toggleLabel);
    }
    painter.restore();
}
