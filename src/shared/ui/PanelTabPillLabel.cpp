#include "shared/ui/PanelTabPillLabel.h"

#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QPainter>
#include <QPainterPath>

PanelTabPillLabel::PanelTabPillLabel(QString systemName, bool isSelected, QWidget* parent)
    : QWidget(parent), systemName_(std::move(systemName)), isSelected_(isSelected) {
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PanelTabPillLabel::setSelected(bool selected) {
    isSelected_ = selected;
    update();
}

void PanelTabPillLabel::setHovered(bool hovered) {
    isHovered_ = hovered;
    update();
}

void PanelTabPillLabel::setTint(std::optional<QColor> tint) {
    tint_ = std::move(tint);
    update();
}

QColor PanelTabPillLabel::iconColor(bool isSelected, bool isHovered, const std::optional<QColor>& tint,
                                    const PanelTheme& theme) {
    if (isSelected) {
        if (tint)
            return *tint;
        return theme.isDark ? theme.accent() : theme.fgPrimary();
    }
    return isHovered ? theme.fgPrimary() : theme.fgSecondary();
}

QColor PanelTabPillLabel::capsuleFill(bool isSelected, bool isHovered, const std::optional<QColor>& tint,
                                      const PanelTheme& theme) {
    if (isSelected)
        return tint ? UiStyle::withOpacity(*tint, 0.18) : theme.accentSoft();
    return isHovered ? theme.iconHover() : QColor(Qt::transparent);
}

void PanelTabPillLabel::paintEvent(QPaintEvent*) {
    const PanelTheme theme = PanelTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(rect());
    const QColor fill = capsuleFill(isSelected_, isHovered_, tint_, theme);
    if (fill.alpha() > 0) {
        QPainterPath capsule;
        const double radius = std::min(face.width(), face.height()) / 2;
        capsule.addRoundedRect(face, radius, radius);
        painter.fillPath(capsule, fill);
    }
    SymbolIcons::paint(painter, face, systemName_, fontSize, iconColor(isSelected_, isHovered_, tint_, theme),
                       isSelected_);
}
