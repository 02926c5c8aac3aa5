// Scroll capture against a real X server: wheel clicks reach the window under the pointer
// through XTEST and a process's window as sent events, and the frame grabber reads a
// region from the screen stream, counting a still screen as no new frames; the scroll bar
// of another program's Qt scroll area reads through its accessibility tree.
#include "platform/fake/RecordingSystemLog.h"
#include "platform/linux/AtspiAccessibilityTree.h"
#include "platform/linux/AtspiBus.h"
#include "platform/linux/LinuxPrivacyAccess.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/XcbCaptureDisplays.h"
#include "platform/linux/XcbScreenStreams.h"
#include "platform/linux/XcbScrollWheelEvents.h"
#include "platform/linux/XcbWindowServer.h"
#include "scroll/ScrollAccessibilityProbe.h"
#include "scroll/ScrollFrameGrabber.h"
#include "support/PrivateBus.h"
#include "support/PrivateXServer.h"
#include "support/ScrollClientProgram.h"
#include "support/XClientWindow.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>

namespace {

constexpr qint64 clientPID = 4242;

// The pointer in root pixels, read on a connection of the test's own.
QPoint pointer() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    QPoint at;
    if (auto* reply = xcb_query_pointer_reply(c, xcb_query_pointer(c, screen->root), nullptr)) {
        at = QPoint(reply->root_x, reply->root_y);
        std::free(reply);
    }
    xcb_disconnect(c);
    return at;
}

// Marks the window as the process's, as toolkits do with _NET_WM_PID.
void claim(xcb_window_t window, quint32 pid) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const char name[] = "_NET_WM_PID";
    if (auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr)) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, atom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        std::free(atom);
    }
    // A round trip: the property is set before anyone else asks for it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    xcb_disconnect(c);
}

} // namespace

class TestScrollInputX11 : public QObject {
    Q_OBJECT

private slots:
    void wheelClicksReachTheView() {
        XClientWindow client(QRect(100, 100, 300, 200), 0x4080c0);
        QVERIFY(client.isViewable());
        claim(client.window(), quint32(clientPID));
        XcbScrollWheelEvents events;
        QVERIFY2(events.canPost(), qPrintable(events.unavailableReason()));

        // Through the input system: the window under the pointer takes them.
        events.warpPointer(QPointF(250, 200));
        QTRY_COMPARE(pointer(), QPoint(250, 200));
        events.postLines(3, QPointF(250, 200), std::nullopt);
        QTRY_COMPARE(client.buttons(), (QList<int>{5, 5, 5}));

        // Sent to the process's window while the pointer is elsewhere.
        events.warpPointer(QPointF(700, 550));
        QTRY_COMPARE(pointer(), QPoint(700, 550));
        events.postLines(-2, QPointF(250, 200), clientPID);
        QTRY_COMPARE(client.buttons(), (QList<int>{5, 5, 5, 4, 4}));

        // Another process has no window there: nothing is sent, and 0 lines post nothing.
        events.postLines(1, QPointF(250, 200), clientPID + 1);
        events.postLines(0, QPointF(250, 200), std::nullopt);
        QTest::qWait(200);
        QCOMPARE(client.buttons().size(), 5);
    }

    void grabberReadsTheRegionAndSkipsStillFrames() {
        XClientWindow client(QRect(100, 100, 300, 200), 0x20c060);
        QVERIFY(client.isViewable());
        XcbScreenStreams streams;
        XcbCaptureDisplays displays;
        SystemClock clock;
        RecordingSystemLog log;
        // Root pixels (150, 150) to (250, 230) in global coordinates (y upwards on 600 rows).
        auto grabber = ScrollFrameGrabber::make(QRectF(150, 370, 100, 80), std::nullopt,
                                                {streams, displays, clock, log});
        QVERIFY(grabber);
        QCOMPARE(grabber->sourceRectPoints(), QRectF(150, 150, 100, 80));
        grabber->prepare();
        QVERIFY2(grabber->isRunning(), qPrintable(log.lines().join('\n')));
        QImage frame;
        QVERIFY(QTest::qWaitFor([&] { return !(frame = grabber->grab()).isNull(); }, 5000));
        QCOMPARE(frame.size(), QSize(100, 80));
        QCOMPARE(frame.pixel(50, 40), qRgb(0x20, 0xc0, 0x60));

        // Nothing moves: ticks bring the same pixels and count as no frames.
        QTest::qWait(400);
        grabber->waitForIntake();
        QVERIFY(grabber->grab().isNull());
        const auto still = grabber->settleState();
        QTest::qWait(300);
        grabber->waitForIntake();
        const auto later = grabber->settleState();
        QCOMPARE(later.frameCount, still.frameCount);
        QVERIFY(later.sinceLastFrame >= still.sinceLastFrame + 0.25);
        grabber->stop();
        QVERIFY(log.lines().isEmpty());
    }

    void scrollBarReadsTopAndBottom() {
        QTemporaryDir folder;
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        client.setProcessEnvironment(environment);
        client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        client.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--scroll-client"), folder.filePath(QStringLiteral("document.png"))});
        QVERIFY(client.waitForStarted());
        const auto ending = qScopeGuard([&] {
            client.kill();
            client.waitForFinished(5000);
        });
        QVERIFY(QTest::qWaitFor([&] { return client.canReadLine() || client.waitForReadyRead(50); }, 20000));
        const QList<QByteArray> ready = client.readLine().trimmed().split(' ');
        QCOMPARE(ready.value(0), QByteArray("ready"));
        const QRect viewport(ready.value(1).toInt(), ready.value(2).toInt(), ready.value(3).toInt(),
                             ready.value(4).toInt());
        const QPointF centre(viewport.center());

        AtspiAccessibilityTree tree(std::make_shared<AtspiBus>());
        XcbWindowServer windows;
        LinuxPrivacyAccess privacy;
        const ScrollAccessibilityProbe::Services services{tree, windows, privacy,
                                                          QCoreApplication::applicationPid()};
        std::unique_ptr<ScrollAccessibilityProbe> probe;
        // The user's accessibility switch, as a desktop's settings turn it on.
        QCOMPARE(
            QProcess::execute(QStringLiteral("dbus-send"),
                              {QStringLiteral("--session"), QStringLiteral("--dest=org.a11y.Bus"),
                               QStringLiteral("--print-reply"), QStringLiteral("/org/a11y/bus"),
                               QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                               QStringLiteral("string:org.a11y.Status"), QStringLiteral("string:IsEnabled"),
                               QStringLiteral("variant:boolean:true")}),
            0);
        QTRY_VERIFY_WITH_TIMEOUT(privacy.isAccessibilityEnabled(), 10000);
        // The program's accessibility comes up a while after its window.
        QVERIFY2(QTest::qWaitFor(
                     [&] { return bool(probe = ScrollAccessibilityProbe::make(centre, services)); }, 20000),
                 "no scroll bar found over the accessibility bus");
        QCOMPARE(probe->value(), std::optional<double>(0.0));

        // Wheel clicks to the end of the document.
        XcbScrollWheelEvents events;
        QVERIFY2(events.canPost(), qPrintable(events.unavailableReason()));
        events.warpPointer(centre);
        QTRY_COMPARE(pointer(), viewport.center());
        events.postLines(100, centre, std::nullopt);
        bool atEnd = false;
        QVERIFY(QTest::qWaitFor(
            [&] {
                client.waitForReadyRead(50);
                while (client.canReadLine()) {
                    const QList<QByteArray> line = client.readLine().trimmed().split(' ');
                    atEnd = line.value(0) == "value" && line.value(1) == line.value(2);
                }
                return atEnd;
            },
            20000));
        QTRY_COMPARE(probe->value(), std::optional<double>(1.0));

        // Nowhere over another program's window: no probe.
        QVERIFY(!ScrollAccessibilityProbe::make(QPointF(40, 40), services));
    }
};

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "--scroll-client") == 0)
        return runScrollClient(argc, argv);
    PrivateXServer server("800x600x24");
    if (!server.isRunning()) {
        std::fprintf(stderr, "no private X server\n");
        return 1;
    }
    // A session bus of our own, so that the accessibility bus is ours alone.
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        std::fprintf(stderr, "no private session bus\n");
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    QGuiApplication app(argc, argv);
    TestScrollInputX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scroll_input_x11.moc"
