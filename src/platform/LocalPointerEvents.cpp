#include "platform/LocalPointerEvents.h"

#include "platform/KeyTable.h"
#include "platform/Screens.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWheelEvent>
#include <vector>

LocalPointerEvents::LocalPointerEvents(Screens& screens) : screens_(screens) {}

LocalPointerEvents::~LocalPointerEvents() {
    if (filtering_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

std::unique_ptr<PointerMonitorToken>
LocalPointerEvents::addMonitor(quint64 mask, GlobalPointerEvents::LocalHandler handler) {
    if (!QCoreApplication::instance())
        return nullptr;
    const quint64 key = next_++;
    monitors_->emplace(key, Monitor{mask, std::move(handler)});
    updateFilter();
    return std::make_unique<PointerMonitorToken>(
        [weak = std::weak_ptr(monitors_), self = QPointer<LocalPointerEvents>(this), key] {
            if (auto monitors = weak.lock())
                monitors->erase(key);
            if (self)
                self->updateFilter();
        });
}

void LocalPointerEvents::updateFilter() {
    // The filter sees every event of the program: it stays out while nobody listens.
    const bool wanted = !monitors_->empty();
    QCoreApplication* app = QCoreApplication::instance();
    if (wanted == filtering_ || !app)
        return;
    if (wanted)
        app->installEventFilter(this);
    else
        app->removeEventFilter(this);
    filtering_ = wanted;
}

std::optional<PointerEvent> LocalPointerEvents::pointerEvent(const QInputEvent& event,
                                                             const Screens& screens) {
    PointerEvent result;
    result.modifierFlags = KeyTable::modifierFlagsFromQt(event.modifiers());
    result.timestamp = static_cast<double>(event.timestamp()) / 1000.0;
    if (event.type() == QEvent::MouseMove) {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        if (mouse.buttons() != Qt::NoButton)
            return std::nullopt;
        result.type = PointerEvent::Type::mouseMoved;
        result.location = screens.fromQt(mouse.globalPosition());
        return result;
    }
    if (event.type() == QEvent::MouseButtonPress || event.type() == QEvent::MouseButtonDblClick) {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        switch (mouse.button()) {
        case Qt::LeftButton:
            result.type = PointerEvent::Type::leftMouseDown;
            break;
        case Qt::RightButton:
            result.type = PointerEvent::Type::rightMouseDown;
            break;
        case Qt::MiddleButton:
            result.type = PointerEvent::Type::otherMouseDown;
            break;
        default:
            return std::nullopt;
        }
        result.location = screens.fromQt(mouse.globalPosition());
        return result;
    }
    if (event.type() == QEvent::Wheel) {
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        result.type = PointerEvent::Type::scrollWheel;
        result.location = screens.fromQt(wheel.globalPosition());
        // Pixel deltas make a precise event; otherwise one notch (120) is one line.
        const QPoint pixels = wheel.pixelDelta();
        result.hasPreciseScrollingDeltas = !pixels.isNull();
        if (result.hasPreciseScrollingDeltas) {
            result.scrollingDeltaX = pixels.x();
            result.scrollingDeltaY = pixels.y();
        } else {
            result.scrollingDeltaX = wheel.angleDelta().x() / 120.0;
            result.scrollingDeltaY = wheel.angleDelta().y() / 120.0;
        }
        return result;
    }
    return std::nullopt;
}

bool LocalPointerEvents::eventFilter(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    // The window system's events reach their window first, and only once; the widgets
    // they are then passed to are not counted again.
    const bool pointerType = type == QEvent::MouseMove || type == QEvent::Wheel ||
                             type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    if (!pointerType || !receiver->isWindowType())
        return false;
    const std::optional<PointerEvent> converted = pointerEvent(*static_cast<QInputEvent*>(event), screens_);
    if (!converted)
        return false;
    // A handler may add or remove monitors: call the ones present when the event came.
    std::vector<quint64> keys;
    for (const auto& entry : *monitors_)
        keys.push_back(entry.first);
    const auto monitors = monitors_;
    for (quint64 key : keys) {
        const auto it = monitors->find(key);
        if (it == monitors->end() || !PointerEventMask::matches(it->second.mask, converted->type))
            continue;
        const GlobalPointerEvents::LocalHandler handler = it->second.handler;
        if (handler(*converted)) {
            event->accept();
            return true;
        }
    }
    return false;
}
