#pragma once
// The first-launch greeting: the permissions the capture features need, the main
// shortcuts, the save folder, and the way to the shortcut settings. Made on first show
// and kept; Done (or Return) and the settings link mark onboarding as completed, the
// window manager's close and Escape do not.
#include "app/onboarding/OnboardingPresenting.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QVBoxLayout;

class BrenzaOnboardingWindow;
class LocalizationManager;
class PreferencesStore;
class Screens;

class BrenzaOnboarding final : public OnboardingPresenting {
public:
    static inline const QString completedKey = QStringLiteral("brenza.onboardingCompleted");
    // The save-folder control; until the capture settings provide theirs, the folder is
    // shown as text.
    using PickerFactory = std::function<QWidget*(QWidget* parent)>;

    // Reads and marks completion in `defaults`, which must outlive the onboarding, as must
    // the displays it opens centred on. `appearance` gives the settings' appearance when
    // the window is made (none: the system's). A window made follows `localization`'s
    // language while it lives.
    BrenzaOnboarding(PreferencesStore& defaults, const Screens& screens,
                     std::function<AppearanceMode()> appearance = {}, PickerFactory makeSaveFolderPicker = {},
                     LocalizationManager* localization = nullptr);
    ~BrenzaOnboarding() override;

    void show(std::function<void()> onOpenSettings) override;
    void applyAppearance(AppearanceMode mode) override;
    BrenzaOnboardingWindow* window() const { return window_; }

private:
    PreferencesStore& defaults_;
    const Screens& screens_;
    std::function<AppearanceMode()> appearance_;
    PickerFactory makePicker_;
    LocalizationManager* localization_;
    QPointer<BrenzaOnboardingWindow> window_;
    std::shared_ptr<bool> alive_;
};

class BrenzaOnboardingWindow : public QWidget {
    Q_OBJECT
public:
    BrenzaOnboardingWindow(PreferencesStore& defaults, std::function<void()> onOpenSettings,
                           std::function<void()> onDone, const BrenzaOnboarding::PickerFactory& makePicker);

    QPushButton* doneButton() const { return done_; }
    QPushButton* openShortcutsButton() const { return openShortcuts_; }
    // Permission rows' widgets, by the permission's raw value.
    QWidget* permissionRow(const QString& id) const;
    QWidget* relaunchNote() const { return relaunchNote_; }
    QStringList shortcutTexts() const { return shortcutTexts_; }
    // A new permission snapshot (done when the application becomes active again).
    void refreshPermissions();
    // Every text again from the string table, in place: the window, its place and its
    // rows stay.
    void retranslate();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<void()> onDone_;
    QVBoxLayout* permissions_;
    QWidget* relaunchNote_ = nullptr;
    QPushButton* done_;
    QPushButton* openShortcuts_;
    QStringList shortcutTexts_;
    // Each sets one text of the window from the string table.
    std::vector<std::function<void()>> texts_;
    // Permissions whose Grant button found no settings page to open, by raw value.
    QStringList panesMissing_;
};
