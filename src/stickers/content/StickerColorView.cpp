#include "stickers/content/StickerColorView.h"

#include "clipboard/OwnClipboard.h"
#include "shared/localization/Localization.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"
#include "stickers/content/StickerCardMetrics.h"
#include "stickers/content/StickerContentContext.h"
#include "stickers/input/StickerCardInputLayer.h"
#include "stickers/model/StickerRanges.h"
#include "stickers/session/StickerSessionController.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPointer>
#include <cmath>

namespace {

// White, with grey 8-point squares where row + column is even, from the top-left corner;
// the squares cut by the far edges are drawn in part.
void paintCheckerboard(QPainter& painter, const QRectF& cell) {
    painter.fillRect(cell, Qt::white);
    const QColor grey = QColor::fromRgbF(0.85f, 0.85f, 0.85f);
    const int rows = int(cell.height() / 8);
    const int columns = int(cell.width() / 8);
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= columns; ++c)
            if ((r + c) % 2 == 0)
                painter.fillRect(QRectF(cell.left() + c * 8, cell.top() + r * 8, 8, 8).intersected(cell),
                                 grey);
}

struct Line {
    QString text;
    QFont font;
    double opacity = 1;
};

// The font shrunk to fit the width, down to 0.6 of its size; past that the text is elided.
void drawLine(QPainter& painter, const Line& line, const QRectF& box, const QColor& ink) {
    QFont font = line.font;
    const double natural = QFontMetricsF(font).horizontalAdvance(line.text);
    if (natural > box.width() && natural > 0)
        font.setPixelSize(
            std::max(1, int(std::floor(font.pixelSize() * std::max(0.6, box.width() / natural)))));
    const QFontMetricsF metrics(font);
    QColor color = ink;
    color.setAlphaF(float(ink.alphaF() * line.opacity));
    painter.setPen(color);
    painter.setFont(font);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(line.text, Qt::ElideRight, box.width()));
}

QFont monospaced(int pixels, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFont pixelFont(int pixels, QFont::Weight weight) {
    QFont font = UiStyle::systemFont(pixels, weight);
    font.setPixelSize(pixels);
    return font;
}

void paintSwatch(QPainter& painter, const QRectF& cell, const StickerColor& color, bool single, bool copied) {
    if (color.alpha < 1)
        paintCheckerboard(painter, cell);
    painter.fillRect(cell, color.toQColor());
    const QColor ink =
        color.prefersDarkLabel() ? QColor::fromRgbF(0, 0, 0, 0.78f) : QColor::fromRgbF(1, 1, 1, 0.95f);
    QList<Line> lines;
    if (color.name)
        lines.append({*color.name, pixelFont(11, QFont::Medium), 0.85});
    lines.append({copied ? L(QStringLiteral("toast.copied")) : color.hex(),
                  monospaced(single ? 17 : 12, QFont::DemiBold), 1});
    if (single) {
        lines.append({color.rgb(), monospaced(11, QFont::Normal), 0.85});
        lines.append({color.hsl(), monospaced(11, QFont::Normal), 0.85});
    }
    const double inset = single ? 14 : 8;
    const QRectF box = cell.adjusted(inset, inset, -inset, -inset);
    // Stacked up from the bottom-left corner, 2 points apart.
    double height = 2.0 * (lines.size() - 1);
    for (const Line& line : lines)
        height += QFontMetricsF(line.font).height();
    double top = box.bottom() - height;
    for (const Line& line : lines) {
        const double lineHeight = QFontMetricsF(line.font).height();
        drawLine(painter, line, QRectF(box.left(), top, box.width(), lineHeight), ink);
        top += lineHeight + 2;
    }
}

class ColorGrid final : public QWidget {
public:
    ColorGrid(const StickerColorPayload& payload, const std::optional<int>& copiedIndex)
        : payload_(payload), copiedIndex_(copiedIndex) {}

protected:
    void paintEvent(QPaintEvent*) override {
        const PanelTheme theme = PanelTheme::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        StickerAppearance::clipToRoundedPicture(painter, QRectF(rect()));

        const int count = int(payload_.colors.size());
        const auto grid = StickerColorMetrics::grid(count);
        const double cellWidth = double(width()) / grid.columns;
        const double cellHeight = double(height()) / grid.rows;
        for (int index = 0; index < grid.columns * grid.rows; ++index) {
            const QRectF cell(index % grid.columns * cellWidth, index / grid.columns * cellHeight, cellWidth,
                              cellHeight);
            if (index >= count)
                painter.fillRect(cell, theme.backgroundSecondary());
            else
                paintSwatch(painter, cell, payload_.colors[index], count == 1, copiedIndex_ == index);
        }
    }

private:
    const StickerColorPayload& payload_;
    const std::optional<int>& copiedIndex_;
};

} // namespace

StickerColorView::StickerColorView(const StickerColorPayload& payload, StickerSessionController& session,
                                   StickerContentCallbacks callbacks, const StickerContentContext& context,
                                   QWidget* parent)
    : StickerContentView(StickerPayload::Kind::color, session, std::move(callbacks), true, parent),
      payload_(payload), scheduler_(context.scheduler), clipboard_(context.clipboard) {
    setContentWidget(new ColorGrid(payload_, copiedIndex_));

    const QPointer<StickerColorView> self(this);
    StickerCardInteractionOverlay overlay;
    overlay.idleCursor = QCursor(Qt::OpenHandCursor);
    overlay.screens = &context.screens;
    overlay.onResizeEdge = [self](const QRectF& startFrame, StickerResizeEdge edge, const QPointF& start,
                                  const QPointF& current) {
        if (self)
            self->session().resizeFrameFromEdge(startFrame, edge, start, current);
    };
    // Hover, moves, right clicks and the menu key are the view's own, over the layer too.
    overlay.onClickAt = [self](const QPointF& point) {
        if (self)
            self->copyAt(point, QSizeF(self->size()));
    };
    overlay.reservedBottom = 0;
    layer_ = overlay.makeView(this);
    layer_->setToolTip(L(QStringLiteral("sticker.hint.color")));
    layer_->setGeometry(rect());
    layer_->raise();
}

StickerColorView::~StickerColorView() {
    clearCopied_.cancel();
}

void StickerColorView::copyAt(const QPointF& point, const QSizeF& size) {
    const std::optional<int> index = StickerColorMetrics::index(point, size, int(payload_.colors.size()));
    if (!index)
        return;
    // The code whatever the alpha (with its alpha digits), never the name.
    OwnClipboard::writeString(OwnClipboardWrite::derived, payload_.colors[*index].hex(), clipboard_);
    copiedIndex_ = index;
    if (contentWidget())
        contentWidget()->update();
    clearCopied_.cancel();
    const QPointer<StickerColorView> self(this);
    clearCopied_ = scheduler_.schedule(copiedLabelSeconds, [self] {
        if (!self)
            return;
        self->copiedIndex_.reset();
        if (self->contentWidget())
            self->contentWidget()->update();
    });
}

void StickerColorView::resizeEvent(QResizeEvent* event) {
    StickerContentView::resizeEvent(event);
    if (layer_)
        layer_->setGeometry(rect());
}
