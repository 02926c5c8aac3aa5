#include "shared/ui/PinchGestureRouter.h"

#include <QCoreApplication>
#include <QNativeGestureEvent>
#include <algorithm>

void PinchGestureRouter::registerOwner(QObject* owner, Handler handler) {
    if (!owner)
        return;
    for (auto& entry : entries_) {
        if (entry.key == owner) {
            entry.owner = owner;
            entry.handler = std::move(handler);
            return;
        }
    }
    entries_.push_back(Entry{owner, owner, std::move(handler)});
    updateListening();
}

void PinchGestureRouter::unregisterOwner(const QObject* owner) {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [owner](const Entry& entry) { return entry.key == owner; }),
                   entries_.end());
    updateListening();
}

bool PinchGestureRouter::isRegistered(const QObject* owner) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [owner](const Entry& entry) { return entry.key == owner && entry.owner; });
}

bool PinchGestureRouter::offer(QNativeGestureEvent& event) {
    // A handler may register or unregister owners: walk a copy.
    const auto entries = entries_;
    for (const auto& entry : entries) {
        if (!entry.owner || !entry.handler)
            continue;
        if (entry.handler(event))
            return true;
    }
    // Owners that died without unregistering go now.
    const auto before = entries_.size();
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& entry) { return !entry.owner; }),
        entries_.end());
    if (entries_.size() != before)
        updateListening();
    return false;
}

bool PinchGestureRouter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture && offer(*gesture)) {
            event->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void PinchGestureRouter::updateListening() {
    const bool wanted = !entries_.empty();
    auto* app = QCoreApplication::instance();
    if (wanted == listening_ || !app)
        return;
    if (wanted)
        app->installEventFilter(this);
    else
        app->removeEventFilter(this);
    listening_ = wanted;
}
