#pragma once
#include "platform/HotkeyRegistrar.h"

#include <QList>
#include <QSet>
#include <utility>

// Hot keys held in memory: tests mark combinations as taken by another program and
// press registered ones.
class FakeHotkeyRegistrar final : public HotkeyRegistrar {
public:
    struct Registration {
        quint64 reference = 0;
        quint32 keyCode = 0;
        quint32 modifierMask = 0;
        HotkeyIdentifier identifier;
    };

    // (key code, modifier mask) pairs another program holds.
    QSet<std::pair<quint32, quint32>> takenByOthers;
    bool refuseHandlerInstallation = false;
    int handlerInstallations = 0;

    bool installPressHandler(PressHandler handler) override {
        if (refuseHandlerInstallation)
            return false;
        ++handlerInstallations;
        handler_ = std::move(handler);
        return true;
    }

    bool hasPressHandler() const override { return handler_ != nullptr; }

    Result registerHotKey(quint32 keyCode, quint32 modifierMask, HotkeyIdentifier identifier) override {
        if (takenByOthers.contains({keyCode, modifierMask}))
            return {Status::takenByAnotherClient, 0};
        for (const Registration& r : std::as_const(registrations_))
            if (r.keyCode == keyCode && r.modifierMask == modifierMask)
                return {Status::alreadyHeld, 0};
        const Registration registration{nextReference_++, keyCode, modifierMask, identifier};
        registrations_.append(registration);
        return {Status::registered, registration.reference};
    }

    void unregisterHotKey(quint64 reference) override {
        ++unregistrations_;
        registrations_.removeIf([reference](const Registration& r) { return r.reference == reference; });
    }

    // Presses a registered combination; false when nothing is registered for it or
    // the handler passed it on.
    bool press(quint32 keyCode, quint32 modifierMask) {
        for (const Registration& r : std::as_const(registrations_))
            if (r.keyCode == keyCode && r.modifierMask == modifierMask)
                return deliver(r.identifier);
        return false;
    }
    // Delivers an event with any identifier, as the system would.
    bool deliver(const HotkeyIdentifier& identifier) {
        const PressHandler handler = handler_;
        return handler && handler(identifier);
    }

    const QList<Registration>& registrations() const { return registrations_; }
    int unregistrations() const { return unregistrations_; }

private:
    PressHandler handler_;
    QList<Registration> registrations_;
    quint64 nextReference_ = 1;
    int unregistrations_ = 0;
};
