// A sticker's pointer layer and its passthrough on a real X server with openbox, driven by
// XTEST: a drag moves the sticker; at opacity 0 a click reaches the window below; held Ctrl
// (seen through the desktop-wide XInput 2 key monitor) makes the sticker take it, and
// releasing Ctrl lets clicks through again; without and with a compositing manager.
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/QtX11Connection.h"
#include "platform/linux/X11PanelWindows.h"
#include "platform/linux/XInputGlobalKeyboardEvents.h"
#include "stickers/chrome/StickerChromeSurface.h"
#include "stickers/chrome/StickerRevealController.h"
#include "stickers/input/StickerInputLayer.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerWindowFrame.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/PrivateXServer.h"
#include "support/WindowManagerSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <xcb/xcb.h>

namespace {

constexpr xcb_keysym_t leftControl = 0xffe3;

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

// Counts the presses that reach a widget.
class PressCounter : public QObject {
public:
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

class PanelFrame final : public StickerWindowFrame {
public:
    explicit PanelFrame(StickerPanel& panel) : panel_(panel) {}
    QRectF frame() const override { return panel_.frame(); }
    void setFrame(const QRectF& frame) override { panel_.setFrame(frame); }

private:
    StickerPanel& panel_;
};

class NoChrome final : public StickerChromeSurface {
public:
    bool visible = false;
    bool isVisible() const override { return visible; }
    void layout(const QRectF&) override {}
    void reveal(const QRectF&) override { visible = true; }
    void setRevealAlpha(double alpha, const QRectF&) override { visible = alpha > 0.001; }
    void hide() override { visible = false; }
    QRectF interactionFrame(const QRectF& frame) const override { return frame; }
};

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

} // namespace

class TestStickerInputX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowManagerSession> windowManager;
    X11PanelWindows windows;
    QtScreens screens;
    QtScheduler scheduler;
    FakeGlobalPointerEvents pointerEvents;
    XProbe probe;
    XTestInput input;

    // A click at the point, once the server sends the pointer's events there to the window.
    bool clickReaches(QPoint where, const QWidget& window, const int& presses) {
        const int before = presses;
        input.moveTo(where);
        if (!QTest::qWaitFor([&] { return windowUnderPointer(probe) == xcb_window_t(window.winId()); }))
            return false;
        input.click(where);
        return QTest::qWaitFor([&] { return presses == before + 1; });
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        QVERIFY(probe.isConnected() && input.isConnected());
    }
    void cleanupTestCase() { windowManager.reset(); }

    void dragMovesAndCtrlTakesTheClicksOfATransparentSticker_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }
    void dragMovesAndCtrlTakesTheClicksOfATransparentSticker() {
        QFETCH(bool, compositing);
        QProcess compositor;
        if (compositing) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QSKIP("xcompmgr is not installed");
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QTRY_VERIFY(windows.isCompositing());
        }
        QString reason;
        const auto x11 = QtX11Connection::find(reason);
        QVERIFY2(x11, qPrintable(reason));
        XInputGlobalKeyboardEvents keys(x11->connection, x11->root);
        QVERIFY2(keys.unavailableReason().isEmpty(), qPrintable(keys.unavailableReason()));

        Plate below(QColor(128, 128, 128));
        below.setGeometry(100, 100, 500, 400);
        below.show();
        QVERIFY(QTest::qWaitForWindowExposed(&below));

        auto panel =
            std::make_unique<StickerPanel>(windows, screens, screens.fromQt(QRectF(200, 180, 200, 140)));
        auto* content = new QWidget;
        content->setAutoFillBackground(true);
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, Qt::red);
        content->setPalette(palette);
        auto* layout = new QVBoxLayout(content);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* layer = new StickerInputLayer(screens);
        layout->addWidget(layer);
        panel->hostWidget().setRootView(content);
        PressCounter onSticker;
        layer->installEventFilter(&onSticker);

        PanelFrame frame(*panel);
        StickerSessionController session(QSizeF(200, 140), 1, scheduler, screens);
        session.setWindow(&frame);
        NoChrome chrome;
        StickerRevealController reveal(session, *panel, chrome, scheduler, screens, pointerEvents);
        reveal.globalModifierMonitorInstaller = [&keys](quint64 mask, auto handler) {
            return keys.addMonitor(mask, std::move(handler));
        };
        session.onOpacityDidChange = [&](double opacity) { reveal.opacityDidChange(opacity); };
        reveal.installCommandRevealMonitor();
        panel->showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(panel.get()));

        // A drag from inside moves the sticker by the pointer's travel.
        input.drag(QPoint(300, 250), QPoint(360, 290));
        QTRY_COMPARE(screens.toQt(panel->frame()), QRectF(260, 220, 200, 140));
        QVERIFY(!layer->isMoving());
        const QPoint centre(360, 290);
        QVERIFY(clickReaches(centre, *panel, onSticker.presses));

        // Fully transparent: clicks reach the window below.
        session.setOpacity(0);
        QVERIFY(panel->ignoresMouseEvents());
        QVERIFY(clickReaches(centre, below, below.presses));

        // Ctrl held: the sticker takes them, and does not move on a click.
        input.key(leftControl, true);
        QTRY_VERIFY(session.isCommandRevealingTransparentSticker());
        QVERIFY(!panel->ignoresMouseEvents());
        QVERIFY(clickReaches(centre, *panel, onSticker.presses));
        QCOMPARE(screens.toQt(panel->frame()), QRectF(260, 220, 200, 140));

        // Released: through again.
        input.key(leftControl, false);
        QTRY_VERIFY(!session.isCommandRevealingTransparentSticker());
        QVERIFY(panel->ignoresMouseEvents());
        QVERIFY(clickReaches(centre, below, below.presses));

        reveal.tearDown();
        session.setWindow(nullptr);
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
        std::fputs("tst_sticker_input_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestStickerInputX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sticker_input_x11.moc"
