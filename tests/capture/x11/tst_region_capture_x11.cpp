// The region screenshot session as a person starts and ends it: Ctrl+Shift+2 through the
// global hot-key registration, then drags, clicks and keys from a second X client, with
// openbox managing a helper program that paints a known pattern and reports the keys it
// gets. Everything checked is what the X server and the session's one report show.
#include "capture/screen/SystemDisplayCapturer.h"
#include "capture/screenshot/OverlayWindow.h"
#include "capture/screenshot/RegionScreenshotController.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "support/PrivateXServer.h"
#include "support/ScopedOverrides.h"
#include "support/WindowManagerSession.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>
#include <xcb/xcb.h>

namespace {

// Every pixel of the helper's pattern differs from every other: a crop shows where it came from.
QRgb patternPixel(int x, int y) {
    return qRgb(x & 0xff, y & 0xff, 0x80 | ((x >> 8) << 4) | (y >> 8));
}

QImage patternImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, patternPixel(x, y));
    return image;
}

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
    return app.exec();
}

struct Report {
    AnnotationResult result;
    std::optional<QRectF> rect;
};

// What the X server says of a window.
struct WindowFacts {
    bool overrideRedirect = false;
    bool viewable = false;
    QRect geometry;
};

} // namespace

// A helper's failed check returns only from the helper: stop the test there too.
#define STEP(call)                                                                                           \
    do {                                                                                                     \
        call;                                                                                                \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

class TestRegionCaptureX11 : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowManagerSession> windowManager;
    std::unique_ptr<XTestInput> input;
    std::unique_ptr<RegionScreenshotController> controller;
    std::unique_ptr<GlobalHotKey> hotKey;
    std::unique_ptr<ScopedUserDefaults> defaults;
    std::unique_ptr<QProcess> helper;
    QByteArray helperOutput;
    // The helper's client area, in Qt (root) coordinates.
    QRect helperRect;
    xcb_connection_t* probe = nullptr;
    xcb_window_t root = 0;
    QList<Report> reports;

    static int screenHeight() { return QGuiApplication::primaryScreen()->geometry().height(); }
    void settle(int ms = 150) { QTest::qWait(ms); }

    WindowFacts facts(xcb_window_t window) const {
        WindowFacts result;
        if (auto* attributes =
                xcb_get_window_attributes_reply(probe, xcb_get_window_attributes(probe, window), nullptr)) {
            result.overrideRedirect = attributes->override_redirect;
            result.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
        }
        if (auto* geometry = xcb_get_geometry_reply(probe, xcb_get_geometry(probe, window), nullptr)) {
            result.geometry = QRect(geometry->x, geometry->y, geometry->width, geometry->height);
            free(geometry);
        }
        return result;
    }

    // The mapped override-redirect windows that cover a whole screen, as the server has them.
    QList<xcb_window_t> screenCoveringOverrides() const {
        QList<QRect> screens;
        for (QScreen* screen : QGuiApplication::screens())
            screens.append(screen->geometry());
        QList<xcb_window_t> found;
        auto* tree = xcb_query_tree_reply(probe, xcb_query_tree(probe, root), nullptr);
        if (!tree)
            return found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const WindowFacts f = facts(children[i]);
            if (f.overrideRedirect && f.viewable && screens.contains(f.geometry))
                found.append(children[i]);
        }
        free(tree);
        return found;
    }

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

    QList<QByteArray> helperKeys() {
        helperOutput += helper->readAllStandardOutput();
        QList<QByteArray> keys;
        for (const QByteArray& line : helperOutput.split('\n'))
            if (line.startsWith("key "))
                keys.append(line.mid(4));
        return keys;
    }

    ScreenshotOverlayView* view() const {
        const QList<OverlayWindow*> windows = controller->windows();
        return windows.isEmpty() ? nullptr : qobject_cast<ScreenshotOverlayView*>(windows.first()->content());
    }

    // Ctrl+Shift+2, then waits until the overlays are frozen and hold the keyboard.
    void pressHotKey() {
        QVERIFY(!controller->isRunning());
        input->chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(controller->isRunning(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(controller->keyWindow(), 5000);
        QCOMPARE(controller->windows().size(), QGuiApplication::screens().size());
        for (OverlayWindow* window : controller->windows()) {
            auto* overlay = qobject_cast<ScreenshotOverlayView*>(window->content());
            QVERIFY(overlay && overlay->hasFrozenBitmap());
        }
        settle();
    }

    // A point of the overlay with nothing of the session's own on it and away from the region.
    QPoint emptyPoint() const {
        ScreenshotOverlayView* overlay = view();
        const QRect region = overlay->committedSelection
                                 ? overlay->toWidget(*overlay->committedSelection).toAlignedRect()
                                 : QRect();
        const QSize size = overlay->size();
        for (int y = size.height() / 8; y < size.height(); y += size.height() / 8)
            for (int x = size.width() / 8; x < size.width(); x += size.width() / 8) {
                const QPoint candidate(x, y);
                if (!region.adjusted(-40, -40, 40, 40).contains(candidate) && !overlay->childAt(candidate))
                    return overlay->mapToGlobal(candidate);
            }
        return {};
    }

    // A double click away from the region copies it.
    void finishWithDoubleClick() {
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->phase == ScreenshotOverlayView::Phase::annotating, 5000);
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
        QTRY_VERIFY(!controller->isRunning());
    }

    // A global rectangle (y up) of a rectangle in Qt's root coordinates.
    static QRectF global(const QRect& qt) {
        return QRectF(qt.x(), screenHeight() - qt.y() - qt.height(), qt.width(), qt.height());
    }

    // The copied PNG: as large as the region, transparent at its very corners and, where
    // opaque, the helper's pattern from `origin` (the region's top-left in the helper).
    void checkCopiedPattern(const Report& report, QSize size, QPoint origin) {
        QVERIFY(report.result.isFinished());
        QCOMPARE(report.result.action, AnnotationAction::copy);
        QImage png;
        QVERIFY(png.loadFromData(report.result.png, "PNG"));
        png = png.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(png.size(), size);
        const int w = size.width(), h = size.height();
        for (const QPoint corner : {QPoint(0, 0), QPoint(w - 1, 0), QPoint(0, h - 1), QPoint(w - 1, h - 1)})
            QCOMPARE(qAlpha(png.pixel(corner)), 0);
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
        // Only the four rounded corners, 8 by 8 at most, are not opaque.
        QVERIFY2(opaque >= w * h - 4 * 64, qPrintable(QString::number(opaque)));
    }

private slots:
    void initTestCase() {
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        input = std::make_unique<XTestInput>();
        QVERIFY(input->isConnected());
        probe = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(probe));
        root = xcb_setup_roots_iterator(xcb_get_setup(probe)).data->root;

        helper = std::make_unique<QProcess>();
        helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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

        controller = std::make_unique<RegionScreenshotController>(
            std::make_unique<SystemDisplayCapturer>(Platform::captureDisplays(), Platform::windowServer()));
        const GlobalHotkeyBinding binding = GlobalHotkeyBinding::defaultScreenshot;
        QCOMPARE(binding.displayName(), QStringLiteral("Ctrl+Shift+2"));
        hotKey = GlobalHotKey::create(binding.keyCode, binding.modifierMask, 1, [this] {
            controller->capture([this](const AnnotationResult& result, std::optional<QRectF> rect) {
                reports.append({result, rect});
            });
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
        if (probe)
            xcb_disconnect(probe);
        probe = nullptr;
        input.reset();
        windowManager.reset();
    }
    void init() {
        defaults = std::make_unique<ScopedUserDefaults>();
        // Selections are the exact drags, whatever accessibility bus there is.
        Platform::standardUserDefaults().setBool(QStringLiteral("screenshotElementSnap"), false);
        reports.clear();
        input->moveTo(QPoint(5, 5));
        settle();
    }
    void cleanup() {
        if (controller->isRunning())
            controller->dismiss();
        QTRY_VERIFY(screenCoveringOverrides().isEmpty());
        input->moveTo(QPoint(5, 5));
        defaults.reset();
    }

    // One override-redirect window per screen, mapped over the whole screen, showing what
    // the screen showed when the key was pressed.
    void hotKeyFreezesEveryScreen() {
        const QImage before = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        STEP(pressHotKey());
        const QList<xcb_window_t> covering = screenCoveringOverrides();
        QCOMPARE(covering.size(), QGuiApplication::screens().size());
        for (OverlayWindow* window : controller->windows()) {
            const WindowFacts f = facts(xcb_window_t(window->winId()));
            QVERIFY(f.overrideRedirect);
            QVERIFY(f.viewable);
            QCOMPARE(f.geometry, window->overlayScreen()->geometry());
            QVERIFY(covering.contains(xcb_window_t(window->winId())));
        }
        const QImage frozen = view()->frozen.convertToFormat(QImage::Format_RGB32);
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

    // While the overlay is key nobody else gets the keyboard; afterwards the helper does again.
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
        const QRect selected(helperRect.topLeft() + QPoint(40, 30), QSize(200, 160));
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
        STEP(checkCopiedPattern(report, selected.size(), QPoint(40, 30)));
    }

    // A secondary click ends the session: cancelled, once, and no overlay stays mapped.
    void rightClickCancels() {
        STEP(pressHotKey());
        const QList<OverlayWindow*> windows = controller->windows();
        input->click(emptyPoint(), 3);
        STEP(expectOneReport());
        QCOMPARE(reports.first().result, AnnotationResult::cancelled());
        QVERIFY(!reports.first().rect);
        QTRY_VERIFY(screenCoveringOverrides().isEmpty());
        QVERIFY(controller->windows().isEmpty());
    }

    // A click on the helper picks its window: copied are its own pixels at its frame.
    void clickPicksTheWindow() {
        STEP(pressHotKey());
        // Hovering offers the window; the click takes it.
        input->moveInSteps(QPoint(5, 5), helperRect.center(), 6);
        QTRY_VERIFY_WITH_TIMEOUT(view()->hoveredWindowRect.has_value(), 5000);
        input->click(helperRect.center());
        STEP(finishWithDoubleClick());
        STEP(expectOneReport());
        const Report& report = reports.first();
        QCOMPARE(report.rect, std::optional<QRectF>(global(helperRect)));
        STEP(checkCopiedPattern(report, helperRect.size(), QPoint(0, 0)));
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
        QTRY_VERIFY_WITH_TIMEOUT(view()->keyboardCandidate.has_value(), 5000);
        input->tap(XTestInput::returnKey);
        QTRY_VERIFY_WITH_TIMEOUT(view()->phase == ScreenshotOverlayView::Phase::annotating, 5000);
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
