// The real program's screenshot and audio settings on a desktop of its own (Xvfb 1280x800,
// openbox, a private bus with its accessibility bus): controls are found over AT-SPI and
// worked with real input; what they store is read from the program's defaults file.
#include "shared/localization/Localization.h"
#include "support/AccessibilityProbe.h"
#include "support/DesktopSession.h"
#include "support/PrivatePulseAudio.h"
#include "support/ScrollIntoView.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QTest>
#include <QUrl>

namespace {

using Node = AccessibilityProbe::Node;

// A tool button with a menu.
const QStringList menuButtonRoles{QStringLiteral("button menu"), QStringLiteral("push button")};

} // namespace

// The desktop's file manager as the test plays it on the session's bus.
class FolderRevealStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

class TestCaptureSettingsDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<AccessibilityProbe> probe;
    Node application;
    DesktopSession::ManagedWindow settingsWindow;

    void startProgram(const QVariantMap& defaults = {}) {
        DesktopSession::Options options;
        options.serviceActivation = true;
        options.programEnvironment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"),
                                          QStringLiteral("1"));
        options.defaults.insert(defaults);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        probe = std::make_unique<AccessibilityProbe>(session->busAddress());
        QVERIFY2(probe->isConnected(), qPrintable(probe->error()));
        std::optional<Node> found;
        QTRY_VERIFY_WITH_TIMEOUT((found = probe->application(session->program().processId())).has_value(),
                                 20000);
        application = *found;
    }

    // Opens the settings from the tray and goes to the section titled `section`.
    void openSection(const QString& section) {
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.settings"), &error), qPrintable(error));
        std::optional<DesktopSession::ManagedWindow> window;
        QTRY_VERIFY_WITH_TIMEOUT((window = session->shownWindow(L("settings.title"))).has_value(), 10000);
        settingsWindow = *window;
        std::optional<Node> tab;
        QTRY_VERIFY_WITH_TIMEOUT(
            (tab = probe->find(application, QStringLiteral("label"), section)).has_value(), 10000);
        STEP(click(*tab));
    }

    // Scrolls the page until the node lies inside the window, then clicks its middle.
    void click(const Node& node) {
        const QRect area =
            scrollIntoView(session->input(), *probe, node, settingsWindow.client.adjusted(0, 8, 0, -8));
        QVERIFY2(!area.isEmpty(), "the control has no place on the screen");
        session->input().click(area.center());
        session->input().sync();
    }

    // A control of the visible page by its row's title.
    Node rowControl(const QString& title, const QStringList& roles) {
        std::optional<Node> control;
        (void)QTest::qWaitFor(
            [&] { return (control = probe->rowControl(application, title, roles)).has_value(); }, 10000);
        if (!control)
            qWarning().noquote() << probe->describe(application);
        return control.value_or(Node());
    }

    // Waits for a visible node of the role and name anywhere in the program (pop-ups included).
    Node waitFor(const QString& role, const QString& name, int timeoutMilliseconds = 10000) {
        std::optional<Node> node;
        (void)QTest::qWaitFor([&] { return (node = probe->find(application, role, name)).has_value(); },
                              timeoutMilliseconds);
        return node.value_or(Node());
    }

    // Opens the pop-up list of a combo box and chooses the item reading `item`.
    void choose(const Node& combo, const QString& item) {
        STEP(click(combo));
        const Node entry = waitFor(QStringLiteral("list item"), item);
        QVERIFY2(!entry.isNull(), qPrintable(QStringLiteral("no list item reads ") + item));
        QTRY_VERIFY_WITH_TIMEOUT(!probe->extents(entry).isEmpty(), 5000);
        session->input().click(probe->extents(entry).center());
        session->input().sync();
    }

    static bool isMostlyLight(const QImage& image) {
        qsizetype light = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                light += qGray(image.pixel(x, y)) > 200;
        return light > image.width() * image.height() * 6 / 10;
    }

    // The darkest grey in the menu's last item (its text): lighter when the item is disabled.
    int lastItemInk(const QRect& menu) const {
        const QImage band = session->grabScreen(menu.adjusted(4, menu.height() * 3 / 4, -4, -4));
        int darkest = 255;
        for (int y = 0; y < band.height(); ++y)
            for (int x = 0; x < band.width(); ++x)
                darkest = std::min(darkest, qGray(band.pixel(x, y)));
        return darkest;
    }

    // Opens the save-folder menu: a pop-up, which AT-SPI does not list, so it is found as the
    // program's new override-redirect window. Its area on the screen.
    QRect openFolderMenu() {
        const QList<QRect> before = session->programOverrideRedirectWindows();
        const Node button = rowControl(L("capture.saveFolder"), menuButtonRoles);
        STEP_VALUE(click(button), QRect());
        // Away, so that no tool tip of the button comes up over the menu.
        session->input().moveTo(QPoint(5, 5));
        // Under the button, or over it where there is no room, and lined up with one of its
        // edges: not a capture card sliding by, nor a tool tip.
        const QRect at = probe->extents(button);
        const auto isMenu = [&at](const QRect& rect) {
            const bool besideVertically =
                std::abs(rect.top() - at.bottom()) <= 12 || std::abs(rect.bottom() - at.top()) <= 12;
            const bool linedUp =
                std::abs(rect.left() - at.left()) <= 12 || std::abs(rect.right() - at.right()) <= 12;
            return besideVertically && linedUp;
        };
        QRect menu;
        (void)QTest::qWaitFor(
            [&] {
                for (const QRect& rect : session->programOverrideRedirectWindows())
                    if (!before.contains(rect) && isMenu(rect))
                        menu = rect;
                return !menu.isEmpty();
            },
            5000);
        // Painted: a new window is black until the program has drawn its light face.
        if (!menu.isEmpty())
            (void)QTest::qWaitFor([&] { return isMostlyLight(session->grabScreen(menu)); }, 5000);
        return menu;
    }

    // Walks the open menu by keys, as the pop-up holds the keyboard, and takes the item.
    void takeMenuItem(std::initializer_list<xcb_keysym_t> keys) {
        for (xcb_keysym_t key : keys)
            session->input().tap(key);
        session->input().tap(XTestInput::returnKey);
        session->input().sync();
    }

    // A row control's name as it reads now. Looked up afresh: the program may hand out a
    // new object for a control whose contents it rebuilt.
    QString controlName(const QString& title, const QStringList& roles) {
        return probe->name(rowControl(title, roles));
    }
    QString folderButtonName() { return controlName(L("capture.saveFolder"), menuButtonRoles); }

    // The names of a combo box's list items, read with its list open.
    QStringList comboItems(const Node& combo) {
        click(combo);
        QList<Node> items;
        (void)QTest::qWaitFor(
            [&] { return !(items = probe->findAll(combo, QStringLiteral("list item"))).isEmpty(); }, 10000);
        QStringList names;
        for (const Node& item : items)
            names << probe->name(item);
        return names;
    }

private slots:
    void cleanup() {
        probe.reset();
        session.reset();
    }

    // No banner where the screen can be read; the hint switch and the delay store at once.
    void screenshotSwitchAndDelayStore() {
        STEP(startProgram());
        STEP(openSection(L("tab.screenshot")));
        const Node hint = rowControl(L("capture.hintPanel"), {QStringLiteral("check box")});
        QVERIFY(!hint.isNull());
        QTRY_VERIFY_WITH_TIMEOUT(probe->has(hint, AccessibilityProbe::checked), 5000);
        STEP(click(hint));
        QTRY_COMPARE_WITH_TIMEOUT(session->readDefaults().value(QStringLiteral("screenshot.hintPanelHidden")),
                                  QVariant(true), 5000);
        QVERIFY(!probe->has(hint, AccessibilityProbe::checked));

        const Node delay = rowControl(L("capture.delay"), {QStringLiteral("combo box")});
        QVERIFY(!delay.isNull());
        STEP(choose(delay, LCount("capture.delay.seconds", 10)));
        QTRY_COMPARE_WITH_TIMEOUT(session->readDefaults().value(QStringLiteral("screenshotDelaySeconds")),
                                  QVariant(qlonglong(10)), 5000);

        // The screen check answers on showing, then every 2 s: no banner through a whole round.
        QVERIFY(!QTest::qWaitFor(
            [&] {
                return probe->find(application, QStringLiteral("push button"), L("permission.grant"))
                    .has_value();
            },
            2500));
    }

    // Choose opens a directory dialog on the settings window; the typed folder shows on the
    // button and takes the next capture; reveal asks the file manager for it; reset goes
    // back to the default and greys itself.
    void saveFolderMenu() {
        STEP(startProgram());
        QDBusConnection bus = QDBusConnection::connectToBus(session->busAddress(), QStringLiteral("reveal"));
        QVERIFY(bus.isConnected());
        FolderRevealStandIn fileManager;
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        const QString folder = session->home() + QStringLiteral("/Shots");
        QVERIFY(QDir().mkpath(folder));

        STEP(openSection(L("tab.screenshot")));
        const Node button = rowControl(L("capture.saveFolder"), menuButtonRoles);
        QVERIFY(!button.isNull());
        QCOMPARE(folderButtonName(), QStringLiteral("Brenza"));

        // Choose…, Show in File Manager, Use Default Folder.
        QVERIFY(!openFolderMenu().isEmpty());
        takeMenuItem({XTestInput::down});
        std::optional<DesktopSession::ManagedWindow> dialog;
        QTRY_VERIFY_WITH_TIMEOUT((dialog = session->shownWindow(L("capture.saveFolder"))).has_value(), 10000);
        QCOMPARE(dialog->transientFor, settingsWindow.id);
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), dialog->id, 5000);
        // The name field has the focus; a completion list may take the first Return.
        session->input().chord({XTestInput::control}, 'a');
        session->input().type(folder);
        for (int attempt = 0; attempt < 4 && session->shownWindow(L("capture.saveFolder")); ++attempt) {
            session->input().tap(XTestInput::returnKey);
            session->input().sync();
            (void)QTest::qWaitFor([&] { return !session->shownWindow(L("capture.saveFolder")); }, 2000);
        }
        QVERIFY(!session->shownWindow(L("capture.saveFolder")));
        QTRY_COMPARE_WITH_TIMEOUT(folderButtonName(), QStringLiteral("Shots"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(
            session->readDefaults().contains(QStringLiteral("capture.saveFolderBookmark")), 5000);

        // Ctrl+Shift+2, a drag over a window of the test's and Return: the capture lands in
        // the chosen folder.
        QImage pattern(QSize(300, 220), QImage::Format_RGB32);
        for (int y = 0; y < pattern.height(); ++y)
            for (int x = 0; x < pattern.width(); ++x)
                pattern.setPixel(x, y, qRgb(x & 0xff, y & 0xff, 0x80));
        const std::optional<QRect> window = session->showImageWindow(pattern, QPoint(20, 20));
        QVERIFY(window);
        const QRect dragged(window->topLeft() + QPoint(40, 30), QSize(200, 140));
        const QRect patch(dragged.center() - QPoint(10, 10), QSize(20, 20));
        const QImage plain = session->grabScreen(patch);
        session->input().moveTo(QPoint(5, 5));
        session->input().chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 5000);
        // The overlay dims the screen once it has drawn, and lifts the dimming off a selection.
        (void)QTest::qWaitFor([&] { return session->grabScreen(patch) != plain; }, 5000);
        session->input().drag(dragged.topLeft(),
                              dragged.topLeft() + QPoint(dragged.width(), dragged.height()));
        (void)QTest::qWaitFor([&] { return session->grabScreen(patch) == plain; }, 5000);
        session->input().tap(XTestInput::returnKey);
        QStringList saved;
        QTRY_VERIFY_WITH_TIMEOUT(
            !(saved = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files)).isEmpty(), 15000);
        QCOMPARE(QImage(QDir(folder).filePath(saved.constFirst())).size(), dragged.size());
        QVERIFY(QDir(session->capturesFolder()).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 5000);

        QVERIFY(!openFolderMenu().isEmpty());
        takeMenuItem({XTestInput::down, XTestInput::down});
        QTRY_COMPARE_WITH_TIMEOUT(
            fileManager.shown, QStringList{QString::fromUtf8(QUrl::fromLocalFile(folder).toEncoded())}, 5000);

        // Up from nothing takes the last item. A menu shown again may show what was there
        // before for a moment: its item's ink is waited for, not read once.
        const QRect menu = openFolderMenu();
        QVERIFY(!menu.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(lastItemInk(menu) < 100, 5000);
        const int enabledInk = lastItemInk(menu);
        takeMenuItem({XTestInput::up});
        QTRY_COMPARE_WITH_TIMEOUT(folderButtonName(), QStringLiteral("Brenza"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(
            !session->readDefaults().contains(QStringLiteral("capture.saveFolderBookmark")), 5000);
        const QRect again = openFolderMenu();
        QCOMPARE(again.size(), menu.size());
        QTRY_VERIFY2_WITH_TIMEOUT(
            lastItemInk(again) > enabledInk + 60,
            qPrintable(
                QStringLiteral("ink %1 enabled, %2 shown again").arg(enabledInk).arg(lastItemInk(again))),
            5000);
        session->input().tap(XTestInput::escape);
        QDBusConnection::disconnectFromBus(QStringLiteral("reveal"));
    }

    // Turned on where no camera can be opened, the camera switch turns itself off again:
    // the choice is written on, then off.
    void cameraSwitchTurnsItselfOffWithoutACamera() {
        if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
            QSKIP("this machine has video devices");
        STEP(startProgram());
        QVERIFY(!session->readDefaults().contains(QStringLiteral("recordingCameraEnabled")));
        STEP(openSection(L("tab.recording")));
        const Node camera = rowControl(L("capture.rec.camera"), {QStringLiteral("check box")});
        QVERIFY(!camera.isNull());
        QVERIFY(!probe->has(camera, AccessibilityProbe::checked));
        STEP(click(camera));
        QTRY_COMPARE_WITH_TIMEOUT(session->readDefaults().value(QStringLiteral("recordingCameraEnabled")),
                                  QVariant(false), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!probe->has(camera, AccessibilityProbe::checked), 5000);
    }

    // A private PulseAudio server: the microphone list holds the default entry and the sine
    // source, not the output's monitor; a stored id nobody has shows the missing entry until
    // the sine source is chosen, whose source name is stored.
    void microphonePicker() {
        PrivatePulseAudio pulse;
        if (!pulse.isRunning())
            QSKIP("pulseaudio could not be started");
        STEP(startProgram({{QStringLiteral("audioRecordingInputDeviceID"), QStringLiteral("gone_source")}}));
        STEP(openSection(L("tab.audio")));
        const Node picker = rowControl(L("capture.audio.input"), {QStringLiteral("combo box")});
        QVERIFY(!picker.isNull());
        QTRY_COMPARE_WITH_TIMEOUT(probe->name(picker), L("capture.audio.input.unavailable"), 5000);
        QStringList items;
        STEP(items = comboItems(picker));
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.value(0), L("capture.audio.input.default"));
        QVERIFY2(items.value(1).startsWith(QStringLiteral("Sine source")), qPrintable(items.join(u'|')));
        QCOMPARE(items.value(2), L("capture.audio.input.unavailable"));
        QVERIFY2(!items.join(u'|').contains(QStringLiteral("Monitor")), qPrintable(items.join(u'|')));
        const Node sine = waitFor(QStringLiteral("list item"), items.value(1));
        QVERIFY(!sine.isNull());
        session->input().click(probe->extents(sine).center());
        QTRY_COMPARE_WITH_TIMEOUT(
            session->readDefaults().value(QStringLiteral("audioRecordingInputDeviceID")),
            QVariant(QStringLiteral("private_sine")), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(controlName(L("capture.audio.input"), {QStringLiteral("combo box")}),
                                  items.value(1), 5000);
    }
};

int main(int argc, char** argv) {
    // Each case brings its own X server; this process needs no GUI.
    QCoreApplication app(argc, argv);
    TestCaptureSettingsDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_capture_settings_desktop.moc"
