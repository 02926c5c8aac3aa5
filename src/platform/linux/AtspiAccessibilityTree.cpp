#include "platform/linux/AtspiAccessibilityTree.h"

#include "platform/SerialQueue.h"
#include "platform/linux/AtspiBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>

#undef signals
#include <atspi/atspi.h>
#define signals Q_SIGNALS

#include <algorithm>
#include <atomic>
#include <type_traits>

namespace {

// Whether the last call of this thread went unanswered for the whole call timeout, and
// that timeout. AT-SPI reports a missing reply as an ordinary failure; a failure that
// took (nearly) the whole timeout is that.
thread_local bool callTimedOut = false;
std::atomic<int> callTimeoutMs{250};

// Times one call: made as the call begins, told of each failed request.
class CallClock {
public:
    CallClock() {
        callTimedOut = false;
        timer_.start();
    }
    // True when the failure was a timeout.
    bool failed() {
        callTimedOut = callTimedOut || timer_.elapsed() >= callTimeoutMs.load() * 9 / 10;
        return callTimedOut;
    }

private:
    QElapsedTimer timer_;
};

// Runs a call's body on the AT-SPI thread (in place when already there) and hands its
// timeout verdict to the calling thread.
template <typename Body> auto onQueue(SerialQueue& queue, Body body) -> decltype(body()) {
    using Result = decltype(body());
    if (queue.isCurrent())
        return body();
    bool timedOut = false;
    if constexpr (std::is_void_v<Result>) {
        queue.sync([&] {
            body();
            timedOut = callTimedOut;
        });
        callTimedOut = timedOut;
    } else {
        std::optional<Result> result;
        queue.sync([&] {
            result.emplace(body());
            timedOut = callTimedOut;
        });
        callTimedOut = timedOut;
        return std::move(*result);
    }
}

// Holds one reference of an AT-SPI object. The last holder may be any thread: the
// reference is dropped on the AT-SPI thread, as libatspi's caches are not thread-safe.
class AtspiElement final : public AccessibleElement {
public:
    AtspiElement(AtspiAccessible* accessible, std::weak_ptr<SerialQueue> queue)
        : accessible(accessible), queue_(std::move(queue)) {}
    ~AtspiElement() override {
        const std::shared_ptr<SerialQueue> queue = queue_.lock();
        if (!queue || queue->isCurrent()) {
            g_object_unref(accessible);
            return;
        }
        AtspiAccessible* held = accessible;
        queue->async([held] { g_object_unref(held); });
    }
    AtspiAccessible* accessible;

private:
    std::weak_ptr<SerialQueue> queue_;
};

AtspiAccessible* unwrap(const AccessibleElementRef& element) {
    auto* own = dynamic_cast<AtspiElement*>(element.get());
    return own ? own->accessible : nullptr;
}

// A GError dropped after reading its code.
struct ErrorHolder {
    GError* error = nullptr;
    ~ErrorHolder() {
        if (error)
            g_error_free(error);
    }
    int code() const { return error ? (error->code ? error->code : -1) : 0; }
};

// One answer of the element's component that AT-SPI allocates (extents, a position, a
// size), copied; nothing where the element has no component or the call failed.
template <typename Answer, typename Ask>
std::optional<Answer> askComponent(const AccessibleElementRef& element, Ask ask) {
    CallClock clock;
    AtspiAccessible* accessible = unwrap(element);
    AtspiComponent* component = accessible ? atspi_accessible_get_component_iface(accessible) : nullptr;
    if (!component)
        return std::nullopt;
    ErrorHolder failure;
    Answer* answer = ask(component, &failure.error);
    g_object_unref(component);
    if (!answer || failure.error) {
        g_free(answer);
        clock.failed();
        return std::nullopt;
    }
    const Answer copy = *answer;
    g_free(answer);
    return copy;
}

QString takeText(gchar* text) {
    if (!text)
        return {};
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

AccessibleElementRef wrap(AtspiAccessible* accessible, std::weak_ptr<SerialQueue> queue) {
    return std::make_shared<AtspiElement>(accessible, std::move(queue));
}

} // namespace

AtspiAccessibilityTree::AtspiAccessibilityTree(std::shared_ptr<AtspiBus> bus)
    : bus_(std::move(bus)), layout_(std::make_unique<XcbDisplayLayout>()) {}

void AtspiAccessibilityTree::keepToolkitOffSilentBus() {
    bus_->keepToolkitOffSilentBus();
}

bool AtspiAccessibilityTree::lastCallTimedOut() const {
    return callTimedOut;
}

void AtspiAccessibilityTree::forgetApplications() {
    // Taken up by the next lookup: a call still waiting on a hung program holds the
    // call lock, and the caller (a session starting) must not wait for it.
    forgetRequested_ = true;
}

void AtspiAccessibilityTree::releaseApplications() {
    for (AtspiAccessible* application : std::as_const(applications_))
        g_object_unref(application);
    applications_.clear();
    for (AtspiAccessible* application : std::as_const(asked_))
        g_object_unref(application);
    asked_.clear();
}

AtspiAccessibilityTree::~AtspiAccessibilityTree() {
    // After the questions still queued, on the thread that holds the references.
    bus_->queue().sync([this] { releaseApplications(); });
}

void AtspiAccessibilityTree::post(std::function<void()> task) {
    bus_->queue().async(std::move(task));
}

AtspiAccessible* AtspiAccessibilityTree::applicationOf(qint64 pid) {
    if (forgetRequested_.exchange(false))
        releaseApplications();
    // Each application is asked for its process once until forgotten, so a hung one costs
    // one timeout, not one on every move of the pointer; a program that appeared since the
    // last look is asked when its process is first wanted.
    if (!applications_.contains(pid)) {
        if (AtspiAccessible* desktop = atspi_get_desktop(0)) {
            const gint count = atspi_accessible_get_child_count(desktop, nullptr);
            for (gint i = 0; i < count; ++i) {
                AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
                if (!application)
                    continue;
                if (asked_.contains(application)) {
                    g_object_unref(application);
                    continue;
                }
                asked_.insert(application);
                ErrorHolder failure;
                const qint64 owner = qint64(atspi_accessible_get_process_id(application, &failure.error));
                if (!failure.error && owner > 0 && !applications_.contains(owner))
                    applications_.insert(owner, static_cast<AtspiAccessible*>(g_object_ref(application)));
            }
            g_object_unref(desktop);
        }
    }
    AtspiAccessible* application = applications_.value(pid);
    return application ? static_cast<AtspiAccessible*>(g_object_ref(application)) : nullptr;
}

bool AtspiAccessibilityTree::isReachable() const {
    return bus_->isReachable();
}

bool AtspiAccessibilityTree::ensureStarted() {
    return bus_->start();
}

void AtspiAccessibilityTree::setCallTimeout(double seconds) {
    return onQueue(bus_->queue(), [&]() -> void {
        if (!ensureStarted())
            return;
        const gint ms = gint(seconds * 1000);
        callTimeoutMs = ms;
        atspi_set_timeout(ms, std::max<gint>(ms, 1000));
    });
}

std::optional<AccessibleElementRef> AtspiAccessibilityTree::elementAt(qint64 pid, const QPointF& point,
                                                                      int* error) {
    return onQueue(bus_->queue(), [&]() -> std::optional<AccessibleElementRef> {
        CallClock clock;
        if (error)
            *error = -1;
        if (!ensureStarted())
            return std::nullopt;
        const double scale = layout_->scale();
        const QPoint origin = layout_->primaryPixelRect().topLeft();
        const gint x = gint(point.x() * scale) + origin.x();
        const gint y = gint(point.y() * scale) + origin.y();
        AtspiAccessible* application = applicationOf(pid);
        if (!application)
            return std::nullopt;
        AtspiAccessible* current = nullptr;
        ErrorHolder countFailure;
        const gint windows = atspi_accessible_get_child_count(application, &countFailure.error);
        if (countFailure.error && clock.failed()) {
            g_object_unref(application);
            return std::nullopt;
        }
        for (gint i = 0; i < windows && !current; ++i) {
            AtspiAccessible* window = atspi_accessible_get_child_at_index(application, i, nullptr);
            if (!window)
                continue;
            AtspiComponent* component = atspi_accessible_get_component_iface(window);
            if (component && atspi_component_contains(component, x, y, ATSPI_COORD_TYPE_SCREEN, nullptr))
                current = window;
            else
                g_object_unref(window);
            if (component)
                g_object_unref(component);
        }
        g_object_unref(application);
        if (!current)
            return std::nullopt;
        // Each answer is the child under the point; descend to the innermost.
        for (int depth = 0; depth < 64; ++depth) {
            AtspiComponent* component = atspi_accessible_get_component_iface(current);
            if (!component)
                break;
            ErrorHolder failure;
            AtspiAccessible* child = atspi_component_get_accessible_at_point(
                component, x, y, ATSPI_COORD_TYPE_SCREEN, &failure.error);
            g_object_unref(component);
            if (failure.error && clock.failed()) {
                // The program stopped answering part way down: no hit rather than a guess.
                if (child)
                    g_object_unref(child);
                g_object_unref(current);
                return std::nullopt;
            }
            if (!child || child == current) {
                if (child)
                    g_object_unref(child);
                break;
            }
            g_object_unref(current);
            current = child;
        }
        if (error)
            *error = 0;
        return wrap(current, bus_->sharedQueue());
    });
}

std::optional<QRectF> AtspiAccessibilityTree::frame(const AccessibleElementRef& element) {
    return onQueue(bus_->queue(), [&]() -> std::optional<QRectF> {
        const auto extents = askComponent<AtspiRect>(element, [](AtspiComponent* component, GError** error) {
            return atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, error);
        });
        if (!extents)
            return std::nullopt;
        return layout_->toDisplayPoints(QRect(extents->x, extents->y, extents->width, extents->height));
    });
}

std::optional<QPointF> AtspiAccessibilityTree::position(const AccessibleElementRef& element) {
    return onQueue(bus_->queue(), [&]() -> std::optional<QPointF> {
        const auto point = askComponent<AtspiPoint>(element, [](AtspiComponent* component, GError** error) {
            return atspi_component_get_position(component, ATSPI_COORD_TYPE_SCREEN, error);
        });
        if (!point)
            return std::nullopt;
        return layout_->toDisplayPoints(QPoint(point->x, point->y));
    });
}

std::optional<QSizeF> AtspiAccessibilityTree::size(const AccessibleElementRef& element) {
    return onQueue(bus_->queue(), [&]() -> std::optional<QSizeF> {
        const auto size = askComponent<AtspiPoint>(element, atspi_component_get_size);
        if (!size)
            return std::nullopt;
        const double scale = layout_->scale();
        return QSizeF(size->x / scale, size->y / scale);
    });
}

std::optional<AccessibleElementRef> AtspiAccessibilityTree::parent(const AccessibleElementRef& element) {
    return onQueue(bus_->queue(), [&]() -> std::optional<AccessibleElementRef> {
        CallClock clock;
        AtspiAccessible* accessible = unwrap(element);
        if (!accessible)
            return std::nullopt;
        ErrorHolder failure;
        AtspiAccessible* parent = atspi_accessible_get_parent(accessible, &failure.error);
        if (!parent) {
            if (failure.error)
                clock.failed();
            return std::nullopt;
        }
        return wrap(parent, bus_->sharedQueue());
    });
}

std::optional<QString> AtspiAccessibilityTree::role(const AccessibleElementRef& element) {
    return onQueue(bus_->queue(), [&]() -> std::optional<QString> {
        AtspiAccessible* accessible = unwrap(element);
        if (!accessible)
            return std::nullopt;
        ErrorHolder failure;
        gchar* name = atspi_accessible_get_role_name(accessible, &failure.error);
        if (!name)
            return std::nullopt;
        return takeText(name);
    });
}

QList<AccessibleElementRef> AtspiAccessibilityTree::children(const AccessibleElementRef& element) {
    return onQueue(bus_->queue(), [&]() -> QList<AccessibleElementRef> {
        CallClock clock;
        QList<AccessibleElementRef> list;
        AtspiAccessible* accessible = unwrap(element);
        if (!accessible)
            return list;
        ErrorHolder failure;
        const gint count = atspi_accessible_get_child_count(accessible, &failure.error);
        if (failure.error) {
            clock.failed();
            return list;
        }
        // A program may claim any number; a scroll area has a handful.
        for (gint i = 0; i < std::min<gint>(count, 256); ++i) {
            AtspiAccessible* child = atspi_accessible_get_child_at_index(accessible, i, nullptr);
            if (child)
                list.append(wrap(child, bus_->sharedQueue()));
        }
        return list;
    });
}

bool AtspiAccessibilityTree::hasState(const AccessibleElementRef& element, State state) {
    return onQueue(bus_->queue(), [&]() -> bool {
        AtspiAccessible* accessible = unwrap(element);
        if (!accessible)
            return false;
        AtspiStateSet* states = atspi_accessible_get_state_set(accessible);
        if (!states)
            return false;
        const bool contains = atspi_state_set_contains(
            states, state == State::vertical ? ATSPI_STATE_VERTICAL : ATSPI_STATE_HORIZONTAL);
        g_object_unref(states);
        return contains;
    });
}

std::optional<AccessibilityTree::ValueRange>
AtspiAccessibilityTree::valueRange(const AccessibleElementRef& element) {
    return onQueue(bus_->queue(), [&]() -> std::optional<ValueRange> {
        CallClock clock;
        AtspiAccessible* accessible = unwrap(element);
        AtspiValue* value = accessible ? atspi_accessible_get_value_iface(accessible) : nullptr;
        if (!value)
            return std::nullopt;
        ValueRange range;
        ErrorHolder current, minimum, maximum;
        range.current = atspi_value_get_current_value(value, &current.error);
        range.minimum = atspi_value_get_minimum_value(value, &minimum.error);
        range.maximum = atspi_value_get_maximum_value(value, &maximum.error);
        g_object_unref(value);
        if (current.error || minimum.error || maximum.error) {
            clock.failed();
            return std::nullopt;
        }
        return range;
    });
}

std::optional<QString> AtspiAccessibilityTree::text(const AccessibleElementRef& element,
                                                    TextAttribute attribute) {
    return onQueue(bus_->queue(), [&]() -> std::optional<QString> {
        AtspiAccessible* accessible = unwrap(element);
        if (!accessible)
            return std::nullopt;
        ErrorHolder failure;
        switch (attribute) {
        case TextAttribute::title: {
            gchar* name = atspi_accessible_get_name(accessible, &failure.error);
            return name ? std::optional(takeText(name)) : std::nullopt;
        }
        case TextAttribute::description: {
            gchar* description = atspi_accessible_get_description(accessible, &failure.error);
            return description ? std::optional(takeText(description)) : std::nullopt;
        }
        case TextAttribute::value:
        case TextAttribute::selectedText: {
            AtspiText* text = atspi_accessible_get_text_iface(accessible);
            if (!text)
                return std::nullopt;
            std::optional<QString> result;
            if (attribute == TextAttribute::value) {
                gchar* all = atspi_text_get_text(text, 0, -1, &failure.error);
                if (all)
                    result = takeText(all);
            } else if (AtspiRange* range = atspi_text_get_selection(text, 0, &failure.error)) {
                if (range->end_offset > range->start_offset) {
                    gchar* part = atspi_text_get_text(text, range->start_offset, range->end_offset, nullptr);
                    if (part)
                        result = takeText(part);
                }
                g_free(range);
            }
            g_object_unref(text);
            return result;
        }
        }
        return std::nullopt;
    });
}

std::pair<int, int> AtspiAccessibilityTree::enableAccessibility(qint64 pid) {
    return onQueue(bus_->queue(), [&]() -> std::pair<int, int> {
        // The session-wide switch: toolkits build their trees once it is on.
        QDBusMessage set = QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
            << QVariant::fromValue(QDBusVariant(true));
        const QDBusMessage answer = QDBusConnection::sessionBus().call(set, QDBus::Block, 2000);
        const int sessionCode = answer.type() == QDBusMessage::ReplyMessage ? 0 : 1;
        if (!ensureStarted())
            return {sessionCode, -1};
        AtspiAccessible* application = applicationOf(pid);
        if (!application)
            return {sessionCode, -1};
        atspi_accessible_get_child_count(application, nullptr);
        g_object_unref(application);
        return {sessionCode, 0};
    });
}
