#include "screen/CaptureChromeRegistry.h"

#include "platform/WindowServer.h"
#include "shared/ui/ScreenshotToast.h"

#include <QApplication>
#include <QThread>

void CaptureChromeRegistry::add(QWidget* window, WindowSharingType sharing) {
    remove(window);
    entries_.append({window, sharing});
}

void CaptureChromeRegistry::remove(QWidget* window) {
    entries_.removeIf([window](const Entry& e) { return e.window.isNull() || e.window.data() == window; });
    // A window its owner took away does not come back when the grab ends.
    hidden_->windows.removeIf(
        [window](const QPointer<QWidget>& w) { return w.isNull() || w.data() == window; });
}

bool CaptureChromeRegistry::contains(const QWidget* window) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [window](const Entry& e) { return e.window == window; });
}

QList<QWidget*> CaptureChromeRegistry::visibleHiddenFromCapture() const {
    QList<QWidget*> result;
    for (const Entry& entry : entries_)
        if (entry.window && entry.sharing == WindowSharingType::none && entry.window->isVisible())
            result.append(entry.window);
    // Toasts come from every feature, one at a time: the one on screen is chrome too.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == ScreenshotToast::panelObjectName && window->isVisible() &&
            !contains(window) && CaptureProcessVisibility::sharingType(window) == WindowSharingType::none)
            result.append(window);
    return result;
}

QList<quint32> CaptureChromeRegistry::windowIDsHiddenFromCapture() const {
    QList<quint32> ids;
    for (QWidget* window : visibleHiddenFromCapture())
        if (const WId id = window->internalWinId())
            ids.append(quint32(id));
    return ids;
}

std::shared_ptr<CaptureChromeHold> CaptureChromeRegistry::hide() {
    const QList<QWidget*> visible = visibleHiddenFromCapture();
    ++hidden_->holds;
    for (QWidget* window : visible) {
        hidden_->windows.append(window);
        window->hide();
    }
    return std::shared_ptr<CaptureChromeHold>(new CaptureChromeHold(hidden_, !visible.isEmpty()));
}

void CaptureChromeRegistry::whenChromeHidden(WindowServer& server,
                                             std::function<void(std::shared_ptr<CaptureChromeHold>)> grab) {
    std::shared_ptr<CaptureChromeHold> hold = hide();
    if (!hold->hidAny()) {
        grab(std::move(hold));
        return;
    }
    // The unmaps reach the server at once, the repaint beneath is watched off the main
    // thread, and the grab runs on the main loop's next turn after it.
    server.whenRepainted(repaintTimeoutSeconds, [hold = std::move(hold), grab = std::move(grab)]() mutable {
        grab(std::move(hold));
    });
}

void CaptureChromeRegistry::withChromeHidden(WindowServer& server, const std::function<void()>& grab) {
    const std::shared_ptr<CaptureChromeHold> hold = hide();
    // This path grabs on the calling thread (an open menu closes once anything else takes
    // the input), so it waits for the repaint there too, within the bound.
    if (hold->hidAny())
        server.waitForRepaint(repaintTimeoutSeconds);
    grab();
    hold->release();
}

void CaptureChromeRegistry::endHold(const std::weak_ptr<Hidden>& hidden) {
    const std::shared_ptr<Hidden> state = hidden.lock();
    if (!state || --state->holds > 0)
        return;
    const QList<QPointer<QWidget>> windows = std::exchange(state->windows, {});
    for (const QPointer<QWidget>& window : windows)
        if (window)
            window->show();
}

void CaptureChromeHold::release() {
    if (std::exchange(released_, true))
        return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        CaptureChromeRegistry::endHold(hidden_);
        return;
    }
    QMetaObject::invokeMethod(
        app, [hidden = hidden_] { CaptureChromeRegistry::endHold(hidden); }, Qt::QueuedConnection);
}

CaptureChromeHold::~CaptureChromeHold() {
    release();
}
