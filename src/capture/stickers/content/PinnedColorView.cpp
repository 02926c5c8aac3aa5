#include "capture/stickers/content/PinnedColorView.h"

#include "capture/stickers/PinnedStickerRanges.h"
#include "capture/stickers/content/PinnedContentStickerMetrics.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

double linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

void paintCheckerboard(QPainter& painter, const QRectF& cell) {
    painter.fillRect(cell, Qt::white);
    const QColor grey = QColor::fromRgbF(0.85f, 0.85f, 0.85f);
    for (double y = 0; y < cell.height(); y += 8) {
        for (double x = 0; x < cell.width(); x += 8) {
            if ((int(y / 8) + int(x / 8)) % 2 == 0)
                painter.fillRect(QRectF(cell.left() + x, cell.top() + y, 8, 8).intersected(cell), grey);
        }
    }
}

class ColorGrid final : public QWidget {
public:
    explicit ColorGrid(const PinnedColorPayload& payload) : payload_(payload) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const PanelTheme theme = PanelTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const double radius = PinnedImageAppearance::cornerRadius;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), radius, radius);
        painter.setClipPath(clip);

        const int count = int(payload_.colors.size());
        const auto grid = PinnedColorStickerMetrics::grid(count);
        const double cellWidth = double(width()) / grid.columns;
        const double cellHeight = double(height()) / grid.rows;
        const bool single = count == 1;
        for (int index = 0; index < grid.columns * grid.rows; ++index) {
            const QRectF cell(index % grid.columns * cellWidth, index / grid.columns * cellHeight, cellWidth,
                              cellHeight);
            if (index >= count) {
                painter.fillRect(cell, theme.backgroundSecondary());
                continue;
            }
            const PinnedColor& color = payload_.colors[index];
            if (color.alpha < 1)
                paintCheckerboard(painter, cell);
            painter.fillRect(cell, QColor::fromRgbF(float(color.red), float(color.green), float(color.blue),
                                                    float(color.alpha)));
            const QColor ink = PinnedColorView::prefersDarkLabel(color) ? QColor::fromRgbF(0, 0, 0, 0.78f)
                                                                        : QColor::fromRgbF(1, 1, 1, 0.95f);
            const double inset = single ? 14 : 8;
            QFont code = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            code.setPixelSize(single ? 17 : 12);
            code.setWeight(QFont::DemiBold);
            const QFont nameFont = UiStyle::systemFont(11, QFont::Medium);
            const QRectF text = cell.adjusted(inset, inset, -inset, -inset);
            double bottom = text.bottom();
            painter.setPen(ink);
            painter.setFont(code);
            const QFontMetricsF codeMetrics(code);
            painter.drawText(
                QRectF(text.left(), bottom - codeMetrics.height(), text.width(), codeMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                codeMetrics.elidedText(color.hex(), Qt::ElideRight, text.width()));
            bottom -= codeMetrics.height() + 2;
            if (color.name) {
                const QFontMetricsF nameMetrics(nameFont);
                QColor nameInk = ink;
                nameInk.setAlphaF(ink.alphaF() * 0.85f);
                painter.setPen(nameInk);
                painter.setFont(nameFont);
                painter.drawText(
                    QRectF(text.left(), bottom - nameMetrics.height(), text.width(), nameMetrics.height()),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    nameMetrics.elidedText(*color.name, Qt::ElideRight, text.width()));
            }
        }
    }

private:
    const PinnedColorPayload& payload_;
};

} // namespace

PinnedColorView::PinnedColorView(const PinnedColorPayload& payload, PinnedImageSessionController& session,
                                 PinnedStickerContentCallbacks callbacks, QWidget* parent)
    : PinnedStickerContentView(PinnedContentPayload::Kind::color, session, std::move(callbacks), true,
                               parent),
      payload_(payload) {
    setContentWidget(new ColorGrid(payload_));
}

bool PinnedColorView::prefersDarkLabel(const PinnedColor& color) {
    // Over white, as a translucent swatch shows on its checkerboard.
    const double r = color.red * color.alpha + (1 - color.alpha);
    const double g = color.green * color.alpha + (1 - color.alpha);
    const double b = color.blue * color.alpha + (1 - color.alpha);
    const double luminance = 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    // Where black and white ink contrast equally with the colour.
    return luminance > 0.179;
}
