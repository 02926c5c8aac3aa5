// The shortcuts page with the real delegate and real X11 hot keys under openbox: a key
// that another client holds reads as taken on its row, in the search list and in the
// launch log; a free key clears them and its press runs the action once; pressing our
// own screenshot key while a pill records starts no capture; after Escape other clients
// can take the keyboard again.
#include "app/delegate/BrenzaAppDelegate.h"
#include "app/delegate/FeatureControllers.h"
#include "app/delegate/LaunchFeatures.h"
#include "app/settings/BrenzaSettingsRoot.h"
#include "app/settings/BrenzaSettingsWindowPresenter.h"
#include "app/settings/BrenzaShortcutsPage.h"
#include "diagnostics/LaunchDiagnostics.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "shared/hotkeys/HotkeyPillRecorder.h"
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/settingsui/SettingsHotkeyField.h"
#include "shared/settingsui/SettingsNavigator.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSearchField.h"
#include "shared/settingsui/SettingsWindow.h"
#include "support/PrivateXServer.h"
#include "support/WindowManagerSession.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <xcb/xcb.h>

namespace {
constexpr xcb_keysym_t keyK = 0x6b;
constexpr xcb_keysym_t keyJ = 0x6a;
constexpr xcb_keysym_t key2 = 0x32;
// Ctrl+Alt+K and Ctrl+Alt+J in the stored form (virtual keys of the ANSI layout).
const GlobalHotkeyBinding controlAltK{40, 0x900};
const GlobalHotkeyBinding controlAltJ{38, 0x900};

// Counts what the delegate asks of the capture side.
class CountingCoordinator final : public CaptureCoordinating {
public:
    QStringList calls;
    void start() override {}
    void captureRegion(double) override { calls << "captureRegion"; }
    void captureText(double) override { calls << "captureText"; }
    void translateRegion(double) override { calls << "translateRegion"; }
    void captureScrolling(double) override { calls << "captureScrolling"; }
    void captureFullScreen(double) override { calls << "captureFullScreen"; }
    void captureRegionAfterDelay(std::optional<int>) override { calls << "captureRegionAfterDelay"; }
    bool cancelDelayedCapture() override { return false; }
    void toggleRecording() override { calls << "toggleRecording"; }
    void recordFullScreen() override { calls << "recordFullScreen"; }
    void toggleRecordingPause() override { calls << "toggleRecordingPause"; }
    void toggleAudioRecording() override { calls << "toggleAudioRecording"; }
    void toggleAudioRecordingPause() override { calls << "toggleAudioRecordingPause"; }
    bool isRecording() const override { return false; }
    bool isRecordingPaused() const override { return false; }
    bool isAudioRecordingActive() const override { return false; }
    bool isAudioRecordingPaused() const override { return false; }
    void pin(const QList<StickerPayload>&) override {}
    void annotate(const QImage&, double, bool, bool) override {}
    void annotateClipboardImage() override {}
    void pinClipboard() override {}
    void toggleAllStickers() override {}
    int stickerCount() const override { return 0; }
    int hiddenStickerCount() const override { return 0; }
};

class QuietStatusItem final : public StatusItemControlling {
public:
    void setupStatusItem() override {}
    void rebuildStatusMenu() override {}
    void updateStatusItemRecordingAppearance() override {}
    void showRecordingTitle(double) override {}
};

// Another X client holding one key combination on the root window (a passive grab).
class ForeignKeyHolder {
public:
    ForeignKeyHolder(xcb_keycode_t keycode, quint16 modifiers) : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        auto* error =
            xcb_request_check(connection_, xcb_grab_key_checked(connection_, 0, root, modifiers, keycode,
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        holds_ = !error;
        free(error);
    }
    ~ForeignKeyHolder() { xcb_disconnect(connection_); }
    bool holds() const { return holds_; }

private:
    xcb_connection_t* connection_;
    bool holds_ = false;
};

// Whether another client can grab the keyboard now (it lets go at once).
bool othersCanGrabKeyboard() {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool grabbed = false;
    if (!xcb_connection_has_error(connection)) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        auto* reply = xcb_grab_keyboard_reply(connection,
                                              xcb_grab_keyboard(connection, 0, root, XCB_CURRENT_TIME,
                                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                              nullptr);
        grabbed = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
        free(reply);
        if (grabbed)
            xcb_ungrab_keyboard(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
    xcb_disconnect(connection);
    return grabbed;
}

// What the row says under its title, when it says something.
QString rowDescription(SettingsHotkeyField* field) {
    QLabel* description = field->row()->label()->descriptionLabel();
    return description->isVisible() ? description->text() : QString();
}

bool hasEntryTitled(const QList<SettingsSearchEntry>& entries, const QString& title) {
    return std::any_of(entries.begin(), entries.end(),
                       [&title](const SettingsSearchEntry& entry) { return entry.title == title; });
}
} // namespace

class TestSettingsHotkeysX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowManagerSession> windowManager;
    std::unique_ptr<XTestInput> input;
    QTemporaryDir logs;
    // Made before the delegate and ended after it, as the composition root does.
    std::unique_ptr<FeatureControllers> controllers;
    std::unique_ptr<BrenzaAppDelegate> delegate;
    CountingCoordinator* coordinator = nullptr;

    QString launchLog() const {
        QFile file(LaunchDiagnostics::logURL());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    BrenzaSettingsRoot* root() const {
        return static_cast<BrenzaSettingsWindowPresenter*>(delegate->settingsWindow())->root();
    }
    // The settings window, active, on the shortcuts page.
    BrenzaShortcutsPage* openShortcuts() {
        delegate->openSettings();
        auto* presenter = static_cast<BrenzaSettingsWindowPresenter*>(delegate->settingsWindow());
        if (!QTest::qWaitFor([presenter] { return presenter->window()->isActiveWindow(); }))
            return nullptr;
        root()->searchField()->setText(QString());
        root()->navigator()->open({SettingsSection::shortcuts, {}, {}, {}, {}});
        return qobject_cast<BrenzaShortcutsPage*>(root()->currentPage());
    }
    // Clicks the action's pill as a person would and waits until its window holds the keyboard.
    bool startRecording(BrenzaShortcutsPage* page, HotkeyAction action) {
        SettingsHotkeyField* field = page->field(action);
        QWidget* button = field->recorder()->pillButton();
        page->ensureWidgetVisible(button);
        QTest::qWait(50);
        input->click(button->mapToGlobal(button->rect().center()));
        input->sync();
        return QTest::qWaitFor(
            [field] { return field->recorder()->isRecording() && field->grabsKeyboard(); });
    }
    void chord(std::initializer_list<xcb_keysym_t> modifiers, xcb_keysym_t key) {
        input->chord(modifiers, key);
        input->sync();
    }

private slots:
    void initTestCase() {
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        input = std::make_unique<XTestInput>();
        QVERIFY(input->isConnected());
        LaunchDiagnostics::resetForTesting(logs.path());
        LaunchDiagnostics::begin();
        Platform::preferencesStore().setBool(BrenzaAppDelegate::onboardingCompletedKey, true);

        controllers =
            std::make_unique<FeatureControllers>(Platform::services(), LocalizationManager::shared());
        LaunchFeatures features = controllers->launchFeatures();
        features.makeCoordinator = [this](CaptureRecents&, CaptureHost&, std::function<AppSettings()>) {
            auto made = std::make_unique<CountingCoordinator>();
            coordinator = made.get();
            return made;
        };
        features.makeStatusItem = [](StatusMenuHost&) { return std::make_unique<QuietStatusItem>(); };
        features.startCaptureWarmer = [] {};
        delegate = std::make_unique<BrenzaAppDelegate>(Platform::services(), std::move(features));
        delegate->finishLaunching();
        QVERIFY(delegate->hotkeys().hotKey(HotkeyAction::screenshot));
        QVERIFY(delegate->hotkeyConflicts().isEmpty());
    }

    void cleanupTestCase() {
        if (delegate && delegate->settingsWindow())
            delegate->settingsWindow()->hide();
        delegate.reset();
        controllers.reset();
    }

    void takenKeyReadsTakenThenAFreeKeyRunsItsAction() {
        ForeignKeyHolder holder(input->keycode(keyK), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1);
        QVERIFY(holder.holds());
        BrenzaShortcutsPage* page = openShortcuts();
        QVERIFY(page);
        SettingsHotkeyField* field = page->field(HotkeyAction::captureText);
        const QString conflictTitle = L("brenza.shortcuts.conflict.title");

        QVERIFY(startRecording(page, HotkeyAction::captureText));
        chord({XTestInput::control, XTestInput::alt}, keyK);
        QTRY_VERIFY(!field->recorder()->isRecording());
        QCOMPARE(field->recorder()->binding(), std::optional(controlAltK));
        QCOMPARE(delegate->settingsStore().load().captureTextHotkey, std::optional(controlAltK));
        QCOMPARE(delegate->hotkeyConflicts(), QSet<HotkeyAction>{HotkeyAction::captureText});
        QTRY_COMPARE(rowDescription(field), L("brenza.shortcuts.taken"));
        QVERIFY(!page->field(HotkeyAction::screenshot)->isTaken());
        QVERIFY(page->conflictBanner()->isVisible());
        QVERIFY(hasEntryTitled(root()->searchEntries(), conflictTitle));
        QVERIFY(launchLog().contains("[hotkey] taken by another app: captureText"));

        QVERIFY(startRecording(page, HotkeyAction::captureText));
        chord({XTestInput::control, XTestInput::alt}, keyJ);
        QTRY_VERIFY(!field->recorder()->isRecording());
        QCOMPARE(field->recorder()->binding(), std::optional(controlAltJ));
        QVERIFY(delegate->hotkeyConflicts().isEmpty());
        QTRY_COMPARE(rowDescription(field), QString());
        QVERIFY(!page->conflictBanner()->isVisible());
        QVERIFY(!hasEntryTitled(root()->searchEntries(), conflictTitle));

        // The free key is ours now: one press, one run of its action, window in front or not.
        QTRY_VERIFY(othersCanGrabKeyboard());
        coordinator->calls.clear();
        chord({XTestInput::control, XTestInput::alt}, keyJ);
        QTRY_COMPARE(coordinator->calls, QStringList{"captureText"});
        QTest::qWait(200);
        QCOMPARE(coordinator->calls, QStringList{"captureText"});
    }

    // Our own screenshot key goes to the recording pill, not to the hot key; once the
    // recording ends it captures again.
    void ownScreenshotKeyWhileRecordingCapturesNothing() {
        BrenzaShortcutsPage* page = openShortcuts();
        QVERIFY(page);
        SettingsHotkeyField* field = page->field(HotkeyAction::screenshot);
        coordinator->calls.clear();
        QVERIFY(startRecording(page, HotkeyAction::screenshot));
        chord({XTestInput::control, XTestInput::shift}, key2);
        QTRY_VERIFY(!field->recorder()->isRecording());
        QCOMPARE(field->recorder()->binding(), std::optional(GlobalHotkeyBinding::defaultScreenshot));
        QTest::qWait(200);
        QCOMPARE(coordinator->calls, QStringList{});
        QVERIFY(delegate->hotkeyConflicts().isEmpty());

        QTRY_VERIFY(othersCanGrabKeyboard());
        chord({XTestInput::control, XTestInput::shift}, key2);
        QTRY_COMPARE(coordinator->calls, QStringList{"captureRegion"});
    }

    void escapeEndsTheRecordingAndLetsTheKeyboardGo() {
        BrenzaShortcutsPage* page = openShortcuts();
        QVERIFY(page);
        QVERIFY(othersCanGrabKeyboard());
        SettingsHotkeyField* field = page->field(HotkeyAction::recording);
        QVERIFY(startRecording(page, HotkeyAction::recording));
        QVERIFY(!othersCanGrabKeyboard());
        input->tap(XTestInput::escape);
        input->sync();
        QTRY_VERIFY(!field->recorder()->isRecording());
        QTRY_VERIFY(othersCanGrabKeyboard());
        QCOMPARE(field->recorder()->binding(), std::optional(GlobalHotkeyBinding::defaultRecording));
        QVERIFY(delegate->settingsWindow());
        QVERIFY(root()->window()->isVisible());
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("1280x1024x24");
    if (!server.isRunning()) {
        std::fputs("tst_settings_hotkeys_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestSettingsHotkeysX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_hotkeys_x11.moc"
