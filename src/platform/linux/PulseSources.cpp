#include "platform/linux/PulseSources.h"

#include <chrono>
#include <memory>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>

namespace {

struct MainloopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
struct ContextRelease {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};
struct OperationUnref {
    void operator()(pa_operation* operation) const { pa_operation_unref(operation); }
};

struct Collected {
    QList<PulseSources::Source> sources;
    bool done = false;
};

void collectSource(pa_context*, const pa_source_info* info, int eol, void* userdata) {
    auto* collected = static_cast<Collected*>(userdata);
    if (eol != 0) {
        collected->done = true;
        return;
    }
    if (!info)
        return;
    PulseSources::Source source;
    source.name = QString::fromUtf8(info->name);
    source.description = info->description ? QString::fromUtf8(info->description) : source.name;
    source.isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
    collected->sources.append(source);
}

// Runs the loop until the predicate holds or the shared deadline passes.
template <typename Predicate>
bool iterateUntil(pa_mainloop* loop, std::chrono::steady_clock::time_point deadline, Predicate done) {
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        if (pa_mainloop_prepare(loop, 50 * 1000) < 0 || pa_mainloop_poll(loop) < 0 ||
            pa_mainloop_dispatch(loop) < 0)
            return false;
    }
    return true;
}

// A private connection that never starts a server, ready within the deadline.
struct Connection {
    std::unique_ptr<pa_mainloop, MainloopFree> loop;
    std::unique_ptr<pa_context, ContextRelease> context;
};

std::optional<Connection> connect(std::chrono::steady_clock::time_point deadline) {
    Connection connection;
    connection.loop.reset(pa_mainloop_new());
    if (!connection.loop)
        return std::nullopt;
    connection.context.reset(pa_context_new(pa_mainloop_get_api(connection.loop.get()), "Brenza devices"));
    if (!connection.context ||
        pa_context_connect(connection.context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        return std::nullopt;
    pa_context* context = connection.context.get();
    const bool settled = iterateUntil(connection.loop.get(), deadline, [context] {
        const pa_context_state_t state = pa_context_get_state(context);
        return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
    });
    if (!settled || pa_context_get_state(context) != PA_CONTEXT_READY)
        return std::nullopt;
    return connection;
}

struct DefaultSource {
    std::optional<QString> name;
    bool done = false;
};

void collectServerInfo(pa_context*, const pa_server_info* info, void* userdata) {
    auto* collected = static_cast<DefaultSource*>(userdata);
    if (info && info->default_source_name)
        collected->name = QString::fromUtf8(info->default_source_name);
    collected->done = true;
}

} // namespace

std::optional<QList<PulseSources::Source>> PulseSources::read() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    auto connection = connect(deadline);
    if (!connection)
        return std::nullopt;
    Collected collected;
    std::unique_ptr<pa_operation, OperationUnref> operation(
        pa_context_get_source_info_list(connection->context.get(), collectSource, &collected));
    if (!operation || !iterateUntil(connection->loop.get(), deadline, [&] { return collected.done; }))
        return std::nullopt;
    return collected.sources;
}

std::optional<QString> PulseSources::defaultSourceName() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    auto connection = connect(deadline);
    if (!connection)
        return std::nullopt;
    DefaultSource collected;
    std::unique_ptr<pa_operation, OperationUnref> operation(
        pa_context_get_server_info(connection->context.get(), collectServerInfo, &collected));
    if (!operation || !iterateUntil(connection->loop.get(), deadline, [&] { return collected.done; }))
        return std::nullopt;
    return collected.name;
}
