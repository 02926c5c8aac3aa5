#include "shared/hotkeys/LocalKeyboardMonitor.h"

#include "platform/KeyTable.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>
#include <map>

namespace {

struct Monitor {
    quint64 mask = 0;
    LocalKeyboardMonitor::Handler handler;
    LocalKeyboardMonitor::Options options;
};

// One application event filter for every local monitor.
class LocalKeyFilter final : public QObject {
public:
    static LocalKeyFilter* shared() {
        static QPointer<LocalKeyFilter> instance;
        if (!instance && QCoreApplication::instance()) {
            instance = new LocalKeyFilter(QCoreApplication::instance());
            QCoreApplication::instance()->installEventFilter(instance);
        }
        return instance;
    }

    quint64 add(Monitor monitor) {
        const quint64 key = next_++;
        monitors_.emplace(key, std::move(monitor));
        return key;
    }
    void remove(quint64 key) { monitors_.erase(key); }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (monitors_.empty())
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::ShortcutOverride)
            return claimShortcut(static_cast<QKeyEvent*>(event));
        // Every key event of the window system reaches its window first, and only
        // once; the widgets it is then passed to are not counted again.
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !qobject_cast<QWindow*>(receiver))
            return false;
        const std::optional<KeyboardEvent> converted =
            KeyTable::keyboardEvent(*static_cast<QKeyEvent*>(event));
        if (!converted)
            return false;
        std::vector<quint64> keys;
        for (const auto& entry : monitors_)
            keys.push_back(entry.first);
        for (quint64 key : keys) {
            const auto it = monitors_.find(key);
            if (it == monitors_.end() || !KeyboardEventMask::matches(it->second.mask, converted->type))
                continue;
            const LocalKeyboardMonitor::Handler handler = it->second.handler;
            if (!handler(*converted))
                return true;
        }
        return false;
    }

private:
    explicit LocalKeyFilter(QObject* parent) : QObject(parent) {}

    // Accepting the override turns a would-be shortcut back into a key press.
    bool claimShortcut(QKeyEvent* event) {
        const std::optional<KeyboardEvent> converted = KeyTable::keyboardEvent(
            QKeyEvent(QEvent::KeyPress, event->key(), event->modifiers(), event->nativeScanCode(),
                      event->nativeVirtualKey(), event->nativeModifiers(), event->text()));
        if (!converted || converted->type != KeyboardEvent::Type::keyDown)
            return false;
        for (const auto& [key, monitor] : monitors_)
            if (monitor.options.beforeShortcuts &&
                KeyboardEventMask::matches(monitor.mask, converted->type)) {
                event->accept();
                return true;
            }
        return false;
    }

    std::map<quint64, Monitor> monitors_;
    quint64 next_ = 1;
};

} // namespace

std::unique_ptr<KeyboardMonitorToken> LocalKeyboardMonitor::install(quint64 mask, Handler handler,
                                                                    Options options) {
    LocalKeyFilter* filter = LocalKeyFilter::shared();
    if (!filter)
        return nullptr;
    const quint64 key = filter->add(Monitor{mask, std::move(handler), options});
    return std::make_unique<KeyboardMonitorToken>([filter = QPointer<LocalKeyFilter>(filter), key] {
        if (filter)
            filter->remove(key);
    });
}
