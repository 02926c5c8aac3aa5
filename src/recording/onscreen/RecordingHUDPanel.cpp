#include "recording/onscreen/RecordingHUDPanel.h"

#include "platform/Screens.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/CaptureProcessVisibility.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {
QColor glassFill() {
    return PanelTheme{true, AccentColor::graphite}.background();
}

// The glass: a dark rounded plate (translucent, with a shadow, where a compositing manager
// runs), the bar laid out inside it, the grip at its leading edge.
class HUDGlass final : public QWidget {
public:
    HUDGlass(bool translucent, double margin) : translucent_(translucent), margin_(margin) {
        setObjectName(QStringLiteral("RecordingHUDPanel"));
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                       Qt::WindowDoesNotAcceptFocus | Qt::X11BypassWindowManagerHint |
                       Qt::NoDropShadowWindowHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TranslucentBackground, translucent_);
        setPalette(UiStyle::darkPanelPalette(palette(), glassFill()));
        CaptureProcessVisibility::apply(this, CaptureProcessVisibility::settledChromeSharingType());
    }

    QRectF plate() const { return QRectF(rect()).adjusted(margin_, margin_, -margin_, -margin_); }
    QWidget* grip = nullptr;
    // Told when the content changed the panel's size (a longer elapsed time).
    std::function<void()> onResized;

protected:
    void resizeEvent(QResizeEvent*) override {
        if (onResized)
            onResized();
        if (grip)
            grip->move(static_cast<int>(margin_ + 7),
                       static_cast<int>(std::lround(margin_ + (plate().height() - grip->height()) / 2)));
        if (!translucent_)
            FloatingPanel::shapeToPlate(this, plate(), RecordingHUDPanel::cornerRadius);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        FloatingPanel::paintGlassPlate(painter, plate(), RecordingHUDPanel::cornerRadius, translucent_);
    }

private:
    bool translucent_;
    double margin_;
};
} // namespace

// ---- grip

RecordingHUDPanel::MoveGripView::MoveGripView(Screens& screens, QWidget* parent)
    : QWidget(parent), screens_(screens) {
    setObjectName(QStringLiteral("RecordingMoveGrip"));
    setFixedSize(static_cast<int>(width), static_cast<int>(height));
    setMouseTracking(true);
    setToolTip(L(QStringLiteral("record.move.hint")));
    setCursor(Qt::OpenHandCursor);
    warpPointer = [&screens](QPointF target) { QCursor::setPos(screens.toQt(target).toPoint()); };
}

QPointF RecordingHUDPanel::MoveGripView::origin() const {
    if (screenOrigin)
        return screenOrigin();
    if (!window()->windowHandle())
        return {};
    return screens_.fromQt(QRectF(QPointF(mapToGlobal(QPoint(0, 0))), QSizeF(size()))).topLeft();
}

void RecordingHUDPanel::MoveGripView::beginDrag(const QPointF& pointer) {
    dragging_ = true;
    update();
    dragStartMouse_ = pointer;
    dragAnchorInGrip_ = pointer - origin();
    setCursor(Qt::ClosedHandCursor);
    if (onDragBegan)
        onDragBegan();
}

void RecordingHUDPanel::MoveGripView::dragTo(const QPointF& pointer) {
    if (!dragging_)
        return;
    setCursor(Qt::ClosedHandCursor);
    if (onDrag)
        onDrag(QSizeF(pointer.x() - dragStartMouse_.x(), pointer.y() - dragStartMouse_.y()));
}

void RecordingHUDPanel::MoveGripView::endDrag(bool pointerInside) {
    if (!dragging_)
        return;
    dragging_ = false;
    if (!pointerInside)
        hovering_ = false;
    setCursor(pointerInside ? Qt::OpenHandCursor : Qt::ArrowCursor);
    update();
}

void RecordingHUDPanel::MoveGripView::followBarJump() {
    if (!dragging_)
        return;
    const QPointF target = origin() + dragAnchorInGrip_;
    const QPointF delta = target - screens_.pointerLocation();
    // A pointer within a point of where it belongs is left alone.
    if (std::abs(delta.x()) <= 1 && std::abs(delta.y()) <= 1)
        return;
    dragStartMouse_ += delta;
    if (warpPointer)
        warpPointer(target);
}

void RecordingHUDPanel::MoveGripView::enterEvent(QEnterEvent*) {
    hovering_ = true;
    if (!dragging_)
        setCursor(Qt::OpenHandCursor);
    update();
}

void RecordingHUDPanel::MoveGripView::leaveEvent(QEvent*) {
    hovering_ = false;
    update();
}

void RecordingHUDPanel::MoveGripView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    beginDrag(screens_.fromQt(event->globalPosition()));
}

void RecordingHUDPanel::MoveGripView::mouseMoveEvent(QMouseEvent* event) {
    dragTo(screens_.fromQt(event->globalPosition()));
}

void RecordingHUDPanel::MoveGripView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        endDrag(rect().contains(event->position().toPoint()));
}

void RecordingHUDPanel::MoveGripView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor label = UiStyle::labelColor(this);
    QColor dots = UiStyle::secondaryLabelColor(this);
    if (hovering_ || dragging_) {
        painter.setBrush(UiStyle::withOpacity(label, dragging_ ? 0.18 : 0.10));
        painter.drawRoundedRect(QRectF(rect()), 5, 5);
        dots = label;
    }
    painter.setBrush(dots);
    const QPointF mid = QRectF(rect()).center();
    for (double dx : {-3.0, 3.0})
        for (double dy : {-6.0, 0.0, 6.0})
            painter.drawEllipse(mid + QPointF(dx, dy), 1.5, 1.5);
}

// ---- panel

RecordingHUDPanel::RecordingHUDPanel(Screens& screens, CaptureChromeRegistry& chrome,
                                     AnnotationTooltip* tooltip)
    : screens_(screens), chrome_(chrome), tooltip_(tooltip) {}

RecordingHUDPanel::~RecordingHUDPanel() {
    close();
}

RecordingHUDPanel::Placement RecordingHUDPanel::placement(const QSizeF& barSize, const QRectF& region,
                                                          const QRectF& visible, Side keeping) {
    const double w = barSize.width(), h = barSize.height();
    const double minY = region.top(), maxY = region.bottom();
    const double visibleMinY = visible.top(), visibleMaxY = visible.bottom();
    const double yBelow = minY - h - gap;
    const bool fitsBelow = yBelow >= visibleMinY + edgeMargin;
    const double yAbove = maxY + gap;
    const bool fitsAbove = yAbove + h <= visibleMaxY - edgeMargin;
    Side side;
    if (keeping == Side::below)
        side = fitsBelow ? Side::below : Side::above;
    else
        side = !fitsAbove && fitsBelow ? Side::below : Side::above;
    const double y = side == Side::below ? yBelow : std::min(yAbove, visibleMaxY - h - edgeMargin);
    // Centred on the region, kept inside the visible area; the right-hand limit wins.
    const double x = std::min(std::max(region.center().x() - w / 2, visible.left() + edgeMargin),
                              visible.right() - w - edgeMargin);
    return {QPointF(x, y), side};
}

std::optional<double> RecordingHUDPanel::pointerClearanceShift(const QRectF& frame, const QRectF& buttons,
                                                               const QPointF& pointer,
                                                               const QRectF& visible) {
    const QRectF guarded = buttons.normalized().adjusted(-pointerClearance, -pointerClearance,
                                                         pointerClearance, pointerClearance);
    if (!guarded.contains(pointer))
        return 0.0;
    // To the right the pointer ends up before the buttons (over the time or the grip), to the
    // left past the bar's end; a point more, for a window that stands on whole pixels.
    std::optional<double> best;
    for (const double dx : {pointer.x() - guarded.left() + 1, pointer.x() - guarded.right() - 1}) {
        const bool fits = frame.left() + dx >= visible.left() + edgeMargin &&
                          frame.right() + dx <= visible.right() - edgeMargin;
        if (fits && (!best || std::abs(dx) < std::abs(*best)))
            best = dx;
    }
    return best;
}

QRectF RecordingHUDPanel::visibleArea(const QRectF& region) const {
    if (auto screen = screens_.screenIntersecting(region))
        return screen->visibleFrame;
    return region;
}

void RecordingHUDPanel::show(const QRectF& region, RecordingHUDModel& model, Actions actions) {
    close();
    const bool translucent = screens_.isCompositing();
    shadowMargin_ = translucent ? 8.0 : 0.0;
    auto* glass = new HUDGlass(translucent, shadowMargin_);
    const bool movable = static_cast<bool>(actions.onMove);
    auto* bar = new RecordingHUDBar(model, std::move(actions.bar), glass);
    AnnotationTooltip::attach(bar, tooltip_);
    auto* layout = new QHBoxLayout(glass);
    const int m = static_cast<int>(shadowMargin_);
    layout->setContentsMargins(m + (movable ? 35 : 10), m + 6, m + 10, m + 6);
    layout->addWidget(bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    bar_ = bar;
    if (movable) {
        auto* grip = new MoveGripView(screens_, glass);
        grip->onDragBegan = std::move(actions.onMoveBegan);
        grip->onDrag = std::move(actions.onMove);
        grip->screenOrigin = [this] {
            return QPointF(frame_.left() + 7, frame_.top() + (frame_.height() - MoveGripView::height) / 2);
        };
        glass->grip = grip;
        grip_ = grip;
    } else {
        grip_ = nullptr;
    }
    layout->activate();
    glass->adjustSize();
    const QSizeF size(glass->width() - 2 * shadowMargin_, glass->height() - 2 * shadowMargin_);
    const QRectF visible = visibleArea(region);
    Placement placed = placement(size, region, visible, Side::below);
    // The pointer that pressed Record is where the bar opens: a second click there (a double
    // click) must not land on cancel or stop. The bar moves sideways, else to the other side.
    // The row lays out its buttons only once shown unless asked now.
    bar->layout()->activate();
    const QRect buttons(bar->mapTo(glass, bar->buttonsRect().topLeft()), bar->buttonsRect().size());
    const QPointF pointer = screens_.pointerLocation();
    const auto shiftFor = [&](const Placement& at) {
        const QRectF frame(at.origin, size);
        const QRectF span(frame.x() + buttons.x() - shadowMargin_, frame.y(), buttons.width(),
                          frame.height());
        return pointerClearanceShift(frame, span, pointer, visible);
    };
    std::optional<double> shift = shiftFor(placed);
    if (!shift) {
        const Placement other = placement(size, region, visible, Side::above);
        if (other.side != placed.side && (shift = shiftFor(other)))
            placed = other;
    }
    shift_ = shift.value_or(0);
    placed.origin.rx() += shift_;
    side_ = placed.side;
    panel_ = glass;
    region_ = region;
    place(QRectF(placed.origin, size));
    glass->onResized = [this, glass] {
        const QSizeF now(glass->width() - 2 * shadowMargin_, glass->height() - 2 * shadowMargin_);
        if (panel_ != glass || now == frame_.size())
            return;
        frame_.setSize(now);
        reposition(region_);
    };
    chrome_.add(glass);
    // The drawing overlay, holding the pointer while it draws, lets go of it over the bar.
    FocusableOverlayPanel::markAsButtonPanel(*glass);
    glass->show();
    glass->raise();
}

void RecordingHUDPanel::place(const QRectF& contentFrame) {
    // A window stands on whole pixels: centred over a region of odd width, or with an odd
    // width of its own, the bar would be half a pixel from where its frame says, and the
    // grip's drag and warp, and the drawing that keeps clear of the bar, would miss it by that.
    const QRectF inQt = screens_.toQt(contentFrame);
    frame_ = screens_.fromQt(QRectF(QPointF(std::round(inQt.x()), std::round(inQt.y())), inQt.size()));
    if (panel_) {
        const double m = shadowMargin_;
        panel_->move((screens_.toQt(frame_).topLeft() - QPointF(m, m)).toPoint());
    }
}

void RecordingHUDPanel::reposition(const QRectF& region) {
    if (!panel_)
        return;
    region_ = region;
    const QRectF visible = visibleArea(region);
    Placement placed = placement(frame_.size(), region, visible, side_.value_or(Side::below));
    placed.origin.rx() = std::min(std::max(placed.origin.x() + shift_, visible.left() + edgeMargin),
                                  visible.right() - frame_.width() - edgeMargin);
    place(QRectF(placed.origin, frame_.size()));
    if (placed.side != side_) {
        side_ = placed.side;
        if (grip_)
            grip_->followBarJump();
    }
}

void RecordingHUDPanel::close() {
    if (QWidget* panel = panel_.data()) {
        panel_ = nullptr;
        chrome_.remove(panel);
        panel->hide();
        panel->deleteLater();
    }
}

std::optional<QRectF> RecordingHUDPanel::frame() const {
    if (!panel_)
        return std::nullopt;
    return frame_;
}
