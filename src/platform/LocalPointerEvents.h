#pragma once
#include "platform/GlobalPointerEvents.h"

#include <QObject>
#include <map>
#include <optional>

class QInputEvent;
class Screens;

// The local half of the pointer monitors: an application event filter that sees the
// pointer moves (no button held) and wheel turns the window system sends to the program's
// own windows, once each, before the windows handle them.
class LocalPointerEvents final : public QObject {
public:
    // The screens convert Qt's coordinates; they must outlive this object.
    explicit LocalPointerEvents(Screens& screens);
    ~LocalPointerEvents() override;

    std::unique_ptr<PointerMonitorToken> addMonitor(quint64 mask, GlobalPointerEvents::LocalHandler handler);
    std::size_t monitorCount() const { return monitors_->size(); }

    // The event as the monitors see it; none for other events and for moves with a
    // button held (drags).
    static std::optional<PointerEvent> pointerEvent(const QInputEvent& event, const Screens& screens);

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override;

private:
    struct Monitor {
        quint64 mask = 0;
        GlobalPointerEvents::LocalHandler handler;
    };
    void updateFilter();

    Screens& screens_;
    // Shared with the tokens, so a token outliving this object removes nothing.
    std::shared_ptr<std::map<quint64, Monitor>> monitors_ = std::make_shared<std::map<quint64, Monitor>>();
    quint64 next_ = 1;
    bool filtering_ = false;
};
