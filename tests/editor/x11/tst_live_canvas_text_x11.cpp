// Typing on the live canvas on a private X server, over another program that holds the
// keyboard: a click with the text tool opens the field and the panel takes the keyboard,
// real keys type two lines, Return commits one text and gives the keyboard back to the
// program while the panel stays mapped. The screen while typing is saved beside the test
// (live-gallery/) for a person to look at.
#include "../LiveCanvasTestSupport.h"
#include "editor/canvas/TextEditorInteraction.h"
#include "platform/linux/QtScheduler.h"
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
#include <QTest>
#include <memory>
#include <xcb/xcb.h>

namespace {

const QRect panelRect(100, 100, 400, 300);

// What the screen shows.
QImage screen(const XProbe& probe) {
    xcb_connection_t* c = probe.connection();
    const xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    auto* reply = xcb_get_image_reply(c,
                                      xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, probe.root(), 0, 0,
                                                    s->width_in_pixels, s->height_in_pixels, ~0u),
                                      nullptr);
    const QSize size(s->width_in_pixels, s->height_in_pixels);
    QImage image;
    if (reply && xcb_get_image_data_length(reply) >= size.width() * size.height() * 4)
        image = QImage(xcb_get_image_data(reply), size.width(), size.height(), QImage::Format_RGB32).copy();
    std::free(reply);
    return image;
}

// Pixels of the area that are the live canvas's red.
int redPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 200 && c.green() < 120 && c.blue() < 120;
        }
    return n;
}

} // namespace

class TestLiveCanvasTextX11 : public QObject {
    Q_OBJECT

    XProbe probe;
    XTestInput input;
    std::optional<QtX11Connection> x11;
    std::unique_ptr<X11PanelWindows> windows;
    std::unique_ptr<XcbWindowFocusGrab> focus;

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
    }
    void cleanupTestCase() {
        focus.reset();
        windows.reset();
    }

    void typedTextCommitsAndTheKeyboardGoesBack() {
        OtherProgram other(QRect(0, 0, 800, 600));
        QtScheduler scheduler;
        FocusableOverlayPanel panel(panelRect, *windows, *focus);
        auto* canvas = new LiveAnnotationCanvasView(QRectF(QPointF(0, 0), panelRect.size()), scheduler);
        panel.setContentView(canvas);
        canvas->setDrawingEnabled(true);
        canvas->setTool(LiveAnnotationTool::text);
        canvas->setFontSize(28);
        panel.showInFront();
        const auto id = xcb_window_t(panel.winId());
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTRY_VERIFY(probe.facts(id).viewable);
        QCOMPARE(other.focus(), other.window);

        const QPoint anchor(60, 80);
        input.moveTo(panelRect.topLeft() + anchor);
        input.click(panelRect.topLeft() + anchor);
        input.sync();
        QTRY_VERIFY(canvas->isEditingText());
        QTRY_VERIFY(panel.holdsFocus());
        QCOMPARE(other.focus(), id);
        InlineEditorField* field = LiveCanvasTestAccess::textField(*canvas).data();
        QVERIFY(field);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(field));

        input.type(QStringLiteral("Hi"));
        input.chord({XTestInput::shift}, XTestInput::returnKey);
        input.type(QStringLiteral("there"));
        input.sync();
        QTRY_COMPARE(field->editor()->string(), QStringLiteral("Hi\nthere"));
        QVERIFY(canvas->isEditingText());
        // The typed lines show on the screen, where the text will stand.
        const QRect textArea(panelRect.topLeft() + anchor, QSize(120, 90));
        QTRY_VERIFY(redPixels(screen(probe), textArea) > 50);
        QDir folder(QCoreApplication::applicationDirPath());
        folder.mkpath(QStringLiteral("live-gallery"));
        screen(probe).save(folder.filePath(QStringLiteral("live-gallery/x11-text-field.png")));

        input.tap(XTestInput::returnKey);
        input.sync();
        QTRY_VERIFY(!canvas->isEditingText());
        const QList<AnnotationElement>& elements = LiveCanvasTestAccess::elements(*canvas);
        QCOMPARE(elements.size(), 1);
        QCOMPARE(*elements.first().kind.textPayload(), QStringLiteral("Hi\nthere"));
        QCOMPARE(*elements.first().geometry.asPoint(), QPointF(anchor));

        // The keyboard is the program's again; the panel and its ink stay on screen.
        QTRY_COMPARE(other.focus(), other.window);
        QVERIFY(!panel.holdsFocus());
        QVERIFY(probe.facts(id).viewable);
        QTRY_VERIFY(redPixels(screen(probe), textArea) > 50);
        input.tap('a');
        input.sync();
        QVERIFY(other.waitForKeys(1));
        QCOMPARE(elements.size(), 1);
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("800x600x24");
    if (!server.isRunning()) {
        std::fputs("tst_live_canvas_text_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestLiveCanvasTextX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_live_canvas_text_x11.moc"
