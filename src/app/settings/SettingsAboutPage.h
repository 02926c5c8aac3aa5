#pragma once
// The about section: who the program is, its links, and the permission summary that
// opens the permissions sheet.
#include "diagnostics/SystemPermissions.h"
#include "shared/settingsui/SettingsPageContext.h"
#include "shared/settingsui/SettingsPageScroll.h"

class PermissionSnapshots;
class QLabel;
class QPushButton;
class SettingsGroup;
class SettingsPermissionsSheet;

class SettingsAboutPage : public SettingsPageScroll {
    Q_OBJECT
public:
    explicit SettingsAboutPage(const SettingsPageContext& context, QWidget* parent = nullptr);

    // Accessibility and screen recording not granted; the others never count.
    static int missingCount(const QList<SystemPermissions::Row>& rows);

    SettingsGroup* linksGroup() const { return links_; }
    // None without an updater.
    SettingsGroup* updatesGroup() const { return updates_; }
    SettingsGroup* permissionsGroup() const { return permissions_; }
    QPushButton* websiteButton() const { return website_; }
    QLabel* badge() const { return badge_; }
    QPushButton* viewPermissionsButton() const { return view_; }
    SettingsPermissionsSheet* sheet() const { return sheet_; }
    PermissionSnapshots* snapshots() const { return snapshots_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRows(const QList<SystemPermissions::Row>& rows);

    SettingsGroup* links_;
    SettingsGroup* updates_ = nullptr;
    SettingsGroup* permissions_ = nullptr;
    QPushButton* website_ = nullptr;
    QLabel* badge_ = nullptr;
    QPushButton* view_ = nullptr;
    SettingsPermissionsSheet* sheet_ = nullptr;
    PermissionSnapshots* snapshots_;
};
