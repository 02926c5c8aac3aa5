#pragma once
// The shortcuts section: the eleven global shortcuts of this product, one recorder per
// action, one recording at a time; above them the notices of a running sibling and of
// shortcuts another program holds. The notices follow the live facts.
#include "shared/settings/HotkeyAction.h"
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsPageScroll.h"

#include <QHash>

class HotkeyRecorderGroup;
class SettingsGroup;
class SettingsHotkeyField;

class BrenzaShortcutsPage : public SettingsPageScroll {
    Q_OBJECT
public:
    explicit BrenzaShortcutsPage(const SettingsPageContext& context, QWidget* parent = nullptr);

    // The rows' actions, in order.
    static QList<HotkeyAction> rowActions();
    SettingsHotkeyField* field(HotkeyAction action) const { return fields_.value(action); }
    SettingsGroup* group() const { return group_; }
    QWidget* siblingBanner() const { return sibling_; }
    QWidget* conflictBanner() const { return conflict_; }
    HotkeyRecorderGroup* recorders() const { return recorders_; }

private:
    void refresh();

    SettingsPageContext context_;
    HotkeyRecorderGroup* recorders_;
    QWidget* sibling_;
    QWidget* conflict_;
    SettingsGroup* group_;
    QHash<HotkeyAction, SettingsHotkeyField*> fields_;
};
