#include "platform/PanelWindows.h"

#include <QEvent>
#include <QObject>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>

class PanelWindows::Watcher final : public QObject {
public:
    explicit Watcher(PanelWindows& owner) : owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose) {
            const auto* window = static_cast<const QWindow*>(watched);
            const bool exposed = window->isExposed();
            // Only the change from off to on screen counts, not every repaint request.
            if (exposed != watched->property(exposedProperty).toBool()) {
                watched->setProperty(exposedProperty, exposed);
                if (exposed)
                    owner_.windowExposed(window);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr const char* exposedProperty = "brenzaPanelExposed";
    PanelWindows& owner_;
};

PanelWindows::PanelWindows() : watcher_(std::make_unique<Watcher>(*this)) {}

PanelWindows::~PanelWindows() = default;

void PanelWindows::prepare(QWidget& panel, PanelRole role) {
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint;
    switch (role) {
    case PanelRole::sticker:
        flags |= Qt::WindowStaysOnTopHint;
        break;
    case PanelRole::attached:
        flags |= Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
        break;
    case PanelRole::readout:
        // Unmanaged, so that no window the window manager raises can come above it.
        flags |= Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint | Qt::WindowDoesNotAcceptFocus |
                 Qt::WindowTransparentForInput;
        panel.setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
    case PanelRole::overlay:
        flags |= Qt::WindowStaysOnTopHint | Qt::X11BypassWindowManagerHint;
        break;
    }
    panel.setWindowFlags(flags);
    panel.setAttribute(Qt::WA_ShowWithoutActivating);
    panel.setAttribute(Qt::WA_QuitOnClose, false);
    // The backing's format is chosen when the window is made.
    if (isCompositing() || role == PanelRole::overlay) {
        panel.setAttribute(Qt::WA_TranslucentBackground);
        panel.setAutoFillBackground(false);
    }
    panel.setMinimumSize(1, 1);
    panel.winId();

    PanelWindowState& state = states_[&panel];
    state = PanelWindowState{};
    state.role = role;
    state.level = role == PanelRole::readout ? PanelLevel::readout : PanelLevel::sticker;
    state.acceptsFocus = role == PanelRole::sticker || role == PanelRole::overlay;
    state.ignoresMouseEvents = role == PanelRole::readout;
    QObject::connect(&panel, &QObject::destroyed, watcher_.get(), [this, key = &panel] { forget(key); });
    panel.windowHandle()->installEventFilter(watcher_.get());
}

void PanelWindows::windowExposed(const QWindow* window) {
    for (auto& [widget, state] : states_) {
        if (widget->windowHandle() == window) {
            if (state.visibleShapeSource)
                state.visibleShape = state.visibleShapeSource();
            applyShape(*const_cast<QWidget*>(widget), state);
            return;
        }
    }
}

PanelWindowState* PanelWindows::find(const QWidget& panel) {
    const auto it = states_.find(&panel);
    return it == states_.end() ? nullptr : &it->second;
}

const PanelWindowState* PanelWindows::state(const QWidget& panel) const {
    const auto it = states_.find(&panel);
    return it == states_.end() ? nullptr : &it->second;
}

void PanelWindows::forget(const QWidget* panel) {
    const auto it = states_.find(panel);
    if (it == states_.end())
        return;
    if (PanelWindowState* owner = it->second.owner ? find(*it->second.owner) : nullptr)
        std::erase(owner->attached, panel);
    for (QWidget* attached : it->second.attached)
        if (PanelWindowState* state = find(*attached))
            state->owner = nullptr;
    states_.erase(it);
}

void PanelWindows::setWindowFlag(QWidget& panel, Qt::WindowType flag, bool on) {
    QWindow* window = panel.windowHandle();
    if (!window || window->flags().testFlag(flag) == on)
        return;
    window->setFlag(flag, on);
    panel.overrideWindowFlags(window->flags());
}

void PanelWindows::setGeometry(QWidget& panel, const QRect& geometry) {
    applyGeometry(panel, geometry);
}

void PanelWindows::applyGeometry(QWidget& panel, const QRect& geometry) {
    panel.setGeometry(geometry);
}

void PanelWindows::setLevel(QWidget& panel, int level) {
    PanelWindowState* state = find(panel);
    if (!state)
        return;
    state->level = level;
    if (state->role != PanelRole::readout)
        setWindowFlag(panel, Qt::WindowStaysOnTopHint, level > PanelLevel::normal);
    for (QWidget* attached : std::vector<QWidget*>(state->attached))
        setLevel(*attached, level);
}

void PanelWindows::setAcceptsFocus(QWidget& panel, bool accepts) {
    PanelWindowState* state = find(panel);
    if (!state || (state->role != PanelRole::sticker && state->role != PanelRole::overlay))
        return;
    state->acceptsFocus = accepts;
    setWindowFlag(panel, Qt::WindowDoesNotAcceptFocus, !accepts);
}

void PanelWindows::activate(QWidget& panel) {
    const PanelWindowState* state = find(panel);
    if (!state || !state->acceptsFocus || !panel.windowHandle())
        return;
    requestActivation(panel);
}

void PanelWindows::requestActivation(QWidget& panel) {
    panel.windowHandle()->requestActivate();
}

void PanelWindows::raise(QWidget& panel) {
    panel.raise();
}

void PanelWindows::setIgnoresMouseEvents(QWidget& panel, bool ignores) {
    PanelWindowState* state = find(panel);
    if (!state || state->role == PanelRole::readout)
        return;
    state->ignoresMouseEvents = ignores;
    // The input shape alone lets the pointer through. The toolkit's flag for it would also
    // take the keys from the window (on X11 its event mask drops them), and a focused panel
    // that lets clicks through still answers its keys. A shape kept piece by piece is taken
    // whole from its source: the copy here is from its last showing.
    if (state->visibleShapeSource)
        state->visibleShape = state->visibleShapeSource();
    applyShape(panel, *state);
}

void PanelWindows::setShape(QWidget& panel, std::optional<QRegion> visible, std::optional<QRegion> input) {
    PanelWindowState* state = find(panel);
    if (!state)
        return;
    state->visibleShape = std::move(visible);
    state->inputShape = std::move(input);
    applyShape(panel, *state);
}

void PanelWindows::setShapeSource(QWidget& panel, std::function<QRegion()> whole) {
    PanelWindowState* state = find(panel);
    if (!state)
        return;
    state->visibleShapeSource = std::move(whole);
    if (state->visibleShapeSource) {
        state->visibleShape = state->visibleShapeSource();
        applyShape(panel, *state);
    }
}

void PanelWindows::changeShape(QWidget& panel, const QRect& area, const QRegion& shown) {
    PanelWindowState* state = find(panel);
    if (!state || !state->visibleShapeSource)
        return;
    // The state's copy is brought up to date only when the window needs it again.
    applyShapeChange(panel, area, shown);
}

void PanelWindows::attach(QWidget& panel, QWidget* owner) {
    PanelWindowState* state = find(panel);
    if (!state || owner == &panel)
        return;
    if (PanelWindowState* previous = state->owner ? find(*state->owner) : nullptr)
        std::erase(previous->attached, &panel);
    PanelWindowState* ownerState = owner ? find(*owner) : nullptr;
    state->owner = ownerState ? owner : nullptr;
    applyOwner(panel, state->owner);
    if (!ownerState)
        return;
    ownerState->attached.push_back(&panel);
    setLevel(panel, ownerState->level);
    if (panel.isVisible() && owner->isVisible())
        raiseOwned(*owner);
}

void PanelWindows::raiseOwned(QWidget& panel) {
    const PanelWindowState* state = find(panel);
    if (!state)
        return;
    for (QWidget* attached : std::vector<QWidget*>(state->attached)) {
        if (!attached->isVisible())
            continue;
        raise(*attached);
        raiseOwned(*attached);
    }
}

void PanelWindows::showInFront(QWidget& panel) {
    if (!find(panel))
        return;
    if (!panel.isVisible()) {
        willShow(panel);
        panel.show();
        didShow(panel);
    }
    raise(panel);
    raiseOwned(panel);
    for (const auto& [widget, state] : states_)
        if (state.role == PanelRole::readout && widget != &panel && widget->isVisible())
            raise(*const_cast<QWidget*>(widget));
}

void PanelWindows::hideFromScreen(QWidget& panel) {
    if (find(panel))
        panel.hide();
}
