#pragma once
// Hot keys and desktop key events where the window system offers none: they do
// nothing and say why, so callers never hold a null.
#include "platform/GlobalKeyboardEvents.h"
#include "platform/HotkeyRegistrar.h"

class UnavailableHotkeyRegistrar final : public HotkeyRegistrar {
public:
    explicit UnavailableHotkeyRegistrar(QString reason) : reason_(std::move(reason)) {}
    bool installPressHandler(PressHandler) override { return false; }
    bool hasPressHandler() const override { return false; }
    Result registerHotKey(quint32, quint32, HotkeyIdentifier) override { return {Status::failed, 0}; }
    void unregisterHotKey(quint64) override {}
    QString unavailableReason() const override { return reason_; }

private:
    QString reason_;
};

class UnavailableGlobalKeyboardEvents final : public GlobalKeyboardEvents {
public:
    explicit UnavailableGlobalKeyboardEvents(QString reason) : reason_(std::move(reason)) {}
    std::unique_ptr<KeyboardMonitorToken> addMonitor(quint64, Handler) override { return nullptr; }
    QString unavailableReason() const override { return reason_; }

private:
    QString reason_;
};
