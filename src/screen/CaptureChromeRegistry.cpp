#include "screen/CaptureChromeRegistry.h"

#include "platform/WindowServer.h"

void CaptureChromeRegistry::add(QWidget* window, WindowSharingType sharing) {
    remove(window);
    entries_.append({window, sharing});
}

void CaptureChromeRegistry::remove(QWidget* window) {
    entries_.removeIf([window](const Entry& e) { return e.window.isNull() || e.window.data() == window; });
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
    return result;
}

void CaptureChromeRegistry::withChromeHidden(WindowServer& server, const std::function<void()>& grab) {
    const QList<QWidget*> hidden = visibleHiddenFromCapture();
    QList<QPointer<QWidget>> restore;
    for (QWidget* window : hidden) {
        restore.append(window);
        window->hide();
    }
    // This path grabs on the calling thread (an open menu closes once anything else takes
    // the input), so it waits for the repaint there too, within the bound.
    if (!hidden.isEmpty())
        server.waitForRepaint(repaintTimeoutSeconds);
    grab();
    for (const QPointer<QWidget>& window : restore)
        if (window)
            window->show();
}
