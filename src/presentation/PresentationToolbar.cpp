#include "presentation/PresentationToolbar.h"

#include "platform/PanelWindows.h"
#include "presentation/PresentationToolbarModel.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationLayout.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <utility>

namespace Prefs = PresentationPreferences;

namespace {

// The panel's content: the rounded plate holding grip and bar; a right click on it goes to
// the owner.
class ToolbarContainer final : public QWidget {
public:
    ToolbarContainer() {
        setObjectName(QStringLiteral("presentationToolbar"));
        // Light glyphs on the dark plate, whatever the desktop's theme.
        const PanelTheme dark{true, PanelTheme::of(this).accentColor};
        PanelTheme::write(this, dark);
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText, dark.fgPrimary());
        colors.setColor(QPalette::Highlight, dark.accent());
        setPalette(colors);
        layout_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    }

    QBoxLayout* boxLayout() const { return layout_; }
    QPointer<PresentationToolbarBar> bar;
    // Qt's global coordinates.
    std::function<void(const QPointF&)> onRightClick;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = PanelTheme{true, PanelTheme::of(this).accentColor}.background();
        // Opaque without a compositing manager: the window is cut to what it paints.
        if (FloatingPanel::translucencyAvailable())
            fill.setAlphaF(0.92f);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), PresentationToolbar::cornerRadius,
                             PresentationToolbar::cornerRadius);
        painter.fillPath(plate, fill);
        if (bar)
            bar->paintSwatches(painter, QPointF(bar->pos()));
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::RightButton) {
            event->ignore();
            return;
        }
        event->accept();
        // A copy: the menu it opens may end presentation mode, and this toolbar with it.
        const auto callback = onRightClick;
        if (callback)
            callback(event->globalPosition());
    }

private:
    QBoxLayout* layout_;
};

bool frameContains(const QRectF& frame, const QPointF& point) {
    return frame.normalized().contains(point);
}

} // namespace

// MARK: The grip

PresentationToolbarGrip::PresentationToolbarGrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("grip"));
    setCursor(Qt::OpenHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

void PresentationToolbarGrip::setVertical(bool vertical) {
    vertical_ = vertical;
    update();
}

QList<QRectF> PresentationToolbarGrip::dots(const QSizeF& size, bool vertical) {
    const int columns = vertical ? 4 : 2;
    const int rows = vertical ? 2 : 4;
    constexpr double diameter = 2.5;
    constexpr double pitch = 5;
    const double midX = size.width() / 2;
    const double midY = size.height() / 2;
    QList<QRectF> result;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            result.append(QRectF(midX - (columns - 1) * pitch / 2 + c * pitch - diameter / 2,
                                 midY - (rows - 1) * pitch / 2 + r * pitch - diameter / 2, diameter,
                                 diameter));
    return result;
}

void PresentationToolbarGrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(UiStyle::withOpacity(UiStyle::secondaryLabelColor(this), 0.65));
    for (const QRectF& dot : dots(QSizeF(size()), vertical_))
        painter.drawEllipse(dot);
}

void PresentationToolbarGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // The press alone moves nothing.
    event->accept();
    last_ = event->globalPosition();
    dragged_ = false;
}

void PresentationToolbarGrip::mouseMoveEvent(QMouseEvent* event) {
    if (!last_ || !(event->buttons() & Qt::LeftButton))
        return;
    const QPointF now = event->globalPosition();
    const QPointF step = now - *last_;
    last_ = now;
    if (step.isNull())
        return;
    dragged_ = true;
    // Qt's y grows downwards, the screen's upwards.
    const auto callback = onDrag;
    if (callback)
        callback(QSizeF(step.x(), -step.y()));
}

void PresentationToolbarGrip::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !last_)
        return;
    last_.reset();
    // A click on the grip is no drag: nothing to dock or report.
    if (!std::exchange(dragged_, false))
        return;
    const auto callback = onDragEnded;
    if (callback)
        callback();
}

// MARK: The toolbar

PresentationToolbar::PresentationToolbar(const Services& services, QObject* parent)
    : QObject(parent), screens_(services.screens), windows_(services.windows), focus_(services.focus),
      defaults_(services.defaults), chrome_(services.chrome), tooltip_(services.tooltip) {}

PresentationToolbar::~PresentationToolbar() {
    const QPointer<FocusableOverlayPanel> panel = panel_;
    close();
    delete panel.data();
}

QString PresentationToolbar::exitCaption(const std::optional<QString>& hotkey) {
    QString caption = L(QStringLiteral("present.bar.exit"));
    if (hotkey && !hotkey->isEmpty())
        caption += QStringLiteral(" (") + *hotkey + u')';
    return caption;
}

FocusableOverlayPanel* PresentationToolbar::panel() const {
    return panel_;
}

void PresentationToolbar::show(PresentationToolbarModel& model, Actions actions,
                               const ScreenDescription& screen, const std::optional<DockPlace>& dock) {
    if (panel_)
        return;
    model_ = &model;
    auto* container = new ToolbarContainer();
    bar_ = new PresentationToolbarBar(model, std::move(actions), effectsAnchor_, snapshotAnchor_);
    AnnotationTooltip::attach(bar_, tooltip_);
    grip_ = new PresentationToolbarGrip();
    const QPointer<PresentationToolbar> self(this);
    container->onRightClick = [self](const QPointF& qtPoint) {
        if (!self || !self->onRightClick)
            return;
        const auto callback = self->onRightClick;
        callback(self->screens_.fromQt(qtPoint));
    };
    container->boxLayout()->addWidget(grip_);
    container->boxLayout()->addWidget(bar_);
    container->bar = bar_;
    container_ = container;

    dock_ = dock ? std::optional(dock->edge) : std::nullopt;
    dockAlong_ = dock ? dock->along : 0.5;
    dockScreenID_ = dock ? screen.displayID : std::nullopt;
    const bool vertical = dock && isVertical(dock->edge);
    model.setVertical(vertical);
    grip_->setVertical(vertical);
    applyLayoutConstraints(vertical);
    measure();

    const QRectF visible = screen.visibleFrame;
    QRectF frame;
    if (dock) {
        frame = PresentationLayout::dockedFrame(dock->edge, barSize_, dockAlong_, visible);
    } else if (const std::optional<QPointF> relative = Prefs::toolbarRelativeOrigin(defaults_)) {
        frame = QRectF(PresentationLayout::toolbarOrigin(*relative, barSize_, visible), barSize_);
    } else {
        frame = QRectF(PresentationLayout::defaultToolbarOrigin(barSize_, visible), barSize_);
    }

    auto* panel = new FocusableOverlayPanel(screens_.toQt(frame).toRect(), windows_, focus_);
    panel->setObjectName(QStringLiteral("presentationToolbarPanel"));
    panel->setLevel(windowLevel);
    panel->setTakesFocus(false);
    // Its buttons take clicks where they are; the pointer stays free around it.
    panel->setHoldsPointerWhileShaped(false);
    panel->setContentView(container);
    // Out of our own grabs unless the user lets other programs see our chrome.
    chrome_.add(panel);
    panel_ = panel;
    panel->showInFront();

    grip_->onDrag = [self](const QSizeF& delta) {
        if (self)
            self->dragBy(delta);
    };
    grip_->onDragEnded = [self] {
        if (self)
            self->dragEnded();
    };
}

void PresentationToolbar::applyLayoutConstraints(bool vertical) {
    auto* container = static_cast<ToolbarContainer*>(container_.data());
    if (!container || !grip_ || !bar_)
        return;
    QBoxLayout* layout = container->boxLayout();
    // Along the bar: 4, the grip, 4, the bar, 8; across it 6 on each side.
    layout->setDirection(vertical ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    layout->setSpacing(4);
    if (vertical)
        layout->setContentsMargins(6, 4, 6, 8);
    else
        layout->setContentsMargins(4, 6, 8, 6);
    const int grip = int(gripLength);
    if (vertical) {
        grip_->setMinimumSize(0, grip);
        grip_->setMaximumSize(QWIDGETSIZE_MAX, grip);
    } else {
        grip_->setMinimumSize(grip, 0);
        grip_->setMaximumSize(grip, QWIDGETSIZE_MAX);
    }
    layout->setAlignment(bar_, vertical ? Qt::AlignHCenter : Qt::AlignVCenter);
}

void PresentationToolbar::measure() {
    if (!container_)
        return;
    if (bar_ && bar_->layout()) {
        bar_->layout()->invalidate();
        bar_->layout()->activate();
        bar_->adjustSize();
    }
    container_->layout()->invalidate();
    container_->layout()->activate();
    barSize_ = QSizeF(container_->sizeHint());
    if (model_ && !model_->isVertical())
        horizontalWidth_ = barSize_.width();
}

void PresentationToolbar::applyOrientation(bool vertical) {
    if (!model_ || !container_ || !grip_)
        return;
    if (vertical == model_->isVertical() && !barSize_.isEmpty())
        return;
    // The bar lays itself out anew as the model changes.
    model_->setVertical(vertical);
    grip_->setVertical(vertical);
    applyLayoutConstraints(vertical);
    measure();
}

QRect PresentationToolbar::panelGeometry() const {
    return panel_ ? panel_->geometry() : QRect();
}

void PresentationToolbar::setPanelGeometry(const QRect& geometry) {
    if (panel_)
        windows_.setGeometry(*panel_, geometry);
}

QRectF PresentationToolbar::frame() const {
    return panel_ ? screens_.fromQt(QRectF(panel_->geometry())) : QRectF();
}

void PresentationToolbar::setFrame(const QRectF& frame, bool animated) {
    if (!panel_)
        return;
    // Whole points: a window sits on pixels, and its size stays the bar's.
    const QRect target = screens_.toQt(frame).toRect();
    if (animation_)
        animation_->stop();
    if (!animated || !panel_->isVisible()) {
        setPanelGeometry(target);
        return;
    }
    auto* animation = new QPropertyAnimation(this, "panelGeometry", this);
    animation->setDuration(dockAnimationMilliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setStartValue(panelGeometry());
    animation->setEndValue(target);
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

std::optional<QRectF> PresentationToolbar::animationTarget() const {
    if (!animation_ || animation_->state() != QAbstractAnimation::Running)
        return std::nullopt;
    return screens_.fromQt(QRectF(animation_->endValue().toRect()));
}

void PresentationToolbar::setOrigin(const QPointF& origin) {
    if (!panel_)
        return;
    setFrame(QRectF(origin, frame().size()));
}

void PresentationToolbar::showInFront() {
    if (panel_)
        panel_->showInFront();
}

std::optional<ScreenDescription> PresentationToolbar::dockScreen() const {
    if (!dockScreenID_)
        return std::nullopt;
    for (const ScreenDescription& screen : screens_.screens())
        if (screen.displayID == dockScreenID_)
            return screen;
    return std::nullopt;
}

std::optional<ScreenDescription> PresentationToolbar::hostScreen() const {
    if (const std::optional<ScreenDescription> docked = dockScreen())
        return docked;
    if (!panel_)
        return std::nullopt;
    const QRectF panelFrame = frame();
    const QList<ScreenDescription> screens = screens_.screens();
    for (const ScreenDescription& screen : screens)
        if (frameContains(screen.frame, panelFrame.center()))
            return screen;
    for (const ScreenDescription& screen : screens)
        if (screen.frame.normalized().intersects(panelFrame))
            return screen;
    // Just off a screen: within a bar's size of its visible frame.
    const double w = panelFrame.width();
    const double h = panelFrame.height();
    for (const ScreenDescription& screen : screens)
        if (screen.visibleFrame.normalized().adjusted(-w, -h, w, h).intersects(panelFrame))
            return screen;
    return std::nullopt;
}

QRectF PresentationToolbar::dockedFrame(PresentationToolbarDock edge,
                                        const std::optional<ScreenDescription>& screen) const {
    QRectF bounds;
    if (screen)
        bounds = screen->visibleFrame;
    else if (panel_)
        bounds = frame();
    else
        return {};
    return PresentationLayout::dockedFrame(edge, barSize_, dockAlong_, bounds);
}

void PresentationToolbar::dockTo(PresentationToolbarDock edge, double along,
                                 const ScreenDescription& screen) {
    if (!panel_)
        return;
    dock_ = edge;
    dockAlong_ = along;
    dockScreenID_ = screen.displayID;
    applyOrientation(isVertical(edge));
    setFrame(dockedFrame(edge, screen), !isDragging_);
    if (onDockChanged)
        onDockChanged(DockPlace{edge, along});
}

void PresentationToolbar::undock() {
    if (!dock_)
        return;
    dock_.reset();
    dockScreenID_.reset();
    const QRectF before = frame();
    applyOrientation(false);
    if (!panel_)
        return;
    // The top-left corner stays put.
    const QPointF topLeft(before.x(), before.y() + before.height());
    setFrame(QRectF(QPointF(topLeft.x(), topLeft.y() - barSize_.height()), barSize_));
}

void PresentationToolbar::moveTo(const ScreenDescription& screen) {
    if (!panel_)
        return;
    if (dock_) {
        dockScreenID_ = screen.displayID;
        setFrame(dockedFrame(*dock_, screen));
        return;
    }
    const QSizeF size = frame().size();
    const std::optional<QPointF> relative = Prefs::toolbarRelativeOrigin(defaults_);
    setOrigin(relative ? PresentationLayout::toolbarOrigin(*relative, size, screen.visibleFrame)
                       : PresentationLayout::defaultToolbarOrigin(size, screen.visibleFrame));
}

void PresentationToolbar::resetPosition() {
    if (!panel_)
        return;
    std::optional<ScreenDescription> screen = hostScreen();
    if (!screen)
        screen = screens_.mainScreen();
    if (!screen)
        return;
    const bool wasDocked = dock_.has_value();
    undock();
    setOrigin(PresentationLayout::defaultToolbarOrigin(frame().size(), screen->visibleFrame));
    if (wasDocked && onDockChanged)
        onDockChanged(std::nullopt);
    if (onMoved)
        onMoved(QPointF(frame().x(), frame().y()));
}

QList<ScreenDescription> PresentationToolbar::candidateScreens() const {
    return allowedScreens ? allowedScreens() : screens_.screens();
}

std::optional<ScreenDescription> PresentationToolbar::candidateContaining(const QPointF& point) const {
    for (const ScreenDescription& screen : candidateScreens())
        if (frameContains(screen.frame, point))
            return screen;
    return std::nullopt;
}

void PresentationToolbar::dragBy(const QSizeF& delta) {
    if (!panel_)
        return;
    const QPointF pointer = screens_.pointerLocation();
    if (!isDragging_) {
        isDragging_ = true;
        // Only a free row's drag remembers where it started: leaving an edge it started
        // near must not dock it there again.
        if (!dock_ && (!model_ || !model_->isVertical()))
            dragStartPointer_ = pointer;
        else
            dragStartPointer_.reset();
    }
    // The bar does not follow a pointer outside the allowed screens.
    const std::optional<ScreenDescription> screen = candidateContaining(pointer);
    if (!screen)
        return;
    const QRectF current = frame();
    setFrame(current.translated(delta.width(), delta.height()));
    if (!model_)
        return;
    const double threshold = model_->isVertical() ? columnDockThreshold : PresentationLayout::dockThreshold;
    const std::optional<PresentationToolbarDock> edge =
        PresentationLayout::dockEdge(pointer, dragStartPointer_, screen->visibleFrame, threshold,
                                     PresentationLayout::HorizontalBar{horizontalWidth_, gripOffset});
    const bool vertical = edge && isVertical(*edge);
    if (vertical == model_->isVertical())
        return;
    // A preview: the grip stays under the pointer in the new orientation.
    applyOrientation(vertical);
    const double w = barSize_.width();
    const double h = barSize_.height();
    const QPointF origin = vertical ? QPointF(pointer.x() - w / 2, pointer.y() - (h - gripOffset))
                                    : QPointF(pointer.x() - gripOffset, pointer.y() - h / 2);
    setFrame(QRectF(origin, barSize_));
}

void PresentationToolbar::dragEnded() {
    if (!panel_)
        return;
    isDragging_ = false;
    const QPointF pointer = screens_.pointerLocation();
    std::optional<ScreenDescription> screen = candidateContaining(pointer);
    if (!screen)
        screen = candidateContaining(frame().center());
    if (!screen)
        screen = hostScreen();
    if (!screen)
        return;
    const std::optional<QPointF> start = std::exchange(dragStartPointer_, std::nullopt);
    const double threshold =
        model_ && model_->isVertical() ? columnDockThreshold : PresentationLayout::dockThreshold;
    const std::optional<PresentationToolbarDock> edge =
        PresentationLayout::dockEdge(pointer, start, screen->visibleFrame, threshold,
                                     PresentationLayout::HorizontalBar{horizontalWidth_, gripOffset});
    if (!edge) {
        const bool wasDocked = dock_.has_value();
        undock();
        const QRectF current = frame();
        const QPointF origin = PresentationLayout::clampedToolbarOrigin(QPointF(current.x(), current.y()),
                                                                        current.size(), screen->visibleFrame);
        setOrigin(origin);
        if (wasDocked && onDockChanged)
            onDockChanged(std::nullopt);
        if (onMoved)
            onMoved(QPointF(frame().x(), frame().y()));
        return;
    }
    dockTo(*edge, PresentationLayout::dockAlong(frame(), *edge, screen->visibleFrame), *screen);
}

FocusableOverlayPanel* PresentationToolbar::close() {
    if (tooltip_)
        tooltip_->cancel();
    if (animation_)
        animation_->stop();
    FocusableOverlayPanel* panel = panel_;
    if (panel) {
        panel->hideFromScreen();
        chrome_.remove(panel);
        panel->setContentView(nullptr);
        panel->deleteLater();
    }
    panel_ = nullptr;
    grip_ = nullptr;
    bar_ = nullptr;
    container_ = nullptr;
    model_ = nullptr;
    return panel;
}
