#pragma once
// The permissions sheet over the settings window: every permission this build asks
// for, whether it is granted now, why it is needed and what depends on it, with a
// button to grant or manage it. Refreshed every second while open and whenever the
// program becomes active again; Return or Done closes it.
#include "diagnostics/SystemPermissions.h"

#include <QDialog>
#include <QHash>
#include <QStringList>

class PermissionSnapshots;
class QLabel;
class QPushButton;
class QVBoxLayout;
class ScheduledWork;

class SettingsPermissionsSheet : public QDialog {
    Q_OBJECT
public:
    static constexpr double refreshSeconds = 1.0;
    // Its size over a parent of room enough; lower over a lower one (its rows scroll).
    static constexpr int width = 560;
    static constexpr int height = 520;

    // `known` are the states the opener already has; without them the states show once
    // the sheet's own first snapshot arrives.
    explicit SettingsPermissionsSheet(QWidget* parent = nullptr,
                                      const QList<SystemPermissions::Row>& known = {});
    ~SettingsPermissionsSheet() override;

    const QList<SystemPermissions::Row>& rows() const { return rows_; }
    // By the permission's raw value.
    QPushButton* actionButton(const QString& id) const;
    QLabel* stateBadge(const QString& id) const;
    QWidget* featureBox(const QString& id) const;
    int dividerCount() const;
    QPushButton* doneButton() const { return done_; }
    PermissionSnapshots* snapshots() const { return snapshots_; }

    static QString badgeKey(const SystemPermissions::Row& row);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build(bool statesKnown);
    void apply(const QList<SystemPermissions::Row>& rows);

    QVBoxLayout* list_;
    QPushButton* done_;
    QList<SystemPermissions::Row> rows_;
    PermissionSnapshots* snapshots_;
    std::unique_ptr<ScheduledWork> poll_;
    // Permissions whose button found no settings page to open, by raw value.
    QStringList panesMissing_;
};
