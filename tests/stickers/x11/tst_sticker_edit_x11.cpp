// A picture sticker's in-place edit panels on a real X server with openbox, without and with
// a compositing manager: the crop panel shows the veil around the crop and the sticker
// through it, lets clicks through to the sticker until its owner makes it take the pointer,
// then resizes the crop under a real drag; the edit toolbar panel sits under the sticker and
// follows a real drag of the toolbar.
#include "editor/ToolbarTestSupport.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/X11PanelWindows.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/window/AnnotationEditToolbarPanel.h"
#include "stickers/window/StickerImageCropOverlay.h"
#include "support/WindowManagerSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <memory>

namespace {

const QColor stickerColour(230, 70, 70);

// The sticker's content: one colour, counting the presses that reach it.
class PressCounter final : public QWidget {
public:
    PressCounter() {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, stickerColour);
        setPalette(p);
    }
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

QColor screenPixel(QPoint at) {
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), 1, 1).toImage().pixelColor(0, 0);
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestStickerEditX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowManagerSession> windowManager;
    X11PanelWindows windows;
    QtScreens screens;
    QtScheduler scheduler;
    XTestInput input;

    // Writes the area to the folder named by BRENZA_SCREENSHOT_DIR, for a person to look at.
    static void keep(const QRect& area, const QString& name) {
        const QString folder = qEnvironmentVariable("BRENZA_SCREENSHOT_DIR");
        if (!folder.isEmpty() && QDir().mkpath(folder))
            QGuiApplication::primaryScreen()
                ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                .save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        QVERIFY(input.isConnected());
    }
    void cleanupTestCase() { windowManager.reset(); }

    void cropAndToolbarPanels_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }
    void cropAndToolbarPanels() {
        QFETCH(bool, compositing);
        QProcess compositor;
        if (compositing) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QSKIP("xcompmgr is not installed");
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QTRY_VERIFY(windows.isCompositing());
        }
        // Qt (300, 200) 400 x 300 on the screen; the crop spans content (100, 80) 200 x 140.
        const QRectF qtFrame(300, 200, 400, 300);
        StickerPanel sticker(windows, screens, screens.fromQt(qtFrame));
        auto* content = new PressCounter;
        sticker.hostWidget().setRootView(content);
        sticker.showInFront();
        QVERIFY(QTest::qWaitForWindowExposed(&sticker));

        StickerImageCropOverlay crop(windows, screens);
        QList<QRectF> crops;
        QStringList drags;
        crop.drawingView().onCropRectChanged = [&](const QRectF& rect) { crops << rect; };
        crop.drawingView().onDragStateChanged = [&](bool dragging) { drags << (dragging ? "drag" : "drop"); };
        crop.update(QRectF(0, 0, 400, 300), QRectF(100, 80, 200, 140));
        crop.show(sticker);
        QVERIFY(QTest::qWaitForWindowExposed(&crop.panel()));
        QCOMPARE(crop.panel().geometry(), QRect(284, 184, 432, 332));
        QCOMPARE(crop.panel().windowHandle()->transientParent(), sticker.windowHandle());

        ToolbarFixture f;
        auto& editor = f.make();
        AnnotationEditToolbarPanel toolbar(
            editor, false, [](AnnotationAction) {}, [] {}, windows, screens, scheduler,
            AnnotationToolbar::Services{&f.translation, &f.clipboard, nullptr});
        toolbar.show(sticker);
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar.panel()));
        QTRY_COMPARE(toolbar.alpha(), 1.0);
        // 8 points under the sticker, centred.
        const QRect bar = toolbar.panel().geometry();
        QCOMPARE(bar.top(), 500 + 8);
        QVERIFY(std::abs(bar.center().x() - 500) <= 1);
        QTest::qWait(200);
        keep(QRect(250, 150, 500, 460),
             compositing ? QStringLiteral("sticker-edit-composited") : QStringLiteral("sticker-edit-plain"));

        // Inside the crop the sticker shows; outside it, dimmed (over a grey backdrop where
        // nothing can be clear).
        QTRY_VERIFY2(near(screenPixel(QPoint(500, 350)), stickerColour, 3),
                     qPrintable(screenPixel(QPoint(500, 350)).name()));
        const QColor veiled = screenPixel(QPoint(330, 350));
        if (compositing)
            QVERIFY2(near(veiled, QColor(115, 35, 35), 4), qPrintable(veiled.name()));
        else
            QVERIFY2(near(veiled, QColor(64, 64, 64), 4), qPrintable(veiled.name()));

        // Not taking the pointer, a click inside the crop reaches the sticker, once the server
        // sends the pointer's events there (a loaded window manager copies shapes late).
        input.moveTo(QPoint(500, 350));
        XProbe probe;
        QTRY_COMPARE_WITH_TIMEOUT(probe.windowUnderPointer(), xcb_window_t(sticker.winId()), 20000);
        input.click(QPoint(500, 350));
        QTRY_COMPARE(content->presses, 1);
        QVERIFY(drags.isEmpty());

        // Made interactive (the pointer over a handle), the right edge follows a real drag.
        crop.setHandleInteractive(true);
        QTest::qWait(100);
        input.moveTo(QPoint(600, 350));
        QTest::qWait(50);
        input.drag(QPoint(600, 350), QPoint(660, 350));
        QTRY_COMPARE(drags, (QStringList{"drag", "drop"}));
        QVERIFY(!crops.isEmpty());
        QCOMPARE(crops.last(), QRectF(100, 80, 260, 140));
        QCOMPARE(content->presses, 1);
        crop.setHandleInteractive(false);

        // The toolbar follows a real drag by the pointer's own path: the first motion it
        // reports on anchors the panel to the pointer, which it then keeps up with exactly.
        const QPoint grab = toolbar.toolbar().mapToGlobal(QPoint(2, 2));
        input.moveTo(grab);
        QTest::qWait(50);
        input.button(1, true);
        QTest::qWait(50);
        for (const QPoint step : {QPoint(-10, 5), QPoint(-60, 30), QPoint(-120, 60)}) {
            input.moveTo(grab + step);
            input.sync();
            QTest::qWait(100);
        }
        input.button(1, false);
        QTRY_COMPARE(toolbar.panel().geometry().topLeft(), bar.topLeft() + QPoint(-110, 55));
        QVERIFY(toolbar.isUserPositioned());

        toolbar.hide();
        crop.hide();
        QTRY_VERIFY(!crop.panel().isVisible());
        QVERIFY(!toolbar.panel().isVisible());
        if (compositing) {
            compositor.terminate();
            compositor.waitForFinished();
        }
    }
};

QTEST_MAIN(TestStickerEditX11)
#include "tst_sticker_edit_x11.moc"
