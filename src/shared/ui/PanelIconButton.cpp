#include "shared/ui/PanelIconButton.h"

#include "shared/ui/EasedValue.h"
#include "shared/ui/PanelPressableButtonStyle.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

PanelIconButton::PanelIconButton(PanelIconButtonOptions options, QWidget* parent)
    : QAbstractButton(parent), options_(std::move(options)), tooltip_(new PanelTooltip(this)),
      pressStyle_(new PanelPressableButtonStyle(this)),
      hoverAmount_(new EasedValue(this, 0, hoverSeconds, QEasingCurve::OutQuad)) {
    setFocusPolicy(Qt::NoFocus);
    // A disabled button still takes the click (and shows it), but runs nothing.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (options_.enabled)
            if (auto action = options_.action)
                action();
    });
    applyOptions();
}

void PanelIconButton::setOptions(PanelIconButtonOptions options) {
    options_ = std::move(options);
    applyOptions();
}

void PanelIconButton::applyOptions() {
    const int side = static_cast<int>(std::ceil(options_.frameSize));
    setFixedSize(side, side);
    setAccessibleName(accessibleLabel(options_));
    tooltip_->setText(options_.tooltip);
    tooltip_->setShortcut(options_.tooltipShortcut);
    tooltip_->setPlacement(options_.tooltipPlacement);
    tooltip_->setAnchor(options_.tooltipAnchor);
    update();
}

QSize PanelIconButton::sizeHint() const {
    const int side = static_cast<int>(std::ceil(options_.frameSize));
    return {side, side};
}

QColor PanelIconButton::iconColor(const PanelIconButtonOptions& options, bool hovered,
                                  const PanelTheme& theme) {
    if (!options.enabled)
        return UiStyle::withOpacity(theme.fgTertiary(), 0.5);
    if (options.isSelected)
        return theme.accent();
    return hovered ? theme.fgPrimary() : theme.fgSecondary();
}

QColor PanelIconButton::hoverFill(const PanelIconButtonOptions& options, bool hovered,
                                  const PanelTheme& theme) {
    return options.enabled && hovered ? theme.iconHover() : QColor(Qt::transparent);
}

QString PanelIconButton::accessibleLabel(const PanelIconButtonOptions& options) {
    return options.tooltip ? *options.tooltip : options.systemName;
}

void PanelIconButton::setHovered(bool hovered) {
    hovered_ = hovered;
    hoverAmount_->animateTo(hovered ? 1 : 0);
    tooltip_->setVisible(hovered);
    update();
}

void PanelIconButton::enterEvent(QEnterEvent* event) {
    setHovered(true);
    QAbstractButton::enterEvent(event);
}

void PanelIconButton::leaveEvent(QEvent* event) {
    setHovered(false);
    QAbstractButton::leaveEvent(event);
}

void PanelIconButton::paintEvent(QPaintEvent*) {
    const PanelTheme theme = PanelTheme::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face(rect());
    pressStyle_->apply(painter, face);

    // The fill eases in and out with the hover; a disabled button never shows it.
    QColor fill = hoverFill(options_, true, theme);
    fill.setAlphaF(static_cast<float>(fill.alphaF() * hoverAmount_->value()));
    if (options_.enabled && fill.alpha() > 0) {
        QPainterPath shape;
        shape.addRoundedRect(face, options_.cornerRadius, options_.cornerRadius);
        painter.fillPath(shape, fill);
    }
    SymbolIcons::paint(painter, face, options_.systemName, options_.fontSize,
                       iconColor(options_, hovered_, theme), options_.isSelected,
                       options_.iconRotationDegrees);
}
