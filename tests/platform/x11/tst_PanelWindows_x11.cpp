// Floating panels on a real X server with openbox: where they sit, the states the window
// manager sees, flags that change on the live window, the pointer's way through them, and
// their stacking with the panels they own and the read-outs.
#include "platform/linux/X11PanelWindows.h"
#include "support/PrivateXServer.h"
#include "support/WindowManagerSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Fills itself with one colour and counts the presses and keys that reach it.
class Plate : public QWidget {
public:
    explicit Plate(QColor color, Qt::WindowFlags flags = {}) : QWidget(nullptr, flags), color_(color) {}
    int presses = 0;
    int keys = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }
    void keyPressEvent(QKeyEvent*) override { ++keys; }

private:
    QColor color_;
};

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return result;
}

QList<quint32> propertyValues(const XProbe& probe, xcb_window_t window, const char* name, xcb_atom_t type) {
    QList<quint32> values;
    xcb_connection_t* c = probe.connection();
    xcb_get_property_reply_t* reply =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, atom(c, name), type, 0, 1024), nullptr);
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
        for (int i = 0; i < xcb_get_property_value_length(reply) / 4; ++i)
            values.append(data[i]);
    }
    std::free(reply);
    return values;
}

bool hasState(const XProbe& probe, const QWidget& widget, const char* state) {
    return propertyValues(probe, xcb_window_t(widget.winId()), "_NET_WM_STATE", XCB_ATOM_ATOM)
        .contains(atom(probe.connection(), state));
}

// The input field of WM_HINTS (flag 1 marks it set).
bool takesInput(const XProbe& probe, const QWidget& widget) {
    const QList<quint32> hints =
        propertyValues(probe, xcb_window_t(widget.winId()), "WM_HINTS", XCB_ATOM_WM_HINTS);
    return hints.size() < 2 || !(hints[0] & 1) || hints[1] != 0;
}

// The root's child that holds the window, and its place among the root's children (bottom first).
int stackIndex(const XProbe& probe, xcb_window_t window) {
    xcb_connection_t* c = probe.connection();
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
        if (!tree)
            return -1;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == probe.root())
            break;
        window = parent;
    }
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, probe.root()), nullptr);
    int index = -1;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
            if (children[i] == window)
                index = i;
    }
    std::free(tree);
    return index;
}

QRgb pixelAt(QPoint global) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, global.x(), global.y(), 1, 1)
        .toImage()
        .pixel(0, 0);
}

bool viewable(const XProbe& probe, const QWidget& widget) {
    return probe.facts(xcb_window_t(widget.winId())).viewable;
}

} // namespace

class TestPanelWindowsX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowManagerSession> windowManager;
    std::unique_ptr<X11PanelWindows> windows;
    XProbe probe;
    XTestInput input;

    std::unique_ptr<Plate> panel(PanelRole role, QRect geometry, QColor color = Qt::red) {
        auto plate = std::make_unique<Plate>(color);
        windows->prepare(*plate, role);
        windows->setGeometry(*plate, geometry);
        return plate;
    }
    bool shown(QWidget& widget) {
        windows->showInFront(widget);
        return QTest::qWaitForWindowExposed(&widget) &&
               QTest::qWaitFor([&] { return viewable(probe, widget); });
    }

    // A click at the point, once the server sends the pointer's events there to the window.
    // The window manager copies a shape to its frame a moment after the window's own.
    bool clickReaches(QPoint where, Plate& expected) {
        const int before = expected.presses;
        input.moveTo(where);
        if (!QTest::qWaitFor([&] { return probe.windowUnderPointer() == xcb_window_t(expected.winId()); })) {
            qWarning("under the pointer at (%d, %d): 0x%x, expected 0x%x", where.x(), where.y(),
                     unsigned(probe.windowUnderPointer()), unsigned(expected.winId()));
            return false;
        }
        input.click(where);
        if (QTest::qWaitFor([&] { return expected.presses == before + 1; }))
            return true;
        qWarning("the press at (%d, %d) did not reach 0x%x", where.x(), where.y(),
                 unsigned(expected.winId()));
        return false;
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        QVERIFY(probe.isConnected());
        QVERIFY(input.isConnected());
        windows = std::make_unique<X11PanelWindows>();
        QVERIFY(!windows->isCompositing());
    }
    void cleanupTestCase() {
        windows.reset();
        windowManager.reset();
    }

    void stickerFloatsOutOfTheTaskbar() {
        auto sticker = panel(PanelRole::sticker, QRect(100, 100, 200, 120));
        QVERIFY(shown(*sticker));
        // The window manager sets the states; on a loaded machine that can take seconds.
        for (int round = 0; round < 3; ++round) {
            QTRY_VERIFY_WITH_TIMEOUT(hasState(probe, *sticker, "_NET_WM_STATE_ABOVE"), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(hasState(probe, *sticker, "_NET_WM_STATE_SKIP_TASKBAR"), 20000);
            QTRY_VERIFY_WITH_TIMEOUT(hasState(probe, *sticker, "_NET_WM_STATE_SKIP_PAGER"), 20000);
            QVERIFY(takesInput(probe, *sticker));
            // Hidden and shown again at once, it keeps its states.
            windows->hideFromScreen(*sticker);
            QTRY_VERIFY(!viewable(probe, *sticker));
            QVERIFY(shown(*sticker));
        }
    }

    void reportsWhenOtherWindowsHideAllOfIt() {
        auto sticker = panel(PanelRole::sticker, QRect(200, 200, 160, 100));
        QVERIFY(shown(*sticker));
        QWindow* window = sticker->windowHandle();
        QVERIFY(!window->property(coveredWindowProperty).toBool());
        // An unmanaged window over all of it, then over only part of it.
        Plate cover(Qt::blue, Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        cover.setGeometry(150, 150, 300, 200);
        cover.show();
        QTRY_VERIFY_WITH_TIMEOUT(window->property(coveredWindowProperty).toBool(), 20000);
        cover.move(300, 150);
        QTRY_VERIFY_WITH_TIMEOUT(!window->property(coveredWindowProperty).toBool(), 20000);
        cover.move(150, 150);
        QTRY_VERIFY_WITH_TIMEOUT(window->property(coveredWindowProperty).toBool(), 20000);
        cover.hide();
        QTRY_VERIFY_WITH_TIMEOUT(!window->property(coveredWindowProperty).toBool(), 20000);
    }

    void keepsTheExactFrame_data() {
        QTest::addColumn<QRect>("first");
        QTest::addColumn<QRect>("second");
        QTest::newRow("on screen") << QRect(100, 80, 200, 120) << QRect(400, 300, 260, 90);
        QTest::newRow("past the top-left corner") << QRect(-60, -40, 200, 120) << QRect(-150, 500, 300, 200);
        QTest::newRow("past the bottom-right corner")
            << QRect(900, 700, 200, 120) << QRect(700, -30, 400, 60);
    }
    void keepsTheExactFrame() {
        QFETCH(QRect, first);
        QFETCH(QRect, second);
        auto sticker = panel(PanelRole::sticker, first);
        QVERIFY(shown(*sticker));
        const auto id = xcb_window_t(sticker->winId());
        QTRY_COMPARE(probe.rootRect(id), first);
        windows->setGeometry(*sticker, second);
        QTRY_COMPARE(probe.rootRect(id), second);
        QCOMPARE(sticker->geometry(), second);
    }

    void flagsChangeOnTheLiveWindow() {
        auto sticker = panel(PanelRole::sticker, QRect(150, 150, 200, 120));
        QVERIFY(shown(*sticker));
        const auto id = xcb_window_t(sticker->winId());
        const QRect where = probe.rootRect(id);
        const auto unchanged = [&] {
            return sticker->winId() == id && viewable(probe, *sticker) && probe.rootRect(id) == where;
        };
        windows->setAcceptsFocus(*sticker, false);
        QTRY_VERIFY(!takesInput(probe, *sticker));
        QVERIFY(unchanged());
        windows->setIgnoresMouseEvents(*sticker, true);
        windows->setLevel(*sticker, PanelLevel::normal);
        QTRY_VERIFY(!hasState(probe, *sticker, "_NET_WM_STATE_ABOVE"));
        QVERIFY(unchanged());
        windows->setLevel(*sticker, PanelLevel::sticker);
        windows->setAcceptsFocus(*sticker, true);
        windows->setIgnoresMouseEvents(*sticker, false);
        QTRY_VERIFY(hasState(probe, *sticker, "_NET_WM_STATE_ABOVE"));
        QTRY_VERIFY(takesInput(probe, *sticker));
        QVERIFY(unchanged());
        QVERIFY(hasState(probe, *sticker, "_NET_WM_STATE_SKIP_TASKBAR"));
    }

    // Letting the pointer through leaves the keyboard as it was: a focused panel hears its keys.
    void aFocusedPanelThatLetsThePointerThroughKeepsItsKeys() {
        auto sticker = panel(PanelRole::sticker, QRect(350, 350, 200, 100));
        QVERIFY(shown(*sticker));
        windows->activate(*sticker);
        QTRY_VERIFY(sticker->isActiveWindow());
        windows->setIgnoresMouseEvents(*sticker, true);
        input.tap('o');
        QTRY_COMPARE(sticker->keys, 1);
        input.tap(XTestInput::escape);
        QTRY_COMPARE(sticker->keys, 2);
    }

    void thePointerPassesWhereThePanelLetsIt() {
        Plate below(Qt::blue);
        below.setGeometry(300, 300, 300, 200);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        QTRY_COMPARE(probe.rootRect(xcb_window_t(below.winId())), QRect(300, 300, 300, 200));
        auto sticker = panel(PanelRole::sticker, QRect(350, 350, 200, 100));
        QVERIFY(shown(*sticker));
        QTRY_COMPARE(probe.rootRect(xcb_window_t(sticker->winId())), QRect(350, 350, 200, 100));

        QVERIFY(clickReaches(QPoint(400, 400), *sticker));
        windows->setIgnoresMouseEvents(*sticker, true);
        QVERIFY(clickReaches(QPoint(400, 400), below));
        windows->setIgnoresMouseEvents(*sticker, false);
        QVERIFY(clickReaches(QPoint(400, 400), *sticker));
        // Grown after taking the pointer again, the panel takes it over its whole new area.
        windows->setGeometry(*sticker, QRect(350, 350, 240, 140));
        QTRY_COMPARE(probe.rootRect(xcb_window_t(sticker->winId())), QRect(350, 350, 240, 140));
        QVERIFY(clickReaches(QPoint(580, 480), *sticker));

        // Only the inner part takes the pointer; the rim shows but lets it through.
        windows->setShape(*sticker, std::nullopt, QRegion(20, 20, 200, 100));
        QVERIFY(clickReaches(QPoint(360, 360), below));
        QVERIFY(clickReaches(QPoint(450, 420), *sticker));
        QCOMPARE(pixelAt(QPoint(360, 360)), QColor(Qt::red).rgb());

        // Nothing shows, nothing takes the pointer: what lies below shows and is hit.
        windows->setShape(*sticker, QRegion(), QRegion());
        QTRY_COMPARE(pixelAt(QPoint(450, 420)), QColor(Qt::blue).rgb());
        QVERIFY(clickReaches(QPoint(450, 420), below));
        QVERIFY(viewable(probe, *sticker));
        windows->setShape(*sticker, std::nullopt, std::nullopt);
        QTRY_COMPARE(pixelAt(QPoint(450, 420)), QColor(Qt::red).rgb());
        QVERIFY(clickReaches(QPoint(450, 420), *sticker));
    }

    void aShapeSetBeforeShowingHoldsOnScreen() {
        Plate below(Qt::blue);
        below.setGeometry(600, 100, 300, 200);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        auto sticker = panel(PanelRole::sticker, QRect(620, 120, 200, 120));
        windows->setShape(*sticker, std::nullopt, QRegion(20, 20, 160, 80));
        for (int round = 0; round < 2; ++round) {
            const QByteArray which = "round " + QByteArray::number(round);
            QVERIFY2(shown(*sticker), which);
            QVERIFY2(clickReaches(QPoint(630, 130), below), which);
            QVERIFY2(clickReaches(QPoint(720, 180), *sticker), which);
            windows->hideFromScreen(*sticker);
            QTRY_VERIFY(!viewable(probe, *sticker));
        }
    }

    void ownedPanelsAndReadoutsStayInFront() {
        auto sticker = panel(PanelRole::sticker, QRect(100, 400, 300, 200));
        auto other = panel(PanelRole::sticker, QRect(150, 450, 300, 200), Qt::green);
        auto chrome = panel(PanelRole::attached, QRect(120, 370, 260, 24), Qt::gray);
        auto readout = panel(PanelRole::readout, QRect(200, 480, 80, 40), Qt::black);
        windows->attach(*chrome, sticker.get());
        QVERIFY(shown(*sticker));
        QVERIFY(shown(*chrome));
        QVERIFY(shown(*readout));
        QVERIFY(shown(*other));
        const auto index = [&](QWidget& widget) { return stackIndex(probe, xcb_window_t(widget.winId())); };
        QTRY_VERIFY(index(*other) > index(*sticker));
        QVERIFY(index(*readout) > index(*other));
        QCOMPARE(propertyValues(probe, xcb_window_t(chrome->winId()), "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW),
                 QList<quint32>{quint32(sticker->winId())});
        QVERIFY(!takesInput(probe, *chrome));

        windows->showInFront(*sticker);
        QTRY_VERIFY(index(*sticker) > index(*other));
        QTRY_VERIFY(index(*chrome) > index(*sticker));
        QVERIFY(index(*readout) > index(*chrome));
        // The read-out lets the pointer through to the sticker below it.
        QVERIFY(clickReaches(QPoint(220, 490), *sticker));
        QCOMPARE(readout->presses, 0);

        windows->setLevel(*sticker, PanelLevel::normal);
        QTRY_VERIFY(!hasState(probe, *chrome, "_NET_WM_STATE_ABOVE"));
        QTRY_VERIFY(!hasState(probe, *sticker, "_NET_WM_STATE_ABOVE"));
        QVERIFY(hasState(probe, *other, "_NET_WM_STATE_ABOVE"));
    }

    // Last: the compositing manager stays up until the program ends.
    void translucentWhereACompositingManagerRuns() {
        if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            QSKIP("xcompmgr is not installed");
        QProcess compositor;
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY(windows->isCompositing());
        auto sticker = panel(PanelRole::sticker, QRect(100, 100, 120, 80));
        QVERIFY(sticker->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(shown(*sticker));
        xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(
            probe.connection(), xcb_get_geometry(probe.connection(), xcb_window_t(sticker->winId())),
            nullptr);
        QVERIFY(geometry);
        QCOMPARE(int(geometry->depth), 32);
        std::free(geometry);
        sticker.reset();
        compositor.terminate();
        compositor.waitForFinished(5000);
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("1024x768x24");
    if (!server.isRunning()) {
        std::fputs("tst_PanelWindows_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestPanelWindowsX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PanelWindows_x11.moc"
