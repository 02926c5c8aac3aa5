// The frame round a presented display while drawing: where it lies and what it paints (also
// to a PNG under the build folder, presentation-frame-gallery/, for a person to look at), its
// fades on a manual clock with the last call winning, and show/hide at once without a
// compositing manager.
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowFocusGrab.h"
#include "platform/fake/ManualScheduler.h"
#include "presentation/PresentationFrameIndicator.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "support/DeferredDeletes.h"

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTest>

namespace {

struct FrameFixture {
    FakeScreens screens{
        {FakeScreens::display(1, QRectF(0, 0, 800, 600)), FakeScreens::display(2, QRectF(800, 0, 400, 300))}};
    FakePanelWindows windows;
    FakeWindowFocusGrab focus;
    ManualScheduler clock;
    CaptureChromeRegistry chrome;
    DeferredDeletesOnExit panelsGoFirst;
    std::unique_ptr<PresentationFrameIndicator> indicator;

    explicit FrameFixture(bool compositing = true, int screen = 1) {
        windows.compositing = compositing;
        indicator = std::make_unique<PresentationFrameIndicator>(
            PresentationFrameIndicator::Services{screens, windows, focus, clock, chrome},
            screens.screens().at(screen));
    }
    FocusableOverlayPanel& panel() { return *indicator->panel(); }
};

} // namespace

class TestPresentationFrameIndicator : public QObject {
    Q_OBJECT
private slots:
    // Over the whole display, above the surfaces, never taking a click or a key; off the
    // screen until shown.
    void coversTheDisplayClickThrough() {
        FrameFixture f;
        FocusableOverlayPanel& panel = f.panel();
        // Qt's coordinates: the second display's top lies 300 below the primary's.
        QCOMPARE(panel.geometry(), QRect(800, 300, 400, 300));
        QCOMPARE(panel.level(), PresentationFrameIndicator::windowLevel);
        QVERIFY(panel.level() > 26);
        QVERIFY(panel.ignoresMouseEvents());
        QVERIFY(!panel.takesFocus());
        QVERIFY(!panel.isVisible());
        QCOMPARE(f.indicator->alpha(), 0.0);
    }

    // The accent border on the outermost 3 points, the glow fading inwards to 15 points,
    // nothing beyond.
    void paintsBorderAndGlow() {
        FrameFixture f(true, 0);
        QPalette palette = QGuiApplication::palette();
        palette.setColor(QPalette::Highlight, QColor(0, 120, 255));
        QGuiApplication::setPalette(palette);
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QImage layer(image.size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
        f.indicator->view()->render(&layer);
        QPainter(&image).drawImage(0, 0, layer);

        QDir folder(QCoreApplication::applicationDirPath());
        QVERIFY(folder.mkpath("presentation-frame-gallery"));
        QVERIFY(image.save(folder.filePath("presentation-frame-gallery/frame.png")));

        const auto blueness = [&](int x) { return 255 - image.pixelColor(x, 300).red(); };
        QVERIFY(blueness(1) > 200);
        // Each glow ring fainter than the one outside it.
        QVERIFY(blueness(4) > blueness(8));
        QVERIFY(blueness(8) > blueness(12));
        QVERIFY(blueness(12) > 0);
        QCOMPARE(blueness(20), 0);
        QCOMPARE(image.pixelColor(400, 300), QColor(Qt::white));
        QVERIFY(255 - image.pixelColor(400, 598).red() > 200);

        const auto strokes = PresentationFrameView::strokes();
        QCOMPARE(strokes.size(), 7);
        QCOMPARE(strokes.first().inset, 4.0);
        QCOMPARE(strokes.at(5).inset, 14.0);
        QCOMPARE(strokes.last().lineWidth, 3.0);
    }

    // Fades over 0.15 s; a show during a fade-out keeps the frame, the last call wins.
    void fadesAndTheLastCallWins() {
        FrameFixture f;
        FocusableOverlayPanel& panel = f.panel();
        f.indicator->setVisible(true);
        QVERIFY(panel.isVisible());
        f.clock.advance(0.075);
        QVERIFY(f.indicator->alpha() > 0.3 && f.indicator->alpha() < 0.7);
        f.clock.advance(0.1);
        QCOMPARE(f.indicator->alpha(), 1.0);
        QCOMPARE(panel.windowOpacity(), 1.0);

        f.indicator->setVisible(false);
        f.clock.advance(0.05);
        f.indicator->setVisible(true);
        f.clock.advance(0.3);
        QVERIFY(panel.isVisible());
        QCOMPARE(f.indicator->alpha(), 1.0);

        f.indicator->setVisible(false);
        f.clock.advance(0.1);
        QVERIFY(panel.isVisible());
        f.clock.advance(0.1);
        QCOMPARE(f.indicator->alpha(), 0.0);
        QVERIFY(!panel.isVisible());
    }

    // Without a compositing manager the frame is shown and hidden at once.
    void withoutCompositorShowsAndHidesAtOnce() {
        FrameFixture f(false);
        f.indicator->setVisible(true);
        QVERIFY(f.panel().isVisible());
        QCOMPARE(f.indicator->alpha(), 1.0);
        f.indicator->setVisible(false);
        QVERIFY(!f.panel().isVisible());
        QCOMPARE(f.indicator->alpha(), 0.0);
    }

    // Closed for good: off the screen, deleted once the event loop is back, no fade left.
    void closeLetsThePanelGo() {
        FrameFixture f;
        f.indicator->setVisible(true);
        QPointer<FocusableOverlayPanel> panel = f.indicator->panel();
        QCOMPARE(f.indicator->close(), panel.data());
        QVERIFY(!panel->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!panel);
        f.clock.advance(1);
        f.indicator->setVisible(true);
        QVERIFY(!f.indicator->panel());
    }
};

QTEST_MAIN(TestPresentationFrameIndicator)
#include "tst_presentation_frame_indicator.moc"
