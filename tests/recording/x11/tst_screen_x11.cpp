// Display and window grabs, trimming, our chrome and the element detector on a real
// X server, without and with a compositing manager.
#include "platform/AccessibilityTree.h"
#include "platform/CaptureDisplays.h"
#include "platform/Platform.h"
#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "recording/engine/RecordingTarget.h"
#include "screen/CaptureChromePanel.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/ElementDetector.h"
#include "screen/SystemDisplayCapturer.h"
#include "screen/WindowImageTrimmer.h"
#include "support/MainLoopWatch.h"
#include "support/PrivateXServer.h"
#include "support/ScopedOverrides.h"

#include <QApplication>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Quadrants in four colours, a one-pixel grid every 7 pixels and a marker square:
// any offset or scaling shows.
QImage pattern(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const int w = size.width() / 2, h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(200, 30, 30));
    painter.fillRect(w, 0, size.width() - w, h, QColor(30, 200, 30));
    painter.fillRect(0, h, w, size.height() - h, QColor(30, 30, 200));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(220, 220, 40));
    for (int x = 0; x < size.width(); x += 7)
        painter.fillRect(x, 0, 1, size.height(), QColor(10, 10, 10));
    painter.fillRect(11, 13, 5, 3, Qt::white);
    return image;
}

class PatternWindow : public QWidget {
public:
    PatternWindow() { setWindowFlags(Qt::FramelessWindowHint); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, pattern(size()));
    }
};

// A translucent window: fully transparent margin of 20 pixels around an opaque box.
class MarginWindow : public QWidget {
public:
    MarginWindow() {
        setWindowFlags(Qt::FramelessWindowHint);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.fillRect(rect().adjusted(20, 20, -20, -20), QColor(40, 90, 160));
    }
};

// The other program of these tests: a green window with a button, with accessibility.
int runHelper(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setGeometry(300, 200, 300, 200);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0, 160, 0));
    window.setPalette(palette);
    auto* button = new QPushButton(QStringLiteral("Press"), &window);
    button->setGeometry(20, 30, 120, 40);
    window.show();
    QTimer::singleShot(300, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return app.exec();
}

// Another client that repaints a small window of its own over and over, on a thread and
// a connection of its own, so that the screen never goes quiet while it runs: a wait for a
// quiet screen then lasts its whole timeout, whatever the main thread does meanwhile.
class BusyScreen {
public:
    int frames() const { return frames_; }

private:
    void paint(std::stop_token stop) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (!xcb_connection_has_error(c)) {
            xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
            const xcb_window_t window = xcb_generate_id(c);
            const quint32 attributes[] = {screen->black_pixel, 1};
            xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 8, 8, 0,
                              XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                              XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, attributes);
            xcb_map_window(c, window);
            const xcb_gcontext_t gc = xcb_generate_id(c);
            xcb_create_gc(c, gc, window, 0, nullptr);
            const xcb_rectangle_t all{0, 0, 8, 8};
            for (quint32 n = 0; !stop.stop_requested(); ++n) {
                const quint32 colour = n % 2 ? screen->white_pixel : screen->black_pixel;
                xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
                xcb_poly_fill_rectangle(c, window, gc, 1, &all);
                xcb_flush(c);
                ++frames_;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        }
        xcb_disconnect(c);
    }

    std::atomic<int> frames_ = 0;
    std::jthread painter_{[this](std::stop_token stop) { paint(stop); }};
};

void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(40);
    }
}

} // namespace

class TestScreenX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void displaysComeFromRandR();
    void withoutCompositor();
    void withCompositor();
    void elementChainOfAnotherProgram();
    void windowsWithoutAPidStillHaveAnOwner();
    void windowsWhollyOffTheScreenAreNotListed();

private:
    void checkGrabs(const char* label);
    void startHelper();

    QProcess helper_;
    QProcess compositor_;
    qint64 dbusPid_ = 0;
};

void TestScreenX11::initTestCase() {
    // A private session bus, so the accessibility bus is ours alone.
    QProcess dbus;
    dbus.start(QStringLiteral("dbus-daemon"), {"--session", "--fork", "--print-address=1", "--print-pid=1"});
    QVERIFY(dbus.waitForFinished(10000));
    const QStringList lines =
        QString::fromUtf8(dbus.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    qputenv("DBUS_SESSION_BUS_ADDRESS", lines[0].toUtf8());
    dbusPid_ = lines[1].toLongLong();
    startHelper();
}

void TestScreenX11::cleanupTestCase() {
    helper_.kill();
    helper_.waitForFinished();
    if (dbusPid_ > 0)
        ::kill(pid_t(dbusPid_), SIGTERM);
}

void TestScreenX11::startHelper() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    helper_.setProcessEnvironment(env);
    helper_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    helper_.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--helper")});
    QVERIFY(helper_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(helper_.canReadLine() || helper_.waitForReadyRead(100), 15000);
    QCOMPARE(helper_.readLine().trimmed(), QByteArray("ready"));
}

void TestScreenX11::displaysComeFromRandR() {
    CaptureDisplays& displays = Platform::captureDisplays();
    QVERIFY2(displays.isAvailable(), qPrintable(displays.unavailableReason()));
    const auto screens = displays.screens();
    QCOMPARE(screens.size(), 1);
    QVERIFY(screens[0].displayID);
    QCOMPARE(screens[0].frame, QRectF(0, 0, 800, 600));
    QCursor::setPos(100, 50);
    QTRY_COMPARE(displays.pointerLocation(), QPointF(100, 550));
    // The mode's pixels per point make a recording's scale.
    QCOMPARE(displays.modePixelWidth(*screens[0].displayID), std::optional<int>(800));
    QCOMPARE(displays.modePixelWidth(*screens[0].displayID + 1000), std::nullopt);
    const auto whole = RecordingTarget::displayUnderCursor(displays);
    QVERIFY(whole);
    QCOMPARE(whole->displayID(), *screens[0].displayID);
    QCOMPARE(whole->scale(), 1.0);
    QCOMPARE(whole->screenRect(), QRectF(0, 0, 800, 600));
    // Both ways give the same pixels.
    const QImage first = displays.grab(*screens[0].displayID);
    QCOMPARE(first.size(), QSize(800, 600));
    QCOMPARE(displays.grabAgain(*screens[0].displayID), first);

    // Grabs reuse the memory of earlier ones only once nobody holds them.
    const QImage before = first.copy();
    QImage covered;
    {
        QWidget cover;
        cover.setWindowFlags(Qt::FramelessWindowHint);
        cover.setGeometry(10, 10, 100, 80);
        cover.setAutoFillBackground(true);
        QPalette magenta = cover.palette();
        magenta.setColor(QPalette::Window, Qt::magenta);
        cover.setPalette(magenta);
        cover.show();
        QVERIFY(QTest::qWaitForWindowExposed(&cover));
        settle();
        covered = displays.grab(*screens[0].displayID);
        // Its frame from the window list, in global screen space.
        QCOMPARE(
            RecordingTarget::windowScreenRect(quint32(cover.winId()), Platform::windowServer(), displays),
            std::optional<QRectF>(QRectF(10, 510, 100, 80)));
    }
    settle();
    QCOMPARE(covered.pixelColor(50, 50), QColor(Qt::magenta));
    QCOMPARE(first, before);
    covered = QImage();
    const QImage uncovered = displays.grab(*screens[0].displayID);
    QCOMPARE(uncovered, displays.grabAgain(*screens[0].displayID));
    QCOMPARE(uncovered, before);
}

void TestScreenX11::checkGrabs(const char* label) {
    qInfo("%s", label);
    SystemDisplayCapturer capturer(Platform::captureDisplays(), Platform::windowServer());
    PatternWindow window;
    window.setGeometry(40, 60, 160, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle();
    // From the display, pixel-exact at its place.
    const auto all = capturer.captureAllScreens().result();
    QCOMPARE(all.size(), 1);
    QCOMPARE(all[0].scale, 1.0);
    const QImage expected = pattern({160, 120});
    QCOMPARE(all[0].image.copy(40, 60, 160, 120), expected);
    // Alone, through the window's own pixels.
    const auto alone = capturer.captureWindow(quint32(window.winId())).result();
    QVERIFY(alone);
    QCOMPARE(alone->convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);

    // Our own window is listed with our process and its bounds.
    const auto list = Platform::windowServer().windowList();
    auto own = std::find_if(list.begin(), list.end(),
                            [&](const WindowListEntry& e) { return e.number == qint64(window.winId()); });
    QVERIFY(own != list.end());
    QCOMPARE(own->ownerPID, qint64(::getpid()));
    QCOMPARE(own->bounds, std::optional<QRectF>(QRectF(40, 60, 160, 120)));
    QCOMPARE(own->layer, std::optional<qint64>(WindowLevels::normal));
    // The list runs front to back: our newest window is above the helper's.
    auto helperEntry = std::find_if(list.begin(), list.end(), [&](const WindowListEntry& e) {
        return e.ownerPID == helper_.processId();
    });
    QVERIFY(helperEntry != list.end());
    QVERIFY(own < helperEntry);

    // A translucent window comes back trimmed to its opaque box.
    MarginWindow margin;
    margin.setGeometry(450, 380, 200, 140);
    margin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&margin));
    settle();
    const auto translucent = capturer.captureWindow(quint32(margin.winId())).result();
    QVERIFY(translucent);
    QCOMPARE(translucent->size(), QSize(200, 140));
    const auto trimmed = WindowImageTrimmer::trimmedToOpaqueContent(*translucent);
    QVERIFY(trimmed);
    QCOMPARE(trimmed->box, QRect(20, 20, 160, 100));
    QCOMPARE(trimmed->image.pixelColor(80, 50), QColor(40, 90, 160));

    // Our registered chrome panel stays out of our display grab, over the other program's window.
    ScopedPreferencesStore defaults;
    CaptureChromeRegistry chrome;
    CaptureChromePanel panel(chrome);
    panel.setGeometry(330, 300, 80, 60);
    panel.setAutoFillBackground(true);
    QPalette red = panel.palette();
    red.setColor(QPalette::Window, Qt::red);
    panel.setPalette(red);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    settle();
    QCOMPARE(capturer.captureAllScreensSynchronously().first().image.pixelColor(370, 330), QColor(Qt::red));
    QList<CapturedDisplay> grabbed;
    chrome.withChromeHidden(Platform::windowServer(),
                            [&] { grabbed = capturer.captureAllScreensSynchronously(); });
    QCOMPARE(grabbed.size(), 1);
    QCOMPARE(grabbed.first().image.pixelColor(370, 330), QColor(0, 160, 0));
    QVERIFY(panel.isVisible());

    // The same wait without the main thread waiting: the loop turns while the screen
    // repaints, and once told, the grab shows what lay beneath the panel. Another client
    // keeps the screen changing, so the wait takes its whole 600 ms: waited out on the main
    // thread, that would show as a gap far longer than a busy machine makes.
    settle();
    {
        BusyScreen busy;
        QTRY_VERIFY(busy.frames() > 5);
        MainLoopWatch watch;
        panel.hide();
        bool repainted = false;
        Platform::windowServer().whenRepainted(0.6, [&] { repainted = true; });
        QVERIFY(!repainted);
        QTRY_VERIFY_WITH_TIMEOUT(repainted, 5000);
        QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
    }
    QCOMPARE(capturer.captureAllScreensSynchronously().first().image.pixelColor(370, 330), QColor(0, 160, 0));
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
}

void TestScreenX11::withoutCompositor() {
    QVERIFY(!Platform::screens().isCompositing());
    checkGrabs("without a compositing manager");
}

void TestScreenX11::withCompositor() {
    if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
        QSKIP("xcompmgr is not installed");
    compositor_.start(QStringLiteral("xcompmgr"), {});
    QVERIFY(compositor_.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(Platform::screens().isCompositing(), 10000);
    checkGrabs("with xcompmgr");
    compositor_.terminate();
    compositor_.waitForFinished();
}

void TestScreenX11::elementChainOfAnotherProgram() {
    AccessibilityTree& tree = Platform::accessibilityTree();
    QVERIFY(tree.isReachable());
    const qint64 pid = helper_.processId();
    ElementDetector::enableAccessibility(tree, pid);
    // The button's middle; the helper's window is at (300, 200).
    const QPointF point(300 + 20 + 60, 200 + 30 + 20);
    QList<ElementDetector::DetectedElement> chain;
    QTRY_VERIFY_WITH_TIMEOUT((chain = ElementDetector::elementChain(tree, point, pid, 16)).size() >= 2,
                             20000);
    QCOMPARE(chain.first().frame, QRectF(320, 230, 120, 40));
    QCOMPARE(ElementDetector::role(tree, chain.first().element),
             std::optional<QString>(QStringLiteral("push button")));
    QCOMPARE(ElementDetector::text(tree, chain.first().element),
             std::optional<QString>(QStringLiteral("Press")));
    QVERIFY(std::any_of(chain.begin(), chain.end(),
                        [](const auto& e) { return e.frame == QRectF(300, 200, 300, 200); }));
    // Nothing of ours answers for a process that does not exist.
    QVERIFY(ElementDetector::elementChain(tree, point, 999999, 16).isEmpty());
}

// Override-redirect windows of a client of its own that set no _NET_WM_PID: one names a
// client leader that does, one names nothing, one says it comes from another machine.
void TestScreenX11::windowsWithoutAPidStillHaveAnOwner() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QVERIFY(c && !xcb_connection_has_error(c));
    const auto closing = qScopeGuard([c] { xcb_disconnect(c); });
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const auto internAtom = [c](const char* name) {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    };
    const xcb_atom_t pidAtom = internAtom("_NET_WM_PID");
    const xcb_atom_t leaderAtom = internAtom("WM_CLIENT_LEADER");
    const auto makeWindow = [&](int x, int y, bool mapped) {
        const xcb_window_t window = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(x), int16_t(y), 120, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        if (mapped)
            xcb_map_window(c, window);
        return window;
    };
    const xcb_window_t leader = makeWindow(0, 0, false);
    const uint32_t leaderPID = 4242;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, leader, pidAtom, XCB_ATOM_CARDINAL, 32, 1, &leaderPID);
    const xcb_window_t led = makeWindow(700, 60, true);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, led, leaderAtom, XCB_ATOM_WINDOW, 32, 1, &leader);
    const xcb_window_t bare = makeWindow(700, 200, true);
    const xcb_window_t remote = makeWindow(700, 340, true);
    const QByteArray elsewhere("elsewhere.example.org");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, remote, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8,
                        uint32_t(elsewhere.size()), elsewhere.constData());
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    // -1 for a window not listed, 0 for one listed without an owner.
    const auto owner = [](xcb_window_t window) -> qint64 {
        for (const WindowListEntry& entry : Platform::windowServer().windowList())
            if (entry.number == qint64(window))
                return entry.ownerPID.value_or(0);
        return -1;
    };
    // The leader's process; the one the X server knows for our connection; and none at all,
    // as the server's answer would name whatever forwards the other machine's client.
    QCOMPARE(owner(led), qint64(leaderPID));
    QCOMPARE(owner(bare), qint64(::getpid()));
    QCOMPARE(owner(remote), qint64(0));
}

void TestScreenX11::windowsWhollyOffTheScreenAreNotListed() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    QVERIFY(c && !xcb_connection_has_error(c));
    const auto closing = qScopeGuard([c] { xcb_disconnect(c); });
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    // Override-redirect and mapped, as a window manager's check window or a menu.
    const auto makeWindow = [&](int x, int y, int width, int height) {
        const xcb_window_t window = xcb_generate_id(c);
        const uint32_t values[] = {screen->white_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(x), int16_t(y),
                          uint16_t(width), uint16_t(height), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, window);
        return window;
    };
    const int w = screen->width_in_pixels, h = screen->height_in_pixels;
    const xcb_window_t check = makeWindow(-100, -100, 1, 1);
    const xcb_window_t beyondRight = makeWindow(w + 10, 40, 120, 80);
    const xcb_window_t beyondBottom = makeWindow(40, h, 120, 80);
    const xcb_window_t straddling = makeWindow(-60, -40, 120, 80);
    const xcb_window_t corner = makeWindow(w - 1, h - 1, 120, 80);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    const QList<WindowListEntry> list = Platform::windowServer().windowList();
    const auto listed = [&list](xcb_window_t window) {
        return std::any_of(list.begin(), list.end(),
                           [window](const WindowListEntry& e) { return e.number == qint64(window); });
    };
    QVERIFY(!listed(check));
    QVERIFY(!listed(beyondRight));
    QVERIFY(!listed(beyondBottom));
    // A single pixel on the screen is enough to be seen.
    QVERIFY(listed(straddling));
    QVERIFY(listed(corner));
}

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--helper") == 0)
        return runHelper(argc, argv);
    PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("tst_screen_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestScreenX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screen_x11.moc"
