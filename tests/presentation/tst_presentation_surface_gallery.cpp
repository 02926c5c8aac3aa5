// Renders a presentation surface over a desktop picture with some ink, once per board, to
// PNG files under the build folder (presentation-surface-gallery/ beside this test), for a
// person to look at, and once with every pointer and key effect on. Each picture is also
// checked: the ink shows on every board, the board covers the desktop as much as it should,
// and the spotlight veils all but its hole.
#include "editor/LiveCanvasTestSupport.h"
#include "liveeffects/PointerEffectsView.h"
#include "platform/KeyboardEvent.h"
#include "platform/NotificationCenter.h"
#include "platform/PointerEvent.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeGlobalKeyboardEvents.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeSecureInputFocus.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "presentation/PresentationController.h"
#include "presentation/PresentationSurface.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "support/DeferredDeletes.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

Q_DECLARE_METATYPE(LiveAnnotationBackdrop)

namespace {

void paintDesktop(QPainter& painter, const QRect& rect) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, QColor(0x2A, 0x5C, 0x8A));
    gradient.setColorAt(1, QColor(0xC8, 0x6A, 0x3C));
    painter.fillRect(rect, gradient);
    // A program's window the presenter talks about.
    painter.fillRect(QRect(140, 90, 420, 260), QColor(0xF4, 0xF4, 0xF6));
    painter.fillRect(QRect(140, 90, 420, 28), QColor(0xD6, 0xD8, 0xDE));
    for (int line = 0; line < 6; ++line)
        painter.fillRect(QRect(170, 140 + line * 30, 300 - line * 20, 10), QColor(0x9A, 0x9C, 0xA4));
}

} // namespace

class TestPresentationSurfaceGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("presentation-surface-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("presentation-surface-gallery")));
    }

    void boards_data() {
        QTest::addColumn<LiveAnnotationBackdrop>("board");
        for (LiveAnnotationBackdrop board : allCases<LiveAnnotationBackdrop>())
            QTest::newRow(qPrintable(toRawValue(board))) << board;
    }

    void boards() {
        QFETCH(LiveAnnotationBackdrop, board);
        InMemoryPreferencesStore defaults;
        FakeScreens screens{{FakeScreens::display(1, QRectF(0, 0, 800, 500))}};
        FakePanelWindows windows;
        // With a compositing manager, so the translucent boards show.
        windows.compositing = true;
        FakeWindowFocusGrab focus;
        ManualScheduler clock;
        NotificationCenter notifications;
        FakeGlobalKeyboardEvents keys;
        FakeGlobalPointerEvents pointers;
        FakeClipboard clipboard;
        FakeSecureInputFocus secureInput;
        PresentationPreferences::setBackdrop(board, defaults);
        CaptureChromeRegistry chrome;
        const DeferredDeletesOnExit panelsGoFirst;
        PresentationController controller{{defaults, screens, windows, focus, clock, notifications, keys,
                                           pointers, clipboard, secureInput, chrome}};
        controller.start(true);
        PresentationSurface& surface = *controller.surface(1);
        QList<AnnotationElement>& ink = LiveCanvasTestAccess::elements(*surface.canvas());
        ink.append(liveStroke({{200, 380}, {260, 330}, {330, 360}, {400, 310}, {470, 340}}));
        ink.append(liveRectangle(QRectF(160, 130, 260, 90)));
        ink.append(liveStroke({{600, 120}, {680, 200}}, RGBAColor::Palette::yellow, 10));

        QImage picture(800, 500, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        paintDesktop(painter, picture.rect());
        painter.end();
        const QImage desktop = picture.copy();
        // The translucent panel as the compositor lays it over the desktop.
        QImage layer(picture.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        surface.panel()->render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.begin(&picture);
        painter.drawImage(0, 0, layer);
        painter.end();
        const QString path = folder_.filePath(toRawValue(board) + QStringLiteral(".png"));
        QVERIFY(picture.save(path));

        // The red stroke shows on every board.
        const QColor stroke = picture.pixelColor(260, 330);
        QVERIFY2(stroke.red() > 200 && stroke.green() < 120, qPrintable(stroke.name()));
        // Away from the ink the board decides what is left of the desktop.
        const QColor before = desktop.pixelColor(700, 450);
        const QColor after = picture.pixelColor(700, 450);
        switch (board) {
        case LiveAnnotationBackdrop::none:
            QCOMPARE(after, before);
            break;
        case LiveAnnotationBackdrop::dim:
            QVERIFY(after.lightness() < before.lightness());
            QVERIFY(after != QColor(Qt::black));
            break;
        case LiveAnnotationBackdrop::whiteboard:
            QVERIFY(after.lightness() > 240);
            break;
        case LiveAnnotationBackdrop::blackboard:
            QVERIFY(after.lightness() < 40);
            break;
        }
    }

    // The halo, the spotlight's hole, a click's ring and the key pill over the desktop.
    void effects() {
        InMemoryPreferencesStore defaults;
        FakeScreens screens{{FakeScreens::display(1, QRectF(0, 0, 800, 500))}};
        FakePanelWindows windows;
        windows.compositing = true;
        FakeWindowFocusGrab focus;
        ManualScheduler clock;
        NotificationCenter notifications;
        FakeGlobalKeyboardEvents keys;
        FakeGlobalPointerEvents pointers;
        FakeClipboard clipboard;
        FakeSecureInputFocus secureInput;
        for (PresentationEffect effect : allCases<PresentationEffect>())
            PresentationPreferences::setEffect(effect, true, defaults);
        CaptureChromeRegistry chrome;
        const DeferredDeletesOnExit panelsGoFirst;
        PresentationController controller{{defaults, screens, windows, focus, clock, notifications, keys,
                                           pointers, clipboard, secureInput, chrome}};
        controller.start(false);
        PresentationSurface& surface = *controller.surface(1);
        LiveCanvasTestAccess::elements(*surface.canvas())
            .append(liveStroke({{330, 300}, {380, 330}, {440, 320}}, RGBAColor::Palette::red, 6));
        // The pointer over the program's window (Qt's (400, 250)), just clicked, and a
        // shortcut typed.
        screens.setPointer(QPointF(400, 250));
        clock.advance(1.0 / 60);
        PointerEvent click;
        click.type = PointerEvent::Type::leftMouseDown;
        click.timestamp = 1;
        pointers.sendGlobal(click);
        KeyboardEvent key;
        key.keyCode = 1;
        key.modifierFlags = ModifierFlags::command() | ModifierFlags::shift();
        key.charactersIgnoringModifiers = QStringLiteral("s");
        keys.send(key);
        clock.advance(0.15);

        QImage picture(800, 500, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        paintDesktop(painter, picture.rect());
        painter.end();
        const QImage desktop = picture.copy();
        QImage layer(picture.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        surface.panel()->render(&layer, QPoint(), QRegion(), QWidget::DrawChildren);
        painter.begin(&picture);
        painter.drawImage(0, 0, layer);
        painter.end();
        QVERIFY(picture.save(folder_.filePath(QStringLiteral("effects.png"))));

        // Inside the hole, away from halo and ring, the desktop shows as it is; outside it
        // is veiled; the halo tints the pointer's place; the pill shows its text.
        QCOMPARE(picture.pixelColor(500, 250), desktop.pixelColor(500, 250));
        QVERIFY(picture.pixelColor(700, 60).lightness() < desktop.pixelColor(700, 60).lightness());
        QVERIFY(picture.pixelColor(420, 250) != desktop.pixelColor(420, 250));
        QCOMPARE(surface.effects()->pillText(), QStringLiteral("Ctrl+Shift+S"));
        QCOMPARE(surface.effects()->ringCount(), 1);
    }

private:
    QDir folder_;
};

QTEST_MAIN(TestPresentationSurfaceGallery)
#include "tst_presentation_surface_gallery.moc"
