// The sticker window on a real X server with openbox, without and with a compositing
// manager: its focus gate against the window manager's focus, and what shows and what
// takes the pointer at each opacity, read back from the screen.
#include "platform/linux/QtScreens.h"
#include "platform/linux/X11PanelWindows.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "support/PrivateXServer.h"
#include "support/WindowManagerSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

// Fills itself with one colour and counts the presses that reach it.
class Plate : public QWidget {
public:
    explicit Plate(QColor color) : color_(color) {}
    int presses = 0;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), color_); }
    void mousePressEvent(QMouseEvent*) override { ++presses; }

private:
    QColor color_;
};

QImage grab(const QRect& area) {
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .toImage();
}

bool near(QRgb pixel, QColor expected, int tolerance = 3) {
    return std::abs(qRed(pixel) - expected.red()) <= tolerance &&
           std::abs(qGreen(pixel) - expected.green()) <= tolerance &&
           std::abs(qBlue(pixel) - expected.blue()) <= tolerance;
}

// The innermost window that the server sends the pointer's events to.
xcb_window_t windowUnderPointer(const XProbe& probe) {
    xcb_window_t window = probe.root();
    for (int depth = 0; depth < 8; ++depth) {
        xcb_query_pointer_reply_t* pointer = xcb_query_pointer_reply(
            probe.connection(), xcb_query_pointer(probe.connection(), window), nullptr);
        const xcb_window_t child = pointer ? pointer->child : XCB_WINDOW_NONE;
        std::free(pointer);
        if (child == XCB_WINDOW_NONE)
            break;
        window = child;
    }
    return window;
}

xcb_window_t inputFocus(const XProbe& probe) {
    xcb_get_input_focus_reply_t* focus =
        xcb_get_input_focus_reply(probe.connection(), xcb_get_input_focus(probe.connection()), nullptr);
    const xcb_window_t window = focus ? focus->focus : XCB_WINDOW_NONE;
    std::free(focus);
    return window;
}

const QColor grey(128, 128, 128);

} // namespace

class TestStickerPanelX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowManagerSession> windowManager;
    X11PanelWindows windows;
    QtScreens screens;
    XProbe probe;
    XTestInput input;

    // A sticker over the point (global Qt coordinates) with a red content view.
    std::unique_ptr<StickerPanel> sticker(const QRect& qtFrame, Plate** content = nullptr) {
        auto panel = std::make_unique<StickerPanel>(windows, screens, screens.fromQt(QRectF(qtFrame)));
        auto* plate = new Plate(Qt::red);
        panel->hostWidget().setRootView(plate);
        if (content)
            *content = plate;
        return panel;
    }

    // A click at the point, once the server sends the pointer's events there to the widget's window.
    bool clickReaches(QPoint where, const QWidget& window, const int& presses) {
        const int before = presses;
        input.moveTo(where);
        if (!QTest::qWaitFor([&] { return windowUnderPointer(probe) == xcb_window_t(window.winId()); }))
            return false;
        input.click(where);
        return QTest::qWaitFor([&] { return presses == before + 1; });
    }

    // Asks the window manager to activate the window, as a pager or taskbar does.
    void requestActivation(xcb_window_t window) {
        xcb_connection_t* c = probe.connection();
        const char name[] = "_NET_ACTIVE_WINDOW";
        xcb_intern_atom_reply_t* atom =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof(name) - 1, name), nullptr);
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom ? atom->atom : XCB_ATOM_NONE;
        message.data.data32[0] = 2;
        message.data.data32[1] = XCB_CURRENT_TIME;
        std::free(atom);
        xcb_send_event(c, 0, probe.root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    // Writes the area to the folder named by BRENZA_SCREENSHOT_DIR, for a person to look at.
    static void keep(const QRect& area, const QString& name) {
        const QString folder = qEnvironmentVariable("BRENZA_SCREENSHOT_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            grab(area).save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        QVERIFY(probe.isConnected() && input.isConnected());
    }
    void cleanupTestCase() { windowManager.reset(); }

    void closedGateRefusesTheKeyboardUntilAClick() {
        // The sticker had the keyboard once, so the window manager would hand it back.
        auto panel = sticker(QRect(100, 100, 240, 160));
        panel->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        input.click(QPoint(200, 180));
        QTRY_VERIFY(panel->isFocusedWindow());

        Plate focused(Qt::white);
        focused.setGeometry(500, 100, 200, 150);
        focused.show();
        QVERIFY(QTest::qWaitForWindowExposed(&focused));
        focused.activateWindow();
        QTRY_VERIFY(focused.isActiveWindow());
        QVERIFY(!panel->isFocusedWindow());

        // Hidden and shown again without the keyboard, as showing all stickers does.
        panel->hideFromScreen();
        panel->suppressPassiveFocusRestoration();
        panel->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));

        // Neither the program's own activation nor a pager's request, nor the focused window
        // going away, hands the sticker the keyboard.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("WindowDoesNotAcceptFocus")));
        panel->activateWindow();
        requestActivation(xcb_window_t(panel->winId()));
        focused.close();
        QTest::qWait(500);
        QVERIFY(!panel->isFocusedWindow());
        QVERIFY(inputFocus(probe) != xcb_window_t(panel->winId()));

        // One click inside opens the gate and gives it the keyboard.
        input.click(QPoint(200, 180));
        QTRY_VERIFY(panel->isFocusedWindow());
        QVERIFY(panel->takesFocus());
        QTRY_COMPARE(inputFocus(probe), xcb_window_t(panel->winId()));
        keep(QRect(60, 60, 320, 240), QStringLiteral("sticker-panel-opaque"));
    }

    void showsAndTakesThePointerByOpacity_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }
    void showsAndTakesThePointerByOpacity() {
        QFETCH(bool, compositing);
        QProcess compositor;
        if (compositing) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QSKIP("xcompmgr is not installed");
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QTRY_VERIFY(windows.isCompositing());
        }
        Plate below(grey);
        below.setGeometry(100, 100, 400, 300);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));
        Plate* content = nullptr;
        auto panel = sticker(QRect(200, 180, 200, 140), &content);
        QCOMPARE(panel->shadowMargin(), compositing ? 14 : 0);
        panel->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));
        QTRY_VERIFY(screens.toQt(panel->frame()) == QRectF(200, 180, 200, 140));
        const QPoint centre(300, 250);

        QTRY_VERIFY(near(grab(QRect(centre, QSize(1, 1))).pixel(0, 0), Qt::red));
        keep(QRect(150, 130, 300, 240),
             compositing ? QStringLiteral("sticker-panel-shadow") : QStringLiteral("sticker-panel-plain"));
        if (!compositing) {
            // Its corners are rounded off.
            QTRY_VERIFY(near(grab(QRect(200, 180, 1, 1)).pixel(0, 0), grey));
        } else {
            // The shadow's margin shows the shadow and lets the pointer through.
            QVERIFY(clickReaches(QPoint(300, 186 + 140), below, below.presses));
        }
        QVERIFY(clickReaches(centre, *panel, content->presses));

        // Half transparent: blended where a compositing manager runs, opaque elsewhere.
        panel->setContentOpacity(0.5);
        const QColor half = compositing ? QColor(191, 64, 64) : QColor(Qt::red);
        QTRY_VERIFY2(near(grab(QRect(centre, QSize(1, 1))).pixel(0, 0), half),
                     qPrintable(QColor(grab(QRect(centre, QSize(1, 1))).pixel(0, 0)).name()));
        keep(QRect(150, 130, 300, 240), compositing ? QStringLiteral("sticker-panel-half-composited")
                                                    : QStringLiteral("sticker-panel-half-plain"));

        // Fully transparent: what lies below shows; the pointer reaches it once the sticker
        // lets it through (without a compositing manager the empty shape lets it through already).
        panel->setContentOpacity(0);
        QTRY_VERIFY(near(grab(QRect(centre, QSize(1, 1))).pixel(0, 0), grey));
        if (!compositing)
            QVERIFY(clickReaches(centre, below, below.presses));
        panel->setIgnoresMouseEvents(true);
        QVERIFY(clickReaches(centre, below, below.presses));
        QVERIFY(panel->isVisible());

        // Revealed: the sticker takes the pointer again over its whole frame.
        panel->setIgnoresMouseEvents(false);
        panel->setContentOpacity(1);
        QVERIFY(clickReaches(centre, *panel, content->presses));
        QTRY_VERIFY(near(grab(QRect(centre, QSize(1, 1))).pixel(0, 0), Qt::red));

        panel.reset();
        if (compositing) {
            compositor.terminate();
            compositor.waitForFinished(5000);
            QTRY_VERIFY(!windows.isCompositing());
        }
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("1024x768x24");
    if (!server.isRunning()) {
        std::fputs("tst_sticker_panel_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestStickerPanelX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sticker_panel_x11.moc"
