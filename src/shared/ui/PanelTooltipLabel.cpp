#include "shared/ui/PanelTooltipLabel.h"

#include "shared/ui/FloatingPanel.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
QFont textFont() {
    return UiStyle::systemFont(11, QFont::Medium);
}
QFont chipFont() {
    return UiStyle::systemFont(10.5, QFont::DemiBold);
}
constexpr double spacing = 5;

QSizeF textSize(const QFont& font, const QString& text) {
    const QFontMetricsF metrics(font);
    return {std::ceil(metrics.horizontalAdvance(text)), std::ceil(metrics.height())};
}
} // namespace

PanelTooltipLabel::PanelTooltipLabel(QString text, std::optional<QString> shortcut, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), shortcut_(std::move(shortcut)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void PanelTooltipLabel::setText(QString text) {
    text_ = std::move(text);
    updateGeometry();
    update();
}

void PanelTooltipLabel::setShortcut(std::optional<QString> shortcut) {
    shortcut_ = std::move(shortcut);
    updateGeometry();
    update();
}

void PanelTooltipLabel::setScale(double scale) {
    scale_ = scale;
    update();
}

QSizeF PanelTooltipLabel::plateSize() const {
    QSizeF row = textSize(textFont(), text_);
    if (showsShortcutChip()) {
        const QSizeF chip = textSize(chipFont(), *shortcut_) + QSizeF(8, 1);
        row = QSizeF(row.width() + spacing + chip.width(), std::max(row.height(), chip.height()));
    }
    return row + QSizeF(16, 10);
}

QSize PanelTooltipLabel::sizeHint() const {
    const QSizeF plate = plateSize();
    return {static_cast<int>(std::ceil(plate.width() + 2 * shadowMargin)),
            static_cast<int>(std::ceil(plate.height() + 2 * shadowMargin))};
}

void PanelTooltipLabel::paintEvent(QPaintEvent*) {
    const PanelTheme theme = PanelTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF size = plateSize();
    const QRectF plate(QPointF(shadowMargin, shadowMargin), size);
    const QPointF centre = plate.center();
    painter.translate(centre);
    painter.scale(scale_, scale_);
    painter.translate(-centre);

    FloatingPanel::paintShadow(painter, plate, 6, 4, QPointF(0, 2), theme.isDark ? 0.28 : 0.14);
    QPainterPath shape;
    shape.addRoundedRect(plate, 6, 6);
    painter.fillPath(shape, theme.tooltipBackground());
    painter.setPen(QPen(theme.stroke(), 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);

    const QSizeF textBox = textSize(textFont(), text_);
    const QRectF content = plate.adjusted(8, 5, -8, -5);
    painter.setFont(textFont());
    painter.setPen(theme.fgPrimary());
    painter.drawText(QRectF(content.left(), content.center().y() - textBox.height() / 2, textBox.width(),
                            textBox.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
    if (showsShortcutChip()) {
        const QSizeF chipText = textSize(chipFont(), *shortcut_);
        const QRectF chip(content.left() + textBox.width() + spacing,
                          content.center().y() - (chipText.height() + 1) / 2, chipText.width() + 8,
                          chipText.height() + 1);
        QPainterPath chipShape;
        chipShape.addRoundedRect(chip, 4, 4);
        painter.fillPath(chipShape, UiStyle::withOpacity(theme.fgPrimary(), theme.isDark ? 0.12 : 0.07));
        painter.setFont(chipFont());
        painter.setPen(theme.fgSecondary());
        painter.drawText(chip, Qt::AlignCenter | Qt::TextSingleLine, *shortcut_);
    }
}
