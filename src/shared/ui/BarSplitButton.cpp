#include "shared/ui/BarSplitButton.h"

#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/HoverSensor.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {
constexpr double dividerWidth = 1;

// One half: a click target that the split button paints; it only tracks the pointer.
class SplitHalf final : public QWidget, public AccessibleButton {
public:
    SplitHalf(QWidget* parent, std::function<void()> onClick)
        : QWidget(parent), onClick_(std::move(onClick)) {
        setFocusPolicy(Qt::NoFocus);
    }
    bool enabled = true;
    // Whether the half switches something on; none for the chevron.
    std::optional<bool> checked;
    std::optional<bool> accessibleChecked() const override { return checked; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        pressed_ = event->button() == Qt::LeftButton && enabled;
        event->setAccepted(pressed_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        const bool click = pressed_ && event->button() == Qt::LeftButton && enabled &&
                           rect().contains(event->position().toPoint());
        pressed_ = false;
        if (click && onClick_)
            onClick_();
    }

private:
    std::function<void()> onClick_;
    bool pressed_ = false;
};
} // namespace

BarSplitButton::BarSplitButton(BarSplitButtonOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setFocusPolicy(Qt::NoFocus);
    primary_ = new SplitHalf(this, [this] { halfClicked(true); });
    chevron_ = new SplitHalf(this, [this] { halfClicked(false); });
    chevronAnchor_.view = chevron_;
    primarySensor_ = new HoverSensor(
        primary_, [this](bool inside, std::optional<QRectF> frame) { halfHovered(true, inside, frame); });
    chevronSensor_ = new HoverSensor(
        chevron_, [this](bool inside, std::optional<QRectF> frame) { halfHovered(false, inside, frame); });
    layoutHalves();
}

BarSplitButton::~BarSplitButton() {
    // The halves are torn down after this class's part is gone, and a hovered half still
    // gets its leave event then: their sensors report nothing more.
    primarySensor_->setOnChange({});
    chevronSensor_->setOnChange({});
}

void BarSplitButton::setOptions(BarSplitButtonOptions options) {
    options_ = std::move(options);
    if (!options_.enabled)
        hoveringPrimary_ = hoveringChevron_ = false;
    layoutHalves();
    update();
}

QSize BarSplitButton::sizeHint() const {
    return {static_cast<int>(std::ceil(options_.size + dividerWidth + options_.chevronWidth)),
            static_cast<int>(std::ceil(options_.size))};
}

void BarSplitButton::layoutHalves() {
    setFixedSize(sizeHint());
    const int side = static_cast<int>(std::ceil(options_.size));
    primary_->setGeometry(0, 0, side, side);
    chevron_->setGeometry(side + static_cast<int>(dividerWidth), 0,
                          static_cast<int>(std::ceil(options_.chevronWidth)), side);
    static_cast<SplitHalf*>(primary_)->enabled = options_.enabled;
    static_cast<SplitHalf*>(chevron_)->enabled = options_.enabled;
    // The main half switches the thing on and off, as its highlight shows.
    static_cast<SplitHalf*>(primary_)->checked = options_.isActive;
    setAccessibleName(options_.caption);
    primary_->setAccessibleName(options_.caption);
    chevron_->setAccessibleName(options_.menuCaption);
}

double BarSplitButton::dividerOpacity(const BarSplitButtonOptions& options, bool hoveringPrimary,
                                      bool hoveringChevron) {
    if (!options.enabled)
        return 0.2;
    if (hoveringPrimary || hoveringChevron || options.isActive)
        return 0.6;
    return 0.35;
}

bool BarSplitButton::showsOutline(const BarSplitButtonOptions& options, bool hoveringPrimary,
                                  bool hoveringChevron) {
    return options.enabled && (hoveringPrimary || hoveringChevron || options.isActive);
}

void BarSplitButton::halfHovered(bool primary, bool inside, std::optional<QRectF> frame) {
    const bool hovered = inside && options_.enabled;
    (primary ? hoveringPrimary_ : hoveringChevron_) = hovered;
    update();
    AnnotationTooltip* tooltip = AnnotationTooltip::of(this);
    if (!tooltip)
        return;
    // A disabled button still says why, over either half: its caption says what is missing.
    if (inside && (hovered || !options_.caption.isEmpty()))
        tooltip->show(primary || !options_.enabled ? options_.caption : options_.menuCaption, frame,
                      AnnotationTooltip::placementFor(this));
    else
        tooltip->cancel();
}

void BarSplitButton::halfClicked(bool primary) {
    if (AnnotationTooltip* tooltip = AnnotationTooltip::of(this))
        tooltip->cancel();
    if (primary) {
        if (auto action = options_.action)
            action();
    } else if (auto menuAction = options_.menuAction) {
        menuAction(chevronAnchor_.screenFrame());
    }
}

void BarSplitButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor label = UiStyle::labelColor(this);
    const QColor accent = UiStyle::accentColor(this);
    const QRectF whole(rect());
    QPainterPath shape;
    shape.addRoundedRect(whole, cornerRadius, cornerRadius);
    painter.setClipPath(shape);

    if (options_.isActive)
        painter.fillPath(shape, UiStyle::withOpacity(accent, 0.18));
    const QRectF primaryRect(primary_->geometry());
    const QRectF chevronRect(chevron_->geometry());
    if (hoveringPrimary_)
        painter.fillRect(primaryRect, UiStyle::withOpacity(label, 0.12));
    if (hoveringChevron_)
        painter.fillRect(chevronRect, UiStyle::withOpacity(label, 0.12));

    const double fade = options_.enabled ? 1.0 : 0.35;
    SymbolIcons::paint(painter, primaryRect, options_.symbol, options_.size * 0.5,
                       UiStyle::withOpacity(options_.isActive ? accent : label, fade));
    SymbolIcons::paint(painter, chevronRect, QStringLiteral("chevron.down"), options_.size / 3.0,
                       UiStyle::withOpacity(label, fade));

    const double dividerHeight = options_.size - 10;
    const QRectF divider(primaryRect.right(), (whole.height() - dividerHeight) / 2, dividerWidth,
                         dividerHeight);
    painter.fillRect(
        divider, UiStyle::withOpacity(label, dividerOpacity(options_, hoveringPrimary_, hoveringChevron_)));

    if (showsOutline(options_, hoveringPrimary_, hoveringChevron_)) {
        // Clipped to the shape, only the inner half of the 1-point line shows.
        QPen pen(UiStyle::withOpacity(label, 0.18), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        pen.setMiterLimit(10);
        painter.strokePath(shape, pen);
    }
}
