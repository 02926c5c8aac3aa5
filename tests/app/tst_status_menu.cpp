// The tray menu: the value built from the program's state, its drawing into the menu
// widget, the tray item over a fake tray, and what the delegate does with each item.
#include "app/delegate/BrenzaAppDelegate.h"
#include "app/delegate/FeatureControllers.h"
#include "app/delegate/LaunchFeatures.h"
#include "app/delegate/StatusMenu.h"
#include "app/delegate/StatusMenuWidget.h"
#include "app/delegate/TrayStatusItem.h"
#include "capture/output/CaptureOutputPolicy.h"
#include "diagnostics/ApplicationInfo.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeStatusTray.h"
#include "platform/fake/RecordingDesktopFiles.h"
#include "platform/linux/QtStatusTray.h"
#include "recording/session/RecordingStatusItemStyle.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "shared/presentation/PresentationControlling.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>

namespace {

QStringList titles(const QList<StatusMenuEntry>& entries) {
    QStringList result;
    for (const auto& entry : entries)
        result << (entry.kind == StatusMenuEntry::Kind::separator ? QStringLiteral("-") : entry.title);
    return result;
}

const StatusMenuEntry* find(const QList<StatusMenuEntry>& entries, StatusMenuCommand command) {
    for (const auto& entry : entries)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

// Reads what the menu draws for an action.
class InspectedMenu final : public StatusMenuWidget {
public:
    QString drawnText(const QAction* action) const {
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        return option.text;
    }
};

QStringList calls;

class FakeCoordinator final : public CaptureCoordinating {
public:
    bool recording = false;
    bool paused = false;
    int stickers = 0;
    int hidden = 0;
    void start() override {}
    void captureRegion(double delay) override { calls << QStringLiteral("captureRegion %1").arg(delay); }
    void captureText(double delay) override { calls << QStringLiteral("captureText %1").arg(delay); }
    void translateRegion(double delay) override { calls << QStringLiteral("translateRegion %1").arg(delay); }
    void captureScrolling(double delay) override {
        calls << QStringLiteral("captureScrolling %1").arg(delay);
    }
    void toggleRecording() override { calls << "toggleRecording"; }
    void toggleRecordingPause() override {}
    void toggleAudioRecording() override { calls << "toggleAudioRecording"; }
    void toggleAudioRecordingPause() override {}
    bool cancelDelayedCapture() override {
        calls << "cancelDelayedCapture";
        return false;
    }
    void captureRegionAfterDelay(std::optional<int> seconds) override {
        calls
            << QStringLiteral("captureRegionAfterDelay %1").arg(seconds ? QString::number(*seconds) : "none");
    }
    void captureFullScreen(double delay) override {
        calls << QStringLiteral("captureFullScreen %1").arg(delay);
    }
    void recordFullScreen() override { calls << "recordFullScreen"; }
    void toggleAllStickers() override { calls << "toggleAllStickers"; }
    void pin(const QList<StickerPayload>& payloads) override {
        calls << QStringLiteral("pin %1").arg(payloads.size());
    }
    void annotate(const QImage&, double, bool, bool) override {}
    void annotateClipboardImage() override {}
    void pinClipboard() override {}
    bool isRecording() const override { return recording; }
    bool isRecordingPaused() const override { return paused; }
    bool isAudioRecordingActive() const override { return false; }
    bool isAudioRecordingPaused() const override { return false; }
    int stickerCount() const override { return stickers; }
    int hiddenStickerCount() const override { return hidden; }
};

class FakeRecents final : public RecentCapturesStore {
public:
    QList<QUrl> files;
    void record(const QUrl& url) override { files.prepend(url); }
    int enforceRetentionLimit(qint64) override { return 0; }
    void loadFromDisk(const BuildTarget&) override {}
    QList<RecentCaptureEntry> entries() const override {
        QList<RecentCaptureEntry> listed;
        for (const QUrl& url : files)
            listed.append({url, QDateTime(), 0});
        return listed;
    }
    void pruneMissing() override {
        files.removeIf([](const QUrl& url) { return !QFile::exists(url.toLocalFile()); });
    }
};

class FakePresentation final : public PresentationControlling {
public:
    bool active = false;
    bool isActive() const override { return active; }
    void start(std::optional<bool>) override { calls << "presentation.start"; }
    void stop() override { calls << "presentation.stop"; }
    void toggleAnnotate() override {}
    void setExitHotkeyName(const std::optional<QString>&) override {}
    void setDrawModifier(const std::optional<ModifierFlags>&) override {}
    void settingsDidChange() override {}
    void setScope(PresentationScope) override {}
    void setBackdrop(LiveAnnotationBackdrop) override {}
};

class NoStatusItem final : public StatusItemControlling {
public:
    void setupStatusItem() override {}
    void rebuildStatusMenu() override {}
    void updateStatusItemRecordingAppearance() override {}
    void showRecordingTitle(double) override {}
};

FakeCoordinator* coordinator = nullptr;
FakeRecents* recents = nullptr;
FakePresentation* presentation = nullptr;

LaunchFeatures features(FeatureControllers& controllers) {
    LaunchFeatures f = controllers.launchFeatures();
    f.makeRecents = [] {
        auto made = std::make_unique<FakeRecents>();
        recents = made.get();
        return made;
    };
    f.makeCoordinator = [](CaptureRecents&, CaptureHost&, std::function<AppSettings()>) {
        auto made = std::make_unique<FakeCoordinator>();
        coordinator = made.get();
        return made;
    };
    f.makeStatusItem = [](StatusMenuHost&) { return std::make_unique<NoStatusItem>(); };
    f.makePresentation = [] {
        auto made = std::make_unique<FakePresentation>();
        presentation = made.get();
        return made;
    };
    f.startCaptureWarmer = {};
    return f;
}

} // namespace

class TestStatusMenu : public QObject {
    Q_OBJECT
    std::unique_ptr<ScopedPreferencesStore> defaults;

private slots:
    void init() {
        calls.clear();
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        defaults = std::make_unique<ScopedPreferencesStore>();
    }
    void cleanup() {
        defaults.reset();
        BuildTarget::overrideCurrentForTesting(std::nullopt);
    }

    // The items in order, with the bound keys in their Linux form.
    void itemsInOrder() {
        StatusMenuState state;
        state.translationAvailable = true;
        const auto menu = StatusMenu::build(state);
        QCOMPARE(titles(menu), (QStringList{L("menu.screenshot"),
                                            L("menu.screenshotFull"),
                                            LCount("menu.screenshotDelayed", 5),
                                            L("menu.scrollCapture"),
                                            L("menu.captureText"),
                                            L("menu.translateRegion"),
                                            "-",
                                            L("menu.record"),
                                            L("menu.recordFull"),
                                            L("menu.recordAudio"),
                                            L("menu.present"),
                                            "-",
                                            L("menu.pinClipboard"),
                                            L("menu.hideStickers"),
                                            "-",
                                            L("library.title"),
                                            "-",
                                            L("onboarding.menu"),
                                            L("menu.settings"),
                                            L("menu.quit")}));
        QVERIFY(menu.at(2).title.contains(QLatin1String("5")));
        auto label = [&](StatusMenuCommand command) {
            const StatusMenuEntry* entry = find(menu, command);
            return entry && entry->key ? entry->key->label() : QString();
        };
        QCOMPARE(label(StatusMenuCommand::captureScreenshot), QStringLiteral("Ctrl+Shift+2"));
        QCOMPARE(label(StatusMenuCommand::translateRegion), QStringLiteral("Alt+Shift+2"));
        QCOMPARE(label(StatusMenuCommand::toggleRecording), QStringLiteral("Shift+Super+2"));
        QCOMPARE(label(StatusMenuCommand::toggleAllStickers), QStringLiteral("Super+H"));
        QCOMPARE(label(StatusMenuCommand::openLibrary), QStringLiteral("Ctrl+L"));
        QCOMPARE(label(StatusMenuCommand::openSettings), QStringLiteral("Ctrl+,"));
        QCOMPARE(label(StatusMenuCommand::quit), QStringLiteral("Ctrl+Q"));
        // No binding, no key; the scroll hot key is never shown.
        QCOMPARE(label(StatusMenuCommand::captureText), QString());
        QCOMPARE(label(StatusMenuCommand::scrollCapture), QString());
    }

    void stateChangesItems() {
        StatusMenuState state;
        state.conflicts = {HotkeyAction::screenshot};
        state.settings.screenshotDelaySeconds = 3;
        state.isRecording = true;
        state.presentationActive = true;
        state.siblingRunning = true;
        state.siblingName = QStringLiteral("Tovra");
        auto menu = StatusMenu::build(state);
        // A taken key: the conflict title and no key.
        QCOMPARE(menu.at(0).title, L("brenza.menu.conflicted", L("menu.screenshot")));
        QVERIFY(!menu.at(0).key);
        QCOMPARE(menu.at(2).title, LCount("menu.screenshotDelayed", 3));
        // Translation unavailable: the separator follows capture text.
        QCOMPARE(menu.at(4).command, std::optional(StatusMenuCommand::captureText));
        QCOMPARE(menu.at(5).kind, StatusMenuEntry::Kind::separator);
        // Without a coordinator recording reads idle, the sticker item is off.
        QCOMPARE(find(menu, StatusMenuCommand::toggleRecording)->title, L("menu.record"));
        QVERIFY(!find(menu, StatusMenuCommand::toggleAllStickers)->enabled);
        const StatusMenuEntry* present = find(menu, StatusMenuCommand::togglePresentation);
        QCOMPARE(present->title, L("menu.presentStop"));
        QVERIFY(present->checked);
        // The sibling notice stands just above the onboarding item, disabled.
        const qsizetype onboarding = titles(menu).indexOf(L("onboarding.menu"));
        QCOMPARE(menu.at(onboarding - 1).title, L("brenza.menu.siblingRunning", QStringLiteral("Tovra")));
        QVERIFY(!menu.at(onboarding - 1).enabled);

        state.hasCoordinator = true;
        menu = StatusMenu::build(state);
        QCOMPARE(find(menu, StatusMenuCommand::toggleRecording)->title, L("menu.recordStop"));
    }

    void stickerItem_data() {
        QTest::addColumn<bool>("coordinator");
        QTest::addColumn<int>("visibility"); // -1: none reported
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("checked");
        QTest::newRow("no coordinator") << false << int(StickerVisibility::allHidden) << false << false;
        QTest::newRow("no stickers") << true << int(StickerVisibility::none) << false << false;
        QTest::newRow("some visible") << true << int(StickerVisibility::someVisible) << true << false;
        QTest::newRow("all hidden") << true << int(StickerVisibility::allHidden) << true << true;
    }
    void stickerItem() {
        QFETCH(bool, coordinator);
        QFETCH(int, visibility);
        QFETCH(bool, enabled);
        QFETCH(bool, checked);
        StatusMenuState state;
        state.hasCoordinator = coordinator;
        state.stickers = StickerVisibility(visibility);
        const QList<StatusMenuEntry> menu = StatusMenu::build(state);
        const StatusMenuEntry* item = find(menu, StatusMenuCommand::toggleAllStickers);
        QCOMPARE(item->enabled, enabled);
        QCOMPARE(item->checked, checked);
    }

    void recentCaptures() {
        QVERIFY(!StatusMenu::recentCaptures({}));
        QList<QUrl> files;
        for (int i = 12; i >= 1; --i)
            files << QUrl::fromLocalFile(QStringLiteral("/tmp/shot %1.png").arg(i));
        const auto submenu = StatusMenu::recentCaptures(files);
        QVERIFY(submenu);
        QCOMPARE(submenu->children.size(), qsizetype(12));
        QCOMPARE(submenu->children.first().title, QStringLiteral("shot 12.png"));
        QCOMPARE(submenu->children.at(9).url, files.at(9));
        QCOMPARE(submenu->children.at(10).kind, StatusMenuEntry::Kind::separator);
        QCOMPARE(submenu->children.at(11).command, std::optional(StatusMenuCommand::revealCaptureFolder));
    }

    // Titles read exactly as written, in a plain menu and through a StatusNotifierItem host.
    void titlesAndKeysAsWritten() {
        FakeStatusTray tray;
        InspectedMenu menu;
        StatusMenuEntry file;
        file.title = QStringLiteral("my_shot & co.png");
        file.command = StatusMenuCommand::openRecent;
        StatusMenuEntry record;
        record.title = QStringLiteral("Record");
        record.command = StatusMenuCommand::toggleRecording;
        record.key = StatusMenuKey{19, ModifierFlags::control() | ModifierFlags::shift()};
        QList<StatusMenuEntry> ran;
        menu.fill({file, StatusMenuEntry::separator(), record}, tray,
                  [&](const StatusMenuEntry& entry) { ran << entry; });
        const QList<QAction*> actions = menu.actions();
        QCOMPARE(actions.size(), qsizetype(3));
        QCOMPARE(actions.at(0)->text(), QStringLiteral("my_shot && co.png"));
        QCOMPARE(menu.drawnText(actions.at(0)), QStringLiteral("my_shot && co.png"));
        // Qt would write "Meta"; the menu draws the program's label.
        QCOMPARE(menu.drawnText(actions.at(2)), QStringLiteral("Record\tShift+Super+2"));
        QVERIFY(!actions.at(2)->shortcut().isEmpty());
        QCOMPARE(actions.at(2)->shortcutContext(), Qt::WidgetShortcut);
        actions.at(2)->trigger();
        QCOMPARE(ran.size(), qsizetype(1));
        QCOMPARE(ran.first().command, std::optional(StatusMenuCommand::toggleRecording));

        // Through dbusmenu: the leading "&" takes Qt's one conversion, "_" doubled.
        QCOMPARE(QtStatusTray::dbusMenuText(QStringLiteral("my_shot & co.png")),
                 QStringLiteral("&my__shot & co.png"));

        // A refill replaces everything.
        menu.fill({record}, tray, [](const StatusMenuEntry&) {});
        QCOMPARE(menu.actions().size(), qsizetype(1));
    }

    void trayItemOverTheTray() {
        FakeStatusTray tray;
        struct Host final : StatusMenuHost {
            StatusMenuState state;
            bool live = false;
            bool paused = false;
            QList<StatusMenuEntry> ran;
            StatusMenuState statusMenuState() const override { return state; }
            void performMenuCommand(const StatusMenuEntry& entry) override { ran << entry; }
            bool recordingLive() const override { return live; }
            bool recordingPaused() const override { return paused; }
        } host;
        TrayStatusItem item(host, tray);
        item.setupStatusItem();
        QVERIFY(tray.isShown());
        QVERIFY(!tray.icon().isNull());
        QCOMPARE(tray.toolTip(), BuildTarget::current().displayName());
        QVERIFY(tray.menu());
        QCOMPARE(tray.menu()->actions().first()->property("brenzaTitle").toString(), L("menu.screenshot"));
        tray.menu()->actions().first()->trigger();
        QCOMPARE(host.ran.size(), qsizetype(1));

        host.live = true;
        item.updateStatusItemRecordingAppearance();
        // Before the first tick the time is 0:00.
        QCOMPARE(tray.toolTip(), BuildTarget::current().displayName() + QStringLiteral(" 0:00"));
        item.showRecordingTitle(65.4);
        QCOMPARE(tray.toolTip(), BuildTarget::current().displayName() + QStringLiteral(" 1:05"));
        // Pausing swaps the symbol and keeps the time.
        host.paused = true;
        item.updateStatusItemRecordingAppearance();
        QCOMPARE(tray.toolTip(), BuildTarget::current().displayName() + QStringLiteral(" 1:05"));
        QCOMPARE(tray.icon().pixmap(16).toImage(),
                 RecordingStatusItemStyle::image(true).pixmap(16).toImage());
        host.live = false;
        item.updateStatusItemRecordingAppearance();
        item.showRecordingTitle(70);
        QCOMPARE(tray.toolTip(), BuildTarget::current().displayName());
        QCOMPARE(tray.icon().pixmap(16).toImage(),
                 TrayStatusItem::statusItemImage(ApplicationInfo::executableFolder()).pixmap(16).toImage());
        // The next recording starts from 0:00 again.
        host.live = true;
        host.paused = false;
        item.updateStatusItemRecordingAppearance();
        QCOMPARE(tray.toolTip(), BuildTarget::current().displayName() + QStringLiteral(" 0:00"));
    }

    void iconFromFilesElseSymbol() {
        QTemporaryDir folder;
        QVERIFY(!TrayStatusItem::statusItemImage(folder.path()).isNull());
        QImage mark(36, 36, QImage::Format_ARGB32);
        mark.fill(Qt::red);
        QVERIFY(mark.save(folder.filePath(TrayStatusItem::iconResource2x)));
        const QIcon icon = TrayStatusItem::statusItemImage(folder.path());
        QCOMPARE(icon.pixmap(36, 36).toImage().pixelColor(18, 18), QColor(Qt::red));
    }

    // Menu captures wait 0.2 s; recording and presentation items start at once.
    void delegateRunsTheItems_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("call");
        using C = StatusMenuCommand;
        QTest::newRow("region") << int(C::captureScreenshot) << "captureRegion 0.2";
        QTest::newRow("full screen") << int(C::captureFullScreen) << "captureFullScreen 0.2";
        QTest::newRow("delayed") << int(C::delayedScreenshot) << "captureRegionAfterDelay none";
        QTest::newRow("scroll") << int(C::scrollCapture) << "captureScrolling 0.2";
        QTest::newRow("text") << int(C::captureText) << "captureText 0.2";
        QTest::newRow("translate") << int(C::translateRegion) << "translateRegion 0.2";
        QTest::newRow("record") << int(C::toggleRecording) << "toggleRecording";
        QTest::newRow("record full") << int(C::recordFullScreen) << "recordFullScreen";
        QTest::newRow("audio") << int(C::toggleAudioRecording) << "toggleAudioRecording";
        QTest::newRow("presentation") << int(C::togglePresentation) << "presentation.start";
        QTest::newRow("stickers") << int(C::toggleAllStickers) << "toggleAllStickers";
    }
    void delegateRunsTheItems() {
        QFETCH(int, command);
        QFETCH(QString, call);
        FeatureControllers controllers(Platform::services(), LocalizationManager::shared());
        BrenzaAppDelegate delegate(Platform::services(), features(controllers));
        delegate.finishLaunching();
        calls.clear();
        StatusMenuEntry entry;
        entry.command = StatusMenuCommand(command);
        delegate.performMenuCommand(entry);
        QCOMPARE(calls, QStringList{call});
    }

    // For a person to look at: the open menu and the tray icons, idle and recording, on a
    // light and a dark panel (tray-gallery/ beside this test).
    void gallery() {
        QDir folder(QCoreApplication::applicationDirPath());
        QVERIFY(folder.mkpath(QStringLiteral("tray-gallery")));
        QVERIFY(folder.cd(QStringLiteral("tray-gallery")));
        StatusMenuState state;
        state.translationAvailable = true;
        state.conflicts = {HotkeyAction::captureText};
        state.settings.captureTextHotkey = GlobalHotkeyBinding{14, 0x300};
        state.recentCaptures = {
            QUrl::fromLocalFile(QStringLiteral("/tmp/Brenza Screenshot my_shot & co.png"))};
        state.siblingRunning = true;
        state.siblingName = QStringLiteral("Tovra");
        FakeStatusTray tray;
        StatusMenuWidget menu;
        menu.fill(StatusMenu::build(state), tray, [](const StatusMenuEntry&) {});
        menu.adjustSize();
        QVERIFY(menu.grab().save(folder.filePath(QStringLiteral("menu.png"))));

        const QList<QIcon> icons{TrayStatusItem::statusItemImage(QStringLiteral("/nonexistent")),
                                 RecordingStatusItemStyle::image(false),
                                 RecordingStatusItemStyle::image(true)};
        QImage sheet(3 * 3 * 40 + 20, 2 * 44, QImage::Format_ARGB32);
        QPainter painter(&sheet);
        painter.fillRect(QRect(0, 0, sheet.width(), 44), QColor(240, 240, 240));
        painter.fillRect(QRect(0, 44, sheet.width(), 44), QColor(40, 40, 40));
        for (int row = 0; row < 2; ++row) {
            int x = 6;
            for (const QIcon& icon : icons) {
                for (int side : {16, 22, 32}) {
                    painter.drawPixmap(x, row * 44 + (44 - side) / 2, icon.pixmap(side, side));
                    x += 40;
                }
            }
        }
        painter.end();
        QVERIFY(sheet.save(folder.filePath(QStringLiteral("icons.png"))));
    }

    void delegateOpensFiles() {
        ScopedBackend<DesktopFiles, RecordingDesktopFiles> files;
        QTemporaryDir folder;
        FeatureControllers controllers(Platform::services(), LocalizationManager::shared());
        BrenzaAppDelegate delegate(Platform::services(), features(controllers));
        delegate.finishLaunching();
        const QUrl kept = QUrl::fromLocalFile(folder.filePath("kept.png"));
        QFile(kept.toLocalFile()).open(QIODevice::WriteOnly);
        recents->files = {QUrl::fromLocalFile(folder.filePath("gone.png")), kept};
        // Missing files leave the list before it is shown.
        QCOMPARE(delegate.statusMenuState().recentCaptures, QList<QUrl>{kept});

        StatusMenuEntry open;
        open.command = StatusMenuCommand::openRecent;
        open.url = kept;
        delegate.performMenuCommand(open);
        StatusMenuEntry reveal;
        reveal.command = StatusMenuCommand::revealCaptureFolder;
        delegate.performMenuCommand(reveal);
        QCOMPARE(files->opened.size(), qsizetype(2));
        QCOMPARE(files->opened.at(0), kept);
        QCOMPARE(files->opened.at(1).toLocalFile(),
                 CaptureOutputPolicy::picturesFolder(BuildTarget::current()));

        coordinator->stickers = 2;
        coordinator->hidden = 2;
        coordinator->recording = true;
        const StatusMenuState state = delegate.statusMenuState();
        QCOMPARE(state.stickers, std::optional(StickerVisibility::allHidden));
        QVERIFY(state.isRecording);
        QVERIFY(delegate.recordingLive());
    }
};

QTEST_MAIN(TestStatusMenu)
#include "tst_status_menu.moc"
