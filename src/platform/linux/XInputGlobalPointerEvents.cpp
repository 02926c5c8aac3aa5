#include "platform/linux/XInputGlobalPointerEvents.h"

#include "platform/KeyTable.h"

#include <QGuiApplication>
#include <QHash>
#include <QMutexLocker>
#include <QPointer>
#include <QScreen>
#include <QWindow>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace {

template <typename T> using Reply = std::unique_ptr<T, decltype(&std::free)>;
template <typename T> Reply<T> reply(T* value) {
    return Reply<T>(value, &std::free);
}

double fixedToDouble(const xcb_input_fp3232_t& value) {
    return static_cast<double>(value.integral) + static_cast<double>(value.frac) / 4294967296.0;
}

// Buttons 1 to 3 held: a drag, not a move.
constexpr quint16 dragButtons = XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3;

} // namespace

XInputScrollAxis::Deltas XInputScrollAxis::deltas(double change) const {
    Deltas result;
    if (increment == 0 || change == 0)
        return result;
    double delta = -change / increment;
    if (std::abs(increment) > 15) {
        result.precise = true;
        delta = increment > 0 ? -change : change;
    }
    (vertical ? result.y : result.x) = delta;
    return result;
}

// The X connection and thread that read the raw events.
class XInputGlobalPointerEvents::Listener {
public:
    using Post = std::function<void(const Report&)>;

    // None, with the reason, when the server offers no raw pointer events.
    static std::unique_ptr<Listener> start(const QByteArray& display, Post motion, Post scroll,
                                           QString& reason) {
        std::unique_ptr<Listener> listener(new Listener(std::move(motion), std::move(scroll)));
        if (!listener->connect(display, reason))
            return nullptr;
        listener->thread_ = std::thread([raw = listener.get()] { raw->run(); });
        return listener;
    }

    ~Listener() {
        if (thread_.joinable()) {
            const char stop = 1;
            [[maybe_unused]] const ssize_t written = ::write(wake_[1], &stop, 1);
            thread_.join();
        }
        for (int fd : wake_)
            if (fd >= 0)
                ::close(fd);
        if (connection_)
            xcb_disconnect(connection_);
    }

private:
    Listener(Post motion, Post scroll) : postMotion_(std::move(motion)), postScroll_(std::move(scroll)) {}

    bool connect(const QByteArray& display, QString& reason) {
        connection_ = xcb_connect(display.isEmpty() ? nullptr : display.constData(), nullptr);
        if (xcb_connection_has_error(connection_)) {
            reason = QStringLiteral("no connection to the X server");
            return false;
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_input_id);
        if (!extension || !extension->present) {
            reason = QStringLiteral("the X server has no XInput extension");
            return false;
        }
        opcode_ = extension->major_opcode;
        // Raw events reach every client that asks, grabs or not, from version 2.1 on.
        const auto version = reply(xcb_input_xi_query_version_reply(
            connection_, xcb_input_xi_query_version(connection_, 2, 2), nullptr));
        if (!version || version->major_version < 2 ||
            (version->major_version == 2 && version->minor_version < 1)) {
            reason = QStringLiteral("the X server has no XInput 2.1");
            return false;
        }
        struct Selection {
            xcb_input_event_mask_t head;
            quint32 mask;
        };
        const Selection selections[] = {
            {{XCB_INPUT_DEVICE_ALL_MASTER, 1},
             XCB_INPUT_XI_EVENT_MASK_RAW_MOTION | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS},
            {{XCB_INPUT_DEVICE_ALL, 1},
             XCB_INPUT_XI_EVENT_MASK_HIERARCHY | XCB_INPUT_XI_EVENT_MASK_DEVICE_CHANGED},
        };
        const auto error = reply(xcb_request_check(
            connection_, xcb_input_xi_select_events_checked(connection_, root_, 2, &selections[0].head)));
        if (error) {
            reason = QStringLiteral("the X server refused raw pointer events");
            return false;
        }
        readScrollAxes();
        if (::pipe2(wake_, O_CLOEXEC) != 0) {
            reason = QStringLiteral("no pipe for the listener thread");
            return false;
        }
        return true;
    }

    // The scroll valuators of every device, by device and axis number.
    void readScrollAxes() {
        axes_.clear();
        const auto devices = reply(xcb_input_xi_query_device_reply(
            connection_, xcb_input_xi_query_device(connection_, XCB_INPUT_DEVICE_ALL), nullptr));
        if (!devices)
            return;
        for (auto info = xcb_input_xi_query_device_infos_iterator(devices.get()); info.rem;
             xcb_input_xi_device_info_next(&info)) {
            for (auto classes = xcb_input_xi_device_info_classes_iterator(info.data); classes.rem;
                 xcb_input_device_class_next(&classes)) {
                if (classes.data->type != XCB_INPUT_DEVICE_CLASS_TYPE_SCROLL)
                    continue;
                const auto* scroll = reinterpret_cast<const xcb_input_scroll_class_t*>(classes.data);
                axes_[info.data->deviceid][scroll->number] = XInputScrollAxis{
                    scroll->scroll_type == XCB_INPUT_SCROLL_TYPE_VERTICAL, fixedToDouble(scroll->increment)};
            }
        }
    }

    void run() {
        const int fd = xcb_get_file_descriptor(connection_);
        for (;;) {
            bool handled = false;
            // Everything queued, also what arrived during the queries for earlier events.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const auto owned = reply(event);
                handled = true;
                handle(event);
            }
            if (xcb_connection_has_error(connection_))
                return;
            if (moved_) {
                postPendingMotion();
                continue;
            }
            if (handled)
                continue;
            pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents)
                return;
        }
    }

    // Moves are read in batches and told once, with the pointer's place after the batch.
    void postPendingMotion() {
        if (!moved_)
            return;
        moved_ = false;
        postMotion_(query(PointerEvent::Type::mouseMoved, motionTime_));
    }

    // A turn is told at once, after the moves that came before it.
    void postScroll(const XInputScrollAxis::Deltas& deltas, quint32 time) {
        postPendingMotion();
        Report report = query(PointerEvent::Type::scrollWheel, time);
        report.scroll = deltas;
        postScroll_(report);
    }

    void handle(const xcb_generic_event_t* event) {
        if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
            return;
        const auto* generic = reinterpret_cast<const xcb_ge_generic_event_t*>(event);
        if (generic->extension != opcode_)
            return;
        if (generic->event_type == XCB_INPUT_HIERARCHY || generic->event_type == XCB_INPUT_DEVICE_CHANGED) {
            readScrollAxes();
            return;
        }
        const auto* raw = reinterpret_cast<const xcb_input_raw_button_press_event_t*>(event);
        if (generic->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
            // Wheels that scroll smoothly also send buttons; those are emulated and the
            // valuators below count instead.
            if (raw->flags & XCB_INPUT_POINTER_EVENT_FLAGS_POINTER_EMULATED)
                return;
            if (raw->detail >= 1 && raw->detail <= 3) {
                postPendingMotion();
                static constexpr PointerEvent::Type types[] = {PointerEvent::Type::leftMouseDown,
                                                               PointerEvent::Type::otherMouseDown,
                                                               PointerEvent::Type::rightMouseDown};
                postScroll_(query(types[raw->detail - 1], raw->time));
                return;
            }
            XInputScrollAxis::Deltas deltas;
            switch (raw->detail) {
            case 4:
                deltas.y = 1;
                break;
            case 5:
                deltas.y = -1;
                break;
            case 6:
                deltas.x = 1;
                break;
            case 7:
                deltas.x = -1;
                break;
            default:
                return;
            }
            postScroll(deltas, raw->time);
            return;
        }
        if (generic->event_type != XCB_INPUT_RAW_MOTION)
            return;
        const quint32* mask = xcb_input_raw_button_press_valuator_mask(raw);
        const int words = xcb_input_raw_button_press_valuator_mask_length(raw);
        const xcb_input_fp3232_t* values = xcb_input_raw_button_press_axisvalues(raw);
        const int count = xcb_input_raw_button_press_axisvalues_length(raw);
        // The slave device that moved knows its scroll valuators; the master copies them.
        QHash<int, XInputScrollAxis> axes = axes_.value(raw->sourceid);
        if (axes.isEmpty())
            axes = axes_.value(raw->deviceid);
        XInputScrollAxis::Deltas scroll;
        bool pointerMoved = false;
        int index = 0;
        for (int word = 0; word < words; ++word) {
            for (int bit = 0; bit < 32 && index < count; ++bit) {
                if (!(mask[word] & (1u << bit)))
                    continue;
                const int axis = word * 32 + bit;
                const double value = fixedToDouble(values[index++]);
                const auto found = axes.constFind(axis);
                if (found == axes.constEnd()) {
                    pointerMoved = true;
                    continue;
                }
                const XInputScrollAxis::Deltas step = found->deltas(value);
                scroll.x += step.x;
                scroll.y += step.y;
                scroll.precise = scroll.precise || step.precise;
            }
        }
        if (pointerMoved) {
            moved_ = true;
            motionTime_ = raw->time;
        }
        if (scroll.x != 0 || scroll.y != 0)
            postScroll(scroll, raw->time);
    }

    // The pointer now: its place, the modifiers and buttons, and the innermost window under it
    // that takes pointer input (the server's own choice, input shapes honoured).
    Report query(PointerEvent::Type type, quint32 time) {
        Report report;
        report.type = type;
        report.time = time;
        auto pointer =
            reply(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
        if (!pointer)
            return report;
        report.rootX = pointer->root_x;
        report.rootY = pointer->root_y;
        report.state = pointer->mask;
        xcb_window_t window = pointer->child;
        for (int depth = 0; window != XCB_WINDOW_NONE && depth < 16; ++depth) {
            report.windowUnderPointer = window;
            auto inner =
                reply(xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, window), nullptr));
            window = inner ? inner->child : XCB_WINDOW_NONE;
        }
        return report;
    }

    Post postMotion_;
    Post postScroll_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    quint8 opcode_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    bool moved_ = false;
    quint32 motionTime_ = 0;
    QHash<int, QHash<int, XInputScrollAxis>> axes_;
};

XInputGlobalPointerEvents::XInputGlobalPointerEvents(QByteArray display, QString unavailableReason)
    : display_(std::move(display)), reason_(std::move(unavailableReason)), local_(screens_) {}

XInputGlobalPointerEvents::~XInputGlobalPointerEvents() {
    // The thread ends before the object it posts to; what it posted dies with the object.
    listener_.reset();
}

std::unique_ptr<PointerMonitorToken> XInputGlobalPointerEvents::addLocalMonitor(quint64 mask,
                                                                                LocalHandler handler) {
    return local_.addMonitor(mask, std::move(handler));
}

std::unique_ptr<PointerMonitorToken> XInputGlobalPointerEvents::addGlobalMonitor(quint64 mask,
                                                                                 Handler handler) {
    if (!reason_.isEmpty())
        return nullptr;
    const quint64 key = nextMonitor_++;
    monitors_->emplace(key, Monitor{mask, std::move(handler)});
    updateListening();
    if (!listener_) {
        monitors_->erase(key);
        return nullptr;
    }
    return std::make_unique<PointerMonitorToken>(
        [weak = std::weak_ptr(monitors_), self = QPointer<XInputGlobalPointerEvents>(this), key] {
            if (auto monitors = weak.lock())
                monitors->erase(key);
            if (self)
                self->updateListening();
        });
}

void XInputGlobalPointerEvents::updateListening() {
    // The thread and its connection exist only while someone listens.
    if (monitors_->empty()) {
        listener_.reset();
        return;
    }
    if (listener_)
        return;
    QString reason;
    listener_ = Listener::start(
        display_, [this](const Report& report) { postMotion(report); },
        [this](const Report& report) { postScroll(report); }, reason);
    if (!listener_)
        reason_ = reason;
}

void XInputGlobalPointerEvents::postMotion(const Report& report) {
    {
        QMutexLocker lock(&motionMutex_);
        latestMotion_ = report;
        motionFresh_ = true;
    }
    if (!motionQueued_.exchange(true))
        QMetaObject::invokeMethod(
            this, [this] { takeMotion(); }, Qt::QueuedConnection);
}

void XInputGlobalPointerEvents::postScroll(const Report& report) {
    QMetaObject::invokeMethod(
        this, [this, report] { deliver(report); }, Qt::QueuedConnection);
}

void XInputGlobalPointerEvents::takeMotion() {
    motionQueued_ = false;
    Report report;
    {
        QMutexLocker lock(&motionMutex_);
        // Taken already by an earlier call that the listener's later post caught up with.
        if (!motionFresh_)
            return;
        motionFresh_ = false;
        report = latestMotion_;
    }
    deliver(report);
}

void XInputGlobalPointerEvents::deliver(const Report& report) {
    ++handledReports_;
    if (monitors_->empty())
        return;
    // Events the program receives itself are the local monitors': the pointer over one of
    // its windows, a button of its own held (the pointer is then grabbed), or a pop-up up.
    const bool press =
        report.type != PointerEvent::Type::mouseMoved && report.type != PointerEvent::Type::scrollWheel;
    if (!press && QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    for (QWindow* window : QGuiApplication::allWindows()) {
        if (!window->handle())
            continue;
        if (window->winId() == report.windowUnderPointer)
            return;
        if (window->type() == Qt::Popup && window->isVisible())
            return;
    }
    if (report.type == PointerEvent::Type::mouseMoved && (report.state & dragButtons))
        return;

    PointerEvent event;
    event.type = report.type;
    QScreen* primary = QGuiApplication::primaryScreen();
    const double ratio = primary ? primary->devicePixelRatio() : 1.0;
    event.location = screens_.fromQt(QPointF(report.rootX / ratio, report.rootY / ratio));
    event.modifierFlags = KeyTable::modifierFlagsFromX11State(report.state);
    event.scrollingDeltaX = report.scroll.x;
    event.scrollingDeltaY = report.scroll.y;
    event.hasPreciseScrollingDeltas = report.scroll.precise;
    event.timestamp = static_cast<double>(report.time) / 1000.0;

    std::vector<quint64> keys;
    for (const auto& entry : *monitors_)
        keys.push_back(entry.first);
    const auto monitors = monitors_;
    for (quint64 key : keys) {
        const auto it = monitors->find(key);
        if (it == monitors->end() || !PointerEventMask::matches(it->second.mask, event.type))
            continue;
        const Handler handler = it->second.handler;
        handler(event);
    }
}
