#include "stickers/window/AnnotationEditToolbarPanel.h"

#include "editor/session/AnnotationEditorController.h"
#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "shared/ui/UiStyle.h"
#include "stickers/panel/StickerPanel.h"

#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

constexpr double cornerRadius = 10;
constexpr int insetX = 5;
constexpr int insetY = 4;
constexpr double fillAlpha = 0.85;
const QColor hudFill(28, 29, 33);
const QColor hudBorder(255, 255, 255, 36);
// Where no screen can be found.
const QRectF fallbackVisibleFrame(0, 0, 1440, 900);

QPainterPath backdropPath(const QRectF& bounds) {
    QPainterPath path;
    path.addRoundedRect(bounds, cornerRadius, cornerRadius);
    return path;
}

// The panel itself: the toolbar's rounded dark backdrop with a hairline border. Without a
// compositing manager it is drawn opaque and the window is cut to its rounded shape.
class ToolbarBackdrop final : public QWidget {
public:
    explicit ToolbarBackdrop(bool opaque) : opaque_(opaque) {
        setPalette(UiStyle::darkPanelPalette(palette(), hudFill));
    }

    // The toolbar asked for another size.
    std::function<void()> onLayoutRequest;

protected:
    bool event(QEvent* event) override {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::LayoutRequest && onLayoutRequest)
            onLayoutRequest();
        return handled;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath path = backdropPath(bounds);
        QColor fill = hudFill;
        fill.setAlphaF(opaque_ ? 1.0f : float(fillAlpha));
        if (opaque_)
            painter.fillRect(rect(), fill);
        painter.fillPath(path, fill);
        painter.setPen(QPen(hudBorder, 1));
        painter.drawPath(path);
    }

private:
    bool opaque_;
};

// The panel's size for the toolbar as it is now: its size with the insets, at least 360 x 40.
QSizeF fittingPanelSize(const QWidget& toolbar) {
    QSize content;
    if (!toolbar.isHidden())
        content = toolbar.sizeHint().expandedTo(toolbar.minimumSize()).boundedTo(toolbar.maximumSize());
    return {std::max(double(content.width() + 2 * insetX), AnnotationEditToolbarPanel::minimumWidth),
            std::max(double(content.height() + 2 * insetY), AnnotationEditToolbarPanel::minimumHeight)};
}

} // namespace

AnnotationEditToolbarPanel::AnnotationEditToolbarPanel(AnnotationEditorController& editor,
                                                       bool showsPinAction,
                                                       std::function<void(AnnotationAction)> onFinish,
                                                       std::function<void()> onCancel, PanelWindows& windows,
                                                       const Screens& screens, Scheduler& scheduler,
                                                       AnnotationToolbar::Services toolbarServices)
    : editor_(&editor), windows_(windows), screens_(screens), scheduler_(scheduler),
      panel_(std::make_unique<ToolbarBackdrop>(!windows.isCompositing())) {
    windows_.prepare(*panel_, PanelRole::attached);
    toolbar_ = new AnnotationToolbar(
        editor, std::move(onFinish), std::move(onCancel), showsPinAction, {}, {},
        [this](QSizeF, bool isFirst) { dragBy(isFirst); }, [this] { dragCursorOffset_.reset(); },
        toolbarServices, panel_.get());
    auto* layout = new QVBoxLayout(panel_.get());
    layout->setContentsMargins(insetX, insetY, insetX, insetY);
    layout->setSpacing(0);
    // The panel's size is set by reflow(), not by the layout.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    // A toolbar smaller than the panel's least size sits in its middle.
    layout->addWidget(toolbar_, 0, Qt::AlignCenter);
    windows_.setGeometry(*panel_, QRect(0, 0, 10, 10));

    // The toolbar's rows also come and go after a fade or with a mode of the editor: a
    // toolbar that asks for another size is laid out again, so that it is never cut off.
    static_cast<ToolbarBackdrop*>(panel_.get())->onLayoutRequest = [this] {
        if (pinWindow_ && fittingPanelSize(*toolbar_) != frame_.size())
            reflow();
    };

    // A new tool or selection may change the toolbar's rows: laid out again once the change
    // has settled, on a later turn, and only while the panel belongs to a sticker.
    const auto relayout = [this] {
        if (pinWindow_)
            reflow();
    };
    connect(&editor, &AnnotationEditorController::toolChanged, this, relayout, Qt::QueuedConnection);
    connect(&editor, &AnnotationEditorController::selectedIDChanged, this, relayout, Qt::QueuedConnection);
    // The toolbar settles its rows once it is polished: a panel shown in the turn it was made
    // is laid out once more on the next.
    QMetaObject::invokeMethod(this, relayout, Qt::QueuedConnection);
}

AnnotationEditToolbarPanel::~AnnotationEditToolbarPanel() {
    // The panel and its toolbar go after this object's fields: nothing may lay it out then.
    pinWindow_ = nullptr;
    static_cast<ToolbarBackdrop*>(panel_.get())->onLayoutRequest = nullptr;
    fade_.cancel();
    if (following_)
        disconnect(following_);
    // The sticker may outlive the panel for a moment: it must keep no record of it.
    const PanelWindowState* state = windows_.state(*panel_);
    if (auto* sticker = qobject_cast<StickerPanel*>(state ? state->owner : nullptr))
        sticker->removeChildWindow(*panel_);
}

QWidget& AnnotationEditToolbarPanel::panel() const {
    return *panel_;
}

bool AnnotationEditToolbarPanel::isOnScreen() const {
    return panel_->isVisible();
}

void AnnotationEditToolbarPanel::reflow() {
    if (!pinWindow_)
        return;
    const QSizeF fitting = fittingPanelSize(*toolbar_);
    const double w = fitting.width();
    const double h = fitting.height();

    const QRectF s = pinWindow_->frame();
    // The visible frame of the screen that holds most of the sticker, else the main one's.
    std::optional<ScreenDescription> screen;
    double bestArea = 0;
    for (const ScreenDescription& candidate : screens_.screens()) {
        const QRectF common = candidate.frame.intersected(s);
        const double area = common.width() * common.height();
        if (area > bestArea) {
            bestArea = area;
            screen = candidate;
        }
    }
    if (!screen)
        screen = screens_.mainScreen();
    const QRectF vis = screen ? screen->visibleFrame : fallbackVisibleFrame;
    const double visMinX = vis.left(), visMaxX = vis.left() + vis.width();
    const double visMinY = vis.top(), visMaxY = vis.top() + vis.height();

    if (!isUserPositioned_) {
        double x = s.center().x() - w / 2;
        x = std::max(x, visMinX + gap);
        x = std::min(x, std::max(visMinX + gap, visMaxX - gap - w));
        // Global points are y-up: the sticker's bottom edge is s.top().
        double y = s.top() - gap - h;
        const bool fitsBelow = y >= visMinY + gap;
        if (!fitsBelow)
            y = std::min(s.top() + s.height() + gap, visMaxY - gap - h);
        y = std::max(y, visMinY + gap);
        setFrame(QRectF(std::round(x), std::round(y), w, h));
        const bool above = !fitsBelow;
        if (editor_ && editor_->toolbarPlacedAbove() != above)
            editor_->setToolbarPlacedAbove(above);
        return;
    }
    // The user's place stays, kept on the screen.
    const double x =
        std::min(std::max(visMinX + gap, visMaxX - gap - w), std::max(frame_.left(), visMinX + gap));
    const double y =
        std::min(std::max(visMinY + gap, visMaxY - gap - h), std::max(frame_.top(), visMinY + gap));
    setFrame(QRectF(x, y, w, h));
}

void AnnotationEditToolbarPanel::setFrame(const QRectF& frame) {
    const bool resized = frame.size() != frame_.size();
    frame_ = frame;
    const QRect geometry = screens_.toQt(frame_).toRect();
    windows_.setGeometry(*panel_, geometry);
    // A hidden window hears of its new size only when it shows: the toolbar is placed now.
    panel_->layout()->setGeometry(QRect(QPoint(0, 0), geometry.size()));
    if (resized && !windows_.isCompositing())
        windows_.setShape(
            *panel_,
            QRegion(backdropPath(QRectF(QPointF(0, 0), geometry.size())).toFillPolygon().toPolygon()),
            std::nullopt);
}

void AnnotationEditToolbarPanel::show(StickerPanel& sticker) {
    pinWindow_ = &sticker;
    reflow();
    const PanelWindowState* state = windows_.state(*panel_);
    QWidget* owner = state ? state->owner : nullptr;
    if (owner != &sticker) {
        if (auto* previous = qobject_cast<StickerPanel*>(owner))
            previous->removeChildWindow(*panel_);
        sticker.addChildWindow(*panel_);
    }
    followSticker();
    setAlpha(0);
    if (!isOnScreen())
        windows_.showInFront(*panel_);
    fade_.cancel();
    const double start = scheduler_.now();
    fade_ = scheduler_.repeat(1.0 / 60.0, [this, start] {
        const double t = std::clamp((scheduler_.now() - start) / fadeSeconds, 0.0, 1.0);
        setAlpha(t);
        if (t >= 1)
            fade_.cancel();
    });
}

void AnnotationEditToolbarPanel::hide() {
    pinWindow_ = nullptr;
    fade_.cancel();
    if (following_)
        disconnect(following_);
    following_ = {};
    const PanelWindowState* state = windows_.state(*panel_);
    if (auto* sticker = qobject_cast<StickerPanel*>(state ? state->owner : nullptr))
        sticker->removeChildWindow(*panel_);
    windows_.hideFromScreen(*panel_);
}

void AnnotationEditToolbarPanel::setAlpha(double alpha) {
    alpha_ = std::clamp(alpha, 0.0, 1.0);
    // Without a compositing manager a window shows opaque whatever its opacity.
    if (windows_.isCompositing())
        panel_->setWindowOpacity(alpha_);
}

void AnnotationEditToolbarPanel::followSticker() {
    if (!pinWindow_)
        return;
    followedStickerFrame_ = pinWindow_->frame();
    if (following_)
        disconnect(following_);
    // Attached windows do not move with their owner on X11: the panel moves by as much as
    // the sticker's origin does, wherever it was placed.
    following_ = connect(pinWindow_.data(), &StickerPanel::frameChanged, this, [this] {
        if (!pinWindow_)
            return;
        const QRectF now = pinWindow_->frame();
        const QPointF moved = now.topLeft() - followedStickerFrame_.topLeft();
        followedStickerFrame_ = now;
        if (!moved.isNull())
            setFrame(frame_.translated(moved));
    });
}

void AnnotationEditToolbarPanel::dragBy(bool isFirst) {
    // The panel follows the pointer exactly, whatever translation the toolbar reports.
    const QPointF pointer = screens_.pointerLocation();
    if (isFirst || !dragCursorOffset_)
        dragCursorOffset_ = frame_.topLeft() - pointer;
    isUserPositioned_ = true;
    setFrame(QRectF(*dragCursorOffset_ + pointer, frame_.size()));
}
