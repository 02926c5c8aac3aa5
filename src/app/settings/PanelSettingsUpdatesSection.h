#pragma once
// The software updater's controls: the automatic-check switch, and the status row that
// tells what the updater found and offers to check or install. Both follow the
// updater's published state; every button asks the updater for a check.
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class SettingsSwitch;
class UpdaterController;

// The switch of automatic checks; writes the updater's setting, not the settings.
class AutoUpdateToggle : public QWidget {
    Q_OBJECT
public:
    explicit AutoUpdateToggle(UpdaterController* updater, QWidget* parent = nullptr);
    SettingsSwitch* toggle() const { return switch_; }

private:
    QPointer<UpdaterController> updater_;
    SettingsSwitch* switch_;
};

class PanelSettingsUpdatesSection : public QWidget {
    Q_OBJECT
public:
    enum class State { readyToInstall, available, idle };

    explicit PanelSettingsUpdatesSection(UpdaterController* updater, QWidget* parent = nullptr);

    State state() const { return state_; }
    QPushButton* actionButton() const { return action_; }
    QLabel* stateText() const { return text_; }
    AutoUpdateToggle* autoToggle() const { return toggle_; }
    // The idle line: when the updater last checked, in the user's locale, or never.
    static QString lastCheckedText(const UpdaterController& updater);

private:
    void refresh();

    QPointer<UpdaterController> updater_;
    AutoUpdateToggle* toggle_;
    QPushButton* action_;
    QLabel* text_;
    State state_ = State::idle;
};
