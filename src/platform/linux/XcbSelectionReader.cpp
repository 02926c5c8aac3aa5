#include "platform/linux/XcbSelectionReader.h"

#include "platform/SerialQueue.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStringDecoder>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <xcb/xcb.h>

namespace {

struct FreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T> using Owned = std::unique_ptr<T, FreeDeleter>;

// The string targets of X11; the toolkit offers and reads them as "text/plain".
const QStringList stringTargets = {QStringLiteral("UTF8_STRING"), QStringLiteral("STRING"),
                                   QStringLiteral("TEXT"), QStringLiteral("COMPOUND_TEXT")};
const QString plainText = QStringLiteral("text/plain");

} // namespace

struct XcbSelectionReader::Connection {
    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> connection;
    xcb_window_t window = XCB_NONE;
    xcb_atom_t clipboard = XCB_NONE;
    xcb_atom_t targets = XCB_NONE;
    xcb_atom_t incr = XCB_NONE;
    xcb_atom_t property = XCB_NONE;
    QHash<xcb_atom_t, QString> names;
    int timeoutMilliseconds = 5000;
    std::shared_ptr<std::atomic<bool>> stopping;

    bool open() {
        if (connection && !xcb_connection_has_error(connection.get()))
            return true;
        connection.reset(xcb_connect(nullptr, nullptr));
        names.clear();
        if (xcb_connection_has_error(connection.get()))
            return false;
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data;
        if (!screen)
            return false;
        window = xcb_generate_id(connection.get());
        // Property changes announce the chunks of an incremental transfer.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(connection.get(), XCB_COPY_FROM_PARENT, window, screen->root, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        clipboard = atom("CLIPBOARD");
        targets = atom("TARGETS");
        incr = atom("INCR");
        property = atom("BRENZA_SELECTION");
        return clipboard && targets && incr && property;
    }

    xcb_atom_t atom(const char* name) {
        const auto cookie = xcb_intern_atom(connection.get(), 0, static_cast<uint16_t>(strlen(name)), name);
        Owned<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection.get(), cookie, nullptr));
        return reply ? reply->atom : XCB_NONE;
    }

    xcb_atom_t atom(const QString& name) {
        for (auto it = names.constBegin(); it != names.constEnd(); ++it)
            if (it.value() == name)
                return it.key();
        const QByteArray latin = name.toLatin1();
        const xcb_atom_t found = atom(latin.constData());
        if (found)
            names.insert(found, name);
        return found;
    }

    // The names of the atoms, asked for all at once.
    QStringList namesOf(const QList<xcb_atom_t>& atoms) {
        QList<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> asked;
        for (xcb_atom_t a : atoms)
            if (!names.contains(a))
                asked.append({a, xcb_get_atom_name(connection.get(), a)});
        for (const auto& [a, cookie] : asked) {
            Owned<xcb_get_atom_name_reply_t> reply(
                xcb_get_atom_name_reply(connection.get(), cookie, nullptr));
            if (reply)
                names.insert(a, QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                                                    xcb_get_atom_name_name_length(reply.get())));
        }
        QStringList result;
        for (xcb_atom_t a : atoms)
            result.append(names.value(a));
        return result;
    }

    // The next event that matches, or none once the deadline has passed, the reader is
    // stopping or the connection broke. Other events are dropped.
    Owned<xcb_generic_event_t> waitFor(const std::function<bool(xcb_generic_event_t*)>& matches,
                                       const QElapsedTimer& since) {
        xcb_connection_t* c = connection.get();
        for (;;) {
            while (Owned<xcb_generic_event_t> event{xcb_poll_for_event(c)})
                if (matches(event.get()))
                    return event;
            if (xcb_connection_has_error(c) || stopping->load())
                return nullptr;
            const qint64 left = timeoutMilliseconds - since.elapsed();
            if (left <= 0)
                return nullptr;
            // Short slices, so that a reader going away is not held up by a silent owner.
            pollfd descriptor{xcb_get_file_descriptor(c), POLLIN, 0};
            ::poll(&descriptor, 1, static_cast<int>(std::min<qint64>(left, 50)));
        }
    }

    // The whole property, deleted after reading; its type in type.
    std::optional<QByteArray> takeProperty(xcb_atom_t& type) {
        QByteArray data;
        uint32_t offset = 0;
        for (;;) {
            const auto cookie = xcb_get_property(connection.get(), 0, window, property,
                                                 XCB_GET_PROPERTY_TYPE_ANY, offset, 1 << 20);
            Owned<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection.get(), cookie, nullptr));
            if (!reply)
                return std::nullopt;
            type = reply->type;
            const int length = xcb_get_property_value_length(reply.get());
            data.append(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
            if (reply->bytes_after == 0)
                break;
            offset += static_cast<uint32_t>(length / 4);
        }
        xcb_delete_property(connection.get(), window, property);
        xcb_flush(connection.get());
        return data;
    }

    std::optional<QByteArray> convert(xcb_atom_t target) {
        xcb_connection_t* c = connection.get();
        xcb_delete_property(c, window, property);
        xcb_convert_selection(c, window, clipboard, target, property, XCB_CURRENT_TIME);
        xcb_flush(c);
        QElapsedTimer since;
        since.start();
        const auto notify = waitFor(
            [&](xcb_generic_event_t* event) {
                if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                    return false;
                const auto* n = reinterpret_cast<xcb_selection_notify_event_t*>(event);
                return n->requestor == window && n->selection == clipboard && n->target == target;
            },
            since);
        if (!notify || reinterpret_cast<xcb_selection_notify_event_t*>(notify.get())->property == XCB_NONE)
            return std::nullopt;
        xcb_atom_t type = XCB_NONE;
        auto data = takeProperty(type);
        if (!data || type != incr)
            return data;
        // An incremental transfer: deleting the property asks for each next chunk; an
        // empty chunk ends it.
        QByteArray whole;
        for (;;) {
            since.restart();
            const auto chunk = waitFor(
                [&](xcb_generic_event_t* event) {
                    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                        return false;
                    const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(event);
                    return p->window == window && p->atom == property && p->state == XCB_PROPERTY_NEW_VALUE;
                },
                since);
            if (!chunk)
                return std::nullopt;
            const auto part = takeProperty(type);
            if (!part)
                return std::nullopt;
            if (part->isEmpty())
                return whole;
            whole += *part;
        }
    }

    QList<xcb_atom_t> offeredTargets() {
        const auto data = convert(targets);
        QList<xcb_atom_t> atoms;
        if (!data)
            return atoms;
        const qsizetype count = data->size() / qsizetype(sizeof(xcb_atom_t));
        const auto* values = reinterpret_cast<const xcb_atom_t*>(data->constData());
        for (qsizetype i = 0; i < count; ++i)
            atoms.append(values[i]);
        return atoms;
    }
};

XcbSelectionReader::XcbSelectionReader(int timeoutMilliseconds)
    : timeoutMilliseconds_(timeoutMilliseconds), stopping_(std::make_shared<std::atomic<bool>>(false)),
      connection_(std::make_shared<Connection>()),
      queue_(std::make_unique<SerialQueue>(QString::fromLatin1(queueLabel))) {
    connection_->timeoutMilliseconds = timeoutMilliseconds_;
    connection_->stopping = stopping_;
}

XcbSelectionReader::~XcbSelectionReader() {
    stopping_->store(true);
    queue_.reset();
}

void XcbSelectionReader::read(Work work) {
    queue_->async([connection = connection_, stopping = stopping_, work = std::move(work)] {
        if (stopping->load())
            return;
        QStringList formats;
        QHash<QString, xcb_atom_t> targetOf;
        QStringList offeredNames;
        if (connection->open()) {
            offeredNames = connection->namesOf(connection->offeredTargets());
            for (qsizetype i = 0; i < offeredNames.size(); ++i) {
                const QString& name = offeredNames[i];
                if (name.isEmpty())
                    continue;
                const QString format = stringTargets.contains(name) ? plainText : name;
                if (!formats.contains(format))
                    formats.append(format);
            }
        }
        const Fetch fetch = [&](const QString& format) -> std::optional<QByteArray> {
            if (!formats.contains(format))
                return std::nullopt;
            if (format == plainText) {
                // As the toolkit reads plain text: UTF-8 first, Latin-1 strings converted.
                for (const QString& target :
                     {QStringLiteral("UTF8_STRING"), plainText, QStringLiteral("STRING"),
                      QStringLiteral("TEXT"), QStringLiteral("COMPOUND_TEXT")}) {
                    if (!offeredNames.contains(target))
                        continue;
                    auto data = connection->convert(connection->atom(target));
                    if (data && target == QLatin1String("STRING"))
                        data = QString::fromLatin1(*data).toUtf8();
                    if (data)
                        return data;
                }
                return std::nullopt;
            }
            auto data = connection->convert(connection->atom(format));
            // Some programs offer HTML in UTF-16 with a byte-order mark.
            if (data && format == QLatin1String("text/html") && data->size() >= 2 &&
                ((uchar(data->at(0)) == 0xFF && uchar(data->at(1)) == 0xFE) ||
                 (uchar(data->at(0)) == 0xFE && uchar(data->at(1)) == 0xFF))) {
                QStringDecoder utf16(QStringDecoder::Utf16);
                data = QString(utf16(*data)).toUtf8();
            }
            return data;
        };
        work(formats, fetch);
    });
}
