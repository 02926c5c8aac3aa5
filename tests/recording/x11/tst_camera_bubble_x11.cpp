// The camera bubble's window on a private X server, over another program: without a
// compositing manager it maps unmanaged without taking the keyboard, shows only the bubble
// (a press in its margin reaches the program below), moves under a real drag, grows by a
// wheel notch and opens its menu on a right click; with one it shows through its margin
// and casts its shadow there.
#include "OtherProgram.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/X11PanelWindows.h"
#include "recording/CameraBubbleTestSupport.h"
#include "support/PrivateXServer.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <memory>
#include <xcb/xcb.h>

namespace {

// One pixel of what the screen shows, read from the root window.
QRgb screenPixel(const XProbe& probe, QPoint at) {
    xcb_connection_t* c = probe.connection();
    auto* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, probe.root(), qint16(at.x()), qint16(at.y()), 1, 1, ~0u),
        nullptr);
    QRgb pixel = 0;
    if (reply && xcb_get_image_data_length(reply) >= 4)
        pixel = *reinterpret_cast<const quint32*>(xcb_get_image_data(reply)) & 0xffffff;
    std::free(reply);
    return pixel;
}

void saveScreen(const XProbe& probe, const QRect& area, const QString& name) {
    xcb_connection_t* c = probe.connection();
    auto* reply = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, probe.root(),
                                                    qint16(area.x()), qint16(area.y()), quint16(area.width()),
                                                    quint16(area.height()), ~0u),
                                      nullptr);
    if (reply && xcb_get_image_data_length(reply) >= area.width() * area.height() * 4) {
        const QImage image(xcb_get_image_data(reply), area.width(), area.height(), QImage::Format_RGB32);
        image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name + QStringLiteral(".png")));
    }
    std::free(reply);
}

} // namespace

class TestCameraBubbleX11 : public QObject {
    Q_OBJECT

    XProbe probe;
    XTestInput input;
    std::unique_ptr<X11PanelWindows> windows;
    QtScreens screens;
    FakeWindowServer windowServer;

    struct Session {
        ScopedPreferencesStore defaults;
        SettingsStore settings{*defaults};
        RecordingCameraPreferences preferences{*defaults};
        FakeBubbleHost host;
        RecordingCameraAdjustments adjustments;
        Session(PanelWindows& windows, const Screens& screens, WindowServer& server)
            : host(windows, screens, preferences),
              adjustments(host, preferences, {settings, screens, server}) {}
    };

    // A bubble of 160 points at the bottom right of a region 100 points in from the screen's
    // top-left corner, 800 x 600 large.
    std::unique_ptr<Session> shownBubble() {
        auto session = std::make_unique<Session>(*windows, screens, windowServer);
        session->host.region = screens.fromQt(QRectF(100, 100, 800, 600));
        session->host.show();
        session->adjustments.connect(session->host.panel->bubble());
        RecordingCameraBubblePanel& panel = *session->host.panel;
        if (!QTest::qWaitForWindowExposed(&panel) ||
            !QTest::qWaitFor([&] { return probe.facts(xcb_window_t(panel.winId())).viewable; }))
            return nullptr;
        // Painted and cut to its shape, which is also where it takes the pointer.
        const QPoint inside = box(*session).center() + QPoint(0, 50);
        if (!QTest::qWaitFor([&] { return screenPixel(probe, inside) == 0; }))
            return nullptr;
        return session;
    }
    // The bubble's box in Qt's coordinates.
    QRect box(const Session& session) const { return screens.toQt(session.host.panel->frame()).toRect(); }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(probe.isConnected());
        QVERIFY(input.isConnected());
        windows = std::make_unique<X11PanelWindows>();
        QVERIFY(!windows->isCompositing());
    }
    void cleanupTestCase() { windows.reset(); }

    void showsOnlyTheBubbleWithoutTakingTheKeyboard() {
        OtherProgram other(QRect(0, 0, 1000, 800));
        auto session = shownBubble();
        QVERIFY(session);
        RecordingCameraBubblePanel& panel = *session->host.panel;
        const auto id = xcb_window_t(panel.winId());
        QCOMPARE(panel.overlayWindowID(), quint32(id));
        QVERIFY(probe.facts(id).overrideRedirect);
        QCOMPARE(other.focus(), other.window);
        // 800 x 600 region, 160 automatic: the box at 900 - 16 - 180 across, 700 - 16 - 180 down.
        const QRect shown = box(*session);
        QCOMPARE(shown, QRect(704, 504, 180, 180));
        // Black inside the circle, the program beside it in the margin and the circle's corners.
        QCOMPARE(screenPixel(probe, shown.center() + QPoint(0, 50)), QRgb(0));
        QCOMPARE(screenPixel(probe, shown.topLeft() + QPoint(4, 4)), QRgb(otherProgramColor));
        QCOMPARE(screenPixel(probe, shown.topLeft() + QPoint(22, 22)), QRgb(otherProgramColor));
        saveScreen(probe, shown.adjusted(-20, -20, 20, 20), QStringLiteral("camera-bubble-x11"));

        // A press in the margin is the program's.
        input.moveTo(shown.topLeft() + QPoint(4, 90));
        input.click(shown.topLeft() + QPoint(4, 90));
        input.sync();
        QVERIFY(other.waitForPresses(1));
        QCOMPARE(session->host.reconfigured.size(), 0);
    }

    void dragMovesTheBubbleAndKeepsItsPlace() {
        OtherProgram other(QRect(0, 0, 1000, 800));
        auto session = shownBubble();
        QVERIFY(session);
        const QRect before = box(*session);
        // 200 left and 150 up: away from the edges and the middle, which would snap.
        input.drag(before.center(), before.center() - QPoint(200, 150), 10);
        input.sync();
        QTRY_COMPARE(box(*session).topLeft(), before.topLeft() - QPoint(200, 150));
        const QPointF stored = session->preferences.position();
        QVERIFY(std::abs(stored.x() - (1 - 200.0 / 588)) < 1e-9);
        QVERIFY(std::abs(stored.y() - 150.0 / 388) < 1e-9);
        // Near the region's middle it snaps there.
        const QRect moved = box(*session);
        const int middleX = 100 + 16 + 294;
        input.drag(moved.center(), moved.center() + QPoint(middleX - moved.x() + 10, 0), 10);
        input.sync();
        QTRY_COMPARE(box(*session).x(), middleX);
        QCOMPARE(session->preferences.position().x(), 0.5);
        QCOMPARE(other.focus(), other.window);
    }

    void wheelGrowsTheBubbleAndRightClickOpensItsMenu() {
        OtherProgram other(QRect(0, 0, 1000, 800));
        auto session = shownBubble();
        QVERIFY(session);
        const QRect before = box(*session);
        input.moveTo(before.center());
        input.wheel(1);
        input.sync();
        QTRY_COMPARE(session->host.options.size, 166.0);
        QCOMPARE(session->settings.load().recordingCameraSize, 166);
        QTRY_COMPARE(box(*session).size(), QSize(186, 186));

        // The menu runs its own loop: it is looked at and closed from inside it.
        bool sawMenu = false;
        bool wasOpen = false;
        QTimer::singleShot(300, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            sawMenu = menu && menu->objectName() == QStringLiteral("recordingCameraMenu");
            wasOpen = RecordingCameraAdjustments::isMenuOpen();
            if (menu)
                menu->close();
        });
        const QPoint inside = box(*session).center();
        input.moveTo(inside);
        input.click(inside, 3);
        input.sync();
        QTRY_VERIFY(sawMenu);
        QVERIFY(wasOpen);
        QTRY_VERIFY(!RecordingCameraAdjustments::isMenuOpen());
        QCOMPARE(session->host.panel->level(), RecordingCameraLevels::recording);
        QCOMPARE(other.presses, 0);
    }

    void withCompositorTheMarginShowsThroughWithTheShadow() {
        if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            QSKIP("xcompmgr is not installed");
        OtherProgram other(QRect(0, 0, 1000, 800));
        QProcess compositor;
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY(windows->isCompositing());
        {
            auto session = shownBubble();
            QVERIFY(session);
            QVERIFY(!session->host.panel->paintedShape());
            const QRect shown = box(*session);
            QTRY_COMPARE(screenPixel(probe, shown.topLeft() + QPoint(2, 2)), QRgb(otherProgramColor));
            // Just below the circle the program shows darkened by the shadow.
            const QColor shadowed =
                QColor::fromRgb(screenPixel(probe, QPoint(shown.center().x(), shown.bottom() - 7)));
            const QColor program = QColor::fromRgb(otherProgramColor);
            QVERIFY2(shadowed.value() < program.value() && shadowed.blue() > 0, qPrintable(shadowed.name()));
            saveScreen(probe, shown.adjusted(-20, -20, 20, 20),
                       QStringLiteral("camera-bubble-x11-compositor"));
        }
        compositor.terminate();
        QVERIFY(compositor.waitForFinished());
        QTRY_VERIFY(!windows->isCompositing());
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("1280x1024x24");
    if (!server.isRunning()) {
        std::fputs("tst_camera_bubble_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestCameraBubbleX11 test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_camera_bubble_x11.moc"
