// The live overlay's panel on a private X server, over another program's window: it maps
// without taking the keyboard, a click takes it, a hand-off gives it back while the panel
// stays mapped, clicks pass through to the program below while asked, and without a
// compositing manager the window shows only its ink (with one, it shows through).
#include "platform/linux/QtX11Connection.h"
#include "platform/linux/X11PanelWindows.h"
#include "platform/linux/XcbWindowFocusGrab.h"
#include "recording/x11/OtherProgram.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "support/PrivateXServer.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <memory>
#include <xcb/xcb.h>

namespace {

const QRect panelRect(100, 100, 400, 300);

// The canvas stand-in: a red block of ink, and keys counted.
class Ink : public QWidget {
public:
    QRect block{40, 40, 80, 60};
    int keys = 0;
    Ink() { setFocusPolicy(Qt::StrongFocus); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(block, QColor(255, 0, 0)); }
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

// The window holding the keyboard, as the server says.
xcb_window_t focusWindow(const XProbe& probe) {
    auto* reply =
        xcb_get_input_focus_reply(probe.connection(), xcb_get_input_focus(probe.connection()), nullptr);
    const xcb_window_t result = reply ? reply->focus : XCB_NONE;
    std::free(reply);
    return result;
}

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

// What the screen shows, saved beside the test (live-gallery/) for a person to look at.
void saveScreen(const XProbe& probe, const QString& name) {
    xcb_connection_t* c = probe.connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto* reply = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, probe.root(), 0, 0,
                                                    screen->width_in_pixels, screen->height_in_pixels, ~0u),
                                      nullptr);
    const QSize size(screen->width_in_pixels, screen->height_in_pixels);
    if (reply && xcb_get_image_data_length(reply) >= size.width() * size.height() * 4) {
        const QImage image(xcb_get_image_data(reply), size.width(), size.height(), QImage::Format_RGB32);
        QDir folder(QCoreApplication::applicationDirPath());
        folder.mkpath(QStringLiteral("live-gallery"));
        image.save(folder.filePath(QStringLiteral("live-gallery/") + name + QStringLiteral(".png")));
    }
    std::free(reply);
}

} // namespace

class TestLivePanelX11 : public QObject {
    Q_OBJECT

    XProbe probe;
    XTestInput input;
    std::optional<QtX11Connection> x11;
    std::unique_ptr<X11PanelWindows> windows;
    std::unique_ptr<XcbWindowFocusGrab> focus;

    std::unique_ptr<FocusableOverlayPanel> shownPanel(Ink*& ink) {
        auto panel = std::make_unique<FocusableOverlayPanel>(panelRect, *windows, *focus);
        ink = new Ink;
        panel->setContentView(ink);
        panel->showInFront();
        if (!QTest::qWaitForWindowExposed(panel.get()) ||
            !QTest::qWaitFor([&] { return probe.facts(xcb_window_t(panel->winId())).viewable; }))
            return nullptr;
        return panel;
    }
    bool viewable(const QWidget& panel) { return probe.facts(xcb_window_t(panel.winId())).viewable; }
    void clickAt(QPoint where) {
        input.moveTo(where);
        input.click(where);
        input.sync();
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(probe.isConnected());
        QVERIFY(input.isConnected());
        QString reason;
        x11 = QtX11Connection::find(reason);
        QVERIFY2(x11, qPrintable(reason));
        windows = std::make_unique<X11PanelWindows>();
        focus = std::make_unique<XcbWindowFocusGrab>(x11->connection, QString());
        QVERIFY(!windows->isCompositing());
    }
    void cleanupTestCase() {
        focus.reset();
        windows.reset();
    }

    void clickTakesTheKeyboardAndHandOffGivesItBack() {
        OtherProgram other(QRect(0, 0, 800, 600));
        Ink* ink = nullptr;
        auto panel = shownPanel(ink);
        QVERIFY(panel);
        const auto id = xcb_window_t(panel->winId());
        QVERIFY(probe.facts(id).overrideRedirect);
        // Mapped without taking the keyboard.
        QCOMPARE(other.focus(), other.window);
        QVERIFY(!panel->holdsFocus());

        clickAt(panelRect.topLeft() + QPoint(200, 150));
        QTRY_VERIFY(panel->holdsFocus());
        QCOMPARE(other.focus(), id);
        ink->setFocus();
        input.tap('a');
        input.sync();
        QTRY_COMPARE(ink->keys, 1);

        FocusableOverlayPanel::handOffFocus(*panel, *focus);
        QVERIFY(!panel->holdsFocus());
        QCOMPARE(other.focus(), other.window);
        QVERIFY(viewable(*panel));
        QCOMPARE(probe.facts(id).geometry, panelRect);
        input.tap('b');
        input.sync();
        QVERIFY(other.waitForKeys(1));
        QCOMPARE(ink->keys, 1);
    }

    void refusedPanelLeavesTheKeyboardAlone() {
        OtherProgram other(QRect(0, 0, 800, 600));
        Ink* ink = nullptr;
        auto panel = shownPanel(ink);
        QVERIFY(panel);
        panel->setTakesFocus(false);
        QVERIFY(viewable(*panel));
        clickAt(panelRect.topLeft() + QPoint(60, 60));
        QTest::qWait(200);
        QVERIFY(!panel->holdsFocus());
        QCOMPARE(other.focus(), other.window);
        // Allowed again, the next click takes it.
        panel->setTakesFocus(true);
        clickAt(panelRect.topLeft() + QPoint(60, 60));
        QTRY_VERIFY(panel->holdsFocus());
        panel->releaseFocus();
        QCOMPARE(other.focus(), other.window);
    }

    void handOffFallsBackToThePointerWhenTheOtherWindowWentAway() {
        auto other = std::make_unique<OtherProgram>(QRect(600, 450, 100, 100));
        Ink* ink = nullptr;
        auto panel = shownPanel(ink);
        QVERIFY(panel);
        QVERIFY(panel->requestFocus());
        other.reset();
        QTest::qWait(100);
        panel->releaseFocus();
        // The keyboard follows the pointer again rather than staying with the panel.
        QTRY_COMPARE(focusWindow(probe), xcb_window_t(XCB_INPUT_FOCUS_POINTER_ROOT));
        QVERIFY(viewable(*panel));
    }

    void passThroughLetsClicksReachTheProgramBelow() {
        OtherProgram other(QRect(0, 0, 800, 600));
        Ink* ink = nullptr;
        auto panel = shownPanel(ink);
        QVERIFY(panel);
        const auto id = xcb_window_t(panel->winId());
        const QPoint onInk = panelRect.topLeft() + QPoint(60, 60);
        input.moveTo(onInk);
        QTRY_COMPARE(probe.windowUnderPointer(), id);

        panel->setIgnoresMouseEvents(true);
        QTRY_COMPARE(probe.windowUnderPointer(), other.window);
        clickAt(onInk);
        QVERIFY(other.waitForPresses(1));
        QVERIFY(!panel->holdsFocus());
        // Never unmapped: the same window, on screen, where it was.
        QCOMPARE(xcb_window_t(panel->winId()), id);
        QVERIFY(viewable(*panel));
        QCOMPARE(screenPixel(probe, onInk), qRgb(255, 0, 0) & 0xffffff);

        panel->setIgnoresMouseEvents(false);
        QTRY_COMPARE(probe.windowUnderPointer(), id);
    }

    void withoutCompositorTheWindowShowsOnlyItsInk() {
        OtherProgram other(QRect(0, 0, 800, 600));
        Ink* ink = nullptr;
        auto panel = shownPanel(ink);
        QVERIFY(panel);
        QVERIFY(panel->isShaped());
        const QPoint onInk = panelRect.topLeft() + QPoint(60, 60);
        const QPoint beside = panelRect.topLeft() + QPoint(300, 200);
        QTRY_COMPARE(screenPixel(probe, onInk), QRgb(0xff0000));
        QTRY_COMPARE(screenPixel(probe, beside), QRgb(otherProgramColor));
        saveScreen(probe, QStringLiteral("x11-no-compositor"));

        // The ink moves: the old place shows the program again, the new one the ink.
        const QRect old = ink->block;
        ink->block = QRect(260, 170, 60, 60);
        ink->update(old.united(ink->block));
        QTRY_COMPARE(screenPixel(probe, beside), QRgb(0xff0000));
        QTRY_COMPARE(screenPixel(probe, onInk), QRgb(otherProgramColor));

        // Beside the ink the program shows, yet a press there still starts on the panel,
        // which takes the keyboard; passing through, the program gets it.
        clickAt(onInk);
        QTRY_VERIFY(panel->holdsFocus());
        other.poll();
        QCOMPARE(other.presses, 0);
        panel->releaseFocus();
        panel->setIgnoresMouseEvents(true);
        clickAt(onInk);
        QVERIFY(other.waitForPresses(1));
    }

    // With a compositing manager nothing holds the pointer: the server's own grab of a press
    // held down refuses the keyboard's grab, which the release then takes.
    void withCompositorAHeldPressTakesTheKeyboardOnRelease() {
        if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            QSKIP("xcompmgr is not installed");
        OtherProgram other(QRect(0, 0, 800, 600));
        QProcess compositor;
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY(windows->isCompositing());
        Ink* ink = nullptr;
        auto panel = shownPanel(ink);
        QVERIFY(panel);
        QVERIFY(!panel->isShaped());
        input.moveTo(panelRect.topLeft() + QPoint(200, 150));
        input.button(1, true);
        input.sync();
        // The press is handled while the button is still down.
        QTest::qWait(300);
        input.button(1, false);
        input.sync();
        QTRY_VERIFY(panel->holdsFocus());
        QCOMPARE(other.focus(), xcb_window_t(panel->winId()));
        ink->setFocus();
        input.tap('a');
        input.sync();
        QTRY_COMPARE(ink->keys, 1);
        panel.reset();
        QCOMPARE(other.focus(), other.window);
        compositor.terminate();
        QVERIFY(compositor.waitForFinished());
        QTRY_VERIFY(!windows->isCompositing());
    }

    void withCompositorTheWindowShowsThrough() {
        if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            QSKIP("xcompmgr is not installed");
        OtherProgram other(QRect(0, 0, 800, 600));
        QProcess compositor;
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted());
        QTRY_VERIFY(windows->isCompositing());
        Ink* ink = nullptr;
        auto panel = shownPanel(ink);
        QVERIFY(panel);
        QVERIFY(!panel->isShaped());
        QTRY_COMPARE(screenPixel(probe, panelRect.topLeft() + QPoint(60, 60)), QRgb(0xff0000));
        QTRY_COMPARE(screenPixel(probe, panelRect.topLeft() + QPoint(300, 200)), QRgb(otherProgramColor));
        saveScreen(probe, QStringLiteral("x11-compositor"));
        panel.reset();
        compositor.terminate();
        QVERIFY(compositor.waitForFinished());
        QTRY_VERIFY(!windows->isCompositing());
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("800x600x24");
    if (!server.isRunning()) {
        std::fputs("tst_live_panel_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestLivePanelX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_live_panel_x11.moc"
