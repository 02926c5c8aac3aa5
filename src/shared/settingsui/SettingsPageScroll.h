#pragma once
// A settings page's scrolling column of groups. It carries out the anchor half of a
// deep link: a pending anchor of its own section is scrolled to the middle of the page
// (a group taller than the page to its top) and flashed one main-loop turn after the
// page finds it.
#include "shared/settingsui/SettingsNavigation.h"

#include <QPointer>
#include <QScrollArea>

class QPropertyAnimation;
class QVBoxLayout;
class SettingsGroup;
class SettingsNavigator;

class SettingsPageScroll : public QScrollArea {
    Q_OBJECT
public:
    static constexpr double scrollSeconds = 0.3;

    explicit SettingsPageScroll(SettingsSection section, QWidget* parent = nullptr);
    SettingsSection section() const { return section_; }
    void addGroup(QWidget* group);
    QVBoxLayout* column() const { return column_; }
    // The group that carries the anchor, if this page has one.
    SettingsGroup* group(SettingsAnchor anchor) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void consumePendingAnchor();

    SettingsSection section_;
    QVBoxLayout* column_;
    QPointer<SettingsNavigator> navigator_;
    QPropertyAnimation* scroll_;
};
