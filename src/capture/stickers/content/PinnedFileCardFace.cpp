#include "capture/stickers/content/PinnedFileCardFace.h"

#include "capture/stickers/PinnedContentPayload.h"
#include "capture/stickers/PinnedStickerRanges.h"
#include "shared/services/ByteCount.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace {

// A sheet with a folded corner, for files the desktop has no icon for.
void paintDocumentGlyph(QPainter& painter, const QRectF& box, const QColor& color) {
    const double w = box.width() * 0.72;
    const QRectF sheet(box.center().x() - w / 2, box.top(), w, box.height());
    const double fold = w * 0.3;
    QPainterPath path;
    path.moveTo(sheet.topLeft());
    path.lineTo(sheet.right() - fold, sheet.top());
    path.lineTo(sheet.right(), sheet.top() + fold);
    path.lineTo(sheet.bottomRight());
    path.lineTo(sheet.bottomLeft());
    path.closeSubpath();
    painter.setPen(QPen(color, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.drawLine(QPointF(sheet.right() - fold, sheet.top()),
                     QPointF(sheet.right() - fold, sheet.top() + fold));
    painter.drawLine(QPointF(sheet.right() - fold, sheet.top() + fold),
                     QPointF(sheet.right(), sheet.top() + fold));
}

// Up to two lines, the second elided.
QStringList wrappedLines(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == 1) {
            lines.append(QFontMetricsF(font).elidedText(text.mid(line.textStart()), Qt::ElideMiddle, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

PinnedFileCardFace::PinnedFileCardFace(const QString& path, const QIcon& icon, QWidget* parent)
    : QWidget(parent), icon_(icon), title_(PinnedFileReference::title(path)) {
    const QFileInfo info(path);
    if (info.exists() && info.isFile())
        detail_ = ByteCount::format(info.size());
}

void PinnedFileCardFace::paintEvent(QPaintEvent*) {
    const PanelTheme theme = PanelTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = PinnedImageAppearance::cornerRadius;
    painter.setPen(QPen(theme.stroke(), 1));
    painter.setBrush(theme.background());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    const QFont titleFont = UiStyle::systemFont(13, QFont::DemiBold);
    const QFont detailFont = UiStyle::systemFont(11);
    const double textWidth = std::max(1.0, width() - 24.0);
    const QStringList lines = wrappedLines(title_, titleFont, textWidth);
    const double lineHeight = QFontMetricsF(titleFont).height();
    const double detailHeight = detail_.isEmpty() ? 0 : QFontMetricsF(detailFont).height() + 2;
    const double side = std::min(iconSide, std::max(16.0, height() - 40.0 - lines.size() * lineHeight));
    const double total = side + 10 + lines.size() * lineHeight + detailHeight;
    double y = (height() - total) / 2;

    const QRectF iconBox((width() - side) / 2, y, side, side);
    if (!icon_.isNull())
        icon_.paint(&painter, iconBox.toAlignedRect());
    else
        paintDocumentGlyph(painter, iconBox.adjusted(4, 2, -4, -2), theme.fgSecondary());
    y += side + 10;

    painter.setFont(titleFont);
    painter.setPen(theme.fgPrimary());
    for (const QString& line : lines) {
        painter.drawText(QRectF(12, y, textWidth, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    if (!detail_.isEmpty()) {
        painter.setFont(detailFont);
        painter.setPen(theme.fgSecondary());
        painter.drawText(QRectF(12, y + 2, textWidth, detailHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                         detail_);
    }
}
