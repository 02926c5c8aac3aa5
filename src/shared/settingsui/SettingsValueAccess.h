#pragma once
// How a control reads and writes the one value it shows: a getter and a setter, or a field
// of the page's settings binding (read again whenever the binding reports a change).
#include <QVariant>
#include <functional>

struct AppSettings;
class SettingsBinding;

struct SettingsValueAccess {
    std::function<QVariant()> get;
    std::function<void(const QVariant&)> set;
    // When present, the control shows the value again after each of its changes.
    SettingsBinding* changes = nullptr;

    // A field of the settings: `read` takes it out, `write` stores a new value in a fresh copy.
    static SettingsValueAccess field(SettingsBinding* binding,
                                     std::function<QVariant(const AppSettings&)> read,
                                     std::function<void(AppSettings&, const QVariant&)> write);
};
