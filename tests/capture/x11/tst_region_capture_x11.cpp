// The region screenshot session as a person starts and ends it: Ctrl+Shift+2 through the
// global hot-key registration, then drags, clicks and keys from a second X client, with
// openbox managing a helper program that paints a known pattern and reports the keys it
// gets. Everything checked is what the X server and the session's one report show.
#include "capture/screenshot/OverlayParts.h"
#include "capture/screenshot/OverlayWindow.h"
#include "capture/screenshot/RegionScreenshotController.h"
#include "capture/screenshot/RegionScreenshotPresenter.h"
#include "editor/CaptureContextTestSupport.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "platform/Screens.h"
#include "screen/SystemDisplayCapturer.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "support/PrivateXServer.h"
#include "support/ScopedOverrides.h"
#include "support/TestSteps.h"
#include "support/WindowManagerSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QColorSpace>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// A second program: paints the pattern, says where it is once shown, and prints each
// key it receives.
class PatternWindow final : public QWidget {
public:
    PatternWindow() {
        setWindowTitle(QStringLiteral("Pattern"));
        setFixedSize(320, 240);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, patternImage(size()));
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (!event->text().isEmpty()) {
            std::printf("key %s\n", qPrintable(event->text()));
            std::fflush(stdout);
        }
    }
    void showEvent(QShowEvent*) override {
        QTimer::singleShot(300, this, [this] {
            activateWindow();
            std::printf("ready %llu\n", static_cast<unsigned long long>(winId()));
            std::fflush(stdout);
        });
    }
};

int runPatternWindow(int argc, char** argv) {
    // Goes with the test program, however that ends.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QApplication app(argc, argv);
    PatternWindow window;
    window.move(300, 200);
    window.show();
    // "menu X Y" on standard input pops a menu up there; it holds pointer and keyboard as
    // every open menu does, and says when it is shown and gone.
    QMenu menu;
    for (const char* title : {"Cut", "Copy", "Paste", "Select All"})
        menu.addAction(QString::fromLatin1(title));
    QObject::connect(&menu, &QMenu::aboutToHide, [] {
        std::printf("menu closed\n");
        std::fflush(stdout);
    });
    QSocketNotifier commands(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&commands, &QSocketNotifier::activated, [&] {
        char line[128] = {};
        if (!std::fgets(line, sizeof line, stdin)) {
            commands.setEnabled(false);
            return;
        }
        int x = 0, y = 0;
        if (std::sscanf(line, "menu %d %d", &x, &y) == 2) {
            menu.popup(QPoint(x, y));
            QTimer::singleShot(300, &menu, [] {
                std::printf("menu shown\n");
                std::fflush(stdout);
            });
        }
    });
    return app.exec();
}

// A third program: a frameless plain square at the given place, over part of the pattern.
constexpr QRgb coverColour = 0xffc800c8;

int runCoverWindow(int argc, char** argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setWindowTitle(QStringLiteral("Cover"));
    window.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor::fromRgb(coverColour));
    window.setPalette(palette);
    window.setFixedSize(200, 200);
    window.move(QString::fromLatin1(argv[2]).toInt(), QString::fromLatin1(argv[3]).toInt());
    window.show();
    QTimer::singleShot(300, &window, [&window] {
        std::printf("ready %llu\n", static_cast<unsigned long long>(window.winId()));
        std::fflush(stdout);
    });
    return app.exec();
}

struct Report {
    AnnotationResult result;
    std::optional<QRectF> rect;
};

} // namespace

class TestRegionCaptureX11 : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowManagerSession> windowManager;
    std::unique_ptr<XTestInput> input;
    // Made for each test over the services installed for it (its own preferences).
    std::optional<TestCaptureContext> capture;
    std::unique_ptr<RegionScreenshotController> controller;
    std::unique_ptr<GlobalHotKeys> hotKeys;
    std::unique_ptr<GlobalHotKey> hotKey;
    std::unique_ptr<ScopedPreferencesStore> defaults;
    std::unique_ptr<QProcess> helper;
    QByteArray helperOutput;
    // The helper's client area, in Qt (root) coordinates.
    QRect helperRect;
    std::unique_ptr<XProbe> xprobe;
    xcb_connection_t* probe = nullptr;
    xcb_window_t root = 0;
    QList<Report> reports;

    static int screenHeight() { return QGuiApplication::primaryScreen()->geometry().height(); }
    // Device pixels per point: 2 under QT_SCALE_FACTOR=2. The server, XTEST and the helper
    // speak device pixels; Qt's geometry and the session's reports speak points.
    static qreal scale() { return QGuiApplication::primaryScreen()->devicePixelRatio(); }
    static QRect inPixels(const QRect& points) {
        return QRect(points.topLeft() * scale(), points.size() * scale());
    }
    // A point of the helper, moved to even pixels so that it is a whole point at any scale.
    QPoint inHelper(QPoint offset) const {
        const QPoint p = helperRect.topLeft() + offset;
        return QPoint(p.x() & ~1, p.y() & ~1);
    }
    void settle(int ms = 150) { QTest::qWait(ms); }

    WindowFacts facts(xcb_window_t window) const { return xprobe->facts(window); }
    QList<xcb_window_t> screenCoveringOverrides() const { return xprobe->screenCoveringOverrides(); }

    // Another client asks for the keyboard, and lets go at once when it gets it.
    uint8_t foreignKeyboardGrab() const {
        auto* reply = xcb_grab_keyboard_reply(
            probe,
            xcb_grab_keyboard(probe, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
            nullptr);
        const uint8_t status = reply ? reply->status : 0xff;
        free(reply);
        if (status == XCB_GRAB_STATUS_SUCCESS) {
            xcb_ungrab_keyboard(probe, XCB_CURRENT_TIME);
            free(xcb_get_input_focus_reply(probe, xcb_get_input_focus(probe), nullptr));
        }
        return status;
    }

    bool helperSaid(const QByteArray& line) {
        helperOutput += helper->readAllStandardOutput();
        return helperOutput.split('\n').contains(line);
    }

    QList<QByteArray> helperKeys() {
        helperOutput += helper->readAllStandardOutput();
        QList<QByteArray> keys;
        for (const QByteArray& line : helperOutput.split('\n'))
            if (line.startsWith("key "))
                keys.append(line.mid(4));
        return keys;
    }

    ScreenshotOverlayView* view() const {
        const QList<OverlayWindow*> windows = controller->presenter().windows();
        return windows.isEmpty() ? nullptr : qobject_cast<ScreenshotOverlayView*>(windows.first()->content());
    }

    // Ctrl+Shift+2, then waits until the overlays are frozen and hold the keyboard.
    void pressHotKey() {
        QVERIFY(!controller->presenter().isRunning());
        input->chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(controller->presenter().isRunning(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(controller->presenter().focusedWindow(), 5000);
        QCOMPARE(controller->presenter().windows().size(), QGuiApplication::screens().size());
        for (OverlayWindow* window : controller->presenter().windows()) {
            auto* overlay = qobject_cast<ScreenshotOverlayView*>(window->content());
            QVERIFY(overlay && overlay->hasFrozenBitmap());
        }
        settle();
    }

    // A point of the overlay with nothing of the session's own on it and away from the region.
    QPoint emptyPoint() const {
        ScreenshotOverlayView* overlay = view();
        const QRect region =
            overlay->selection().committedSelection()
                ? overlay->toWidget(*overlay->selection().committedSelection()).toAlignedRect()
                : QRect();
        const QSize size = overlay->size();
        for (int y = size.height() / 8; y < size.height(); y += size.height() / 8)
            for (int x = size.width() / 8; x < size.width(); x += size.width() / 8) {
                const QPoint candidate(x, y);
                if (!region.adjusted(-40, -40, 40, 40).contains(candidate) && !overlay->childAt(candidate))
                    return overlay->mapToGlobal(candidate) * scale();
            }
        return {};
    }

    // A double click away from the region copies it.
    void finishWithDoubleClick() {
        QTRY_VERIFY_WITH_TIMEOUT(
            view() && view()->selection().phase() == ScreenshotOverlayView::Phase::annotating, 5000);
        // Apart from the gesture before it, so the two cannot make one double click.
        settle(500);
        const QPoint outside = emptyPoint();
        QVERIFY2(!outside.isNull(), "no free place on the overlay");
        input->doubleClick(outside);
    }

    // The session reports once, and nothing after.
    void expectOneReport() {
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), qsizetype(1), 5000);
        settle(400);
        QCOMPARE(reports.size(), qsizetype(1));
        QTRY_VERIFY(!controller->presenter().isRunning());
    }

    // A global rectangle (y up, points) of a rectangle in the root's pixels.
    static QRectF global(const QRect& pixels) {
        const QRectF qt(QPointF(pixels.topLeft()) / scale(), QSizeF(pixels.size()) / scale());
        return QRectF(qt.x(), screenHeight() - qt.y() - qt.height(), qt.width(), qt.height());
    }

    // The copied PNG: as large as the region, transparent at its very corners and, where
    // opaque, the helper's pattern from `origin` (the region's top-left in the helper).
    void checkCopiedPattern(const Report& report, QSize size, QPoint origin) {
        QVERIFY(report.result.isFinished());
        QCOMPARE(report.result.action, AnnotationAction::copy);
        QImage png = report.result.image;
        QVERIFY(!png.isNull());
        png = png.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(png.size(), size);
        const int w = size.width(), h = size.height();
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            QCOMPARE(qAlpha(png.pixel(corner)), 0);
        // The corners are rounded by 8 points: 8 pixels, or 16 at scale 2, where (3, 3) lies
        // outside the curve.
        const int radius = qRound(8 * scale());
        QCOMPARE(qAlpha(png.pixel(3, 3)) == 255, radius == 8);
        QCOMPARE(qAlpha(png.pixel(w / 2, h / 2)), 255);
        int opaque = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const QRgb pixel = png.pixel(x, y);
                if (qAlpha(pixel) != 255)
                    continue;
                ++opaque;
                if ((pixel & 0xffffff) != (patternPixel(origin.x() + x, origin.y() + y) & 0xffffff))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3").arg(x).arg(y).arg(pixel, 8, 16)));
            }
        // Only the four rounded corners, radius by radius at most, are not opaque.
        QVERIFY2(opaque >= w * h - 4 * radius * radius, qPrintable(QString::number(opaque)));
    }

private slots:
    void initTestCase() {
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        input = std::make_unique<XTestInput>();
        QVERIFY(input->isConnected());
        xprobe = std::make_unique<XProbe>();
        QVERIFY(xprobe->isConnected());
        probe = xprobe->connection();
        root = xprobe->root();

        helper = std::make_unique<QProcess>();
        helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The helper paints one pattern pixel per device pixel, whatever scale the test runs at.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("QT_SCALE_FACTOR"));
        helper->setProcessEnvironment(environment);
        helper->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--pattern-window")});
        QVERIFY(helper->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(helper->canReadLine() || helper->waitForReadyRead(50), 15000);
        const QList<QByteArray> ready = helper->readLine().trimmed().split(' ');
        QCOMPARE(ready.value(0), QByteArray("ready"));
        // Where the window manager put it, as the server has it.
        const auto helperWindow = xcb_window_t(ready.value(1).toULongLong());
        auto* origin = xcb_translate_coordinates_reply(
            probe, xcb_translate_coordinates(probe, helperWindow, root, 0, 0), nullptr);
        QVERIFY(origin);
        helperRect = QRect(QPoint(origin->dst_x, origin->dst_y), facts(helperWindow).geometry.size());
        free(origin);
        QCOMPARE(helperRect.size(), QSize(320, 240));

        const GlobalHotkeyBinding binding = GlobalHotkeyBinding::defaultScreenshot;
        QCOMPARE(binding.displayName(), QStringLiteral("Ctrl+Shift+2"));
        hotKeys = std::make_unique<GlobalHotKeys>(Platform::hotkeyRegistrar());
        hotKey = hotKeys->create(binding.keyCode, binding.modifierMask, 1, [this] {
            if (!controller)
                return;
            controller->start(ScreenshotOverlayMode::annotate);
        });
        QVERIFY2(hotKey, "Ctrl+Shift+2 could not be registered");
    }
    void cleanupTestCase() {
        hotKey.reset();
        controller.reset();
        if (helper) {
            helper->kill();
            helper->waitForFinished(5000);
            helper.reset();
        }
        xprobe.reset();
        probe = nullptr;
        input.reset();
        windowManager.reset();
    }
    void init() {
        defaults = std::make_unique<ScopedPreferencesStore>();
        // Selections are the exact drags, whatever accessibility bus there is.
        Platform::preferencesStore().setBool(QStringLiteral("screenshotElementSnap"), false);
        capture.emplace(Platform::services());
        controller = std::make_unique<RegionScreenshotController>(
            capture->context,
            std::make_unique<SystemDisplayCapturer>(Platform::captureDisplays(), Platform::windowServer()));
        // The finished reports (annotated or cancelled) are the ones these tests look at.
        controller->setReportReceiver([this](const RegionScreenshotReport::Any& report, auto) {
            if (const auto* finished = std::get_if<RegionScreenshotReport::Finished>(&report))
                reports.append({finished->result, finished->rect});
        });
        reports.clear();
        input->moveTo(QPoint(5, 5));
        settle();
    }
    void cleanup() {
        if (controller->presenter().isRunning())
            controller->presenter().dismiss();
        QTRY_VERIFY(screenCoveringOverrides().isEmpty());
        input->moveTo(QPoint(5, 5));
        controller.reset();
        capture.reset();
        defaults.reset();
    }

    // One override-redirect window per screen, mapped over the whole screen, showing what
    // the screen showed when the key was pressed.
    void hotKeyFreezesEveryScreen() {
        const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        STEP(pressHotKey());
        const QList<xcb_window_t> covering = screenCoveringOverrides();
        QCOMPARE(covering.size(), QGuiApplication::screens().size());
        for (OverlayWindow* window : controller->presenter().windows()) {
            const WindowFacts f = facts(xcb_window_t(window->winId()));
            QVERIFY(f.overrideRedirect);
            QVERIFY(f.viewable);
            QCOMPARE(f.geometry, inPixels(window->overlayScreen()->geometry()));
            QVERIFY(covering.contains(xcb_window_t(window->winId())));
        }
        const QImage frozen = view()->frozen().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(frozen.size(), before.size());
        QVERIFY(frozen == before.convertToFormat(QImage::Format_RGB32));
        // The helper's pattern at its place.
        for (const QPoint p :
             {QPoint(0, 0), QPoint(319, 0), QPoint(160, 120), QPoint(0, 239), QPoint(319, 239)})
            QCOMPARE(frozen.pixel(helperRect.topLeft() + p), patternPixel(p.x(), p.y()));

        input->click(emptyPoint(), 3);
        STEP(expectOneReport());
        QVERIFY(!reports.first().result.isFinished());
    }

    // While the overlay holds focus nobody else gets the keyboard; afterwards the helper does again.
    void overlayHoldsTheKeyboard() {
        // The helper has the focus: it hears a key before the session.
        input->tap('a');
        QTRY_VERIFY_WITH_TIMEOUT(helperKeys().contains("a"), 5000);
        const qsizetype heard = helperKeys().size();

        STEP(pressHotKey());
        QCOMPARE(foreignKeyboardGrab(), uint8_t(XCB_GRAB_STATUS_ALREADY_GRABBED));
        input->tap('x');
        settle(400);
        QCOMPARE(helperKeys().size(), heard);

        input->click(emptyPoint(), 3);
        STEP(expectOneReport());
        QCOMPARE(foreignKeyboardGrab(), uint8_t(XCB_GRAB_STATUS_SUCCESS));
        input->tap('y');
        QTRY_VERIFY_WITH_TIMEOUT(helperKeys().contains("y"), 5000);
        QVERIFY(!helperKeys().contains("x"));
    }

    // A drag selects, a double click away from it copies: the report carries the region in
    // global coordinates (y up) and a PNG of the pattern with rounded corners.
    void dragThenDoubleClickCopies_data() {
        QTest::addColumn<bool>("fromCentre");
        QTest::newRow("corner to corner") << false;
        QTest::newRow("Alt grows from the centre") << true;
    }
    void dragThenDoubleClickCopies() {
        QFETCH(bool, fromCentre);
        STEP(pressHotKey());
        // Inside the helper: from its (40, 30) to its (240, 190).
        const QRect selected(inHelper(QPoint(40, 30)), QSize(200, 160));
        if (fromCentre) {
            const QPoint centre = selected.topLeft() + QPoint(100, 80);
            input->key(XTestInput::alt, true);
            input->drag(centre, centre + QPoint(100, 80));
            input->key(XTestInput::alt, false);
        } else {
            input->drag(selected.topLeft(), selected.topLeft() + QPoint(200, 160));
        }
        STEP(finishWithDoubleClick());
        STEP(expectOneReport());
        const Report& report = reports.first();
        QCOMPARE(report.rect, std::optional<QRectF>(global(selected)));
        STEP(checkCopiedPattern(report, selected.size(), selected.topLeft() - helperRect.topLeft()));
    }

    // A secondary click ends the session: cancelled, once, and no overlay stays mapped.
    void rightClickCancels() {
        STEP(pressHotKey());
        const QList<OverlayWindow*> windows = controller->presenter().windows();
        input->click(emptyPoint(), 3);
        STEP(expectOneReport());
        QCOMPARE(reports.first().result, AnnotationResult::cancelled());
        QVERIFY(!reports.first().rect);
        QTRY_VERIFY(screenCoveringOverrides().isEmpty());
        QVERIFY(controller->presenter().windows().isEmpty());
    }

    // Cancelling over another program's window leaves the next session whole: it still gets
    // the pointer and finishes.
    void nextSessionAfterCancelOverAWindow() {
        STEP(pressHotKey());
        input->click(helperRect.center(), 3);
        STEP(expectOneReport());
        reports.clear();
        settle(300);
        STEP(pressHotKey());
        input->moveInSteps(QPoint(5, 5), helperRect.center(), 6);
        QTRY_VERIFY_WITH_TIMEOUT(view()->selection().hoveredWindowRect().has_value(), 5000);
        const QRect selected(helperRect.topLeft() + QPoint(20, 20), QSize(120, 90));
        input->drag(selected.topLeft(), selected.bottomRight() + QPoint(1, 1));
        STEP(finishWithDoubleClick());
        STEP(expectOneReport());
        QCOMPARE(reports.first().rect, std::optional<QRectF>(global(selected)));
    }

    // With another program's menu open, the session freezes at once with the menu on it and
    // asks for the keyboard at once; it gets it as soon as the menu lets it go.
    void openMenuPath() {
        const QPoint menuAt = helperRect.topLeft() + QPoint(60, 50);
        helper->write(QStringLiteral("menu %1 %2\n").arg(menuAt.x()).arg(menuAt.y()).toLatin1());
        QTRY_VERIFY_WITH_TIMEOUT(helperSaid("menu shown"), 5000);
        const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        // The menu holds the keyboard, so no hot key can fire: the session starts as a
        // delayed capture would start it.
        controller->start(ScreenshotOverlayMode::annotate);
        QVERIFY(controller->presenter().isRunning());
        QVERIFY(view()->hasFrozenBitmap());
        QVERIFY(view()->frozen().convertToFormat(QImage::Format_RGB32) ==
                before.convertToFormat(QImage::Format_RGB32));
        // The menu's own pixels are in the frozen image, not the pattern under it.
        QVERIFY(view()->frozen().pixel(menuAt + QPoint(30, 10)) != patternPixel(90, 60));

        // Escape goes to the menu, which holds the keyboard; then the overlay takes it.
        input->tap(XTestInput::escape);
        QTRY_VERIFY_WITH_TIMEOUT(helperSaid("menu closed"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(controller->presenter().focusedWindow(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(foreignKeyboardGrab(), uint8_t(XCB_GRAB_STATUS_ALREADY_GRABBED), 5000);
        QVERIFY(controller->presenter().isRunning());
        const qsizetype heard = helperKeys().size();
        input->tap('z');
        settle(300);
        QCOMPARE(helperKeys().size(), heard);

        const QRect selected(helperRect.topLeft() + QPoint(150, 100), QSize(100, 80));
        input->drag(selected.topLeft(), selected.bottomRight() + QPoint(1, 1));
        STEP(finishWithDoubleClick());
        STEP(expectOneReport());
        QCOMPARE(reports.first().rect, std::optional<QRectF>(global(selected)));
    }

    // Full screen copies the screen under the pointer at its frame, with no overlay.
    void fullScreenCopiesTheScreen() {
        input->moveTo(helperRect.center());
        settle();
        const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        controller->captureFullScreen();
        STEP(expectOneReport());
        QVERIFY(screenCoveringOverrides().isEmpty());
        const Report& report = reports.first();
        QVERIFY(report.result.isFinished());
        QCOMPARE(report.result.action, AnnotationAction::copy);
        QCOMPARE(report.rect, std::optional<QRectF>(QRectF(QGuiApplication::primaryScreen()->geometry())));
        QImage png = report.result.image.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(png.size(), before.size());
        // The PNG says it is sRGB; the grab says nothing: compare the pixels alone.
        png.setColorSpace(QColorSpace());
        QVERIFY(png == before.convertToFormat(QImage::Format_RGB32));
    }

    // A click on the helper picks its window: copied are its own pixels at its frame. Where
    // another window covers it, a compositing manager keeps the helper's own pixels for us;
    // without one the window's part of the frozen screen is all there is.
    void clickPicksTheWindow_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("xcompmgr") << true;
        QTest::newRow("no compositing manager") << false;
    }
    void clickPicksTheWindow() {
        QFETCH(bool, compositing);
        QProcess compositor;
        if (compositing) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QSKIP("xcompmgr is not installed");
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(Platform::screens().isCompositing(), 10000);
        }
        // The cover takes the helper's lower right corner from its (200, 120) on.
        const QPoint coverAt = helperRect.topLeft() + QPoint(200, 120);
        QProcess cover;
        cover.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cover.start(
            QCoreApplication::applicationFilePath(),
            {QStringLiteral("--cover-window"), QString::number(coverAt.x()), QString::number(coverAt.y())});
        QVERIFY(cover.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(cover.canReadLine() || cover.waitForReadyRead(50), 15000);
        const auto stopAll = qScopeGuard([&] {
            cover.kill();
            cover.waitForFinished(5000);
            if (compositing) {
                compositor.terminate();
                compositor.waitForFinished(5000);
            }
        });
        settle(300);
        QCOMPARE(QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(coverAt + QPoint(60, 60)),
                 coverColour);

        STEP(pressHotKey());
        // Hovering offers the window where it shows; the click takes it.
        const QPoint onHelper = helperRect.topLeft() + QPoint(60, 60);
        input->moveInSteps(QPoint(5, 5), onHelper, 6);
        QTRY_VERIFY_WITH_TIMEOUT(view()->selection().hoveredWindowRect().has_value(), 5000);
        input->click(onHelper);
        STEP(finishWithDoubleClick());
        STEP(expectOneReport());
        const Report& report = reports.first();
        QCOMPARE(report.rect, std::optional<QRectF>(global(helperRect)));
        if (compositing) {
            STEP(checkCopiedPattern(report, helperRect.size(), QPoint(0, 0)));
        } else {
            QImage png = report.result.image;
            QVERIFY(!png.isNull());
            QCOMPARE(png.size(), helperRect.size());
            QCOMPARE(png.pixel(260, 180) | 0xff000000, coverColour);
            QCOMPARE(png.pixel(60, 60) & 0xffffff, patternPixel(60, 60) & 0xffffff);
        }
    }

    // Keys from the real keyboard, read by their X keycodes: F proposes the whole display,
    // Return takes it into the editor and Return again copies it; Escape cancels.
    void keysDriveTheSession_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("F, Return, Return copies the display") << false;
        QTest::newRow("Escape cancels") << true;
    }
    void keysDriveTheSession() {
        QFETCH(bool, cancel);
        STEP(pressHotKey());
        if (cancel) {
            input->tap(XTestInput::escape);
            STEP(expectOneReport());
            QCOMPARE(reports.first().result, AnnotationResult::cancelled());
            return;
        }
        input->moveTo(helperRect.center());
        input->tap('f');
        QTRY_VERIFY_WITH_TIMEOUT(view()->selection().keyboardCandidate().has_value(), 5000);
        input->tap(XTestInput::returnKey);
        QTRY_VERIFY_WITH_TIMEOUT(view()->selection().phase() == ScreenshotOverlayView::Phase::annotating,
                                 5000);
        settle(200);
        input->tap(XTestInput::returnKey);
        STEP(expectOneReport());
        const Report& report = reports.first();
        QVERIFY(report.result.isFinished());
        QCOMPARE(report.rect, std::optional<QRectF>(global(QRect(QPoint(), QSize(1280, 1024)))));
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--pattern-window") == 0)
        return runPatternWindow(argc, argv);
    if (argc > 3 && qstrcmp(argv[1], "--cover-window") == 0)
        return runCoverWindow(argc, argv);
    PrivateXServer server("1280x1024x24");
    if (!server.isRunning()) {
        std::fputs("tst_region_capture_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestRegionCaptureX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_region_capture_x11.moc"
