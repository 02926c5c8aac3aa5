#include "shared/ui/FocusableOverlayPanel.h"

#include "platform/PanelWindows.h"
#include "platform/WindowFocusGrab.h"
#include "platform/WindowServer.h"
#include "shared/ui/LiveBackdropView.h"
#include "shared/ui/LiveSpotlightView.h"
#include "shared/ui/PaintedShape.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include <algorithm>

namespace {
constexpr char buttonPanelProperty[] = "brenzaButtonPanel";
} // namespace

// Watches a window marked as a panel of buttons: once the pointer has left it, or a press on it
// was let go outside it, our shaped panels hold the pointer again.
class FocusableOverlayPanel::ButtonPanelWatcher final : public QObject {
public:
    explicit ButtonPanelWatcher(QWidget& window) : QObject(&window), window_(&window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (window_ && watched == window_->windowHandle()) {
            const bool left = event->type() == QEvent::Leave &&
                              QGuiApplication::mouseButtons() == Qt::NoButton &&
                              !window_->geometry().contains(QCursor::pos());
            const bool releasedOutside =
                event->type() == QEvent::MouseButtonRelease &&
                !window_->geometry().contains(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            if (left || releasedOutside)
                for (QWidget* widget : QApplication::topLevelWidgets())
                    if (auto* panel = dynamic_cast<FocusableOverlayPanel*>(widget))
                        panel->holdPointerWhileShaped();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> window_;
};

void FocusableOverlayPanel::markAsButtonPanel(QWidget& window) {
    if (window.property(buttonPanelProperty).toBool())
        return;
    window.setProperty(buttonPanelProperty, true);
    window.winId();
    if (QWindow* handle = window.windowHandle())
        handle->installEventFilter(new ButtonPanelWatcher(window));
}

FocusableOverlayPanel::FocusableOverlayPanel(const QRect& contentRect, PanelWindows& windows,
                                             WindowFocusGrab& focus)
    : QWidget(nullptr), windows_(windows), focus_(focus), level_(WindowLevels::presentationSurface) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    windows_.prepare(*this, PanelRole::overlay);
    windows_.setGeometry(*this, contentRect);
    // Clicks reach the window before any view in it: the one that gives the panel focus.
    windowHandle()->installEventFilter(this);
    if (!windows_.isCompositing()) {
        shape_ = std::make_unique<PaintedShape>(*this, [this](const QRect& area, const QRegion& shown) {
            windows_.changeShape(*this, area, shown);
        });
        windows_.setShapeSource(*this, [this] { return shape_->shape(); });
        // A pop-up menu or a hand-off lets go of the pointer: the panel holds it again once
        // the keyboard has moved.
        connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this] { holdPointerWhileShaped(); });
    }
}

FocusableOverlayPanel::~FocusableOverlayPanel() {
    handOffFocus(*this, focus_);
    if (isVisible())
        letGoOfPointer();
    std::erase_if(windows_.frontOrder(), [this](const QPointer<QWidget>& p) { return !p || p == this; });
}

void FocusableOverlayPanel::setTakesFocus(bool takes) {
    takesFocus_ = takes;
    windows_.setAcceptsFocus(*this, takes);
}

bool FocusableOverlayPanel::holdsFocus() const {
    return internalWinId() && focus_.holder() == quint32(internalWinId());
}

bool FocusableOverlayPanel::requestFocus() {
    if (!takesFocus_ || !isVisible())
        return false;
    if (holdsFocus())
        return true;
    // The keyboard's grab comes with a pointer grab of its own, which ours would refuse.
    letGoOfPointer();
    const bool taken = focus_.take(quint32(winId())) == WindowFocusGrab::Result::granted;
    if (!taken)
        holdPointerWhileShaped();
    return taken;
}

void FocusableOverlayPanel::releaseFocus() {
    handOffFocus(*this, focus_);
    // The hand-off let go of the pointer too.
    holdPointerWhileShaped();
}

void FocusableOverlayPanel::setHoldsPointerWhileShaped(bool holds) {
    holdsPointer_ = holds;
    if (holds)
        holdPointerWhileShaped();
    else
        letGoOfPointer();
}

void FocusableOverlayPanel::holdPointerWhileShaped() {
    if (!shape_ || !holdsPointer_ || !windowHandle())
        return;
    if (isVisible() && !ignoresMouseEvents())
        windowHandle()->setMouseGrabEnabled(true);
}

void FocusableOverlayPanel::letGoOfPointer() {
    if (shape_ && windowHandle())
        windowHandle()->setMouseGrabEnabled(false);
}

void FocusableOverlayPanel::handOffFocus(QWidget& window, WindowFocusGrab& focus) {
    if (!window.internalWinId() || focus.holder() != quint32(window.internalWinId()))
        return;
    // Only the keyboard moves: the window is not hidden, moved or made transparent, so the
    // ink stays in view and in captures of the screen.
    focus.release();
}

void FocusableOverlayPanel::setContentView(QWidget* view) {
    if (content_ == view)
        return;
    // The old view leaves at once and goes once the event loop is back: it may be the one
    // whose event (a menu's choice) asked for the change.
    if (QWidget* old = content_.data()) {
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    content_ = view;
    if (!view)
        return;
    view->setParent(this);
    view->setGeometry(rect());
    view->raise();
    view->show();
}

void FocusableOverlayPanel::addLayer(QWidget* layer) {
    if (!layer)
        return;
    layer->setParent(this);
    layer->setGeometry(rect());
    layer->show();
    // Above the earlier layers, below the content view.
    if (content_)
        layer->stackUnder(content_);
    else
        layer->raise();
    std::erase_if(layers_, [](const QPointer<QWidget>& p) { return !p; });
    layers_.emplace_back(layer);
    // Without a compositing manager translucent layers cannot show, and an opaque board
    // fills the window's shape.
    if (auto* board = dynamic_cast<LiveBackdropView*>(layer)) {
        board->setTranslucencyAvailable(!shape_);
        board->onOpaqueChange = [this](bool opaque) { setPaintsOpaque(opaque); };
        setPaintsOpaque(LiveAnnotationBackdrops::isOpaque(board->backdrop()));
    } else if (auto* spotlight = dynamic_cast<LiveSpotlightView*>(layer)) {
        spotlight->setTranslucencyAvailable(!shape_);
    }
}

void FocusableOverlayPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (const QPointer<QWidget>& layer : layers_)
        if (layer)
            layer->setGeometry(rect());
    if (content_)
        content_->setGeometry(rect());
}

void FocusableOverlayPanel::setLevel(qint64 level) {
    level_ = level;
    if (isVisible())
        restack();
}

bool FocusableOverlayPanel::ignoresMouseEvents() const {
    const PanelWindowState* state = windows_.state(*this);
    return state && state->ignoresMouseEvents;
}

void FocusableOverlayPanel::setIgnoresMouseEvents(bool ignores) {
    // An empty input shape on the mapped window: an unmapped and mapped again window would
    // flicker and lose its place.
    windows_.setIgnoresMouseEvents(*this, ignores);
    if (ignores)
        letGoOfPointer();
    else
        holdPointerWhileShaped();
}

void FocusableOverlayPanel::setPaintsOpaque(bool opaque) {
    if (shape_)
        shape_->setFilled(opaque);
}

std::optional<QRegion> FocusableOverlayPanel::paintedShape() const {
    if (!shape_)
        return std::nullopt;
    return shape_->shape();
}

void FocusableOverlayPanel::showInFront() {
    auto& order = windows_.frontOrder();
    std::erase_if(order, [this](const QPointer<QWidget>& p) { return !p || p == this; });
    order.emplace_back(this);
    windows_.showInFront(*this);
    restack();
    holdPointerWhileShaped();
}

void FocusableOverlayPanel::hideFromScreen() {
    handOffFocus(*this, focus_);
    letGoOfPointer();
    windows_.hideFromScreen(*this);
}

std::vector<FocusableOverlayPanel*> FocusableOverlayPanel::orderedPanels() const {
    std::vector<FocusableOverlayPanel*> panels;
    for (const QPointer<QWidget>& widget : windows_.frontOrder())
        if (auto* panel = dynamic_cast<FocusableOverlayPanel*>(widget.data()))
            panels.push_back(panel);
    return panels;
}

void FocusableOverlayPanel::restack() const {
    // An unmanaged window is stacked by nobody but us: the lower levels are raised first, so
    // each level ends above the ones below it, the latest shown in front within a level.
    std::vector<FocusableOverlayPanel*> shown;
    for (FocusableOverlayPanel* panel : orderedPanels())
        if (panel->isVisible())
            shown.push_back(panel);
    std::stable_sort(
        shown.begin(), shown.end(),
        [](const FocusableOverlayPanel* a, const FocusableOverlayPanel* b) { return a->level_ < b->level_; });
    for (FocusableOverlayPanel* panel : shown)
        panel->windows_.showInFront(*panel);
}

bool FocusableOverlayPanel::isOverButtonPanel(const QPoint& global) const {
    for (FocusableOverlayPanel* panel : orderedPanels())
        if (panel != this && panel->isVisible() && !panel->holdsPointer_ && panel->level_ >= level_ &&
            !panel->ignoresMouseEvents() && panel->geometry().contains(global))
            return true;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible() && window->property(buttonPanelProperty).toBool() &&
            window->geometry().contains(global))
            return true;
    return false;
}

void FocusableOverlayPanel::reclaimPointer() const {
    for (FocusableOverlayPanel* panel : orderedPanels())
        panel->holdPointerWhileShaped();
}

bool FocusableOverlayPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched != windowHandle())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        // The click's release takes the keyboard: while a button is held the server holds the
        // pointer for that press and refuses the keyboard's grab (which takes the pointer
        // too), and letting go of a shaped panel's own hold mid-press would break the stroke
        // under way. A click that opened a menu leaves the keyboard and the pointer to the menu.
        if (takesFocus_ && !holdsFocus() && !QApplication::activePopupWidget())
            requestFocus();
        // A panel of buttons let go outside: the shaped panels hold the pointer again.
        if (!holdsPointer_ &&
            !geometry().contains(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
            reclaimPointer();
        break;
    case QEvent::MouseMove:
        // A shaped panel holding the pointer gets its events everywhere, even over our panels
        // of buttons above it (the toolbar): there it lets go, so that they take the clicks.
        if (shape_ && holdsPointer_ && static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton &&
            isOverButtonPanel(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
            letGoOfPointer();
        break;
    case QEvent::Leave:
        // A grab taken or let go elsewhere sends a window leave and enter notices while the
        // pointer stays where it is: only a pointer that is really gone counts, else the panels
        // below would take back the click meant for this one.
        if (!holdsPointer_ && QGuiApplication::mouseButtons() == Qt::NoButton &&
            !geometry().contains(QCursor::pos()))
            reclaimPointer();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
