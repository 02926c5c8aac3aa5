#pragma once
// What every settings page is built with, and the registry through which features
// give the settings window their pages and search entries.
#include "shared/settings/AppSettings.h"
#include "shared/settings/HotkeyAction.h"
#include "shared/settingsui/SettingsSearch.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <functional>

class QWidget;
class SettingsNavigator;
class UpdaterController;

// The page's view of the window's settings: the current value and edits of it. An edit
// applies to the latest stored settings; an edit that changes nothing saves nothing.
class SettingsBinding : public QObject {
    Q_OBJECT
public:
    SettingsBinding(std::function<AppSettings()> value,
                    std::function<void(const std::function<void(AppSettings&)>&)> edit,
                    QObject* parent = nullptr);
    AppSettings value() const { return value_(); }
    void edit(const std::function<void(AppSettings&)>& change) { edit_(change); }

signals:
    // After a saved change, and after the settings were loaded again.
    void changed();

private:
    std::function<AppSettings()> value_;
    std::function<void(const std::function<void(AppSettings&)>&)> edit_;
};

// Live facts of the application a page shows; `changed` tells when they moved.
class SettingsPageFacts : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    QSet<HotkeyAction> conflicts;
    bool siblingIsRunning = false;

signals:
    void changed();
};

struct SettingsPageContext {
    SettingsBinding* binding = nullptr;
    SettingsNavigator* navigator = nullptr;
    UpdaterController* updater = nullptr;
    SettingsPageFacts* facts = nullptr;
    QWidget* window = nullptr;

    QSet<HotkeyAction> conflicts() const { return facts ? facts->conflicts : QSet<HotkeyAction>{}; }
    bool siblingIsRunning() const { return facts && facts->siblingIsRunning; }
};

class SettingsPageRegistry {
public:
    using PageFactory = std::function<QWidget*(const SettingsPageContext&)>;
    using EntryProvider = std::function<QList<SettingsSearchEntry>()>;

    void setPage(SettingsSection section, PageFactory factory) { pages_.insert(section, std::move(factory)); }
    // Listed before the window's own entries, in the order added.
    void addSearchEntries(EntryProvider provider) { providers_.append(std::move(provider)); }

    PageFactory page(SettingsSection section) const { return pages_.value(section); }
    QList<SettingsSearchEntry> featureEntries() const {
        QList<SettingsSearchEntry> entries;
        for (const EntryProvider& provider : providers_)
            entries.append(provider());
        return entries;
    }

private:
    QHash<SettingsSection, PageFactory> pages_;
    QList<EntryProvider> providers_;
};
